/*
 * Keeps a view consistent when objects or columns come and go. rvDestroyObject takes out one
 * object together with what is held for it. rvRebindExpressions compiles the expressions again
 * after the columns have changed and drops those that fail, which can destroy more objects.
 * rvObjectsChanged therefore belongs after both: it renews the names, the objects of the columns
 * and the tab order, and notes the grid, label and scroll bar work for the end of the call.
 */
#include "props/modify/structure.h"

#include <kfrtc/messages.h>

#include <algorithm>
#include <unordered_set>

#include "compiler/recompile.h"
#include "data/order/sparse.h"
#include "data/rows/tab_order.h"
#include "expr/attributes.h"
#include "expr/dependencies.h"
#include "model/attributes/tables.h"
#include "model/objects.h"
#include "services/editor.h"
#include "services/frame.h"
#include "services/graph.h"
#include "services/nesting.h"
#include "services/ole.h"
#include "window/edit/editors.h"

namespace {

using Places = std::unordered_set<const RvAttr*>;

void destroyReport(RvModifyContext& context, RvReport& report) {
    RvInstance& view = context.target();
    // Read now, because the report is gone when its neighbours are renumbered.
    const RvBandKind kind = report.band->kind;
    rvNestReleaseAllChildren(view, report, true);
    // What the rows keep for the other reports is filed under their numbers.
    rvNestDropRowChildren(view);
    view.destroyObject(report);
    // With reports 1, 2 and 3 in a band, destroying the second turns 3 into 2, so children filed
    // under the old numbers had to be dropped before this.
    rvRenumberReports(view, kind);
    // Cleared with the last report; canTakeFocus depends on it.
    view.modeFlags.set(RvMode::HasNestedReports, !view.objectsOf<RvReport>().empty());
    context.pending.set(RvPending::Relayout);
}

// What a definition cannot do without keeps the default that was written in front of its expression.
void dropFromObject(RvModifyContext& context, RvObject& object, const Places& failed) {
    for (const RvAttribute& attribute : rvAttributesOf(object)) {
        // A failed expression is recognized by the address of its place, not by its text, so the
        // attributes must not move between compiling and this check.
        if (!attribute.isExpression() || attribute.has(RvRule::Alias) || !failed.contains(&attribute.expression()))
            continue;
        RvAttr& value = attribute.expression();
        // An object whose attribute has this form cannot exist without the expression. Destroying
        // it ends the loop, as its other attributes no longer matter.
        if (attribute.form == RvValueForm::Expression)
            return rvDestroyObject(context, object);
        if (attribute.rules.hasAny({RvRule::Required, RvRule::RequiredInBand})) {
            RvCompileContext compiler{context.target(), context.tokens};
            // The source holds the default and the expression with a tab between them: "0", a tab
            // and "a + 1" leave "0". The unit is taken from the old value.
            value = compiler.attribute(split(value->source, '\t').front(), attribute.kind(), value->unit);
        } else {
            value = nullptr;
        }
    }
}

void dropFromDefinition(RvModifyContext& context, Places failed) {
    RvInstance& view = context.target();
    // A computed column stays one, and reads as null.
    for (const RvColumnDesc& column : view.table().columns)
        failed.erase(&column.compute);
    // The failed places are first set to null and removed from their lists afterwards; erasing at
    // once would shift the elements whose addresses are being compared.
    rvForEachOwnAttribute(view, [&](RvAttr& value) { value = failed.contains(&value) ? nullptr : value; });

    const auto isDropped = [](const RvSortKey& key) { return !key.expression; };
    std::erase_if(view.table().sort, isDropped);
    for (const auto& group : view.groups) {
        std::erase_if(group->sort, isDropped);
        // A group by a and b goes on by b alone if a fails. If both fail, the constant 0 takes
        // their place, which is the same for every row.
        std::erase(group->by, nullptr);
        // The group's bands and totals live on, as one group of all rows.
        if (group->by.empty())
            group->by.push_back(context.compile("0", RvAttrKind::Any));
    }
}

bool canTakeFocus(const RvInstance& view, const RvColumn& column) {
    return column.band == view.detail.get() && view.processing != RvProcessing::Label &&
           !view.hasStyle(RVS_DROP_DOWN) && !view.isNested() && !view.modeFlags.has(RvMode::HasNestedReports);
}

// The current column stays current wherever it now comes.
void rebuildTabOrder(RvInstance& view) {
    RvTabOrder& order = rvTabOrder(view);
    std::vector<RvColumn*> columns = view.objectsOf<RvColumn>();
    std::erase_if(columns, [](const RvColumn* column) { return !column->band; });
    const auto isListed = [&](const RvColumn* column) { return order.indexOf(*column) >= 0; };
    // The same number of columns, all of them listed, means that none has come or gone, so order
    // and current column stay untouched.
    if (std::ssize(columns) == order.size() && std::ranges::all_of(columns, isListed))
        return;

    const bool hadCurrent = order.current >= 0;
    // The current column is remembered by object because its index may change: at index 3, it
    // moves to 2 when a column before it is gone.
    const RvColumn* current = rvCurrentColumn(view);
    for (RvColumn* column : columns) {
        // This only takes tab stops away; a column that may have the focus keeps the sequence it
        // has.
        if (!canTakeFocus(view, *column))
            column->tabSequence = kNoTabStop;
    }
    order.columns.assign(columns.begin(), columns.end());
    rvSortTabOrder(view);
    order.current = current ? order.indexOf(*current) : -1;
    // There was a current column but it no longer exists, so the editor goes to the first stop, or
    // to none with -1 if there are no stops.
    if (hadCurrent && !current)
        rvEditShowAtCurrent(view, view.table().currentRow, order.stops > 0 ? 0 : -1, false);
    rvEditDropUnused(view);
}

}  // namespace

void rvRenumberReports(RvInstance& view, RvBandKind kind) {
    // Numbers start at 1 and follow the order of the objects within one band kind. Every report
    // must have a band here.
    int index = 0;
    for (RvReport* report : view.objectsOf<RvReport>()) {
        if (report->band->kind == kind)
            report->nestIndex = ++index;
    }
}

void rvDestroyObject(RvModifyContext& context, RvObject& object) {
    RvInstance& view = context.target();
    // Callers may come to the same object twice, for instance through a grid column and on its
    // own.
    if (object.destroyed)
        return;
    // Has to happen while the object still has its band and position.
    rvRedrawObject(view, object);
    rvUnregisterObjectDeps(view, object);
    // destroyReport removes the object from the view itself, hence the return.
    if (auto* report = object.as<RvReport>())
        return destroyReport(context, *report);
    if (auto* graph = object.as<RvGraph>())
        rvGraphDestroy(view, *graph);
    if (auto* ole = object.as<RvOle>())
        rvOleReleaseObjects(view, *ole, true);
    view.destroyObject(object);
}

void rvRebindExpressions(RvModifyContext& context) {
    RvInstance& view = context.target();
    const std::vector<RvAttr*> places = rvRecompileExpressions(view);
    const Places failed{places.begin(), places.end()};
    for (RvObject* object : view.objects()) {
        if (!object->as<RvCrosstabDef>())
            dropFromObject(context, *object, failed);
    }
    dropFromDefinition(context, failed);

    // The lists are emptied before binding, so that no totals of dropped or replaced expressions
    // remain in them.
    for (RvAggregateList* list : {&view.table().aggregates, &view.pageAggregates, &view.objectAggregates})
        list->clear();
    for (const auto& group : view.groups)
        group->aggregates.clear();
    rvBindExpressions(view);
    rvGraphDestroyAll(view);
    context.pending.set(RvPending::Aggregates);
}

void rvObjectsChanged(RvModifyContext& context) {
    RvInstance& view = context.target();
    view.rebuildNames();
    for (RvObject* object : view.objects()) {
        // Gives a column whose object was destroyed, or that never had one, the first remaining
        // object that shows it. Objects without a column find no description and are passed over.
        if (RvColumnDesc* column = view.table().findColumn(rvColumnNumberOf(*object)); column && !column->object)
            column->object = object;
    }
    rvResolveSparseObjects(view);
    rebuildTabOrder(view);
    context.pending.set({RvPending::GridRebuild, RvPending::Relabel, RvPending::ScrollBars});
    if (view.isRichText() && view.window)
        rvSend(view, RTC_REFRESHFIELDS);
}
