/*
 * Builds the code table of a column, which pairs data texts with display texts, and uses it to
 * turn a display text back into data. The column's values text comes first; without one the edit
 * style decides between an empty table and none. Translation reads the table already stored with
 * the column and builds nothing itself.
 */
#include "data/values/code_tables.h"

#include "data/values/value_text.h"
#include "model/column_object.h"
#include "model/instance.h"

namespace {

bool usesCodeTable(const RvColumnStyle& style) {
    switch (style.kind) {
    case RvEditKind::Edit: return style.has(RvEditOption::CodeTable);
    case RvEditKind::EditMask: return style.has(RvMaskOption::CodeTable);
    default: return true;
    }
}

// A datetime at midnight may be shown with or without its time, and must find its display text either way.
std::optional<std::string> otherSpelling(std::string_view data) {
    const std::optional<RvDateTime> value = RvDateTime::parse(data, RvDateTimeKind::DateTime);
    // A time other than midnight would be lost in the date form, so such a value has no second
    // spelling.
    if (!value || !value->isMidnight())
        return std::nullopt;
    // Data that already reads as the bare date gets the form with the time; any other spelling
    // gets the date.
    const std::string date = rvDefaultFormatText(*value, RvColumnType::Date);
    return date != data ? date : rvDefaultFormatText(*value, RvColumnType::DateTime);
}

}  // namespace

std::shared_ptr<RvCodeTable> rvCodeTableParse(RvInstance& view, int number) {
    const RvColumnDesc* column = view.table().findColumn(number);
    if (!column)
        return nullptr;
    if (!column->values) {
        const auto* object = column->object.as<RvColumn>();
        return object && usesCodeTable(object->style) ? std::make_shared<RvCodeTable>() : nullptr;
    }
    RvCodeTable::Respell respell;
    if (column->type == RvColumnType::DateTime)
        respell = otherSpelling;
    return std::make_shared<RvCodeTable>(RvCodeTable::parse(*column->values, respell));
}

std::optional<std::string> rvCodeTableToData(const RvInstance& view, std::string display, int number) {
    const RvColumnDesc* column = view.table().findColumn(number);
    const RvCodeTable::Entry* entry = column && column->codeTable ? column->codeTable->findDisplay(display) : nullptr;
    if (!entry)
        return display;
    return rvIsNullText(entry->data) ? std::nullopt : std::optional{entry->data};
}
