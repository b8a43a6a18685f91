#include <fmt/format.h>

#include "base/quoting.h"
#include "model/attributes/tables.h"
#include "model/code_table.h"
#include "model/objects.h"
#include "props/describe/answers.h"

namespace {

std::string_view resultTypeWord(const RvAttr& expression) {
    switch (expression ? expression->kind : RvAttrKind::Placeholder) {
    case RvAttrKind::Double:
    case RvAttrKind::Integer: return "number";
    case RvAttrKind::Date: return "date";
    case RvAttrKind::Time: return "time";
    case RvAttrKind::DateTime: return "datetime";
    case RvAttrKind::Any:
    case RvAttrKind::List:
    case RvAttrKind::Placeholder: return kAbsent;
    default: return "char";
    }
}

std::string orAbsent(std::string_view text) {
    return std::string{text.empty() ? kAbsent : text};
}

std::string describeArguments(const RvReport& report) {
    std::vector<std::string> items;
    items.reserve(report.nestArguments.size());
    for (const RvAttr& argument : report.nestArguments)
        items.push_back(fmt::format("(\"{}\")", rvSourceOf(argument)));
    return items.empty() ? std::string{kAbsent} : fmt::format("({})", join(items, ","));
}

std::string describeTableColumn(const RvColumnDesc& column, const RvAttribute& attribute) {
    if (attribute.name == "values")
        return orAbsent(column.codeTable ? column.codeTable->text() : "");
    if (attribute.name == "initial")
        return column.initial.value_or("null");
    if (attribute.name == "dbname" && !column.compute && !column.isDestroyed())
        return column.dbName;
    return rvDescribeField(attribute);
}

std::string describeStyle(const RvColumnStyle& style, const RvAttribute& attribute) {
    // USEFORMAT reads its bit whatever that means to the column's own style.
    if (attribute.style != style.kind && !attribute.has(RvRule::AnyStyle) && attribute.name != "useformat")
        return std::string{kAbsent};
    // An edit mask has no limit of its own, and answers its spin increment.
    if (attribute.has(RvRule::AnyStyle) && style.kind == RvEditKind::EditMask && style.limit == 0)
        return std::to_string(style.mask.spinIncrement);
    return attribute.form == RvValueForm::LetterCase ? std::string{rvLetterCaseWord(style)}
                                                     : rvDescribeField(attribute);
}

std::string describeColumnObject(const RvInstance& view, const RvColumn& object, const RvAttribute& attribute) {
    if (attribute.style)
        return describeStyle(object.style, attribute);
    if (attribute.name == "edit.style")
        return orAbsent(rvWordOfValue(kEditKindWords, object.style.kind));
    if (attribute.name == "tabsequence")
        return std::to_string(object.tabSequence == kNoTabStop ? 0 : object.tabSequence);
    if (attribute.name == "accelerator")
        return orAbsent(textOf(&object.accelerator, 1));
    if (attribute.name == "protect" && !object.protect)
        return "0";
    return rvDescribeCommon(view, object, attribute);
}

}  // namespace

const RvAttribute& rvDescribable(const RvInstance& view, const RvAttributeTable& table, std::string_view name) {
    const RvAttribute* attribute = table.find(name);
    rvRequire(attribute && !attribute->has(RvRule::NotDescribed));
    rvRequire(view.isRichText() || !attribute->has(RvRule::RichTextOnly));
    return *attribute;
}

std::string rvDescribeValue(const RvAttr& value) {
    if (!value)
        return std::string{kAbsent};
    const std::string& source = value->source;
    const bool ambiguous = source.find_first_of("?!\t\n") != std::string::npos || source.starts_with('"');
    return ambiguous ? '"' + replaceAll(source, "\"", "~\"") + '"' : source;
}

std::string rvDescribeField(const RvAttribute& attribute) {
    if (attribute.isExpression())
        return rvDescribeValue(attribute.expression());
    if (std::holds_alternative<RvTextField>(attribute.field)) {
        const std::string_view text =
            attribute.text().get().value_or(attribute.has(RvRule::EmptyWhenAbsent) ? "" : kAbsent);
        return attribute.form == RvValueForm::EscapedString ? rvSyntaxQuote(text) : std::string{text};
    }
    const int value = attribute.scalar().get();
    if (attribute.form == RvValueForm::LabelShape)
        return std::string{rvLabelShapeWord(static_cast<RvObjectKind>(value))};
    const bool asWord = attribute.form == RvValueForm::YesNo && !attribute.has(RvRule::DescribedAsDigit);
    return asWord ? std::string{rvYesNo(value != 0)} : std::to_string(value);
}

std::string rvDescribeCommon(const RvInstance& view, const RvObject& object, const RvAttribute& attribute) {
    switch (attribute.form) {
    case RvValueForm::KindName: return std::string{rvWordOfValue(kObjectKindWords, object.kind)};
    case RvValueForm::Band: return object.band ? rvBandName(view, *object.band) : std::string{kAbsent};
    case RvValueForm::SlideUp: return std::string{rvSlideUpWord(object)};
    default: return attribute.name == "visible" && !object.visible ? "1" : rvDescribeField(attribute);
    }
}

std::string rvDescribeObject(RvInstance& view, RvObject& object, std::string_view name) {
    rvRequire(!object.as<RvCrosstabDef>() && !object.as<RvColumn>());
    const RvAttributeTable table = rvAttributesOf(object);
    const RvAttribute& attribute = rvDescribable(view, table, name);
    if (attribute.form == RvValueForm::AttributeList)
        return table.listing();
    if (attribute.name == "coltype")
        return std::string{resultTypeWord(object.as<RvCompute>()->expression)};
    if (attribute.name == "nest_arguments")
        return describeArguments(*object.as<RvReport>());
    return rvDescribeCommon(view, object, attribute);
}

std::string rvDescribeColumn(RvInstance& view, RvColumn* object, int column, std::string_view name) {
    RvColumnDesc& shown = *view.table().findColumn(column);
    RvColumn standIn;
    const RvAttributeTable table = rvAttributesOf(object ? *object : standIn, shown);
    const RvAttribute& attribute = rvDescribable(view, table, name);
    if (attribute.has(RvRule::TableColumn))
        return describeTableColumn(shown, attribute);
    if (attribute.form == RvValueForm::AttributeList)
        return table.listing();
    if (attribute.name == "id")
        return std::to_string(column);
    if (attribute.name == "coltype")
        return orAbsent(rvColumnTypeText(shown));
    if (attribute.isNamed("name"))
        return orAbsent(object && !object->name.empty() ? object->name : shown.name);
    if (object || attribute.form == RvValueForm::KindName)
        return describeColumnObject(view, object ? *object : standIn, attribute);

    // A font and a background are no attributes of a column that is not shown; the rest are merely absent.
    rvRequire(attribute.section == 0);
    return attribute.name == "visible" ? "0" : std::string{kAbsent};
}
