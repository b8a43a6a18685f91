// Moving the current cell, with its events.
#include "data/rows/tab_order.h"
#include "data/values/entry.h"
#include "model/instance.h"
#include "services/events.h"
#include "services/ole.h"
#include "services/window.h"
#include "window/edit/drop_down.h"
#include "window/edit/editors.h"
#include "window/layout/viewport.h"

namespace {

// `row` is the first row of a detail, to which a column adds its `rowInDetail`. -1 stands for no
// row or no column.
struct Cell {
    int row = -1;
    int tabIndex = -1;
    bool operator==(const Cell&) const = default;
};

Cell currentCell(const RvInstance& view) {
    return {view.table().currentRow, rvTabOrder(view).current};
}

// Fires no event; callers announce the change themselves.
void store(RvInstance& view, Cell cell) {
    view.table().currentRow = cell.row;
    rvTabOrder(view).current = cell.tabIndex;
}

// Tries the tab stops from `start` onwards, then those of the following details from the first
// stop. With 3 rows per detail, a search from row 0 goes on at rows 3 and 6.
Cell firstEditableFrom(RvInstance& view, Cell start) {
    const RvTabOrder& order = rvTabOrder(view);
    for (Cell cell = start;; cell = {cell.row + view.rowsPerDetail, 0}) {
        for (; cell.tabIndex < order.stops; ++cell.tabIndex) {
            const RvColumn* column = order.at(cell.tabIndex);
            if (!column)
                continue;
            // Past the last row the search has failed: the starting row is kept without a column,
            // or no row at all if the very first cell tried was already beyond the end.
            if (cell.row + column->rowInDetail >= view.table().rowCount())
                return {cell == start ? -1 : start.row, -1};
            // Leaves the whole detail, not just this column.
            if (column->band == view.detail.get() && rvIsLineHidden(view, cell.row))
                break;
            if (rvIsEditable(view, *column, cell.row))
                return cell;
        }
        // Where editability does not vary, later rows are not tried, which spares a walk through
        // the whole table.
        if (cell.row >= view.table().rowCount() || (cell.row == start.row && !rvEditabilityVaries(view)))
            return {start.row, -1};
    }
}

// Also after events, whose handlers may have removed the row or the column.
Cell existing(const RvInstance& view, Cell cell) {
    const int rows = view.table().rowCount();
    // A row out of range loses its column and moves to the nearest end: of 10 rows, 12 becomes 9
    // and -5 becomes -1. An empty table gives -1.
    if (cell.row < 0 || cell.row >= rows)
        return {std::min(std::max(cell.row, -1), rows - 1), -1};
    const RvTabOrder& order = rvTabOrder(view);
    return {cell.row, order.stops > 0 && order.at(cell.tabIndex) ? cell.tabIndex : -1};
}

Cell findCell(RvInstance& view, Cell wanted) {
    const Cell cell = existing(view, wanted);
    // An index from `stops` upwards that still names a column is kept as it is, editable or not.
    return cell.tabIndex >= 0 && cell.tabIndex < rvTabOrder(view).stops ? firstEditableFrom(view, cell) : cell;
}

// False when the host keeps the current row.
bool announceRowChange(RvInstance& view, Cell from, Cell to) {
    const RvColumn* oldColumn = rvTabOrder(view).at(from.tabIndex);
    const RvColumn* newColumn = rvTabOrder(view).at(to.tabIndex);
    // The offsets within the detail count only if both cells have a column. In a detail that
    // starts at row 4, going from a column with offset 0 to one with offset 1 is a change from row
    // 4 to row 5, although the stored row stays 4.
    const int oldRow = from.row + (oldColumn && newColumn ? oldColumn->rowInDetail : 0);
    const int newRow = to.row + (oldColumn && newColumn ? newColumn->rowInDetail : 0);
    if (oldRow == newRow)
        return true;
    // Nothing has been stored yet, so a refusal leaves the old cell current.
    if (rvRowFocusChanging(view, oldRow, newRow))
        return false;
    to = existing(view, to);
    store(view, to);
    // A handler that reads or accepts the editor's text must not find the old row's there.
    rvLoadCurrentEditor(view);
    // `newRow` dates from before the event. If it was 7 and the handler left 6 rows, row 5 is set.
    rvSetCurrentRow(view, std::min(newRow, view.table().rowCount() - 1), oldRow);
    return true;
}

void invalidateMarks(RvInstance& view, Cell cell) {
    RvColumn* column = rvTabOrder(view).at(cell.tabIndex);
    if (!column || cell.row < 0)
        return;
    rvInvalidateCellFrame(view, cell.row, cell.tabIndex);
    // rvPaintControlColumn draws some arrows only in the cell being edited, so here the frame
    // alone would not do.
    if (rvCellStyle(view, *column, cell.row).hasPassingArrow())
        rvRedrawObjectInRow(view, *column, cell.row, true);
}

// False when the object refuses to deactivate, and then the move is given up. The caret goes back
// to the start of the field.
bool leaveActiveOleObject(RvInstance& view) {
    if (!view.modeFlags.has(RvMode::OleActive) || rvOleDeactivate(view, false, nullptr))
        return true;
    if (const HWND field = rvEditWindow(view)) {
        SendMessageA(field, EM_SETSEL, 0, 0);
        SendMessageA(field, EM_SCROLLCARET, 0, 0);
    }
    rvEditReposition(view);
    return false;
}

void enterCurrentCell(RvInstance& view) {
    if (view.inQueryMode())
        rvEditReposition(view);
    rvEditForgetPlace(view);
    rvLoadCurrentEditor(view);
    const RvTableDesc& table = view.table();
    const HWND field = rvEditWindow(view);
    // A row scrolled out of view needs repositioning. Otherwise the editor takes the focus, but
    // only if the RecordView already has it, so that a move made by the program does not pull it
    // away from another window.
    if (table.currentRow < table.firstVisibleRow || table.currentRow > table.lastVisibleRow)
        rvEditReposition(view);
    else if (field && view.stateFlags.has(RvState::HasFocus) && rvAcceptsInput(view))
        SetFocus(field);
    // SetFocus runs message handlers before it returns, and these may have ended the instance.
    view.checkAlive();
}

}  // namespace

void rvEditShowAtCurrent(RvInstance& view, int row, int tabIndex, bool notify) {
    // These views get no editor shown and no events; with RVS_NO_UI the cell is still stored and
    // its editor loaded.
    if (view.isNested() || view.isRichText() || view.state<RvEventSettings>().callback) {
        if (view.hasStyle(RVS_NO_UI)) {
            store(view, findCell(view, {row, tabIndex}));
            rvLoadCurrentEditor(view);
        }
        return;
    }
    if (!leaveActiveOleObject(view))
        return;
    // Before the cell changes, because rvHideEdit looks at the current cell's style and the active
    // editor.
    rvHideEdit(view);

    const Cell from = currentCell(view);
    Cell to = findCell(view, {row, tabIndex});
    if (notify && !announceRowChange(view, from, to))
        return;
    // announceRowChange corrected only its own copy of `to`, and handlers may have changed the
    // rows since.
    to = existing(view, to);
    store(view, to);
    invalidateMarks(view, from);
    invalidateMarks(view, to);
    enterCurrentCell(view);

    RvColumn* column = rvCurrentColumn(view);
    // Rows in events count from 1, hence the + 1.
    if (notify && column && to != from)
        rvFireEvent(view, RVN_ITEM_FOCUS_CHANGED, {rvCurrentDataRow(view) + 1, RvEventObject{column, column->column}});
}

void rvSetCurrentCell(RvInstance& view, int row, int tabIndex) {
    if (view.isRichText())
        return;
    // Has to precede the move, which loads the editor with the new cell's content.
    rvSetItemFromText(view);
    rvEditShowAtCurrent(view, row, tabIndex, true);

    const std::optional<RECT> cell = rvCurrentCellRect(view);
    const SIZE size = rvViewport(view).client;
    const RECT client{0, 0, size.cx, size.cy};
    // A cell that is partly visible counts as shown and is not scrolled.
    if (RECT shown; !cell || !IntersectRect(&shown, &*cell, &client))
        rvEditReposition(view);
    else if (!rvCurrentCellStyle(view).isToggle())
        rvInvalidate(view, &*cell);
}
