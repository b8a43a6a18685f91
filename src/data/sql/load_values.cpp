// Rows that a caller hands over as a block of typed values.
#include <recordview/results.h>

#include <cstring>

#include "data/order/groups.h"
#include "data/query/query_mode.h"
#include "data/rows/buffer.h"
#include "data/rows/refresh.h"
#include "data/rows/share.h"
#include "data/sql/retrieve.h"
#include "data/values/conversion.h"
#include "model/instance.h"
#include "model/owner_context.h"
#include "services/window.h"

namespace {

// The low eight bits of a block's flags carry the marker that isAllowed compares, so the bits
// above them can be set without spoiling the match.
constexpr uint32_t kMarkerMask = 0xFF;

// Either the marker or the owner's VM_PERMIT_LOAD_VALUES is enough; a view without an owner
// context can pass by the marker alone.
bool isAllowed(const RvInstance& view, const RvValueBlock& block) {
    const VmContext* owner = rvOwnerContext(view.ownerContext);
    return (block.flags & kMarkerMask) == RV_LOAD_MARKER || (owner && (owner->permissions & VM_PERMIT_LOAD_VALUES));
}

// Text may go into characters, numbers, dates and times, while a binary number fits a Number
// column only, so convert can answer a plain double without looking at the column's type. An
// unknown kind fits nothing.
bool fits(int kind, RvColumnType type) {
    switch (kind) {
    case RV_VALUE_TEXT: return type == RvColumnType::Char || rvIsNumeric(type) || rvIsDateOrTime(type);
    case RV_VALUE_DATETIME: return rvIsDateOrTime(type);
    case RV_VALUE_DATE: return type == RvColumnType::Date;
    case RV_VALUE_TIME: return type == RvColumnType::Time;
    case RV_VALUE_DOUBLE:
    case RV_VALUE_SHORT:
    case RV_VALUE_INT:
    case RV_VALUE_LONG: return type == RvColumnType::Number;
    default: return false;
    }
}

// Copies the bytes because the caller's pointer need not be aligned for T. T has to be trivially
// copyable.
template <class T>
T load(const void* source) {
    T value;
    std::memcpy(&value, source, sizeof value);
    return value;
}

std::optional<RvValue> fromText(std::string_view text, const RvColumnDesc& column) {
    // A Char column's length counts one more than the text it keeps: with length 11, at most 10
    // bytes stay. A length of 0 or 1 cuts nothing.
    if (column.type == RvColumnType::Char && column.length > 1)
        text = text.substr(0, column.length - 1);
    std::optional<RvValue> value = rvValueFromText(text, column.type, column.decimals);
    // Text that cannot be converted ends the load, except in a Decimal column, which takes a
    // default RvDecimal at its own scale.
    return value || column.type != RvColumnType::Decimal ? value : RvDecimal{}.scaled(column.decimals);
}

// Nothing for a date or time that does not exist, nor for a time given with parts out of range that the column keeps.
std::optional<RvValue> fromDateTime(const RvDateTime& given, RvColumnType type) {
    const RvDateTime made = RvDateTime::make(given.fullYear(), given.month, given.day, given.hour, given.minute,
                                             given.second, static_cast<int>(given.microsecond));
    const bool keepsTime = type != RvColumnType::Date;
    // An hour other than VM_NO_TIME means that a time was given. A Date column drops the time, so
    // a bad one is no reason to refuse the value there.
    if (keepsTime && given.hour != VM_NO_TIME && !made.hasTime())
        return std::nullopt;
    const RvDateTime value = rvFitDateTime(made, type);
    const bool exists = type == RvColumnType::Time ? value.hasTime() : value.hasDate();
    return exists ? std::optional<RvValue>{value} : std::nullopt;
}

std::optional<RvValue> convert(const void* source, int kind, const RvColumnDesc& column) {
    if (!source)
        return RvNull{};
    switch (kind) {
    case RV_VALUE_TEXT: return fromText(static_cast<const char*>(source), column);
    case RV_VALUE_DOUBLE: return load<double>(source);
    case RV_VALUE_SHORT: return static_cast<double>(load<int16_t>(source));
    case RV_VALUE_INT:
    case RV_VALUE_LONG: return static_cast<double>(load<int32_t>(source));
    // Only the date and time kinds get here, since fits has turned down the unknown ones. All
    // three are read as a whole RvDateTime.
    default: return fromDateTime(load<RvDateTime>(source), column.type);
    }
}

int appendRows(RvInstance& view, const RvValueBlock& block) {
    const RvTableDesc& table = view.table();
    if (block.columnCount != table.columnCount())
        return RV_LOAD_BAD_COLUMN_COUNT;
    // The kinds are checked before the first row is added, so a wrong one adds none. A bad date is
    // met later: in the third row, it leaves the first two in place.
    for (int index = 0; index < block.columnCount; ++index) {
        if (!block.kinds || !fits(block.kinds[index].kind, table.columns[index + 1].type))
            return RV_LOAD_BAD_KIND;
    }
    std::vector<RvValue> values(block.columnCount);
    for (int row = 0; block.rows && row < block.rowCount; ++row) {
        for (int index = 0; index < block.columnCount; ++index) {
            // A null row pointer gives a row of nulls, and a null cell pointer a single null.
            const void* source = block.rows[row] ? block.rows[row][index] : nullptr;
            std::optional<RvValue> value = convert(source, block.kinds[index].kind, table.columns[index + 1]);
            if (!value)
                return RV_LOAD_BAD_DATE;
            values[index] = std::move(*value);
        }
        rvAppendRow(view, values);
    }
    return RV_OK;
}

}  // namespace

int rvLoadRowsFromValues(RvInstance& view, const RvValueBlock* block) {
    if (!block || !isAllowed(view, *block))
        return RV_OK;
    if (block->flags & RV_LOAD_RESET)
        rvReset(view);
    const RvDataRowsScope dataRows{view};
    const int result = appendRows(view, *block);
    // Without RV_LOAD_REFRESH the new rows are neither arranged nor painted, so a caller can load
    // several blocks and ask for the refresh with the last.
    if (result != RV_OK || !(block->flags & RV_LOAD_REFRESH))
        return result;
    rvArrangeLoadedRows(view);
    rvResetRowPictures(view);
    rvShareRefreshAll(view);
    if (!dataRows.left()) {
        rvUpdateVisibleRows(view);
        rvAdjustScrollBars(view);
        rvRepaintNow(view);
    }
    return RV_OK;
}
