/*
 * Works out which row a page move leads to and how far the view scrolls to show a cell.
 * rvRevealCell gets the sideways distance from distanceToShow and the new vertical position from
 * verticalPosition, then scrolls by both in one call. When the detail area is smaller than a row,
 * scrollWithinRow follows and moves inside that row. The two page functions scroll nothing: they
 * derive a row from the current scroll position and the table's first and last visible rows, so
 * they have to be asked before the view moves.
 */
#include "window/input/reveal.h"

#include <algorithm>

#include "data/rows/tab_order.h"
#include "model/instance.h"
#include "window/layout/measure.h"
#include "window/layout/rows.h"
#include "window/layout/viewport.h"
#include "window/paint/context.h"
#include "window/scroll/scroll.h"

namespace {

// What stays free below a cell when the detail area is smaller than a row.
constexpr int kSmallAreaMargin = 5;

bool hasGroups(const RvInstance& view) {
    return !view.groups.empty();
}

bool isSmallArea(const RvInstance& view) {
    return view.stateFlags.has(RvState::SmallArea);
}

int firstVisibleLine(const RvInstance& view) {
    // A negative index, or an empty table in lastLine(), counts as row 0 here and in the two
    // functions below.
    return rvLineStart(view, std::max(view.table().firstVisibleRow, 0));
}

int lastVisibleLine(const RvInstance& view) {
    return rvLineStart(view, std::max(view.table().lastVisibleRow, 0));
}

int lastLine(const RvInstance& view) {
    return rvLineStart(view, std::max(view.table().rowCount() - 1, 0));
}

// The first line that lies wholly at or below the position.
int lineFrom(RvInstance& view, int y) {
    const int row = std::max(rvRowAtY(view, std::max(y, 0)), 0);
    // A row that starts above y is cut off, so the next line is taken, but none past the last.
    // With rows 20 high and y = 50, row 2 starts at 40 and the answer is row 3.
    return rvRowPlace(view, row).y < y ? std::min(row + view.rowsPerDetail, lastLine(view)) : row;
}

// Group bands are laid out page by page, so the view shows whole pages of them.
int positionWithRowAtTop(RvInstance& view, int row) {
    const RvRowPlace place = rvRowPlace(view, row);
    const int area = rvDetailAreaHeight(view);
    // The test of the area also guards the division below.
    if (!hasGroups(view) || area <= 0 || isSmallArea(view))
        return place.y;
    const int page = place.y / area * area;
    // With an area of 100, a row at 230 that is 20 high fits the page from 200, so 200 is the
    // position. If it were 90 high it would end at 320, past the page, and goes to the top itself.
    return place.y + place.height <= page + area ? page : place.y;
}

int verticalPosition(RvInstance& view, int row, RvMove move) {
    if (move == RvMove::FirstCell)
        return 0;
    // A page move brings its row to the top even when that row already shows, so this comes before
    // the visibility test.
    if (move == RvMove::PageUp || move == RvMove::PageDown)
        return row == 0 ? 0 : positionWithRowAtTop(view, row);
    if (row >= firstVisibleLine(view) && row <= lastVisibleLine(view))
        return rvViewport(view).scrollY;
    const bool byRow = move == RvMove::NextRow || move == RvMove::ToRow;
    // Stepping just past the last visible line scrolls as little as possible while keeping a whole
    // line at the top.
    if (byRow && row == lastVisibleLine(view) + view.rowsPerDetail && !hasGroups(view)) {
        const RvRowPlace place = rvRowPlace(view, row);
        // With rows 20 high and an area of 90, row 4 ends at 100, so the top must be at least 10,
        // and the next whole line starts at 20. The limit to the row itself matters when it is
        // taller than the area.
        return rvRowPlace(view, std::min(lineFrom(view, place.y + place.height - rvDetailAreaHeight(view)), row)).y;
    }
    return positionWithRowAtTop(view, row);
}

// The least distance that shows the span, or as much of it as fits from its start.
int distanceToShow(int start, int end, int position, int extent) {
    if (start < position)
        return start - position;
    // At position 0 with an extent of 100, the span 90 to 130 needs 30. The span 90 to 250 does
    // not fit, so its start is brought to the edge with 90. A span already in view gives 0.
    return std::max(std::min(end - extent, start) - position, 0);
}

RECT cellInBand(RvInstance& view, const RvColumn& column, int row) {
    // Sliding makes the place depend on the other objects in the band, so such a column is
    // measured for this row. Others keep their design place.
    if (!column.flags.hasAny(
            {RvObjectFlag::SlideLeft, RvObjectFlag::SlideUpAllAbove, RvObjectFlag::SlideUpDirectlyAbove}))
        return rvDesignRect(view, column, row + column.rowInDetail);
    RvPaintContext context{view};
    return RvBandMeasure{context, *column.band, row}.rectOf(column);
}

void scrollWithinRow(RvInstance& view, const RECT& cell) {
    RvScrollPosition position = rvScrollPosition(view);
    const int distance =
        distanceToShow(cell.top, cell.bottom + kSmallAreaMargin, position.inRow, rvDetailAreaHeight(view));
    // The range may be negative, and std::clamp needs its upper bound to be no less than the
    // lower.
    const int wanted = std::clamp(position.inRow + distance, 0, std::max(rvViewport(view).rangeY, 0));
    // Stores the new offset and compares it with the old one, so an unchanged position causes no
    // repaint.
    if (wanted == std::exchange(position.inRow, wanted))
        return;
    rvSetScrollPosition(view, position);
    rvAdjustScrollBars(view);
    rvInvalidate(view);
}

}  // namespace

int rvRowPageAbove(RvInstance& view) {
    const int previous = std::max(firstVisibleLine(view) - view.rowsPerDetail, 0);
    if (isSmallArea(view))
        return previous;
    const int y = std::max(rvViewport(view).scrollY - rvDetailAreaHeight(view), 0);
    // The upper limit makes a page move go up by at least one line, even where a tall row fills
    // the area. Rows of varying height go through lineFrom so that the top one is not cut.
    return std::clamp(rvRowsVary(view) && !hasGroups(view) ? lineFrom(view, y) : rvRowAtY(view, y), 0, previous);
}

int rvRowPageBelow(RvInstance& view) {
    const int next = std::min(lastVisibleLine(view) + view.rowsPerDetail, lastLine(view));
    // With varying heights, the line after the last whole one becomes the top, so no row is
    // skipped.
    if (isSmallArea(view) || (rvRowsVary(view) && !hasGroups(view)))
        return next;
    return std::max(rvRowAtY(view, rvViewport(view).scrollY + rvDetailAreaHeight(view)), next);
}

void rvRevealCell(RvInstance& view, RvShownCell cell, RvMove move) {
    const RvColumn* column = rvTabOrder(view).at(cell.tabIndex);
    const RECT rect = column ? cellInBand(view, *column, cell.row) : RECT{};
    const RvViewport& viewport = rvViewport(view);
    const bool rightPane = viewport.isSplit();
    const RvPane& pane = viewport.pane(rightPane);
    const bool scrollsAcross = column && !view.hasStyle(RVS_KEEP_COLUMNS);
    // A cell that shows in the left pane is edited there.
    const RvPane& left = viewport.pane(false);
    // The left pane is used only if the cell fits there without scrolling and the current cell is
    // not already in the right pane.
    const bool showsLeft = rightPane && !view.stateFlags.has(RvState::CurrentInRightPane) &&
                           distanceToShow(rect.left, rect.right, left.position, left.width) == 0;
    // Without a split rightPane is false, so this also clears a flag left from an earlier split.
    if (column && !showsLeft)
        view.stateFlags.set(RvState::CurrentInRightPane, rightPane);

    const int dx = scrollsAcross && !showsLeft ? distanceToShow(rect.left, rect.right, pane.position, pane.width) : 0;
    const int dy = verticalPosition(view, cell.row, move) - viewport.scrollY;
    if (dx != 0 || dy != 0)
        rvScrollBy(view, rightPane, dx, dy);
    // Comes after rvScrollBy because it starts from the scroll position as that call left it.
    if (column && isSmallArea(view))
        scrollWithinRow(view, rect);
}
