/*
 * Keeps the selected flag in each row's layout for this window's slot, so windows that share rows
 * select independently. Callers count rows from 1, and the code here turns them into indexes from
 * 0.
 */
#include "data/rows/selection.h"

#include <recordview/results.h>

#include <algorithm>

#include "data/order/aggregates.h"
#include "expr/dependencies.h"
#include "model/instance.h"
#include "services/window.h"

namespace {

bool isSelected(const RvTableDesc& table, int index) {
    return std::as_const(table.rows->row(index)).layout(table.layoutSlot).selected;
}

}  // namespace

int rvSelectRows(RvInstance& view, int row, bool select, bool updateNow) {
    if (view.isRichText() || view.isNested())
        return RV_BAD_ARGUMENT;
    const RvTableDesc& table = view.table();
    if (row > table.rowCount())
        return RV_BAD_ROW;

    // Row 3 walks index 2 alone; row 0 or -1 walks from index 0 to the end.
    const int end = row > 0 ? row : table.rowCount();
    for (int index = std::max(row, 1) - 1; index < end; ++index) {
        if (isSelected(table, index) == select)
            continue;
        table.rows->row(index).layout(table.layoutSlot).selected = select;
        if (row > 0)
            rvInvalidateRow(view, index);
    }
    if (row <= 0)
        rvInvalidate(view);
    if (rvDependsOnSelection(view)) {
        rvAggrTableChanged(view);
        rvRedrawAllObjects(view);
    }
    // UpdateWindow paints at once, and the window may be gone afterwards, hence the check.
    if (updateNow && !view.modeFlags.has(RvMode::InRowFocusEvent)) {
        UpdateWindow(view.window);
        view.checkAlive();
    }
    return RV_OK;
}

int rvIsRowSelected(RvInstance& view, int row) {
    if (view.isNested())
        return 0;
    return row >= 1 && row <= view.table().rowCount() ? isSelected(view.table(), row - 1) : RV_BAD_ROW;
}

int rvNextSelectedRow(RvInstance& view, int after) {
    if (view.isNested())
        return 0;
    // As an index, `after` already names the row behind it: after row 2 the search starts at index
    // 2, which is row 3.
    for (int index = std::max(after, 0); index < view.table().rowCount(); ++index) {
        if (isSelected(view.table(), index))
            return index + 1;
    }
    return 0;
}
