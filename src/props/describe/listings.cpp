// The answers that list things: bands, objects and rows.
#include "base/quoting.h"
#include "base/regional.h"
#include "data/values/value_text.h"
#include "model/names.h"
#include "model/objects.h"
#include "props/describe/answers.h"

namespace {

std::vector<int> dataColumns(const RvTableDesc& table, bool withComputed) {
    std::vector<int> numbers;
    for (int number = 1; number <= table.columnCount(); ++number) {
        const RvColumnDesc& column = *table.findColumn(number);
        if (column.type != RvColumnType::Blob && !column.isDestroyed() && (withComputed || !column.compute))
            numbers.push_back(number);
    }
    return numbers;
}

std::string displayText(RvInstance& view, int row, int number) {
    if (view.inQueryMode())
        return rvCellDataText(view, row, number);
    const RvRowStore& rows = *view.table().rows;
    const RvColumnDesc& column = *view.table().findColumn(number);
    const RvValue value = rows.value(rows.row(row), number);
    return rvFormatItemValue(view, rvViewOf(value), column.type, column.object.as<RvColumn>());
}

RvDateTimeKind literalKind(const RvDateTime& value, RvColumnType type) {
    if (type == RvColumnType::Time || !value.hasDate())
        return RvDateTimeKind::Time;
    return type == RvColumnType::Date ? RvDateTimeKind::Date : RvDateTimeKind::DateTime;
}

std::string dataItem(const RvValue& value, RvColumnType type) {
    const std::optional<std::string> literal = rvDataLiteral(value, type);
    const bool number = !std::holds_alternative<RvDateTime>(value) && !std::holds_alternative<std::string>(value);
    return literal ? (number ? " " : "") + *literal + ',' : "null ";
}

}  // namespace

std::optional<std::string> rvDataLiteral(const RvValue& value, RvColumnType type) {
    const auto* moment = std::get_if<RvDateTime>(&value);
    if (rvIsNull(value) || (moment && moment->isNull()))
        return std::nullopt;
    if (moment)
        return moment->literal(literalKind(*moment, type));
    if (const auto* text = std::get_if<std::string>(&value))
        return rvSyntaxString(*text);
    return rvNumberTextToC(rvValuePlainText(rvViewOf(value), type));
}

std::string rvDescribeBands(const RvDefinition& definition) {
    std::vector<std::string> names;
    const auto add = [&](const RvBand* band) {
        if (band)
            names.push_back(rvBandName(definition, *band));
    };
    add(definition.background.get());
    for (const auto& header : definition.headers)
        add(header.get());
    add(definition.detail.get());
    add(definition.summary.get());
    add(definition.footer.get());
    for (const auto& group : definition.groups) {
        add(&group->header);
        add(&group->trailer);
    }
    add(definition.foreground.get());
    return join(names, "\t");
}

std::string rvDescribeObjects(RvDefinition& definition) {
    std::vector<std::string> names;
    uint32_t counter = GetTickCount();
    const auto addAll = [&](const RvObjectList& objects) {
        for (const auto& object : objects) {
            if (object->as<RvCrosstabDef>())
                continue;
            rvEnsureObjectName(definition, *object, &counter);
            names.push_back(object->name);
        }
    };
    addAll(definition.richText.inputFields);
    addAll(definition.richText.computes);

    RvTableDesc& table = definition.table();
    for (int number = 1; number <= table.columnCount(); ++number) {
        RvColumnDesc& column = *table.findColumn(number);
        if (column.isDestroyed())
            continue;
        if (column.name.empty())
            column.name = rvUniqueObjectName(definition, &counter);
        if (const RvObject* object = column.object.get(); !object || !equalsNoCase(object->name, column.name))
            names.push_back(column.name);
    }

    // Searches go from the foreground to the background; the list has those two the other way round.
    if (definition.background)
        addAll(definition.background->objects);
    for (const RvBand* band : definition.bands()) {
        if (band->kind != RvBandKind::Background && band->kind != RvBandKind::Foreground)
            addAll(band->objects);
    }
    if (definition.foreground)
        addAll(definition.foreground->objects);
    return join(names, "\t");
}

std::optional<std::string> rvDescribeData(RvInstance& view) {
    if (view.table().rowCount() == 0)
        return std::nullopt;
    const std::vector<int> columns = dataColumns(view.table(), true);
    std::string text;
    for (int row = 0; row < view.table().rowCount(); ++row) {
        text += row > 0 ? "\r\n" : "";
        for (const int column : columns)
            text.append(column != columns.front() ? "\t" : "").append(displayText(view, row, column));
    }
    return text;
}

std::string rvDescribeDataStatement(RvInstance& view) {
    const RvTableDesc& table = view.table();
    const std::vector<int> columns = dataColumns(table, false);
    std::string text = "data(";
    for (const RvRow& row : table.rows->rows()) {
        for (const int column : columns)
            text += dataItem(table.rows->value(row, column), table.findColumn(column)->type);
    }
    return text + ") ";
}
