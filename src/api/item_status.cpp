// The exports that read and set the status of rows and items.
#include <recordview/items.h>

#include <algorithm>

#include "api/data_owner.h"
#include "data/query/query_mode.h"

namespace {

// Reads and sets the edit status of a row, or of one column in it, in a chosen buffer. Both
// exports go through withRow, which checks the arguments and hands the row to a callback while the
// data rows scope is open. A status is not stored as such: it is worked out from the row's flags
// and from the originals kept for changed columns, so a change to one must keep the other in step.
constexpr int kWholeRow = 0;

template <class Use>
short withRow(RvInstance& view, LONG row, short column, short bufferNumber, Use use) {
    const RvDataRowsScope dataRows{view};
    const RvTableDesc& table = view.table();
    const std::optional<RvBuffer> buffer = rvBufferFromNumber(bufferNumber);
    if (!buffer)
        return RV_BAD_ARGUMENT;
    // The limit is the row count of the chosen buffer: row 3 of a filter buffer that holds 2 rows
    // gives RV_BAD_ROW.
    if (row < 1 || row > table.rows->count(*buffer))
        return RV_BAD_ROW;
    if (column != kWholeRow && !table.hasColumn(column))
        return RV_BAD_COLUMN;
    return use(table, table.rows->row(row - 1, *buffer));
}

short setRowStatus(RvRow& row, short status) {
    switch (status) {
    case RV_STATUS_NOT_MODIFIED:
        // New is left alone, so a row that read as RV_STATUS_NEW_MODIFIED reads as RV_STATUS_NEW
        // afterwards.
        row.flags.clear({RvRowFlag::Modified, RvRowFlag::KeyChanged});
        row.dropOriginals();
        return RV_OK;
    case RV_STATUS_MODIFIED:
        row.flags.clear(RvRowFlag::New);
        row.flags.set(RvRowFlag::Modified);
        return RV_OK;
    case RV_STATUS_NEW_MODIFIED: row.flags.set(RvRowFlag::Modified); [[fallthrough]];
    case RV_STATUS_NEW:
        row.flags.clear(RvRowFlag::KeyChanged);
        row.flags.set(RvRowFlag::New);
        return RV_OK;
    default: return RV_BAD_ARGUMENT;
    }
}

bool isKey(const RvTableDesc& table, int number) {
    const RvColumnDesc* column = table.findColumn(number);
    return column && column->flags.has(RvColumnFlag::Key);
}

void markUnchanged(const RvTableDesc& table, RvRow& row, int column) {
    if (!row.isChanged(column))
        return;
    row.dropOriginal(column);
    // KeyChanged may go only when no key column has an original left. With key column 1 and column
    // 3 both changed, resetting 1 clears KeyChanged but leaves Modified; resetting 3 then empties
    // the originals and clears Modified too.
    if (std::ranges::none_of(row.originals(), [&table](const auto& original) { return isKey(table, original.first); }))
        row.flags.clear(RvRowFlag::KeyChanged);
    if (row.originals().empty())
        row.flags.clear(RvRowFlag::Modified);
}

void markChanged(const RvTableDesc& table, RvRow& row, int column) {
    // Leaving here keeps the original already held from being taken again from the changed value.
    if (row.isChanged(column))
        return;
    table.rows->keepOriginal(row, column);
    row.flags.set(RvRowFlag::Modified);
    // Update would delete the old key, which a new row does not have in the database.
    if (isKey(table, column) && !row.isNew())
        row.flags.set(RvRowFlag::KeyChanged);
}

short setStatus(const RvTableDesc& table, RvRow& row, int column, short status) {
    if (column == kWholeRow)
        return setRowStatus(row, status);
    switch (status) {
    case RV_STATUS_NOT_MODIFIED: markUnchanged(table, row, column); return RV_OK;
    case RV_STATUS_MODIFIED: markChanged(table, row, column); return RV_OK;
    // The two new statuses describe whole rows, so they are refused for a single column.
    default: return RV_BAD_ARGUMENT;
    }
}

short statusOf(const RvTableDesc& table, const RvRow& row, int column) {
    if (column == kWholeRow && row.isNew())
        return row.isModified() ? RV_STATUS_NEW_MODIFIED : RV_STATUS_NEW;
    bool modified = row.isModified();
    // In a new, modified row an item counts as modified when it holds a value, whether or not an
    // original is kept; elsewhere the kept original decides.
    if (column != kWholeRow)
        modified = row.isNew() && row.isModified() ? !table.rows->isNull(row, column) : row.isChanged(column);
    return modified ? RV_STATUS_MODIFIED : RV_STATUS_NOT_MODIFIED;
}

}  // namespace

short RV_API rvGetItemStatus(HWND window, LONG row, short column, short buffer) {
    return rvEnter(window, [&](RvInstance& view) {
        return withRow(view, row, column, buffer,
                       [&](const RvTableDesc& table, const RvRow& found) { return statusOf(table, found, column); });
    });
}

short RV_API rvSetItemStatus(HWND window, LONG row, short column, short buffer, short status) {
    return rvEnterDataOwner(window, [&](RvInstance& view) {
        const short result = withRow(view, row, column, buffer, [&](const RvTableDesc& table, RvRow& found) {
            return setStatus(table, found, column, status);
        });
        // This runs even when withRow or setStatus refused the call.
        if (view.isNested())
            rvNestSaveRowState(view);
        return result;
    });
}
