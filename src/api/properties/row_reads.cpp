// Readers hand the host copies in its own result blocks: a later step may change or free the rows.
#include <algorithm>
#include <climits>
#include <cstring>

#include "api/properties/rows.h"
#include "data/query/query_mode.h"
#include "data/rows/share.h"
#include "expr/evaluate.h"
#include "model/drawing_objects.h"
#include "model/objects.h"

namespace {

// Turns items, row ranges and computed fields into values that a script can receive. Each
// rvPropRead function opens a ReadFrame, which settles whose rows are read, and turns the handle
// and subscripts into a ReadRange counted from 0 for rows and from 1 for columns. A single item
// goes to readItem, a range of items to readRange, and computed fields are evaluated row by row.
// All items pass through hostValue, which copies or packs them by column type. The code relies on
// rvPropRequire not returning when its condition fails, since the lines after it use what it
// tested.
constexpr uint16_t kPointer = 0x0D00;
constexpr uint16_t kArrayAnswer = 0x2D00;
constexpr uint16_t kValuesArray = 0x0100;
constexpr uint16_t kRowsArray = 0x2100;
constexpr uint32_t kAnyElement = 0xFFFF | (uint32_t{VM_TYPE_ANY} << 16);

// Host values carry their data in 32 bits, so an address must fit in that; readItem turns such a
// word back into a pointer.
uint32_t address(const void* pointer) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer));
}

// The bytes are copied as they are, so T must be the host's own plain structure. That is why
// hostValue casts RvDateTime and RvDecimal to VmDateTime and VmDecimal before calling this.
template <class T>
uint32_t resultCopy(VmContext* session, const T& value) {
    void* block = vmResultAlloc(session, sizeof value);
    rvPropRequire(block != nullptr);
    std::memcpy(block, &value, sizeof value);
    return address(block);
}

// A string_view brings no terminator of its own, so one is added: "abc" takes a block of 4 bytes,
// and empty text a block of 1.
uint32_t resultText(VmContext* session, std::string_view text) {
    auto* block = static_cast<char*>(vmResultAlloc(session, static_cast<uint32_t>(text.size() + 1)));
    rvPropRequire(block != nullptr);
    std::memcpy(block, text.data(), text.size());
    block[text.size()] = '\0';
    return address(block);
}

uint16_t hostTypeOf(RvColumnType type) {
    switch (type) {
    case RvColumnType::Char:
    case RvColumnType::Timestamp: return VM_TYPE_STRING;
    case RvColumnType::Number: return VM_TYPE_DOUBLE;
    case RvColumnType::DateTime: return VM_TYPE_DATETIME;
    case RvColumnType::Date: return VM_TYPE_DATE;
    case RvColumnType::Time: return VM_TYPE_TIME;
    case RvColumnType::Blob:
    case RvColumnType::Ole: return VM_TYPE_BLOB;
    case RvColumnType::Decimal: return VM_TYPE_DECIMAL;
    case RvColumnType::Real: return VM_TYPE_REAL;
    case RvColumnType::Long: return VM_TYPE_LONG;
    case RvColumnType::UnsignedLong: return VM_TYPE_ULONG;
    default: return 0;
    }
}

// Real, long and unsigned long values travel inside the data word itself; the other types that
// hostValue fills travel as the address of a result block. The flags must agree with what
// hostValue puts into the word.
uint16_t flagsOf(RvColumnType type) {
    switch (type) {
    case RvColumnType::Decimal: return 0x0D3E;
    case RvColumnType::Real: return 0x0900;
    case RvColumnType::Long:
    case RvColumnType::UnsignedLong: return VM_RESULT_LONG;
    default: return kPointer;
    }
}

// The data word is 0 but the column's type is kept, so the script gets a typed null. readItem
// depends on that 0 to recognise a null decimal.
VmValue nullValue(RvColumnType type) {
    const uint16_t flags = type == RvColumnType::Decimal ? kPointer : flagsOf(type);
    return {0, static_cast<uint16_t>(flags | VM_VALUE_NULL), hostTypeOf(type)};
}

// A host value of the column's type; null where the item is null or holds nothing of that type.
VmValue hostValue(VmContext* session, RvColumnType type, const RvValueView& value) {
    const VmValue none = nullValue(type);
    const std::optional<double> number = rvNumberOf(value);
    const VmValue filled{0, flagsOf(type), hostTypeOf(type)};
    auto with = [&](uint32_t data) { return VmValue{data, filled.flags, filled.type}; };
    switch (type) {
    case RvColumnType::Char:
    case RvColumnType::Timestamp: {
        const auto* text = std::get_if<std::string_view>(&value);
        return text ? with(resultText(session, *text)) : none;
    }
    case RvColumnType::Number: return number ? with(resultCopy(session, *number)) : none;
    case RvColumnType::DateTime:
    case RvColumnType::Date:
    case RvColumnType::Time: {
        const auto* moment = std::get_if<RvDateTime>(&value);
        return moment ? with(resultCopy(session, static_cast<const VmDateTime&>(*moment))) : none;
    }
    case RvColumnType::Decimal: {
        // A stored decimal is copied digit for digit; only a value held as another kind of number
        // takes the way through a double, which can round it.
        if (const auto* decimal = std::get_if<RvDecimal>(&value))
            return with(resultCopy(session, static_cast<const VmDecimal&>(*decimal)));
        if (!number)
            return none;
        VmDecimal decimal;
        vmDecimalFromDouble(&decimal, *number);
        return with(resultCopy(session, decimal));
    }
    case RvColumnType::Real: {
        if (!number)
            return none;
        const auto real = static_cast<float>(*number);
        uint32_t bits;
        // The word must hold the bit pattern of the float, not its value converted to an integer:
        // 1.5 becomes 0x3FC00000, where a cast would give 1.
        std::memcpy(&bits, &real, sizeof bits);
        return with(bits);
    }
    // The fraction is cut off towards zero, and a negative number keeps its two's complement bits:
    // 2.9 gives 2 and -1 gives 0xFFFFFFFF.
    case RvColumnType::Long: return number ? with(static_cast<uint32_t>(static_cast<int32_t>(*number))) : none;
    case RvColumnType::UnsignedLong: return number ? with(static_cast<uint32_t>(*number)) : none;
    default: return none;
    }
}

// The defaults describe an empty range, as each last index lies one below its first. The field
// order matters, because rangeOf fills the structure by position.
struct ReadRange {
    RvBuffer buffer = RvBuffer::Primary;
    bool original = false;
    bool selectedOnly = false;
    int firstRow = 0, lastRow = -1;  // from 0
    int firstColumn = 1, lastColumn = 0;
};

ReadRange rangeOf(const RvObjectHandle& handle) {
    return {rvHandleBuffer(handle),
            handle.flags.has(RvHandleFlag::Original),
            handle.flags.has(RvHandleFlag::Selected),
            handle.firstRow,
            handle.lastRow,
            handle.firstColumn,
            handle.lastColumn};
}

// The rows of a reader's frame: a secondary reads its primary's, and query mode's criteria are put aside.
class ReadFrame : NonCopyable {
public:
    // The layout slot comes from the view that was asked, while the rows come from its data owner,
    // so isSelected tests the marks of the asking view on shared rows. The members are initialised
    // in the order of their declaration, and rows_ needs owner_ to be bound first.
    explicit ReadFrame(RvInstance& view) : slot_{view.table().layoutSlot}, owner_{rvDataOwner(view)}, rows_{owner_} {}
    RvInstance& view() const { return owner_; }
    const RvTableDesc& table() const { return owner_.table(); }
    RvRowStore& store() const { return *owner_.table().rows; }
    bool isSelected(const RvRow& row) const { return row.layout(slot_).selected; }

private:
    int slot_;
    RvInstance& owner_;
    RvDataRowsScope rows_;
};

// Tests a range read from the subscripts against the buffer and cuts it to it.
void checkRange(const ReadFrame& frame, ReadRange& range) {
    const int count = frame.store().count(range.buffer);
    // An empty buffer is refused even when no subscripts were given. Subscript 0 arrives here as
    // row -1 and is refused as well.
    rvPropRequire(range.firstRow >= 0 && count > 0 && range.firstRow < count, RvPropStatus::BadRow);
    rvPropRequire(range.firstColumn >= 1 && range.firstColumn <= frame.table().columnCount(), RvPropStatus::BadColumn);
    range.lastColumn = std::min(range.lastColumn, frame.table().columnCount());
    // Only the start of a range must exist; its end is cut. With 10 rows, subscripts 8 and 20
    // arrive as 7 and 19 and become 7 to 9.
    range.lastRow = std::min(range.lastRow, count - 1);
}

// Columns are looked up by their number with no bounds test, so the caller must have cut the range
// to the table first.
void requireTransferable(const RvTableDesc& table, const ReadRange& range, RvPropStatus status) {
    for (int column = range.firstColumn; column <= range.lastColumn; ++column)
        rvPropRequire(!rvIsBlob(table.columns[static_cast<size_t>(column)].type), status);
}

VmValue cellOf(VmContext* session, const ReadFrame& frame, const ReadRange& range, const RvRow& row, int column) {
    const RvRowStore& store = frame.store();
    const RvColumnType type = frame.table().columns[static_cast<size_t>(column)].type;
    // The value is a local that the view below points into, so hostValue has to finish copying
    // before this function returns.
    const RvValue value = range.original ? store.original(row, column) : store.value(row, column);
    return hostValue(session, type, rvViewOf(value));
}

void* makeArray(VmContext* session, int count, uint16_t flags) {
    // The script sees subscripts from 1 to count, while vmArrayGetElement is called with positions
    // from 0 throughout. A count of 0 gives the bounds 1 to 0, an empty array.
    const int32_t bounds[] = {1, count};
    void* array = vmArrayCreate(session, count, kAnyElement, flags, 1, bounds);
    rvPropRequire(array != nullptr);
    vmArrayPrepare(session, array, 0);
    return array;
}

void fillRow(VmContext* session, const ReadFrame& frame, const ReadRange& range, const RvRow& row, void* array) {
    for (int column = range.firstColumn; column <= range.lastColumn; ++column)
        *vmArrayGetElement(session, array, column - range.firstColumn) = cellOf(session, frame, range, row, column);
}

std::vector<const RvRow*> rowsOf(const ReadFrame& frame, const ReadRange& range) {
    std::vector<const RvRow*> rows;
    const RvRowStore& store = frame.store();
    // The count is tested here as well because rvPropReadSelected does not pass its rows through
    // checkRange. The pointers gathered lead into the store, so they must not outlive the frame.
    for (int index = range.firstRow; index <= range.lastRow && index < store.count(range.buffer); ++index) {
        const RvRow& row = store.row(index, range.buffer);
        // A buffer's rows carry their own selection marks, so a delete buffer is never tested on primary rows.
        if (!range.selectedOnly || frame.isSelected(row))
            rows.push_back(&row);
    }
    return rows;
}

// A column gives an array of values; other reads an array of row arrays, or one flat row.
void readRange(RvPropStep& step, const ReadFrame& frame, const ReadRange& range, bool column, bool flatRow) {
    VmContext* session = step.session();
    // The rows are gathered before any array is made, since an array needs its size at creation
    // and a selected-only read may keep fewer rows than the range spans.
    const std::vector<const RvRow*> rows = rowsOf(frame, range);
    const int width = range.lastColumn - range.firstColumn + 1;
    void* array;
    // The test is on the rows that were kept, so a range of several rows with one selected can
    // also give a flat row.
    if (rows.size() == 1 && flatRow) {
        array = makeArray(session, width, kValuesArray);
        fillRow(session, frame, range, *rows.front(), array);
    } else {
        array = makeArray(session, static_cast<int>(rows.size()), column ? kValuesArray : kRowsArray);
        for (size_t i = 0; i < rows.size(); ++i) {
            VmValue& element = *vmArrayGetElement(session, array, static_cast<int32_t>(i));
            if (column) {
                element = cellOf(session, frame, range, *rows[i], range.firstColumn);
            } else {
                void* rowArray = makeArray(session, width, 0);
                fillRow(session, frame, range, *rows[i], rowArray);
                // A row array is wrapped as a value of its own, so that the outer array holds one
                // element for each row.
                element = {address(rowArray), kArrayAnswer, VM_TYPE_ANY};
            }
        }
    }
    step.answer({address(array), kArrayAnswer, VM_TYPE_ANY});
}

// One item, read as the item getters read it: the row as the script gave it.
void readItem(RvPropStep& step, const ReadFrame& frame, const ReadRange& range, int row, int column) {
    const RvRowStore& store = frame.store();
    const RvColumnDesc* desc = frame.table().findColumn(column);
    // This test covers the lookup of the column and the row together, before desc is used or row -
    // 1 is formed.
    rvPropRequire(desc && row >= 1 && row <= store.count(range.buffer));
    VmContext* session = step.session();
    const RvRow& data = store.row(row - 1, range.buffer);
    const RvValue value = range.original ? store.original(data, column) : store.value(data, column);
    const VmValue answer = hostValue(session, desc->type, rvViewOf(value));
    if (desc->type == RvColumnType::Number) {
        const double number = rvNumberOf(rvViewOf(value)).value_or(0);
        // Numbers and decimals are returned through their own host calls instead of step.answer. A
        // null number goes out as 0 with the null argument true.
        vmReturnDouble(session, &number, rvIsNull(value));
    } else if (desc->type == RvColumnType::Decimal) {
        // hostValue left either the address of a result block or 0 in the data word. For 0 the
        // pointer is null, and a cleared decimal is sent with the null argument true.
        const auto* decimal = reinterpret_cast<const VmDecimal*>(static_cast<uintptr_t>(answer.data));
        VmDecimal zero;
        vmDecimalClear(&zero);
        vmReturnDecimal(session, decimal ? decimal : &zero, decimal == nullptr);
    } else {
        step.answer(answer);
    }
}

// A subscript as the script gave it; one beyond every row or column stays beyond them.
int subscriptAt(RvSubscripts subscripts, size_t index) {
    // The limit of 1073741823 keeps the cast from turning a large subscript negative: 4294967295
    // would become -1, but is cut to the limit and then fails or is clipped like any row past the
    // end.
    return static_cast<int>(std::min<uint32_t>((*subscripts)[index], INT_MAX / 2));
}

// Turns script rows, counted from 1, into indexes from 0, and takes two ends in either order: 5
// and 2 become 1 to 4. Nothing is tested against the buffer here. Without subscripts an empty
// buffer gives 0 to -1, an empty range.
void setRows(ReadRange& range, RvSubscripts subscripts, int count) {
    const auto at = [&](size_t i) { return subscriptAt(subscripts, i); };
    if (!subscripts) {
        range.firstRow = 0;
        range.lastRow = count - 1;
    } else if (subscripts->size() == 1) {
        range.firstRow = range.lastRow = at(0) - 1;
    } else {
        range.firstRow = std::min(at(0), at(1)) - 1;
        range.lastRow = std::max(at(0), at(1)) - 1;
    }
}

// Expression kinds without a case of their own are read as text, which is also the type
// computeValue uses when the field has no expression.
RvColumnType computeType(RvAttrKind kind) {
    switch (kind) {
    case RvAttrKind::Double:
    case RvAttrKind::Integer: return RvColumnType::Number;
    case RvAttrKind::Date: return RvColumnType::Date;
    case RvAttrKind::Time: return RvColumnType::Time;
    case RvAttrKind::DateTime: return RvColumnType::DateTime;
    default: return RvColumnType::Char;
    }
}

VmValue computeValue(VmContext* session, RvInstance& view, const RvCompute& field, int row) {
    const RvAttr& expression = field.expression;
    const RvColumnType type = expression ? computeType(expression->kind) : RvColumnType::Char;
    if (!expression)
        return nullValue(type);
    const RvEvalContext context{view, row};
    switch (type) {
    case RvColumnType::Number: {
        const double number = rvExprEvalNumber(expression, context);
        // A null result comes back as a special double rather than an empty optional, so it must
        // be tested before the number is handed on.
        return rvIsNull(number) ? nullValue(type) : hostValue(session, type, number);
    }
    case RvColumnType::Char: {
        const std::optional<std::string> text = rvExprEvalString(expression, context);
        return text ? hostValue(session, type, std::string_view{*text}) : nullValue(type);
    }
    // Date, time and datetime share this branch; the type still passes to hostValue, so the answer
    // carries the right one of the three.
    default: {
        const RvDateTime moment = rvExprEvalDateTime(expression, context);
        return moment.isNull() ? nullValue(type) : hostValue(session, type, moment);
    }
    }
}

}  // namespace

// The column object decides when the handle has one; otherwise the id stored by the column step is
// used.
int rvHandleColumn(const RvObjectHandle& handle) {
    const RvObject* object = handle.object.get();
    return object && object->kind == RvObjectKind::Column ? rvColumnNumberOf(*object) : handle.id;
}

// The delete flag wins when the filter flag is set too, and a handle with neither reads the
// primary buffer.
RvBuffer rvHandleBuffer(const RvObjectHandle& handle) {
    if (handle.flags.has(RvHandleFlag::Delete))
        return RvBuffer::Delete;
    return handle.flags.has(RvHandleFlag::Filter) ? RvBuffer::Filter : RvBuffer::Primary;
}

void rvPropReadData(RvPropStep& step, RvInstance& view, RvSubscripts subscripts, const RvObjectHandle& handle) {
    const ReadFrame frame{view};
    ReadRange range = rangeOf(handle);
    const size_t count = subscripts ? subscripts->size() : 0;
    const auto at = [&](size_t i) { return subscriptAt(subscripts, i); };
    // Two subscripts name one item, row then column, and not a span of rows. readItem makes its
    // own tests, so the range checks below are skipped.
    if (count == 2)
        return readItem(step, frame, range, at(0), at(1));
    // From here on only the buffer, original and selected settings of the handle still count; its
    // rows and columns are replaced by the subscripts, or by the whole buffer.
    range.firstColumn = 1;
    range.lastColumn = frame.table().columnCount();
    if (!subscripts) {
        range.firstRow = 0;
        range.lastRow = frame.store().count(range.buffer) - 1;
    } else if (count == 1) {
        range.firstRow = range.lastRow = at(0) - 1;
    } else {
        // The four subscripts are row, column, row, column, and the corners may come in any order:
        // 5, 3, 2, 1 gives row indexes 1 to 4 and columns 1 to 3.
        range.firstRow = std::min(at(0), at(2)) - 1;
        range.lastRow = std::max(at(0), at(2)) - 1;
        range.firstColumn = std::min(at(1), at(3));
        range.lastColumn = std::max(at(1), at(3));
    }
    checkRange(frame, range);
    requireTransferable(frame.table(), range, RvPropStatus::BadType);
    // A single row comes back flat only when the path had no data step and no four subscripts;
    // otherwise even one row is wrapped in an outer array.
    readRange(step, frame, range, false, !handle.isData() && count != 4);
}

void rvPropReadColumn(RvPropStep& step, RvInstance& view, RvSubscripts subscripts, const RvObjectHandle& handle) {
    const ReadFrame frame{view};
    ReadRange range = rangeOf(handle);
    const int column = rvHandleColumn(handle);
    if (subscripts && subscripts->size() == 1) {
        const uint32_t row = (*subscripts)[0];
        // The raw unsigned subscript is compared before the cast to int, so a huge one is refused
        // as BadRow and cannot turn negative.
        rvPropRequire(row != 0 && row <= static_cast<uint32_t>(frame.store().count(range.buffer)),
                      RvPropStatus::BadRow);
        return readItem(step, frame, range, static_cast<int>(row), column);
    }
    range.firstColumn = range.lastColumn = column;
    setRows(range, subscripts, frame.store().count(range.buffer));
    checkRange(frame, range);
    requireTransferable(frame.table(), range, RvPropStatus::BadType);
    // Passing true for column makes readRange put the values straight into the array, and flatRow
    // has no use here because a column read is never laid out by row.
    readRange(step, frame, range, true, false);
}

void rvPropReadCompute(RvPropStep& step, RvInstance& view, RvSubscripts subscripts, const RvObjectHandle& handle) {
    const auto* field = handle.object.as<RvCompute>();
    rvPropRequire(field != nullptr);
    const ReadFrame frame{view};
    const int count = frame.store().count();
    VmContext* session = step.session();
    if (subscripts && subscripts->size() == 1) {
        const int row = subscriptAt(subscripts, 0);
        rvPropRequire(row >= 1 && row <= count, RvPropStatus::BadRow);
        // The expression is evaluated in the data owner's view, so its row index refers to the
        // same rows that were counted above.
        return step.answer(computeValue(session, frame.view(), *field, row - 1));
    }
    ReadRange range;
    range.selectedOnly = handle.flags.has(RvHandleFlag::Selected);
    setRows(range, subscripts, count);
    // A plain read of an empty buffer is an error, but a selected-only read without subscripts is
    // not: its range is 0 to -1, the loop is skipped and the script gets an empty array.
    if (!range.selectedOnly) {
        rvPropRequire(range.firstRow >= 0 && count > 0 && range.firstRow < count, RvPropStatus::BadRow);
        range.lastRow = std::min(range.lastRow, count - 1);
    }
    std::vector<int> rows;
    for (int row = range.firstRow; row <= range.lastRow; ++row) {
        if (!range.selectedOnly || frame.isSelected(frame.store().row(row)))
            rows.push_back(row);
    }
    void* array = makeArray(session, static_cast<int>(rows.size()), kValuesArray);
    for (size_t i = 0; i < rows.size(); ++i)
        *vmArrayGetElement(session, array, static_cast<int32_t>(i)) =
            computeValue(session, frame.view(), *field, rows[i]);
    step.answer({address(array), kArrayAnswer, VM_TYPE_ANY});
}

// There are no subscripts here, so rows and columns both come from the handle. The rows are left
// to rowsOf to limit, which means that a range with no selected row answers with an empty array
// instead of BadRow.
void rvPropReadSelected(RvPropStep& step, RvInstance& view, const RvObjectHandle& handle) {
    const ReadFrame frame{view};
    ReadRange range = rangeOf(handle);
    // The end is cut first, so that a range starting past the last column fails the test below:
    // columns 7 to 9 of a table with 5 become 7 to 5.
    range.lastColumn = std::min(range.lastColumn, frame.table().columnCount());
    rvPropRequire(range.firstColumn >= 1 && range.firstColumn <= range.lastColumn, RvPropStatus::BadColumn);
    requireTransferable(frame.table(), range, RvPropStatus::BadType);
    readRange(step, frame, range, handle.isColumn(), false);
}
