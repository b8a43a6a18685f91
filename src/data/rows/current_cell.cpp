/*
 * Translates between the caller's numbers from 1 and the view's own position, a row index from 0
 * and a stop in the tab order. A move takes one of three ways: a message to the rich text window,
 * a change of row alone, or a jump to the stop that shows the column.
 */
#include "data/rows/current_cell.h"

#include <kfrtc/messages.h>
#include <recordview/results.h>

#include "data/rows/tab_order.h"
#include "model/instance.h"
#include "services/editor.h"
#include "services/events.h"
#include "services/frame.h"

namespace {

bool showsRows(const RvInstance& view) {
    return !view.isNested() && view.table().rowCount() > 0;
}

int moveInRichText(RvInstance& view, int row, int column) {
    const int columnCount = view.table().columnCount();
    if (column < 0 || column > columnCount)
        return RV_BAD_COLUMN;
    // With five columns, column 0 is sent as -5 and column 3 as 3. The current row is recorded
    // only once the window has accepted the move.
    const int field = column == 0 ? -columnCount : column;
    if (rvSend(view, RTC_SETCURRENTFIELD, static_cast<WPARAM>(field), row) < 0)
        return RV_BAD_COLUMN;
    view.table().currentRow = row - 1;
    return RV_OK;
}

void moveToRow(RvInstance& view, int index) {
    if (index == view.table().currentRow || rvRowFocusChanging(view, view.table().currentRow, index))
        return;
    // The event's handler may have removed rows, so the index is tested again before it is used.
    if (index < view.table().rowCount())
        rvSetCurrentRow(view, index, view.table().currentRow);
}

int findStop(const RvInstance& view, int column, int rowInDetail) {
    const RvTabOrder& order = rvTabOrder(view);
    for (int stop = 0; stop < order.stops; ++stop) {
        const RvColumn* object = order.at(stop);
        // With several rows per detail a column has an object for each of them, so the row within
        // the detail must match too.
        if (object && object->column == column && (view.rowsPerDetail < 2 || object->rowInDetail == rowInDetail))
            return stop;
    }
    return kRvNoColumn;
}

}  // namespace

int rvGetCurrentRowNumber(const RvInstance& view) {
    if (!showsRows(view))
        return 0;
    // No current row is -1 in the table, which comes out as 0.
    return (view.rowsPerDetail > 1 ? rvCurrentDataRow(view) : view.table().currentRow) + 1;
}

int rvGetCurrentColumnNumber(const RvInstance& view) {
    const RvColumn* object = showsRows(view) ? rvCurrentColumn(view) : nullptr;
    return object ? object->column : 0;
}

const std::string* rvGetCurrentColumnName(const RvInstance& view) {
    const RvColumnDesc* column = view.table().findColumn(rvGetCurrentColumnNumber(view));
    if (!column)
        return nullptr;
    const std::string& objectName = rvCurrentColumn(view)->name;
    return objectName.empty() ? &column->name : &objectName;
}

int rvMoveCurrentCell(RvInstance& view, int row, int column) {
    if (view.isNested() || view.processing == RvProcessing::Crosstab)
        return RV_NO_CURRENT;
    if (row < 1 || row > view.table().rowCount())
        return RV_BAD_ROW;
    if (view.isRichText())
        return moveInRichText(view, row, column);

    const int index = row - 1;
    if (column == 0 || rvTabOrder(view).stops == 0) {
        moveToRow(view, index);
        return RV_OK;
    }
    // With three rows per detail, row 8 has index 7 and is row 1 within its detail, so the current
    // cell is set on index 6, where that detail starts.
    const int rowInDetail = view.rowsPerDetail > 1 ? index % view.rowsPerDetail : 0;
    const int stop = findStop(view, column, rowInDetail);
    if (stop == kRvNoColumn)
        return RV_BAD_COLUMN;
    rvSetCurrentCell(view, index - rowInDetail, stop);
    UpdateWindow(view.window);
    view.checkAlive();
    return RV_OK;
}
