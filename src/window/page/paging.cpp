/*
 * Moves the paged viewport over a report whose sheets and strips are treated as one long row of
 * indexes. The scrolling functions work out an index and an offset within the sheet and hand both
 * to turnTo, which fetches rows, has rvShowSheet set the new place, and then updates the scroll
 * bars and repaints. They share the page, strip and sheetY of the viewport, and sheet totals grow
 * while rows are still being fetched, so totals are read after fetching. RvNewspaperColumn borrows
 * the same viewport for a while and puts it back.
 */
#include "window/page/paging.h"

#include <algorithm>

#include "common/numbers.h"
#include "data/order/aggregates.h"
#include "data/sql/retrieve.h"
#include "expr/dependencies.h"
#include "model/instance.h"
#include "window/layout/placement.h"
#include "window/layout/row_layout.h"
#include "window/layout/viewport.h"
#include "window/scroll/scroll_bars.h"

namespace {

// The sheets are numbered along the scroll bar: first the strips of one, then the next.
int64_t sheetIndex(RvInstance& view) {
    // Sheet 2 of a report three strips wide, at strip 1, has index 2 * 3 + 1 = 7. The product is
    // taken in 64 bits so that a long report cannot overflow it.
    return int64_t{rvCurrentSheet(view)} * rvPageCountAcross(view) + rvViewport(view).strip;
}

int64_t sheetTotal(RvInstance& view) {
    return int64_t{rvSheetCount(view)} * rvPageCountAcross(view);
}

// How far a sheet can be scrolled within the window.
int sheetTravel(const RvViewport& port) {
    return std::max<int>(port.sheet.size.cy - port.client.cy, 0);
}

// Also ends when a fetch fails or adds no row, since the condition might otherwise never come
// true.
template <class Enough>
void fetchUntil(RvInstance& view, Enough enough) {
    while (rvRowsArePending(view) && !enough()) {
        const int before = view.table().rowCount();
        if (!rvRetrieveMore(view, false) || view.table().rowCount() == before)
            break;
    }
}

// An index outside the report leaves the viewport as it is. A sheetY outside the sheet is brought
// to its nearest end.
void turnTo(RvInstance& view, int64_t index, int sheetY) {
    RvViewport& port = rvViewport(view);
    const auto before = std::tuple{port.page, port.strip, port.sheetY};
    if (index != sheetIndex(view)) {
        const int across = rvPageCountAcross(view);
        // A sheet is complete only when a row lies beyond it.
        fetchUntil(view, [&] { return index / across + 1 < rvSheetCount(view); });
        // Checked after the fetch, because the rows just read may have added the sheet that was
        // asked for.
        if (index < 0 || index >= sheetTotal(view))
            return;
        rvShowSheet(view, saturate<int>(index / across), static_cast<int>(index % across));
        rvRedrawDependents(view, RvDependency::Page);
    }
    port.sheetY = std::clamp(sheetY, 0, sheetTravel(port));
    rvSettleScrollBars(view);
    rvUpdateThumbs(view);
    // The state from before the move tells whether there is anything to repaint. UpdateWindow
    // paints before it returns, and what runs then may end the view, hence the check after it.
    if (before != std::tuple{port.page, port.strip, port.sheetY} && !view.stateFlags.has(RvState::RedrawOff)) {
        rvInvalidate(view);
        UpdateWindow(view.window);
        view.checkAlive();
    }
}

// Past either end of the sheet lies the near end of the next one.
void scrollSheet(RvInstance& view, int distance) {
    // A step stops at the edge of the sheet before the next one turns it. With a travel of 500,
    // going down 40 from 490 ends at 500, and the next step shows the following sheet from its
    // top. A sheet that fits the window has no travel, so every step turns it.
    const RvViewport& port = rvViewport(view);
    if (distance < 0 && port.sheetY == 0)
        turnTo(view, sheetIndex(view) - 1, sheetTravel(port));
    else if (distance > 0 && port.sheetY >= sheetTravel(port))
        turnTo(view, sheetIndex(view) + 1, 0);
    else
        turnTo(view, sheetIndex(view), port.sheetY + distance);
}

}  // namespace

int rvPagesPerSheet(const RvInstance& view) {
    // Newspaper columns apply to the paged view only, and not to a nested report that itself holds
    // nested reports.
    const bool snakes = rvShowsPages(view) && !(view.isNested() && view.modeFlags.has(RvMode::HasNestedReports));
    return snakes ? std::clamp(view.print.columns, 1, SHRT_MAX) : 1;
}

int rvSheetCount(RvInstance& view) {
    // Rounds up: seven pages at three to a sheet need (7 - 1) / 3 + 1 = 3 sheets.
    return (rvLayoutOf(view)->pageCount() - 1) / rvPagesPerSheet(view) + 1;
}

int rvCurrentSheet(const RvInstance& view) {
    return rvViewport(view).page / rvPagesPerSheet(view);
}

void rvShowSheet(RvInstance& view, int sheet, int strip) {
    RvViewport& port = rvViewport(view);
    port.page = saturate<int>(int64_t{std::max(sheet, 0)} * rvPagesPerSheet(view));
    port.strip = std::clamp(strip, 0, rvPageCountAcross(view) - 1);
    // Clearing inRowY as well makes a row that was being continued start from its top again.
    port.sheetY = port.inRowY = 0;
    rvSetVisibleRows(view);
}

// The old place is saved before anything moves. With eight pages and the viewport on page 6,
// column 1 exists and column 2 does not; column 0 always does. A column that does not exist leaves
// the viewport alone.
RvNewspaperColumn::RvNewspaperColumn(RvInstance& view, int column)
    : view_{view},
      page_{rvViewport(view).page},
      scrollY_{rvViewport(view).scrollY},
      firstRow_{view.table().firstVisibleRow},
      lastRow_{view.table().lastVisibleRow},
      exists_{column == 0 || page_ + column < rvLayoutOf(view)->pageCount()} {
    if (column > 0 && exists_) {
        rvViewport(view).page += column;
        rvSetVisibleRows(view);
    }
}

RvNewspaperColumn::~RvNewspaperColumn() {
    RvViewport& port = rvViewport(view_);
    // An unchanged page means that the constructor moved nothing, so there is nothing to restore.
    // Otherwise the saved rows are put back directly, and the page aggregates must be told because
    // they were last set for the other page.
    if (std::exchange(port.page, page_) == page_)
        return;
    port.scrollY = scrollY_;
    view_.table().firstVisibleRow = firstRow_;
    view_.table().lastVisibleRow = lastRow_;
    rvAggrPageChanged(view_);
}

void rvPagedMove(RvInstance& view, RvPageMove move) {
    const RvViewport& port = rvViewport(view);
    if (port.offScreen)
        return;
    const int screen = std::max<int>(port.client.cy, 1);
    const int line = std::max(port.lineStepY, 1);
    switch (move) {
    case RvPageMove::LineUp: return scrollSheet(view, -line);
    case RvPageMove::LineDown: return scrollSheet(view, line);
    case RvPageMove::ScreenUp: return scrollSheet(view, -screen);
    case RvPageMove::ScreenDown: return scrollSheet(view, screen);
    case RvPageMove::First: return turnTo(view, 0, 0);
    case RvPageMove::Last:
        if (rvRowsArePending(view))
            rvRetrieveMore(view, true);
        // The total is read only now, after the pending rows were asked for; before that it would
        // lead to the last sheet of the rows fetched so far.
        return turnTo(view, sheetTotal(view) - 1, sheetTravel(port));
    }
}

void rvPagedShowRow(RvInstance& view, int row) {
    if (rvViewport(view).offScreen)
        return;
    fetchUntil(view, [&] { return row < view.table().rowCount(); });
    // The page of rvRowPlace counts from 1, sheets from 0. If the row's sheet is already shown,
    // neither the strip nor the scroll offset changes.
    const int sheet = (rvRowPlace(view, row).page - 1) / rvPagesPerSheet(view);
    if (sheet != rvCurrentSheet(view))
        turnTo(view, int64_t{sheet} * rvPageCountAcross(view), 0);
}

void rvPagedScrollTo(RvInstance& view, int64_t position) {
    const int height = std::max<int>(rvViewport(view).sheet.size.cy, 1);
    position = std::clamp<int64_t>(position, 0, rvPagedRange(view));
    // With sheets 1000 high and a window of 600, position 1700 is index 1 at offset 700, which
    // turnTo then limits to the travel of 400. Three such sheets have a range of 2 * 1000 + 400 =
    // 2400.
    turnTo(view, position / height, static_cast<int>(position % height));
}

int64_t rvPagedPosition(RvInstance& view) {
    const RvViewport& port = rvViewport(view);
    return sheetIndex(view) * port.sheet.size.cy + port.sheetY;
}

int64_t rvPagedRange(RvInstance& view) {
    const RvViewport& port = rvViewport(view);
    return (sheetTotal(view) - 1) * port.sheet.size.cy + sheetTravel(port);
}
