/*
 * Turns values into text for three uses: plain data, the editor and painting. rvFormatValue lies
 * beneath them and picks the format's method by what the value holds; rvDefaultFormatText feeds it
 * the default format of a type. rvFormatItemValue adds the edit mask and the object's format for
 * editing, and rvFormatColumnValue adds the code table for painting. In query mode items hold
 * criteria text, which bypasses the formats.
 */
#include "data/values/value_text.h"

#include <fmt/format.h>

#include "base/regional.h"
#include "common/text.h"
#include "data/rows/tab_order.h"
#include "data/values/drop_down.h"
#include "data/values/items.h"
#include "expr/attributes.h"
#include "model/code_table.h"
#include "model/column_object.h"
#include "model/instance.h"

namespace {

std::string fixedForm(const RvDateTime& value, RvColumnType type) {
    switch (type) {
    case RvColumnType::Date: return value.literal(RvDateTimeKind::Date);
    case RvColumnType::Time: return value.literal(RvDateTimeKind::Time);
    default: return value.literal(RvDateTimeKind::DateTime);
    }
}

// The default formats show no fraction of a second, which an editor must not lose.
std::string editableMoment(const RvDateTime& value, RvColumnType type) {
    // A DateTime at exactly midnight is shown as a date alone.
    if (type == RvColumnType::Date || (type == RvColumnType::DateTime && value.isMidnight()))
        return rvDefaultFormatText(value, RvColumnType::Date);
    std::string text = rvDefaultFormatText(value, type);
    // Padding to six digits keeps the leading zeros that give the fraction its size: 5000
    // microseconds become 005000 and then 005, while 250000 become 25. The digits follow another
    // time separator.
    if (value.hasTime() && value.microsecond != 0)
        text.append(rvTimeSeparator()).append(trimRight(fmt::format("{:06}", value.microsecond), "0"));
    return text;
}

// An edit mask reads dates and times in their fixed forms. It is the editor in use that decides, whichever column the
// value is from.
bool editorUsesMask(const RvInstance& view) {
    const RvColumn* current = rvCurrentColumn(view);
    return current && current->style.kind == RvEditKind::EditMask;
}

std::string criteriaText(const RvValue& value) {
    const auto* text = std::get_if<std::string>(&value);
    return text ? *text : std::string{};
}

// A number's entry is also found under its general form, whatever its display format makes of it.
const RvCodeTable::Entry* findCode(const RvInstance& view, const RvCodeTable& codes, const RvValue& value,
                                   const std::string& shown) {
    // The null entry applies only while the text is empty. When the format gives null a text of
    // its own, that text is looked up like any other.
    if (rvIsNull(value) && shown.empty() && !view.inQueryMode() && codes.findNull())
        return codes.findNull();
    if (const RvCodeTable::Entry* entry = codes.findData(shown))
        return entry;
    // A value of 5 shown as 5.00 misses the code 5 in the first lookup and finds it here.
    const RvValueView held = rvViewOf(value);
    return rvNumberOf(held) ? codes.findData(rvDefaultFormatText(held, RvColumnType::Number)) : nullptr;
}

}  // namespace

// What the value holds decides the method; the type matters only for null.
RvFormattedText rvFormatValue(const RvValueView& value, RvColumnType type, const RvDisplayFormat* format) {
    static const RvDisplayFormat kGeneral;
    const RvDisplayFormat& used = format ? *format : kGeneral;
    if (const auto* text = std::get_if<std::string_view>(&value))
        return used.string(*text);
    if (const auto* moment = std::get_if<RvDateTime>(&value))
        return used.dateTime(*moment);
    if (const auto* decimal = std::get_if<RvDecimal>(&value))
        return used.decimal(*decimal);
    // Taken before the general number case, since a float of 0.1 widened to double would read as
    // about 0.1000000015.
    if (const auto* real = std::get_if<float>(&value))
        return used.real(*real);
    if (const std::optional<double> number = rvNumberOf(value))
        return used.number(*number);

    // No value was found, so the type chooses which kind of null the format is asked for. Types
    // that are neither text, date, time nor numeric give an empty result.
    if (rvIsText(type))
        return used.string({}, true);
    if (rvIsDateOrTime(type))
        return used.dateTime({}, true);
    return rvIsNumeric(type) ? used.number(0, true) : RvFormattedText{};
}

std::string rvDefaultFormatText(const RvValueView& value, RvColumnType type) {
    if (const auto* text = std::get_if<std::string_view>(&value))
        return std::string{*text};
    // Stops null before the format is applied, so a null section in the default format has no
    // effect here.
    if (rvIsNull(value))
        return {};
    return rvFormatValue(value, type, rvDefaultFormat(type).get()).text;
}

std::string rvValuePlainText(const RvValueView& value, RvColumnType type) {
    const auto* moment = std::get_if<RvDateTime>(&value);
    return moment ? fixedForm(*moment, type) : rvDefaultFormatText(value, type);
}

// Query mode needs no test of its own, because criteria are held as text and text is returned
// unchanged.
std::string rvCellDataText(RvInstance& view, int row, int number) {
    const RvColumnDesc* column = view.table().findColumn(number);
    return column ? rvValuePlainText(rvViewOf(rvItemValue(view, row, number)), column->type) : std::string{};
}

std::string rvFormatItemValue(RvInstance& view, const RvValueView& value, RvColumnType type, const RvColumn* object) {
    // Unlike painting, editing shows null as empty whatever the object's format says, so a null
    // text from the format cannot be taken for an entry.
    if (rvIsNull(value))
        return {};
    const auto* moment = std::get_if<RvDateTime>(&value);
    // Must come before the object's format, whose output the mask could not read back.
    if (moment && editorUsesMask(view))
        return fixedForm(*moment, type);
    if (object && object->format) {
        // Evaluated for the current row, which need not be the row the value came from. Without a
        // resulting format the default forms below apply.
        if (const auto format = rvExprEvalFormatAttr(view, object->format, view.table().currentRow))
            return rvFormatValue(value, type, format.get()).text;
    }
    return moment ? editableMoment(*moment, type) : rvDefaultFormatText(value, type);
}

std::string rvValueToText(RvInstance& view, int row, const RvColumn& object) {
    const RvColumnDesc* column = view.table().findColumn(object.column);
    if (!column)
        return {};
    const RvValue value = rvItemValue(view, row, object.column);
    return view.inQueryMode() ? criteriaText(value) : rvFormatItemValue(view, rvViewOf(value), column->type, &object);
}

RvFormattedText rvFormatColumnValue(RvInstance& view, int row, int number) {
    const RvColumnDesc* column = view.table().findColumn(number);
    if (!column)
        return {};
    // The format may be an expression that runs a script, so nothing of the column is used after it.
    const RvColumnType type = column->type;
    // Sharing ownership keeps the code table alive for the lookup even if the script gives the
    // column another one.
    const std::shared_ptr<const RvCodeTable> codes = column->codeTable;
    const auto* object = column->object.as<RvColumn>();
    const RvValue value = rvItemValue(view, row, number);

    RvFormattedText shown;
    if (view.inQueryMode())
        shown.text = criteriaText(value);
    else if (object)
        shown = rvFormatValue(rvViewOf(value), type, rvExprEvalFormatAttr(view, object->format, row).get());
    else
        shown.text = rvFormatItemValue(view, rvViewOf(value), type);

    // The entry replaces the text, but the colour chosen by the format is kept.
    if (const RvCodeTable::Entry* entry = codes ? findCode(view, *codes, value, shown.text) : nullptr)
        shown = {entry->display, shown.color, true};
    return shown;
}

std::string rvLookupDisplay(RvInstance& view, int row, int number) {
    const RvColumnDesc* column = view.table().findColumn(number);
    const auto* object = column ? column->object.as<RvColumn>() : nullptr;
    // This edit style takes its text from rvGetDisplayValue, bypassing the column's format and
    // code table.
    if (object && object->style.kind == RvEditKind::DropDownView)
        return rvGetDisplayValue(view, row, *object);
    return rvFormatColumnValue(view, row, number).text;
}
