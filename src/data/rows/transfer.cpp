/*
 * Moves, copies or discards a range of rows, within one view or between two. A transfer checks
 * columns and range, has pending entries accepted, and checks again because their events may have
 * changed everything. It then works out how far each current row shifts, relocates the rows,
 * refreshes the views whose Primary buffer changed, and last puts their editors on the new places.
 */
#include "data/rows/transfer.h"

#include <recordview/messages.h>
#include <recordview/results.h>

#include <algorithm>

#include "data/order/aggregates.h"
#include "data/order/groups.h"
#include "data/query/query_mode.h"
#include "data/rows/buffer.h"
#include "data/rows/refresh.h"
#include "data/rows/repeat_cells.h"
#include "data/rows/share.h"
#include "data/rows/tab_order.h"
#include "data/values/conversion.h"
#include "data/values/entry.h"
#include "model/instance.h"
#include "services/editor.h"
#include "services/events.h"
#include "services/frame.h"
#include "services/nesting.h"
#include "services/window.h"

namespace {

struct Range {
    int first;  // From 0.
    int count;
};

// Cuts the range to what the buffer holds: rows 3 to 99 of 5 give first 2 and count 3. A start
// below 1 or past the end gives nothing, and so does an empty buffer.
std::optional<Range> rangeOf(const RvRowSource& rows) {
    const int last = std::min(rows.last, rows.view.table().rows->count(rows.buffer));
    if (rows.first < 1 || rows.first > last)
        return std::nullopt;
    return Range{rows.first - 1, last - rows.first + 1};
}

int currentIndex(const RvInstance& view) {
    return view.isRichText() ? view.table().currentRow : rvCurrentDataRow(view);
}

// A current row that leaves hands over to the one above the range.
int shiftForRemoval(const RvRowSource& source, Range range) {
    const int current = currentIndex(source.view);
    if (source.buffer != RvBuffer::Primary || current < range.first)
        return 0;
    // With indexes 3 to 5 leaving, a current row of 8 shifts by -3 to 5, and one of 4 shifts by 3
    // - 4 - 1 = -2 to 2. If the range starts at 0, the result is -1, which shiftedCell raises to
    // 0.
    return current >= range.first + range.count ? -range.count : range.first - current - 1;
}

// Rows arriving at index 2 push a current row of 2 or more down by their number; one of 1 stays.
int shiftForArrival(const RvRowTarget& target, int before, int count) {
    return target.buffer == RvBuffer::Primary && currentIndex(target.view) >= before ? count : 0;
}

void showChangedRows(RvInstance& view) {
    rvAggrTableChanged(view);
    rvGroupBreaksCompute(view);
    if (view.isNested()) {
        rvNestSaveRowState(view);
        return;
    }
    rvRelayoutRows(view);
    rvInvalidate(view);
    // Secondaries show the same store with layouts, aggregates and group breaks of their own,
    // which have to follow too.
    rvShareRefreshAll(view);
}

RvShownCell shiftedCell(const RvInstance& view, int shift) {
    const int count = view.table().rowCount();
    if (count == 0)
        return {-1, kRvNoColumn};
    const int row = std::clamp(currentIndex(view) + shift, 0, count - 1);
    const RvColumn* object = rvCurrentColumn(view);
    // In an n-up detail the row may land at another place in its line, so the object showing the
    // same column there is looked up. With two rows per detail, an item going from row 4 to row 3
    // gets the cell at row 2 whose object has rowInDetail 1.
    const std::optional<RvShownCell> cell = object ? rvDataToRepeatCell(view, {row, object->column}) : std::nullopt;
    return cell && view.rowsPerDetail > 1 ? *cell : RvShownCell{row, std::max(rvTabOrder(view).current, 0)};
}

// Puts the editor on the current row's new place; with `announce`, as a change of the current row.
void placeCurrentCell(RvInstance& view, int shift, bool announce) {
    view.checkAlive();
    if (view.isNested())
        return;
    // Read before the scroll or the editor changes it, so that the announcement can name both the
    // old and the new row.
    const int oldRow = view.table().currentRow;
    const RvShownCell cell = shiftedCell(view, shift);
    // The message takes the row counted from 1; with no rows left, -1 becomes 0.
    if (view.isRichText())
        rvSend(view, RVM_SCROLLTOROW, 0, cell.row + 1);
    else
        rvEditShowAtCurrent(view, cell.row, cell.tabIndex, false);
    if (announce)
        rvSetCurrentRow(view, view.isRichText() ? cell.row : view.table().currentRow, oldRow);
    UpdateWindow(view.window);
    view.checkAlive();
}

RvRowStore::Rows copyRows(const RvRowSource& source, Range range, const RvRowTarget& target) {
    const RvTableDesc &from = source.view.table(), &to = target.view.table();
    RvRowStore::Rows copies;
    for (int index = range.first; index < range.first + range.count; ++index) {
        const RvRow& original = from.rows->row(index, source.buffer);
        std::vector<RvValue> values = from.rows->values(original);
        const int columns = std::min(to.columnCount(), static_cast<int>(values.size()));
        // Columns count from 1 and values from 0, so column 1 is values[0]. A date or time is
        // refitted where the two column types match without being the same.
        for (int number = 1; number <= columns; ++number) {
            const RvColumnType type = to.columns[number].type;
            if (auto* moment = std::get_if<RvDateTime>(&values[number - 1]);
                moment && type != from.columns[number].type)
                *moment = rvFitDateTime(*moment, type);
        }
        copies.push_back(to.rows->makeRow(values));
        copies.back()->flags = {RvRowFlag::New, RvRowFlag::Modified};
        // A copied stand-in is still not the database's text.
        for (int number = 1; number <= columns; ++number) {
            if (original.isCut(number, RvStandIn::Current))
                copies.back()->markCut(number, RvStandIn::Current);
            else if (original.isStandIn(number, RvStandIn::Current))
                copies.back()->markStandIn(number, RvStandIn::Current);
        }
    }
    return copies;
}

bool holdsBlobs(const RvRowSource& source, Range range) {
    const auto rows = source.view.table().rows->rows(source.buffer);
    return std::any_of(rows.begin() + range.first, rows.begin() + range.first + range.count,
                       [](const RvRow& row) { return !row.oleCells().empty(); });
}

// All that can fail comes before the first row leaves its place.
void relocate(const RvRowSource& source, Range range, const RvRowTarget& target, int before, bool copy) {
    RvRowStore &from = *source.view.table().rows, &to = *target.view.table().rows;
    if (&from == &to && !copy) {
        to.move(source.buffer, range.first, range.count, target.buffer, before);
        // Rows that stay in their buffer keep their Removed flag as it was.
        if (source.buffer == target.buffer)
            return;
    } else {
        // The copies are complete before the insert begins, so a range copied into its own buffer
        // is not read at shifted indexes.
        to.insert(target.buffer, before, copyRows(source, range, target));
        if (!copy)
            from.take(source.buffer, range.first, range.count);
    }
    // This also clears the flag, so rows brought back from the Delete buffer no longer count as
    // removed.
    for (int index = before; index < before + range.count; ++index)
        to.row(index, target.buffer).flags.set(RvRowFlag::Removed, target.buffer == RvBuffer::Delete);
}

bool acceptEntries(RvInstance& source, RvInstance& target) {
    // The source's events may destroy the target, hence isAlive before the target is asked. A
    // single view is asked only once.
    const bool accepted =
        rvSetItemFromText(source) && (&source == &target || (target.isAlive() && rvSetItemFromText(target)));
    source.checkAlive();
    target.checkAlive();
    return accepted;
}

}  // namespace

int rvTransferRows(const RvRowSource& source, const RvRowTarget& target, bool copy) {
    const bool sameView = &source.view == &target.view;
    if (const int mismatch = rvCheckSameColumns(source.view.table(), target.view.table()))
        return mismatch;
    const RvDataRowsScope sourceRows{source.view}, targetRows{target.view};
    // acceptEntries stands last, so that a request with a bad range or target fires no item
    // events.
    if (!rangeOf(source) || target.before < 1 || !acceptEntries(source.view, target.view))
        return RV_BAD_ARGUMENT;

    // The item events may have changed rows and columns. Blob cells are bound to their RecordView and would be lost.
    const std::optional<Range> range = rangeOf(source);
    if (!range || rvCheckSameColumns(source.view.table(), target.view.table()) != RV_OK ||
        (!sameView && !copy && holdsBlobs(source, *range))) {
        return RV_BAD_ARGUMENT;
    }
    // A target past the end appends: before row 100 with 5 rows gives index 5.
    const int before = std::min(target.before - 1, target.view.table().rows->count(target.buffer));
    const bool sameBuffer = sameView && source.buffer == target.buffer;
    // With first 2 and count 3, any `before` from 2 to 5 puts the rows where they already are.
    if (sameBuffer && !copy && before >= range->first && before <= range->first + range->count)
        return RV_OK;

    // Both shifts must be taken from the old positions; after relocate, the indexes no longer tell
    // where the current row stood in relation to the range.
    const int sourceShift = copy ? 0 : shiftForRemoval(source, *range);
    const int targetShift = shiftForArrival(target, before, range->count);
    ++rvRowSetVersion(source.view);
    ++rvRowSetVersion(target.view);
    relocate(source, *range, target, before, copy);

    const bool targetShown = target.buffer == RvBuffer::Primary;
    // Within one buffer, refreshing the target covers the source as well.
    const bool sourceShown = source.buffer == RvBuffer::Primary && !copy && !sameBuffer;
    if (targetShown)
        showChangedRows(target.view);
    source.view.checkAlive();
    if (sourceShown)
        showChangedRows(source.view);

    if (sourceShown)
        placeCurrentCell(source.view, sourceShift, sourceShift != 0);
    // Both shifts apply here. Moving index 0 in front of index 3 with current row 4 gives -1 + 1 =
    // 0, and the row is announced even so.
    if (targetShown && sameBuffer)
        placeCurrentCell(target.view, std::max(sourceShift + targetShift, 0), true);
    else if (targetShown)
        placeCurrentCell(target.view, targetShift, targetShift != 0);
    source.view.checkAlive();
    target.view.checkAlive();
    return RV_OK;
}

int rvDiscardRows(const RvRowSource& rows) {
    RvInstance& view = rows.view;
    const RvDataRowsScope dataRows{view};
    const std::optional<Range> range = rangeOf(rows);
    if (!range)
        return RV_BAD_ARGUMENT;
    ++rvRowSetVersion(view);
    const int shift = shiftForRemoval(rows, *range);
    // What is taken out is put into no other buffer.
    view.table().rows->take(rows.buffer, range->first, range->count);
    if (rows.buffer == RvBuffer::Primary) {
        showChangedRows(view);
        // A current row above the range keeps its index, so no change is announced.
        if (shift != 0)
            placeCurrentCell(view, shift, true);
    }
    return RV_OK;
}
