/*
 * Finds where a row or a cell lies in the client area of the window. A cell is measured inside its
 * band, moved down to its row if the band is the detail, and then converted to client coordinates
 * for the chosen pane. The functions give no rectangle for rows away from the visible ones, which
 * they judge by the table's first and last visible rows, so those must be up to date.
 * rvVisibleCellRect goes further and cuts the result down to the part that its pane and the
 * foreground objects leave free.
 */
#include "window/layout/cell_rects.h"

#include <algorithm>

#include "common/numbers.h"
#include "model/instance.h"
#include "model/objects.h"
#include "model/row_store.h"
#include "window/layout/measure.h"
#include "window/layout/rows.h"
#include "window/layout/viewport.h"
#include "window/paint/context.h"
#include "window/paint/frames.h"

namespace {

// An empty autosized cell keeps just enough height to hold the caret.
constexpr int kEmptyEditorHeight = 2;

// The line after the last whole one may show in part.
bool isNearVisibleRows(const RvInstance& view, int row) {
    const RvTableDesc& table = view.table();
    const int line = rvLineStart(view, row);
    // A negative first visible row means that no row shows, so nothing is near.
    return table.rows->contains(row) && table.firstVisibleRow >= 0 && line >= table.firstVisibleRow &&
           line <= table.lastVisibleRow + 1;
}

RECT cellRect(RvInstance& view, int row, const RvObject& object, bool rightPane) {
    RvPaintContext context{view};
    RECT rect = RvBandMeasure{context, *object.band, rvLineStart(view, row)}.rectOf(object);
    // Rows repeat only the detail band, so other bands need no shift to a row's place.
    if (object.band == view.detail.get())
        OffsetRect(&rect, 0, rvRowPlace(view, row).y);
    return rvBandRectToClient(view, *object.band, rightPane, rect);
}

// False when nothing is left.
bool trimBeside(RECT& cell, const RECT& cover) {
    // Edges that merely touch do not overlap, and the cell stays whole.
    if (cover.bottom <= cell.top || cover.top >= cell.bottom || cover.right <= cell.left || cover.left >= cell.right)
        return true;
    // Only one side survives. A cell from 10 to 100 under a cover from 40 to 60 keeps 10 to 40,
    // and the part right of 60 is given up. A cover from 0 to 30 leaves 30 to 100.
    if (cover.left > cell.left)
        cell.right = cover.left;
    else
        cell.left = cover.right;
    return cell.left < cell.right;
}

}  // namespace

std::optional<RECT> rvGetRowRect(RvInstance& view, int row) {
    if (!isNearVisibleRows(view, row))
        return std::nullopt;
    const RvRowPlace place = rvRowPlace(view, row);
    const int height = rvRowsVary(view) ? place.height : rvBandHeight(view, *view.detail);
    return RECT{0, rvBandYToClient(view, *view.detail, place.y), rvViewport(view).client.cx,
                rvBandYToClient(view, *view.detail, saturate<int>(int64_t{place.y} + height))};
}

std::optional<RECT> rvGetCellRect(RvInstance& view, int row, const RvObject& object, bool rightPane) {
    if (!isNearVisibleRows(view, row) || !object.band || !(object.as<RvColumn>() || object.as<RvTableBlob>()))
        return std::nullopt;
    RECT rect = cellRect(view, row, object, rightPane);
    // A cell measured with no height gets its design height, so that callers have an area to work
    // with.
    if (rect.bottom == rect.top) {
        const RECT design = rvDesignRect(view, object, row);
        rect.bottom += design.bottom - design.top;
    }
    return rect;
}

std::optional<RECT> rvVisibleCellRect(RvInstance& view, int row, const RvColumn& column) {
    // Stricter than the test before it: the line after the last whole one is refused here.
    if (!isNearVisibleRows(view, row) || rvLineStart(view, row) > view.table().lastVisibleRow || !column.band)
        return std::nullopt;
    const RvViewport& port = rvViewport(view);
    const bool rightPane = port.isSplit() && view.stateFlags.has(RvState::CurrentInRightPane);
    RECT cell = cellRect(view, row, column, rightPane);
    if (cell.bottom == cell.top && column.flags.has(RvObjectFlag::HeightAutosize))
        cell.bottom += kEmptyEditorHeight;
    if (rightPane) {
        // The cell is cut to its own pane, on the right from behind the splitter and on the left
        // up to it.
        cell.left = std::max<int>(cell.left, port.split + rvSplitterWidth());
        cell.right = std::min(cell.right, port.client.cx);
    } else if (port.isSplit()) {
        cell.right = std::min<int>(cell.right, port.split);
    }
    // The cell is scrolled out of its pane.
    if (cell.left >= cell.right)
        return std::nullopt;

    const int shownRow = rvShownRow(column, rvLineStart(view, row));
    for (const auto& object : view.foreground ? view.foreground->objects : RvObjectList{}) {
        if (object->kind == RvObjectKind::Crosstab || !rvIsVisible(view, *object, shownRow))
            continue;
        // An object sized to the display is taken to cover the cell wholly, without measuring it.
        if (object->flags.has(RvObjectFlag::SizeToDisplay))
            return std::nullopt;
        const RECT cover = rvInflateRectForBorder(view, *object, shownRow, rvDesignRect(view, *object, shownRow));
        // Each object cuts what the earlier ones left, so the cell only gets narrower. Its top and
        // bottom do not change.
        if (!trimBeside(cell, rvBandRectToClient(view, *view.foreground, rightPane, cover)))
            return std::nullopt;
    }
    return cell;
}
