/*
 * Divides the window or the sheet among headers, detail and footer, and works out which rows are
 * showing. The results go into the shared viewport and the table's visible range. A full refresh
 * runs in a fixed order: the bands fix the room for the detail, the layout is recalculated, the
 * visible rows are looked up in it, and the scroll bars come last. Nested, off-screen and
 * currently running layouts are shielded from the window-driven steps.
 */
#include "window/layout/placement.h"

#include <algorithm>

#include "data/order/aggregates.h"
#include "model/instance.h"
#include "window/grid/grid.h"
#include "window/layout/row_layout.h"
#include "window/layout/viewport.h"
#include "window/page/paging.h"
#include "window/page/preview.h"
#include "window/scroll/scroll_bars.h"

namespace {

constexpr int kLineStepsPerWidth = 8;
constexpr int kSmallestLineStep = 10;

void placeInWindow(const RvInstance& view, RvViewport& port) {
    const int footer = rvBandHeight(view, *view.footer);
    // In a window too low for both, the footer starts where the detail does, not above it.
    port.footerTop = std::max<int>(port.client.cy - footer, port.detailTop);

    int area = port.client.cy;
    // Headers or a footer that would use up the whole area are not subtracted, so a low window
    // still has a positive area for the detail.
    if (port.detailTop < area)
        area -= port.detailTop;
    if (footer < area)
        area -= footer;
    const int row = rvBandHeight(view, *view.detail);
    if (view.groups.empty() && !rvRowsVary(view) && row > 0 && row < area &&
        !view.modeFlags.has(RvMode::MetafileOutput))
        area -= area % row;
    port.detailHeight = port.pageHeight = area;
    port.page = port.strip = port.sheetY = 0;
}

void placeOnSheet(RvInstance& view, RvViewport& port) {
    const auto& [size, margins, body] = port.sheet;
    port.footerTop = std::max<int>(size.cy - margins.top - margins.bottom - rvBandHeight(view, *view.footer), 0);
    port.detailHeight = std::max(port.footerTop - port.detailTop, 0);

    // The order matters: the footer position and detail height are worked out before this object
    // exists, the page height while it does.
    const RvPrinterUnits printerUnits{view};
    port.pageHeight = std::max<int>(body.cy - rvHeadersHeight(view) - rvBandHeight(view, *view.footer), 0);
}

// A graph presentation is exactly as wide as the display, so that it never scrolls sideways.
void fitGraphToDisplay(RvInstance& view, const RvViewport& port) {
    const RvPrinterUnits printerUnits{view};
    // A width of 0, as with no window, leaves the report width alone.
    if (const int width = rvShowsPages(view) ? port.sheet.body.cx : port.client.cx; width > 0)
        view.reportWidth = rvObjPixelsToUnitsX(view, width);
}

using LineRange = std::pair<int, int>;

LineRange linesOfPage(RvInstance& view, RvLayout& layout, RvViewport& port) {
    const auto reachesPage = [&](const RvLinePlace& line) { return layout.lastPageOf(line) >= port.page; };
    // No line reaches the wanted page, for example after rows were removed. The last page is
    // taken, moved back to the first of its sheet: with 8 pages, two to a sheet, page 7 becomes 6.
    if (layout.firstLineWhere(reachesPage) == layout.lineCount()) {
        port.page = layout.pageCount() - 1;
        port.page -= port.page % rvPagesPerSheet(view);
    }
    port.scrollY = rvLayoutToDeviceY(view, layout.pageTop(port.page));
    return layout.linesOfPage(port.page);
}

// A line that shows only in part does not count, unless it is the first.
LineRange linesInArea(RvLayout& layout, const RvViewport& port) {
    const int first = layout.lineAt(port.scrollY);
    const int64_t bottom = int64_t{port.scrollY} + port.detailHeight;
    const int cut = layout.firstLineWhere([&](const RvLinePlace& line) { return line.bottom() > bottom; });
    return {first, std::max(cut - 1, first)};
}

LineRange visibleLines(RvInstance& view, RvLayout& layout) {
    RvViewport& port = rvViewport(view);
    if (view.isNested())
        return layout.linesOfPage(port.page);
    if (view.modeFlags.has(RvMode::MetafileOutput))
        return {0, layout.lineCount() - 1};
    return rvShowsPages(view) ? linesOfPage(view, layout, port) : linesInArea(layout, port);
}

}  // namespace

void rvPlaceBandsInViewport(RvInstance& view) {
    RvViewport& port = rvViewport(view);
    port.lineStepX = std::max<int>(port.client.cx / kLineStepsPerWidth, kSmallestLineStep);
    // Both placements read this value, so it is set before them.
    port.detailTop = rvHeadersHeight(view);
    if (rvShowsPages(view))
        placeOnSheet(view, port);
    else
        placeInWindow(view, port);
    if (view.processing == RvProcessing::Graph)
        fitGraphToDisplay(view, port);
    rvGridFollowPaper(view);
}

void rvPlaceBands(RvInstance& view, int width, int height) {
    RvViewport& port = rvViewport(view);
    if (port.offScreen || view.isNested() || rvLayoutIsRunning(view))
        return;
    port.frame = {std::clamp(width, 0, kRvCoordinateLimit), std::clamp(height, 0, kRvCoordinateLimit)};
    const SIZE bars = rvPaneBarRoom(view);
    port.client = {std::max(port.frame.cx - bars.cx, 0L), std::max(port.frame.cy - bars.cy, 0L)};
    // Leaving the paged view clears the sheet, so its metrics are computed afresh on the next
    // entry; while paged they are kept across resizes.
    if (!view.isPaged())
        port.sheet = {};
    else if (port.sheet.size.cy == 0)
        rvComputePageMetrics(view);
    rvPlaceBandsInViewport(view);
}

void rvPlaceBands(RvInstance& view) {
    RECT client{};
    if (view.window)
        GetClientRect(view.window, &client);
    rvPlaceBands(view, client.right, client.bottom);
}

void rvSetVisibleRows(RvInstance& view) {
    const std::shared_ptr<RvLayout> layout = rvLayoutOf(view);
    int first = -1;
    int last = -1;
    if (layout->lineCount() == 0) {
        // Both rows stay -1 for an empty layout, and also for a minimized window that is not drawn
        // off screen.
        rvViewport(view).page = 0;
    } else if (rvViewport(view).offScreen || !view.stateFlags.has(RvState::Minimized)) {
        const auto [firstLine, lastLine] = visibleLines(view, *layout);
        first = layout->firstRowOf(firstLine);
        last = layout->lastRowOf(lastLine);
    }
    RvTableDesc& table = view.table();
    // The page aggregates are told only when the range really changes, and after the new range is
    // stored.
    if (first == table.firstVisibleRow && last == table.lastVisibleRow)
        return;
    table.firstVisibleRow = first;
    table.lastVisibleRow = last;
    rvAggrPageChanged(view);
}

void rvUpdateVisibleRows(RvInstance& view) {
    // An empty table is handled in any state, so that no stale rows remain; otherwise nested,
    // off-screen and running layouts are left alone.
    if (view.table().rowCount() == 0 || !(view.isNested() || rvViewport(view).offScreen || rvLayoutIsRunning(view)))
        rvSetVisibleRows(view);
}

void rvRefreshLayout(RvInstance& view) {
    rvPlaceBands(view);
    rvRecalcLayout(view);
    rvUpdateVisibleRows(view);
    rvAdjustScrollBars(view);
}
