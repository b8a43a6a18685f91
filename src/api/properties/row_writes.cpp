// Writers first turn the host's values into the columns' values, and change rows only with what they have turned: a
// whole buffer is replaced only when every value fits, and a transfer that fails part-way keeps what it had written.
#include <kfrtc/messages.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>

#include "api/properties/rows.h"
#include "data/order/aggregates.h"
#include "data/query/query_mode.h"
#include "data/rows/buffer.h"
#include "data/rows/refresh.h"
#include "data/rows/share.h"
#include "data/rows/tab_order.h"
#include "data/values/conversion.h"
#include "data/values/entry.h"
#include "data/values/item_change.h"
#include "services/editor.h"
#include "services/events.h"
#include "services/frame.h"
#include "services/window.h"

namespace {

enum class Kind { Single, Array, Structure };

// The array flag is tested first, so an array whose elements are structures counts as an Array. An
// opaque object is not taken apart: it counts as Single, and toCell then judges it by its type.
Kind kindOf(const VmValue& value) {
    if (value.flags & VM_VALUE_ARRAY)
        return Kind::Array;
    const bool structure = (value.type & (VM_TYPE_CLASS | VM_TYPE_ENUMERATION)) &&
                           (value.flags & VM_VALUE_OBJECT_MASK) == VM_VALUE_OBJECT &&
                           (value.flags & VM_VALUE_OBJECT_FORM_MASK) != VM_VALUE_OPAQUE_OBJECT;
    return structure ? Kind::Structure : Kind::Single;
}

// For types whose data field holds the address of the value rather than the value itself. The
// address must not be 0, so callers test for that before they read through the result.
template <class T>
const T* pointed(const VmValue& value) {
    return reinterpret_cast<const T*>(static_cast<uintptr_t>(value.data));
}

bool isNumeric(const VmValue& value) {
    return vmValueGetType(value.type) == 1;
}

// A date or time whose parts lie out of range, such as month 13 or hour 24, is refused. The parts that the column drops
// are not looked at.
RvValue momentCell(const VmValue& value, bool isNull, RvColumnType column) {
    if (isNull)
        return RvValue{};
    // The copy fitted to the column serves for the range check alone; the moment is returned with
    // all its parts. A null has left before this point, since there would be nothing to read.
    const RvDateTime moment{*pointed<VmDateTime>(value)};
    rvPropRequire(rvHasPartsInRange(rvFitDateTime(moment, column)));
    return moment;
}

// The value as the column holds it; refused with BadType for a type that the column does not take.
RvValue toCell(VmContext* session, RvColumnType column, const VmValue& value) {
    constexpr uint16_t kBlockedTypes[] = {VM_TYPE_BOOLEAN, VM_TYPE_BLOB, 18};
    // These types are refused whatever the column is. Arrays and structures stop here too, which
    // is how a single item given an array fails with BadType.
    rvPropRequire(
        kindOf(value) == Kind::Single && std::ranges::find(kBlockedTypes, value.type) == std::end(kBlockedTypes),
        RvPropStatus::BadType);
    // Wider than the null flag: data of 0 counts as well, because types held by address would
    // otherwise be read through a null pointer. For a long or a real, data of 0 is an ordinary
    // zero, so those cases test the flag alone.
    const bool isNull = (value.flags & VM_VALUE_NULL) || value.data == 0;
    const auto accept = [&](bool accepted) { rvPropRequire(accepted, RvPropStatus::BadType); };
    switch (column) {
    case RvColumnType::Char: {
        accept(value.type == VM_TYPE_STRING);
        if (value.flags & VM_VALUE_NULL || !value.data)
            return RvNull{};
        return std::string{pointed<char>(value)};
    }
    case RvColumnType::Number:
        accept(isNumeric(value));
        if (value.flags & VM_VALUE_NULL)
            return RvNull{};
        // A double lies behind an address, so a missing one gives an empty RvValue instead of
        // being read. Other numeric types go through the conversion.
        if (value.type == VM_TYPE_DOUBLE)
            return isNull ? RvValue{} : RvValue{*pointed<double>(value)};
        return vmValueToDouble(session, &value);
    case RvColumnType::Long:
        accept(isNumeric(value));
        if (value.flags & VM_VALUE_NULL)
            return RvNull{};
        // A long lies in the data field itself and is only reinterpreted as signed: 0xFFFFFFFF
        // gives -1.
        return value.type == VM_TYPE_LONG ? static_cast<int32_t>(value.data) : vmValueToLong(session, &value);
    case RvColumnType::UnsignedLong:
        accept(isNumeric(value));
        if (value.flags & VM_VALUE_NULL)
            return RvNull{};
        return value.type == VM_TYPE_ULONG ? value.data : static_cast<uint32_t>(vmValueToULong(session, &value));
    case RvColumnType::Real: {
        accept(isNumeric(value));
        if (value.flags & VM_VALUE_NULL)
            return RvNull{};
        if (value.type != VM_TYPE_REAL)
            return vmValueToReal(session, &value);
        float real;
        // The data field holds the bits of the float, so they are copied and not converted as a
        // number: 0x3F800000 gives 1.0, where a cast would give 1065353216.
        std::memcpy(&real, &value.data, sizeof real);
        return real;
    }
    case RvColumnType::DateTime:
    case RvColumnType::Date:
        // Both column types take a date or a datetime; a time column takes nothing but a time.
        accept(value.type == VM_TYPE_DATETIME || value.type == VM_TYPE_DATE);
        return momentCell(value, isNull, column);
    case RvColumnType::Time: accept(value.type == VM_TYPE_TIME); return momentCell(value, isNull, column);
    case RvColumnType::Decimal:
        accept(isNumeric(value));
        if (value.flags & VM_VALUE_NULL)
            return RvNull{};
        if (value.type == VM_TYPE_DECIMAL)
            return isNull ? RvValue{} : RvValue{RvDecimal{*pointed<VmDecimal>(value)}};
        return RvDecimal{vmValueToDecimal(session, &value)};
    default: rvPropFail(RvPropStatus::BadType);
    }
}

// An array argument, closed on every way out.
class OpenArray : NonCopyable {
public:
    OpenArray(VmContext* session, const VmValue& value) : session_{session}, info_{vmArrayOpen(session, &value)} {}
    ~OpenArray() { vmArrayClose(session_, &info_); }

    int dimensions() const { return info_.dimensions; }
    // Both bounds are inclusive: 1 to 5 gives 5 elements. An upper bound below the lower one, such
    // as 0 with 1, gives 0 and never a negative count.
    int count() const { return std::max(info_.upperBound - info_.lowerBound + 1, 0); }
    // From 0.
    const VmValue& at(int index) const {
        const VmValue* element = vmArrayGetElement(session_, info_.handle, index);
        rvPropRequire(element != nullptr, RvPropStatus::BadRow);
        return *element;
    }

private:
    VmContext* session_;
    VmArrayInfo info_;
};

// Carries one write from value to buffer. The caller first sets the range in handle(), then may
// call planCurrentRow, then lets the cell and row methods queue converted values in writes_, and
// calls apply last. Queuing changes no row, so a refused value leaves the buffer untouched until
// apply runs.
class Writer : NonCopyable {
public:
    // The layout slot comes from the view that was asked, while rows and table come from the view
    // that owns the data; isSelected needs both. The buffer is read from handle_, as the parameter
    // has been moved from by then, so handle_ must stay declared before buffer_.
    Writer(RvPropStep& step, RvInstance& view, RvObjectHandle handle)
        : session_{step.session()},
          slot_{view.table().layoutSlot},
          view_{rvDataOwner(view)},
          rows_{view_},
          handle_{std::move(handle)},
          buffer_{rvHandleBuffer(handle_)} {}

    RvObjectHandle& handle() { return handle_; }
    const RvTableDesc& table() const { return view_.table(); }
    RvRowStore& store() const { return *view_.table().rows; }
    int columns() const { return handle_.lastColumn - handle_.firstColumn + 1; }
    bool selectedOnly() const { return handle_.flags.has(RvHandleFlag::Selected); }
    bool isSelected(int row) const {
        // The count is tested first because the range may reach past the last row. Such a row is
        // simply not selected.
        return row < store().count(buffer_) && store().row(row, buffer_).layout(slot_).selected;
    }

    void requireTransferable() const {
        for (int column = handle_.firstColumn; column <= handle_.lastColumn; ++column) {
            const RvColumnDesc* desc = table().findColumn(column);
            rvPropRequire(desc && !desc->isBlob());
        }
    }

    // Queues one converted cell. The row is not checked against the buffer here, because apply
    // adds the rows that are still needed.
    void cell(int row, int column, const VmValue& value) {
        const RvColumnDesc* desc = table().findColumn(column);
        rvPropRequire(desc != nullptr, RvPropStatus::BadColumn);
        writes_.push_back({row, column, toCell(session_, desc->type, value)});
    }

    // The elements go to the columns from the first in order; there may be fewer than the columns, never more.
    void rowFromArray(int row, const OpenArray& array, bool exactly) {
        // With columns 2 to 4, an array of two values fills columns 2 and 3 when exactly is false,
        // and fails with BadColumn when it is true.
        rvPropRequire(exactly ? array.count() == columns() : array.count() <= columns(), RvPropStatus::BadColumn);
        for (int i = 0; i < array.count(); ++i) {
            rvPropRequire(kindOf(array.at(i)) != Kind::Array);
            cell(row, handle_.firstColumn + i, array.at(i));
        }
    }

    void rowFromStruct(int row, const VmValue& value) {
        // A handle limited to selected rows refuses a structure for an unselected row, where the
        // array methods skip such rows.
        rvPropRequire(!selectedOnly() || isSelected(row));
        VmObject* structure = vmValueGetObject(session_, &value);
        rvPropRequire(structure != nullptr);
        const int first = vmStructFieldFirst(session_, structure);
        const int limit = vmStructFieldLimit(session_, structure);
        rvPropRequire(limit - first == columns(), RvPropStatus::BadColumn);
        for (int index = first; index < limit; ++index) {
            const VmValue* field = vmStructFieldValue(session_, structure, index);
            rvPropRequire(field != nullptr);
            // Field indexes need not start at 0, so they are taken relative to the first: with
            // fields 3 to 5 and first column 2, field 4 goes to column 3.
            cell(row, handle_.firstColumn + index - first, *field);
        }
    }

    // An array into a column's rows, into a whole buffer in place of its rows, or into the rows of a range.
    void columnFromArray(const OpenArray& array);
    void bufferFromArray(const OpenArray& array, bool rowsMode);
    void rowsFromArray(const OpenArray& array);
    void writeArray(const VmValue& value);

    // A block or column written above the current row moves it down by the rows of the range: from after the range's
    // last row, or for a column from that row on. Without a current row the first one becomes current.
    void planCurrentRow(bool fromLastRow) {
        // movesCurrentRow_ stays false here, so moveCurrentRow leaves a current row where it is.
        if (handle_.isColumn() && view_.hasStyle(RVS_NO_UI))
            return;
        movesCurrentRow_ = true;
        const int current = view_.table().currentRow < 0 ? -1 : rvCurrentDataRow(view_);
        if (view_.isRichText() || buffer_ != RvBuffer::Primary || current < 0)
            return;
        // Rows count from 0 here. A range of rows 2 to 4 with current row 5 gives a shift of 3;
        // current row 4 gives the same shift only when fromLastRow is set.
        if (current > handle_.lastRow || (fromLastRow && current == handle_.lastRow))
            shift_ = handle_.lastRow - handle_.firstRow + 1;
    }

    // A whole buffer in place of the old one: every row of it is given.
    void replaceWith(std::vector<int> rows) { replacement_ = std::move(rows); }

    // Stores what was turned, and brings the display up to date. Runs after a failure too, which moves no current row.
    void apply(bool singleItem, bool failed = false);

private:
    // Rows count from 0 and columns from 1. The value already has the form that toCell gave it for
    // its column.
    struct CellWrite {
        int row;
        int column;
        RvValue value;
    };

    void grow(int lastRow);
    void storeCell(const CellWrite& write);
    void refresh(bool singleItem);
    void moveCurrentRow();
    void refreshEditText();

    VmContext* session_;
    int slot_;
    RvInstance& view_;
    RvDataRowsScope rows_;
    RvObjectHandle handle_;
    RvBuffer buffer_;
    // Kept in the order of queuing, and stored in that order by apply.
    std::vector<CellWrite> writes_;
    std::optional<std::vector<int>> replacement_;  // the rows' indexes, from 0, that the writes fill
    // Set when apply had to add rows for the writes, so that even a single item gets a full
    // layout.
    bool appended_ = false;
    bool movesCurrentRow_ = false;
    // The number of rows by which the current row moves down; a failure sets it back to 0.
    int shift_ = 0;
};

void Writer::columnFromArray(const OpenArray& array) {
    // A whole column takes its length from the array: 5 elements give rows 0 to 4. Rows beyond the
    // end of the buffer are added by apply.
    if (handle_.flags.has(RvHandleFlag::WholeBuffer))
        handle_.lastRow = handle_.firstRow + array.count() - 1;
    // The element index k moves on only for a row that is written. With rows 1 and 3 selected in a
    // range of 0 to 3, element 0 goes to row 1 and element 1 to row 3. Elements or rows left over
    // are ignored.
    for (int row = handle_.firstRow, k = 0; row <= handle_.lastRow && k < array.count(); ++row) {
        if (selectedOnly() && !isSelected(row))
            continue;
        rvPropRequire(kindOf(array.at(k)) == Kind::Single);
        cell(row, handle_.firstColumn, array.at(k++));
    }
}

void Writer::bufferFromArray(const OpenArray& array, bool rowsMode) {
    // The old rows go only once every new one has been turned; until then the writes name rows of the new buffer, so a
    // value that does not fit drops them all and leaves every old row as it was.
    std::vector<int> rows;
    try {
        // Plain values make up one new row, which may have fewer values than there are columns. In
        // rows mode each element becomes a row of its own and must match the column count.
        if (!rowsMode) {
            rowFromArray(0, array, false);
            rows.push_back(0);
        }
        for (int k = 0; rowsMode && k < array.count(); ++k) {
            const VmValue& element = array.at(k);
            if (kindOf(element) == Kind::Array)
                rowFromArray(k, OpenArray{session_, element}, true);
            else if (kindOf(element) == Kind::Structure)
                rowFromStruct(k, element);
            else
                rvPropFail(RvPropStatus::Failed);
            rows.push_back(k);
        }
    } catch (...) {
        // transfer still calls apply after a failure. With writes_ empty and replacement_ not set,
        // that call returns at once.
        writes_.clear();
        throw;
    }
    replaceWith(std::move(rows));
}

void Writer::rowsFromArray(const OpenArray& array) {
    for (int row = handle_.firstRow, k = 0; row <= handle_.lastRow && k < array.count(); ++row) {
        if (selectedOnly() && !isSelected(row))
            continue;
        const VmValue& element = array.at(k++);
        if (kindOf(element) == Kind::Array) {
            rowFromArray(row, OpenArray{session_, element}, true);
        } else if (kindOf(element) == Kind::Structure) {
            rowFromStruct(row, element);
        } else {
            // Takes the whole outer array as one row and ends the loop. writeArray comes here only
            // when the first element is an array or a structure, so a single value further on
            // makes this call fail; the rows queued before it are still applied.
            rowFromArray(row, array, true);
            return;
        }
    }
}

void Writer::writeArray(const VmValue& value) {
    const OpenArray array{session_, value};
    rvPropRequire(array.dimensions() <= 1, RvPropStatus::BadSubscripts);
    // Must come before the first element is looked at, as that element decides how the array is
    // spread.
    rvPropRequire(array.count() > 0, RvPropStatus::BadRow);
    const Kind first = kindOf(array.at(0));
    const bool rowsMode = first != Kind::Single || handle_.isColumn();
    // With no rows in the buffer nothing can be selected, so the write fails instead of quietly
    // doing nothing.
    rvPropRequire(!(selectedOnly() && store().count(buffer_) == 0));

    // The column test has to come first. rvPropWriteColumn sets WholeBuffer too, and testing that
    // flag first would send a single column to bufferFromArray, which replaces complete rows.
    if (handle_.isColumn()) {
        rvPropRequire(first == Kind::Single);
        columnFromArray(array);
    } else if (handle_.flags.has(RvHandleFlag::WholeBuffer)) {
        bufferFromArray(array, rowsMode);
    } else if (!rowsMode) {
        // One row of values goes into the first row of the range that the words allow.
        for (int row = handle_.firstRow; row <= handle_.lastRow; ++row) {
            // When no row in the range is selected, the loop ends with nothing queued, and apply
            // then changes nothing.
            if (!selectedOnly() || isSelected(row))
                return rowFromArray(row, array, false);
        }
    } else {
        rowsFromArray(array);
    }
}

void Writer::grow(int lastRow) {
    RvRowStore& rows = store();
    // Runs until lastRow is a valid index: 3 rows and a lastRow of 5 need three more.
    while (rows.count(buffer_) <= lastRow) {
        if (buffer_ == RvBuffer::Primary) {
            // The loop relies on this call to add a row to the primary buffer; nothing else here
            // raises the count.
            rvSetInitialValues(view_);
            continue;
        }
        RvRow& row = rows.append(rows.makeRow(), buffer_);
        row.flags.set(RvRowFlag::New);
        if (buffer_ == RvBuffer::Delete)
            row.flags.set(RvRowFlag::Removed);
    }
}

void Writer::storeCell(const CellWrite& write) {
    // The row must exist by now, which is why apply calls grow before it stores anything.
    RvRow& row = store().row(write.row, buffer_);
    const bool original = handle_.flags.has(RvHandleFlag::Original);
    // Current values of the primary buffer take the item-setting route and return. The code below,
    // with its touch, serves the other buffers and original values.
    if (buffer_ == RvBuffer::Primary && !original)
        return rvBufferSetItem(view_, write.row, write.column, rvViewOf(write.value));
    // An original is kept only by a row that the database has; the current value stays as it is.
    if (original && !row.isNew())
        store().setOriginal(row, write.column, rvViewOf(write.value));
    else
        store().replace(row, write.column, rvViewOf(write.value));
    store().touch(row);
}

void Writer::apply(bool singleItem, bool failed) {
    // With a shift of 0, moveCurrentRow leaves an existing current row in place, although the
    // cells turned before the failure are stored.
    if (failed)
        shift_ = 0;
    if (replacement_) {
        RvRowStore& rows = store();
        // The old rows are held by this local until the block ends, after the new ones have been
        // filled.
        const RvRowStore::Rows old = rows.take(buffer_, 0, rows.count(buffer_));
        RvRowStore::Rows fresh;
        for (size_t i = 0; i < replacement_->size(); ++i) {
            fresh.push_back(rows.makeRow());
            fresh.back()->flags.set(RvRowFlag::New);
            if (buffer_ != RvBuffer::Primary)
                fresh.back()->flags.set(RvRowFlag::Modified);
            if (buffer_ == RvBuffer::Delete)
                fresh.back()->flags.set(RvRowFlag::Removed);
        }
        // The fresh rows go in before the values, since the loop below finds each row by its index
        // in the buffer.
        rows.insert(buffer_, 0, std::move(fresh));
        ++rvRowSetVersion(view_);
        for (const CellWrite& write : writes_)
            rows.put(rows.row(write.row, buffer_), write.column, rvViewOf(write.value));
    } else if (!writes_.empty()) {
        // Writes may span several rows, so the largest index decides how far the buffer must grow.
        // With 4 rows and writes to rows 2 to 6, grow adds rows 4 to 6.
        const auto last = std::ranges::max(writes_, {}, &CellWrite::row).row;
        if (last >= store().count(buffer_)) {
            grow(last);
            ++rvRowSetVersion(view_);
            appended_ = true;
        }
        for (const CellWrite& write : writes_)
            storeCell(write);
    } else {
        // Nothing was turned, so there is no display work either.
        return;
    }
    refresh(singleItem && writes_.size() == 1 && !replacement_);
}

void Writer::refresh(bool singleItem) {
    // A rich-text document lays out its fields anew from the rows.
    if (view_.isRichText() && view_.window)
        return static_cast<void>(rvSend(view_, RTC_ROWSCHANGED));
    rvDataChanged(view_);
    // The short route for a single item uses the first write, which is why apply asks for exactly
    // one.
    if (buffer_ == RvBuffer::Primary && singleItem)
        rvSetItemCommon(view_, writes_.front().row, writes_.front().column);
    // Rows appended for a single item are laid out like those of a block.
    if (buffer_ == RvBuffer::Primary && view_.window && (!singleItem || appended_)) {
        rvRelayoutRows(view_);
        rvInvalidate(view_);
        if (rvIsShared(view_))
            rvShareRefreshAll(view_);
    }
    if (view_.isNested())
        rvNestSaveRowState(view_);
    // Comes before the editor is refreshed, because refreshEditText compares the written rows with
    // the current row.
    moveCurrentRow();
    if (!singleItem)
        refreshEditText();
}

void Writer::moveCurrentRow() {
    RvTableDesc& table = view_.table();
    const int count = table.rowCount();
    // A replacement can leave fewer rows than before: with 2 rows a current row of 5 is no longer
    // valid, and the first row is chosen below.
    if (table.currentRow >= count)
        table.currentRow = -1;
    const int old = table.currentRow;
    if (view_.isNested() || count == 0 || (old >= 0 && (!movesCurrentRow_ || shift_ == 0)))
        return;
    // Held to the last row: current row 4 with a shift of 3 in a buffer of 6 rows gives 5, not 7.
    const int row = old < 0 ? 0 : std::min(old + shift_, count - 1);
    // With a current column the editor opens at the same place in the tab order. Without one the
    // current row is set first, and the editor opens at the first place.
    if (rvCurrentColumn(view_)) {
        rvEditShowAtCurrent(view_, row, rvTabOrder(view_).current, true);
        return;
    }
    rvSetCurrentRow(view_, row, old);
    rvEditShowAtCurrent(view_, row, 0, true);
}

// The editor shows the new value when the current cell lies in what was written.
void Writer::refreshEditText() {
    const RvColumn* column = rvCurrentColumn(view_);
    if (!column || writes_.empty() || view_.hasStyle(RVS_NO_UI) || rvTabOrder(view_).size() == 0)
        return;
    const int row = rvCurrentDataRow(view_);
    // Tests the span of the rows, not each write: writes to rows 1 and 4 also refresh the editor
    // when row 3 is current.
    const auto [low, high] = std::ranges::minmax(writes_, {}, &CellWrite::row);
    if (row >= low.row && row <= high.row && column->column >= handle_.firstColumn &&
        column->column <= handle_.lastColumn)
        rvEditRefreshText(view_);
}

// Writes what the value gives into the writer's range, and applies what was turned even when it failed part-way. A
// single item takes a single value only.
void transfer(Writer& writer, const VmValue& value, bool singleItem, const std::function<void()>& single) {
    try {
        if (singleItem) {
            single();
        } else if (kindOf(value) == Kind::Array) {
            writer.writeArray(value);
        } else if (kindOf(value) == Kind::Structure) {
            writer.rowFromStruct(writer.handle().firstRow, value);
        } else {
            single();
        }
    } catch (const RvPropFailure&) {
        // Stores the cells queued before the failure, then passes the failure on so that the step
        // still reports it.
        writer.apply(false, true);
        throw;
    }
    // Stands outside the try block, so a failure inside apply does not start a second apply.
    writer.apply(singleItem);
}

int subscript(RvSubscripts subscripts, size_t index) {
    // Large subscripts are held to 1073741823. Without this 4294967295 would become -1 in the
    // cast, and the limit also leaves room for later additions to row numbers.
    return static_cast<int>(std::min<uint32_t>((*subscripts)[index], INT_MAX / 2));
}

}  // namespace

void rvPropWriteData(RvPropStep& step, RvInstance& view, RvSubscripts subscripts, RvObjectHandle handle,
                     const VmValue& value) {
    // The handle is moved into the writer, so every change to the range must go through h.
    Writer writer{step, view, std::move(handle)};
    RvObjectHandle& h = writer.handle();
    const int columns = writer.table().columnCount();
    const size_t count = subscripts ? subscripts->size() : 0;
    // Row and column name one item: (3, 2) writes row index 2, column 2. This branch returns
    // before planCurrentRow, so the write does not shift the current row.
    if (count == 2) {
        rvPropRequire(subscript(subscripts, 0) >= 1, RvPropStatus::BadRow);
        const int column = subscript(subscripts, 1);
        rvPropRequire(column >= 1 && column <= columns, RvPropStatus::BadColumn);
        h.firstRow = h.lastRow = subscript(subscripts, 0) - 1;
        h.firstColumn = h.lastColumn = column;
        // The range check above protects this lookup, which uses the column number directly as the
        // index.
        h.object = writer.table().columns[static_cast<size_t>(column)].object.get();
        return transfer(writer, value, true, [&] { writer.cell(h.firstRow, column, value); });
    }
    h.firstColumn = 1;
    h.lastColumn = columns;
    if (!subscripts) {
        h.flags.set(RvHandleFlag::WholeBuffer);
        // Row 0 is where a structure or a single value goes; only an array replaces the whole
        // buffer.
        h.firstRow = h.lastRow = 0;
    } else if (count == 1) {
        rvPropRequire(subscript(subscripts, 0) >= 1, RvPropStatus::BadRow);
        h.firstRow = h.lastRow = subscript(subscripts, 0) - 1;
    } else {
        // Needs four subscripts, which name two opposite corners in either order: (5, 3, 2, 1)
        // gives row indexes 1 to 4 and columns 1 to 3.
        const int top = std::min(subscript(subscripts, 0), subscript(subscripts, 2));
        const int bottom = std::max(subscript(subscripts, 0), subscript(subscripts, 2));
        const int left = std::min(subscript(subscripts, 1), subscript(subscripts, 3));
        const int right = std::max(subscript(subscripts, 1), subscript(subscripts, 3));
        rvPropRequire(top >= 1, RvPropStatus::BadRow);
        rvPropRequire(left >= 1, RvPropStatus::BadColumn);
        h.firstRow = top - 1;
        h.lastRow = bottom - 1;
        h.firstColumn = left;
        // The right edge is cut to the table's last column, while a left edge beyond it is refused
        // below.
        h.lastColumn = std::min(right, columns);
    }
    rvPropRequire(h.firstColumn <= columns, RvPropStatus::BadColumn);
    writer.requireTransferable();
    writer.planCurrentRow(false);
    transfer(writer, value, false, [&] {
        // A lone value is accepted only for a range one column wide, and goes to its first row.
        rvPropRequire(writer.columns() == 1);
        writer.cell(h.firstRow, h.firstColumn, value);
    });
}

void rvPropWriteColumn(RvPropStep& step, RvInstance& view, RvSubscripts subscripts, RvObjectHandle handle,
                       const VmValue& value) {
    Writer writer{step, view, std::move(handle)};
    RvObjectHandle& h = writer.handle();
    const int column = rvHandleColumn(h);
    rvPropRequire(writer.table().findColumn(column) != nullptr, RvPropStatus::BadColumn);
    h.firstColumn = h.lastColumn = column;
    const size_t count = subscripts ? subscripts->size() : 0;
    if (count == 1) {
        rvPropRequire(subscript(subscripts, 0) >= 1, RvPropStatus::BadRow);
        h.firstRow = h.lastRow = subscript(subscripts, 0) - 1;
        return transfer(writer, value, true, [&] { writer.cell(h.firstRow, column, value); });
    }
    if (!subscripts) {
        h.flags.set(RvHandleFlag::WholeBuffer);
        h.firstRow = h.lastRow = 0;
    } else {
        // The two rows may come in either order: (7, 4) gives row indexes 3 to 6.
        const int top = std::min(subscript(subscripts, 0), subscript(subscripts, 1));
        const int bottom = std::max(subscript(subscripts, 0), subscript(subscripts, 1));
        rvPropRequire(top >= 1, RvPropStatus::BadRow);
        h.firstRow = top - 1;
        h.lastRow = bottom - 1;
    }
    writer.requireTransferable();
    writer.planCurrentRow(true);
    transfer(writer, value, false, [&] { writer.cell(h.firstRow, column, value); });
}

void rvPropWriteSelected(RvPropStep& step, RvInstance& view, RvObjectHandle handle, const VmValue& value) {
    Writer writer{step, view, std::move(handle)};
    RvObjectHandle& h = writer.handle();
    h.lastColumn = std::min(h.lastColumn, writer.table().columnCount());
    rvPropRequire(h.firstColumn >= 1 && h.firstColumn <= h.lastColumn, RvPropStatus::BadColumn);
    writer.requireTransferable();
    // Repeats one value in all selected rows of the range. An array goes through transfer instead,
    // which spreads its elements over those rows.
    const auto eachSelected = [&](const std::function<void(int)>& write) {
        for (int row = h.firstRow; row <= h.lastRow; ++row) {
            if (writer.isSelected(row))
                write(row);
        }
    };
    // Handled here because transfer would write a structure to the first row of the range only.
    // The failure path matches the one in transfer: what was queued is applied, and the failure
    // goes on.
    if (kindOf(value) == Kind::Structure) {
        try {
            eachSelected([&](int row) { writer.rowFromStruct(row, value); });
        } catch (const RvPropFailure&) {
            writer.apply(false, true);
            throw;
        }
        return writer.apply(false);
    }
    transfer(writer, value, false, [&] {
        rvPropRequire(writer.columns() == 1);
        eachSelected([&](int row) { writer.cell(row, h.firstColumn, value); });
    });
}
