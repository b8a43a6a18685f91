// The statements that set up the definition as a whole: recordview, the bands, group, htmltable and sparse.
#include "compiler/attribute_reader.h"
#include "compiler/statements.h"
#include "expr/scope.h"

namespace {

// A later recordview statement replaces an earlier one as a whole.
void restoreDefaults(const RvAttributeTable& settings) {
    RvDefinition fresh;
    const RvAttributeTable defaults = rvAttributesOf(fresh);
    auto original = defaults.begin();
    for (const RvAttribute& setting : settings) {
        if (!setting.has(RvRule::NotCompiled))
            setting.assign(*original);
        ++original;
    }
}

RvAttr readBreakExpression(RvCompileContext& context) {
    const std::optional<int> number = context.optionalInteger();
    if (!number)
        return context.attribute(context.string(), RvAttrKind::Any);
    const RvDeclaredColumns::Column* column = context.unfinished->columns.find(*number);
    rvRequire(column != nullptr);
    RvAttr expression = column->compute ? context.attribute(*column->compute, RvAttrKind::Any)
                                        : rvExprColumnRoot(RvViewScope{context.view}, column->storedNumber);
    rvRequire(expression != nullptr);
    return expression;
}

std::vector<RvAttr> readBreakList(RvCompileContext& context) {
    std::vector<RvAttr> expressions;
    context.expect(RvTokenKind::Open);
    do {
        expressions.push_back(readBreakExpression(context));
        context.tokens.acceptSymbol(",");
    } while (!context.tokens.accept(RvTokenKind::Close));
    return expressions;
}

}  // namespace

void rvCompileRecordView(RvCompileContext& context) {
    RvInstance& view = context.view;
    RvAttributeReader reader{context, rvAttributesOf(view)};
    restoreDefaults(reader.table());
    while (const RvAttribute* attribute = reader.next()) {
        if (attribute->name == "crosstab.dynamic")
            context.unfinished->dynamicCrosstab = context.boolean();
        else if (attribute->name == "crosstab.ignorenew")
            context.unfinished->dynamicCrosstab = !context.boolean();
        else
            reader.readValue(*attribute);
    }
    if (!reader.wasGiven("selected.mouse"))
        view.stateFlags.set(RvState::MouseSelection, view.isGridLike());
    if (!view.isRichText())
        view.richText = {};
}

void rvCompileBand(RvCompileContext& context, RvBand& band) {
    const bool canHoldText = band.kind != RvBandKind::Summary;
    const bool holdsText = canHoldText && context.view.isRichText();
    RvAttributeTable table = rvAttributesOf(band);
    if (canHoldText)
        table.add("text", RvValueForm::String, context.view.richText.textOf(band.kind));
    RvAttributeReader reader{context, std::move(table)};
    while (const RvAttribute* attribute = reader.next()) {
        rvRequire(attribute->name == "height" || (attribute->name == "text") == holdsText);
        reader.readValue(*attribute);
    }
}

void rvCompileGroup(RvCompileContext& context) {
    rvRequire(context.unfinished->hasTable);
    RvGroup draft;
    std::optional<std::string> sort;
    RvAttributeReader reader{context, rvAttributesOf(draft)};
    while (const RvAttribute* attribute = reader.next()) {
        if (attribute->name == "by")
            draft.by = readBreakList(context);
        else if (attribute->name == "sort")
            sort = context.string();
        else
            reader.readValue(*attribute);
    }
    reader.checkRequired();

    RvGroup& group = context.view.addGroup(draft.level);
    group.header.copyFrom(draft.header);
    group.trailer.copyFrom(draft.trailer);
    group.by = std::move(draft.by);
    group.newPage = draft.newPage;
    group.resetPageCount = draft.resetPageCount;
    if (sort)
        context.unfinished->groupSorts.emplace_back(&group, *sort);
    context.unfinished->columnsInUse = true;
}

void rvCompileHtmlTable(RvCompileContext& context) {
    RvHtmlSettings html;
    html.present = true;
    html.styleSheet = context.view.html.styleSheet;
    RvAttributeReader reader{context, rvAttributesOf(html)};
    while (const RvAttribute* attribute = reader.next())
        reader.readValue(*attribute);
    context.view.html = std::move(html);
}

void rvCompileSparse(RvCompileContext& context) {
    RvAttributeTable table;
    table.add("names", RvValueForm::String, context.view.sparseNames).is(RvRule::Required);
    RvAttributeReader reader{context, std::move(table)};
    while (const RvAttribute* attribute = reader.next())
        reader.readValue(*attribute);
    reader.checkRequired();
}
