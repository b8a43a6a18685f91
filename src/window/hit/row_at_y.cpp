/*
 * Turns a client y into a row: at or above the top of the detail area the first visible one, below
 * the area the last, and in between the row of the first strip whose bottom lies beneath y,
 * limited to the visible rows.
 */
#include "window/hit/row_at_y.h"

#include <algorithm>

#include "model/instance.h"
#include "window/layout/rows.h"
#include "window/layout/viewport.h"

int rvRowAtClientY(RvInstance& view, int y) {
    const RvTableDesc& table = view.table();
    if (table.rowCount() == 0)
        return -1;
    const RECT area = rvBandClipRect(view, *view.detail, false);
    if (y <= area.top)
        return table.firstVisibleRow;
    if (y < area.bottom) {
        for (const RvBandStrip& strip : rvVisibleStrips(view)) {
            if (y < rvBandYToClient(view, *strip.band, strip.y) + strip.height)
                return std::clamp(strip.row, table.firstVisibleRow,
                                  std::max(table.firstVisibleRow, table.lastVisibleRow));
        }
    }
    return table.lastVisibleRow;
}
