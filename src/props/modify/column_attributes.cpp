#include <algorithm>

#include "base/edit_mask.h"
#include "common/numbers.h"
#include "data/rows/tab_order.h"
#include "data/values/code_tables.h"
#include "expr/attributes.h"
#include "expr/dependencies.h"
#include "model/attributes/tables.h"
#include "model/mask_kind.h"
#include "props/modify/context.h"
#include "services/editor.h"
#include "window/edit/editors.h"
#include "window/edit/tab_stops.h"

namespace {

void assignValidation(RvModifyContext& context, RvColumnDesc& column) {
    const std::string text = context.string();
    RvAttr rule = text.empty() ? nullptr : context.compile(text, RvAttrKind::Any);
    rvRequire(!rule || rule->kind == RvAttrKind::Boolean);
    column.validation = std::move(rule);
}

void modifyTableColumn(RvModifyContext& context, RvColumn* object, RvColumnDesc& column, const RvAttribute& attribute) {
    RvInstance& view = context.target();
    rvRequire(object || attribute.name != "updatewhereclause");
    if (attribute.name == "validation")
        assignValidation(context, column);
    else
        context.assign(attribute);
    if (attribute.name == "values") {
        column.codeTable = rvCodeTableParse(view, column.number);
        if (object && object->band)
            rvEditValuesChanged(view, *object);
    }
}

// A new style starts with every option and setting at zero, not at a definition's defaults.
void switchStyle(RvModifyContext& context, RvColumn& object, RvEditKind kind) {
    RvColumnStyle& style = object.style;
    if (style.kind == kind)
        return;
    RvColumnStyle fresh;
    fresh.kind = kind;
    fresh.options = 0;
    fresh.name = style.name;
    fresh.limit = kind == RvEditKind::RadioButtons ? std::max(style.limit, 1) : style.limit;
    fresh.imeMode = style.imeMode;
    fresh.focusRectangle = false;
    fresh.ddrv.percentWidth = 0;
    style = std::move(fresh);

    RvColumnDesc& column = *context.target().table().findColumn(object.column);
    if (!column.codeTable)
        column.codeTable = rvCodeTableParse(context.target(), object.column);
    context.needsNewEditor(object);
}

void assignMask(RvModifyContext& context, RvColumn& object) {
    RvInstance& view = context.target();
    RvAttr mask = context.attribute(RvAttrKind::String);
    const std::string text = rvExprEvalStringAttr(view, mask, view.table().currentRow).value_or("");
    rvRequire(rvIsValidEditMask(text, rvMaskKindOf(view.table().findColumn(object.column)->type)));
    object.style.mask.mask = std::move(mask);
}

void assignToStyle(RvModifyContext& context, RvColumn& object, const RvAttribute& attribute) {
    if (attribute.has(RvRule::AnyStyle)) {
        context.assign(attribute);
        if (object.band)
            rvEditReconfigure(context.target(), object);
        return;
    }
    // A faulty yes or no leaves the style alone; any other faulty value has switched it by then.
    const std::optional<bool> on =
        attribute.form == RvValueForm::YesNo ? std::optional{context.boolean()} : std::nullopt;
    switchStyle(context, object, *attribute.style);
    if (on)
        attribute.scalar().set(*on);
    else if (attribute.form == RvValueForm::LetterCase)
        rvRequire(rvSetLetterCase(object.style, context.wordOrString()));
    else if (attribute.name == "mask")
        assignMask(context, object);
    else if (attribute.name == "datacolumn" || attribute.name == "displaycolumn")
        attribute.text().set(toLower(context.wordOrString()));
    else
        context.assign(attribute);
    if (attribute.name == "other")
        object.style.set(RvCheckBoxOption::HasOther);
}

void assignTabSequence(RvModifyContext& context, RvColumn& object) {
    RvInstance& view = context.target();
    rvRequire(view.processing != RvProcessing::Crosstab);
    const int sequence = saturate<short>(context.integer());
    if (object.band) {
        rvSetTabStop(view, object.column, sequence, &object);
    } else {
        object.tabSequence = sequence != 0 && !view.table().findColumn(object.column)->compute ? sequence : kNoTabStop;
    }
}

void followProtection(RvInstance& view, const RvColumn& object) {
    const RvTabOrder& order = rvTabOrder(view);
    const RvColumn* current = rvCurrentColumn(view);
    if (current == &object)
        rvEditShowAtCurrent(view, view.table().currentRow, order.current, false);
    else if (!current)
        rvEditShowAtCurrent(view, 0, order.indexOf(object), false);
}

void followVisibility(RvInstance& view, const RvColumn& object) {
    const int row = view.table().currentRow;
    if (rvCurrentColumn(view) != &object || rvExprEvalNumberAttr(view, object.visible, row) != 0)
        return;
    const RvTabOrder& order = rvTabOrder(view);
    const int other = order.at(0) != &object ? 0 : order.at(1) ? 1 : -1;
    rvEditShowAtCurrent(view, row, other, false);
}

void modifyColumnObject(RvModifyContext& context, RvColumn& object, const RvAttribute& attribute) {
    if (attribute.style)
        assignToStyle(context, object, attribute);
    else if (attribute.name == "tabsequence")
        assignTabSequence(context, object);
    else if (attribute.name == "accelerator")
        object.accelerator = context.string()[0];
    else
        rvAssignToObject(context, object, attribute);

    if (attribute.after.has(RvAfter::NewEditor))
        context.needsNewEditor(object);
    if (attribute.name == "width" && object.flags.has(RvObjectFlag::HeightAutosize))
        context.pending.set(RvPending::Relayout);
}

}  // namespace

void rvModifyColumn(RvModifyContext& context, RvColumn* object, int column, std::string_view name) {
    RvInstance& view = context.target();
    RvColumnDesc& shown = *view.table().findColumn(column);
    RvColumn standIn;
    const RvAttributeTable table = rvAttributesOf(object ? *object : standIn, shown);
    const RvAttribute& attribute = context.modifiable(table, name);
    // The control sees to the font and the background of a rich-text field.
    rvRequire(!shown.isDestroyed() && (attribute.section == 0 || !view.isRichText()));
    rvRequire(object || attribute.has(RvRule::TableColumn));

    if (object)
        rvRedrawObject(view, *object);
    if (attribute.has(RvRule::TableColumn))
        modifyTableColumn(context, object, shown, attribute);
    else
        modifyColumnObject(context, *object, attribute);
    if (!object)
        return;

    rvObjectChanged(context, *object, attribute);
    if (object->band && attribute.name == "protect")
        followProtection(view, *object);
    else if (object->band && attribute.name == "visible")
        followVisibility(view, *object);
}
