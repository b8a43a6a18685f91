/*
 * Changes one attribute of an object for a Modify statement. rvModifyObject looks the attribute up
 * in the table for the object, reads the new value from the context's tokens and hands over to
 * rvObjectChanged. That renews what was derived from the object and turns the attribute's RvAfter
 * flags into immediate calls or pending work. Some attributes of reports and the expression of a
 * compute have assignments of their own, while others go through rvAssignToObject. The object is
 * repainted both before and after the change.
 */
#include <kfrtc/messages.h>

#include "compiler/placement.h"
#include "expr/dependencies.h"
#include "expr/tree.h"
#include "model/attributes/tables.h"
#include "model/objects.h"
#include "props/modify/context.h"
#include "services/frame.h"
#include "services/graph.h"
#include "services/nesting.h"
#include "services/ole.h"
#include "services/persist.h"
#include "services/window.h"
#include "window/paint/context.h"

namespace {

// A move in the detail band asks for the grid to be sorted again, a move in another band for it to
// be rebuilt.
void noteGridWork(RvModifyContext& context, const RvObject& object, Flags<RvAfter> after) {
    if (after.has(RvAfter::GridMove))
        context.pending.set(object.band == context.target().detail.get() ? RvPending::GridResort
                                                                         : RvPending::GridRebuild);
    if (after.has(RvAfter::GridApply))
        context.pending.set(RvPending::GridApply);
    if (after.has(RvAfter::GridRebuild))
        context.pending.set(RvPending::GridRebuild);
}

void assignExpression(RvModifyContext& context, RvCompute& compute) {
    RvAttr expression = context.attribute(RvAttrKind::Any);
    // The old expression stays until this check has passed. A compute c cannot be given "c + 1",
    // as its value would depend on itself.
    rvRequire(!rvExprReadsComputed(context.target(), expression, compute.name));
    compute.expression = std::move(expression);
}

void assignDataObject(RvModifyContext& context, RvReport& report) {
    RvInstance& view = context.target();
    const std::string name = context.string();
    // The new definition has to load before the children are released, so a wrong name leaves the
    // report as it was.
    rvRequire(rvLoadFromLibraries(view.libraries, name, view.ownerContext) != nullptr);
    rvNestReleaseAllChildren(view, report, true);
    report.dataObject = name;
}

void assignToReport(RvModifyContext& context, RvReport& report, const RvAttribute& attribute) {
    if (attribute.name == "dataobject") {
        assignDataObject(context, report);
    } else if (attribute.name == "nest_arguments") {
        report.nestArguments = RvCompileContext{context.target(), context.tokens}.argumentList();
    } else if (attribute.name == "criteria") {
        // Leading tabs and line breaks are cut off, but spaces are not: a text of tabs alone
        // removes the criteria, while a single space is kept as one.
        const std::string criteria{trimLeft(context.string(), "\t\r\n")};
        report.criteria = criteria.empty() ? std::nullopt : std::optional{criteria};
    } else {
        rvAssignToObject(context, report, attribute);
    }
}

// Only the reports of the detail band follow each other down the pages.
bool hasNoEffect(const RvInstance& view, const RvObject& object, const RvAttribute& attribute) {
    return (attribute.name == "newpage" || attribute.name == "trail_footer") && object.band != view.detail.get();
}

}  // namespace

void rvRedrawObject(RvInstance& view, RvObject& object) {
    // An object without a band has no place in the rows and is not repainted this way.
    if (object.band)
        rvRedrawObjectInRow(view, object, kRvAllVisibleRows, true);
}

void rvAssignToObject(RvModifyContext& context, RvObject& object, const RvAttribute& attribute) {
    if (attribute.form != RvValueForm::SlideUp)
        return context.assign(attribute);
    // A word that is not accepted raises a syntax error before any follow-up work is noted. The
    // layout is done again only if the height of the detail band depends on its content; otherwise
    // repainting is enough.
    rvRequire(rvSetSlideUp(object, context.wordOrString()));
    if (context.target().detail->heightAutosize)
        context.pending.set(RvPending::Relayout);
    rvInvalidate(context.target());
}

void rvObjectChanged(RvModifyContext& context, RvObject& object, const RvAttribute& attribute) {
    RvInstance& view = context.target();
    const Flags<RvAfter> after = attribute.after;
    if (auto* field = object.as<RvFieldObject>())
        rvTypeFormats(view.table(), *field);
    rvRegisterObjectDeps(view, object);
    // A graph built with the old values is discarded, whichever attribute has changed.
    if (auto* graph = object.as<RvGraph>())
        rvGraphDestroy(view, *graph);
    if (after.has(RvAfter::ReloadPicture))
        rvFreeGdiCache(view);
    rvRedrawObject(view, object);
    if (after.has(RvAfter::Repaint))
        rvInvalidate(view);

    // An expression may give a nonzero value for some row, so it counts as switched on; a constant
    // counts if it is not 0. The order matters, as the scalar is read only when there is no
    // expression. The state is set here but not cleared when the value becomes 0.
    if (after.has(RvAfter::TrackMouse) && (attribute.isExpression() || attribute.scalar().get() != 0))
        view.stateFlags.set(RvState::TracksMouse);
    if (after.has(RvAfter::RefreshPointer))
        context.refreshPointer();
    if (after.has(RvAfter::GrowWidth) && object.band && rvGrowReportWidth(view, object))
        context.pending.set(RvPending::ScrollBars);
    if (after.has(RvAfter::Relayout))
        context.pending.set(RvPending::Relayout);
    noteGridWork(context, object, after);
    // This assigns rather than adds, so an attribute without the flag makes a redirected change
    // recalculate the crosstab. A caller that wants another answer has to set it afterwards.
    context.carriesOver = after.has(RvAfter::CarryOver);
    if (view.isRichText() && view.window)
        rvSend(view, RTC_REFRESHFIELDS);
}

void rvModifyObject(RvModifyContext& context, RvObject& object, std::string_view name) {
    RvInstance& view = context.target();
    rvRequire(!object.as<RvCrosstabDef>());
    const RvAttributeTable table = rvAttributesOf(object);
    const RvAttribute& attribute = context.modifiable(table, name);
    if (hasNoEffect(view, object, attribute)) {
        // The value is read although it is not used: the tokens must move on to the next
        // statement, and a value that is not a boolean is still an error.
        context.boolean();
        return;
    }

    // Done while the object still has its old position and size; rvObjectChanged repaints it with
    // the new ones.
    rvRedrawObject(view, object);
    if (auto* report = object.as<RvReport>())
        assignToReport(context, *report, attribute);
    else if (attribute.name == "expression")
        assignExpression(context, *object.as<RvCompute>());
    else
        rvAssignToObject(context, object, attribute);
    rvObjectChanged(context, object, attribute);

    // Has to come after rvObjectChanged, which may set Relayout. The flag may also be left from an
    // earlier statement of the same call.
    if (object.as<RvReport>() && attribute.isExpression() && context.pending.has(RvPending::Relayout))
        rvNestDropRowChildren(view);
    if (auto* ole = object.as<RvOle>(); ole && attribute.name == "clientname")
        rvOleClientNameChanged(view, *ole);
}
