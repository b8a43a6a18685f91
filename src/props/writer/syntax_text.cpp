#include "props/writer/syntax_text.h"

#include "base/quoting.h"
#include "compiler/context.h"
#include "model/names.h"
#include "props/writer/syntax_writer.h"

RvSyntaxText::RvSyntaxText(RvInstance& instance) : view{instance} {
    for (int number = 1; number <= view.table().columnCount(); ++number) {
        if (view.table().findColumn(number)->isDestroyed())
            columns_.skip();
        else
            columns_.add({}, std::nullopt);
    }
}

std::string RvSyntaxText::assignment(const RvAttribute& attribute) const {
    const std::string value = valueText(attribute);
    return value.empty() ? value : fmt::format("{}{}={}", attribute.prefix, attribute.name, value);
}

void RvSyntaxText::write(const RvAttribute& attribute) {
    if (const std::string text = assignment(attribute); !text.empty())
        print("{} ", text);
}

void RvSyntaxText::write(const RvAttributeTable& table, RvNames names) {
    for (const std::string_view name : names)
        write(table[name]);
}

void RvSyntaxText::writeIfSet(const RvAttributeTable& table, RvNames names) {
    for (const std::string_view name : names) {
        if (const RvAttribute* attribute = table.find(name); attribute && attribute->scalar().get() != 0)
            write(*attribute);
    }
}

std::string RvSyntaxText::literal(const RvAttr& value, RvExprForm form) const {
    return rvSyntaxString(rvIsConstant(value) ? std::string{rvSourceOf(value)}
                                              : columns_.renumbered(value->source, form));
}

std::string RvSyntaxText::sortText(const RvSortKeyList& keys) const {
    return rvSyntaxQuote(columns_.renumberedSort(rvSortText(keys)));
}

std::string RvSyntaxText::valueText(const RvAttribute& attribute) const {
    if (attribute.isExpression()) {
        const RvExprForm form =
            attribute.has(RvRule::TableColumn) ? RvExprForm::Expression : rvFormOf(attribute.kind());
        // An object without a background mode is opaque, and is written so: a definition without one is not.
        if (!attribute.expression() && attribute.name == "background.mode")
            return rvSyntaxString("0");
        return attribute.expression() ? literal(attribute.expression(), form) : "";
    }
    if (std::holds_alternative<RvTextField>(attribute.field)) {
        const std::optional<std::string_view> text = attribute.text().get();
        if (!text && !attribute.has(RvRule::Required))
            return {};
        const bool bare = attribute.form == RvValueForm::Word && text && rvIsWord(*text);
        return bare ? std::string{*text} : rvSyntaxString(text.value_or(""));
    }
    const int value = attribute.scalar().get();
    if (attribute.form == RvValueForm::LabelShape)
        return std::string{rvLabelShapeWord(static_cast<RvObjectKind>(value))};
    return attribute.form == RvValueForm::YesNo ? std::string{rvYesNo(value != 0)} : std::to_string(value);
}

const RvCrosstabDef* rvWrittenCrosstab(const RvInstance& view) {
    return view.processing == RvProcessing::Crosstab ? rvFirstCrosstabObject(view) : nullptr;
}
