/*
 * Brings the display in line after an item has changed, from the editor and the item's own object
 * to the objects that depend on it, the row heights and the sharing windows. rvSetItemCommon runs
 * these steps and stores nothing itself, so the new value must already be in the row store when it
 * is called. The steps other code needs singly are functions of their own, and rvInvalidateColumn
 * repaints one column over the visible rows.
 */
#include "data/values/item_change.h"

#include "data/order/sparse.h"
#include "data/rows/refresh.h"
#include "data/rows/share.h"
#include "data/rows/tab_order.h"
#include "data/values/entry.h"
#include "expr/dependencies.h"
#include "model/instance.h"
#include "services/window.h"

namespace {

RvObject* objectOf(const RvInstance& view, int column) {
    const RvColumnDesc* desc = view.table().findColumn(column);
    return desc ? desc->object.get() : nullptr;
}

// Redrawing is also what tells graphs and OLE objects that their data has changed.
bool redrawsItems(const RvInstance& view) {
    return !view.stateFlags.has(RvState::RedrawOff) || view.stateFlags.has(RvState::HasGraphs) ||
           view.modeFlags.has(RvMode::HasOle);
}

}  // namespace

void rvSetItemCommon(RvInstance& view, int row, int column) {
    // Stands outside the redraw test below, so the editor follows the item even while redrawing is
    // off.
    rvRefreshEditorAt(view, row, column);
    RvObject* object = objectOf(view, column);
    if (!view.hasStyle(RVS_NO_UI) && redrawsItems(view)) {
        if (object)
            rvRedrawObjectInRow(view, *object, row, false);
        rvInvalidateSparseRows(view, row);
        rvRedrawColumnDependents(view, column, row);
    }
    if (object)
        rvFitRowToObject(view, *object, row);
    if (rvIsShared(view))
        rvShareItemChanged(view, row, column);
}

void rvInvalidateSparseRows(RvInstance& view, int row) {
    if (rvSparseObjects(view).empty())
        return;
    rvInvalidateRow(view, row);
    rvInvalidateRow(view, row + 1);
}

void rvFitRowToObject(RvInstance& view, const RvObject& object, int row) {
    // A row's height depends on the object only when it lies in the detail band and both band and
    // object size themselves.
    if (object.band != view.detail.get() || !view.detail->heightAutosize ||
        !object.flags.has(RvObjectFlag::HeightAutosize)) {
        return;
    }
    rvRelayoutRows(view);
    rvInvalidateRowsFrom(view, row);
}

void rvRefreshEditorAt(RvInstance& view, int row, int column) {
    const RvColumn* current = rvCurrentColumn(view);
    if (current && current->column == column && rvCurrentDataRow(view) == row)
        rvEditRefreshText(view);
}

void rvInvalidateColumn(RvInstance& view, int column, bool updateNow) {
    RvObject* object = objectOf(view, column);
    if (!object || view.table().firstVisibleRow < 0 || view.stateFlags.has(RvState::RedrawOff))
        return;
    rvRedrawObjectInRow(view, *object, kRvAllVisibleRows, true);
    if (updateNow) {
        // UpdateWindow paints at once instead of waiting for the message loop, and the view is
        // checked again afterwards because code run by the painting may have ended it.
        UpdateWindow(view.window);
        view.checkAlive();
    }
}
