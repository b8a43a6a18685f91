/*
 * Turns scroll messages and requests into new positions, within the ranges worked out by the
 * scroll bar code. Before a move, canScroll settles an adjustment that is still pending, so that
 * those ranges are up to date. The message code then becomes a distance across or a target down,
 * moveTo clamps it, and finishMove updates the rows and thumbs, repaints and fires the events.
 * Paged views go down by the paging functions instead, and in small-area mode rvVScroll moves
 * within the first row.
 */
#include "window/scroll/scroll.h"

#include <fmt/format.h>

#include <algorithm>

#include "base/strings.h"
#include "common/numbers.h"
#include "data/sql/retrieve.h"
#include "expr/dependencies.h"
#include "model/instance.h"
#include "services/events.h"
#include "window/grid/grid.h"
#include "window/layout/row_layout.h"
#include "window/layout/rows.h"
#include "window/layout/viewport.h"
#include "window/page/paging.h"
#include "window/scroll/scroll_bars.h"

namespace {

constexpr SIZE kPageTipSize{80, 25};
// Measured from the right edge of the client area: a tip 80 wide that starts 100 before the edge
// leaves 20 free.
constexpr int kPageTipInset = 100;
// The pane numbers that RVN_HSCROLL reports.
constexpr int kLeftPaneNumber = 1;
constexpr int kRightPaneNumber = 2;

struct PageTip {
    HWND window = nullptr;  // goes with its parent
};

// Settling comes after the refusals, because it may lay rows out. Callers should read the ranges
// only after this has returned true.
bool canScroll(RvInstance& view) {
    if (!view.window || rvViewport(view).offScreen || rvLayoutIsRunning(view))
        return false;
    rvSettleScrollBars(view);
    return true;
}

// Whatever depends on the first visible row, stays in a layer or is suppressed as a repeat would come out wrong if the
// pixels were moved, so the picture is painted anew; that costs only what is shown.
void repaint(RvInstance& view, const RECT* area) {
    if (view.stateFlags.has(RvState::RedrawOff))
        return;
    rvInvalidate(view, area);
    // UpdateWindow paints before it returns, so the view is checked before anything else touches
    // it.
    UpdateWindow(view.window);
    view.checkAlive();
}

// `down` tells whether the rows, or the position within a row, moved.
void finishMove(RvInstance& view, bool rightPane, bool across, bool down) {
    if (down) {
        rvUpdateVisibleRows(view);
        // In small-area mode the range within the row belongs to the row at the top, which may now
        // be another one.
        if (view.stateFlags.has(RvState::SmallArea))
            rvAdjustScrollBars(view);
        rvRedrawDependents(view, RvDependency::Page);
    }
    rvUpdateThumbs(view);
    const RECT pane = rvDisplayRect(view, rightPane);
    // A move across concerns one pane only. A move down, or any move of a paged view, repaints the
    // whole window.
    repaint(view, down || view.isPaged() ? nullptr : &pane);
    if (across) {
        const int position = rvObjPixelsToUnitsX(view, rvViewport(view).pane(rightPane).position);
        // The events come last, when positions, thumbs and picture already agree, so a handler
        // sees the finished move. The position is reported in the view's units, not in pixels.
        rvFireEvent(view, RVN_HSCROLL, {position, rightPane ? kRightPaneNumber : kLeftPaneNumber});
    }
    if (down)
        rvFireEvent(view, RVN_VSCROLL, {rvCurrentRowY(view)});
}

// Returns whether the position changed. With a range of 500, a target of 530 takes 480 to 500 and
// gives true; the same call again gives false. The 64-bit target lets callers add a step without
// overflow, and a negative range counts as 0.
bool moveTo(int& position, int64_t target, int range) {
    const int reached = static_cast<int>(std::clamp<int64_t>(target, 0, std::max(range, 0)));
    return std::exchange(position, reached) != reached;
}

// Reaching the end of the rows fetches more of a retrieve-as-needed.
void fetchIfAtEnd(RvInstance& view, int64_t target, bool allRows) {
    // The target is tested before it is clamped: at 450 of 500, a page of 100 asks for 550 and so
    // fetches.
    if (target >= rvViewport(view).rangeY && rvRowsArePending(view)) {
        rvRetrieveMore(view, allRows);
        // Rows that have arrived may have left an adjustment pending. It has to be done before the
        // caller clamps to rangeY, or the move would stop at the old end.
        rvSettleScrollBars(view);
    }
}

int lastRowTop(RvInstance& view) {
    return rvRowPlace(view, view.table().rowCount() - 1).top;
}

// Rows of different heights scroll from top to top, but never by more than the area shows.
int64_t stepByRows(RvLayout& layout, const RvViewport& port, int code) {
    const int64_t position = port.scrollY;
    const int64_t area = port.detailHeight;
    const auto firstTopFrom = [&](int64_t y) {
        const int index = layout.firstLineWhere([&](const RvLinePlace& line) { return line.top() >= y; });
        // When no row starts at or after y, the end of the layout stands in for the next top.
        return index < layout.lineCount() ? layout.line(index).top() : layout.end();
    };
    const auto topAt = [&](int64_t y) { return layout.line(layout.lineAt(y)).top(); };
    switch (code) {
    case SB_LINEUP: return std::max(topAt(position - 1), position - area);
    case SB_LINEDOWN: return std::min(firstTopFrom(position + 1), position + area);
    // A page up lands on the first top within the area above. If there is none before the current
    // position, as inside a tall row, it moves by the plain area.
    case SB_PAGEUP: return firstTopFrom(position - area) < position ? firstTopFrom(position - area) : position - area;
    // A page down makes the row at the bottom edge the first one: with an area of 80 and tops at
    // 0, 30 and 100, it goes from 0 to 30. When that row is already the one at the top, it moves
    // by the area instead, so it always gets on.
    default: return topAt(position + area) > position ? topAt(position + area) : position + area;
    }
}

int64_t thumbTarget(RvInstance& view, int thumb) {
    const RvViewport& port = rvViewport(view);
    const int target = saturate<int>(rvVerticalScale(view).positionOf(thumb));
    // The end is left unaligned, since snapping back to the top of a row could keep the last
    // stretch out of reach.
    if (target >= port.rangeY)
        return target;
    // Rounded down to a whole step: with a step of 20, 47 becomes 40.
    if (view.stateFlags.has(RvState::SmallArea))
        return target - target % port.lineStepY;
    return rvRowPlace(view, rvRowAtY(view, target)).top;
}

int64_t verticalTarget(RvInstance& view, int position, int code, int thumb) {
    const RvViewport& port = rvViewport(view);
    // Groups scroll by area and rows of equal height by a fixed step, so only ungrouped rows of
    // varying height need the layout's tops. Without rows there is no line to look up.
    const bool byRows = rvRowsVary(view) && view.groups.empty() && view.table().rowCount() > 0;
    const int step =
        code == SB_LINEUP || code == SB_LINEDOWN ? port.lineStepY : std::max(port.detailHeight, port.lineStepY);
    switch (code) {
    case SB_LINEUP:
    case SB_PAGEUP: return byRows ? stepByRows(*rvLayoutOf(view), port, code) : int64_t{position} - step;
    case SB_LINEDOWN:
    case SB_PAGEDOWN: return byRows ? stepByRows(*rvLayoutOf(view), port, code) : int64_t{position} + step;
    // Without live scrolling the target is the present position, so nothing moves until the thumb
    // is let go.
    case SB_THUMBTRACK: return view.hasStyle(RVS_LIVE_SCROLL) ? thumbTarget(view, thumb) : position;
    case SB_THUMBPOSITION: return thumbTarget(view, thumb);
    case SB_TOP: return 0;
    // Far past any range on purpose: it passes the test of fetchIfAtEnd, and moveTo then cuts it
    // down to the real end.
    case SB_BOTTOM: return INT_MAX;
    default: return position;
    }
}

void showPageTip(RvInstance& view) {
    HWND& tip = view.state<PageTip>().window;
    const SIZE client = rvViewport(view).client;
    if (!tip) {
        // Made once per drag and then only given new text.
        tip =
            CreateWindowExA(0, "edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_READONLY, client.cx - kPageTipInset,
                            client.cy / 2, kPageTipSize.cx, kPageTipSize.cy, view.window, nullptr, rvModule(), nullptr);
    }
    // The sheet is counted from 0, so the first one reads "Page: 1".
    SetWindowTextA(tip, fmt::format("Page: {}", rvCurrentSheet(view) + 1).c_str());
}

void scrollPages(RvInstance& view, int code, int thumb) {
    // Any code other than tracking ends the drag, and the tip goes with it. The handle is cleared
    // before the window is destroyed.
    if (HWND& tip = view.state<PageTip>().window; tip && code != SB_THUMBTRACK)
        DestroyWindow(std::exchange(tip, nullptr));
    switch (code) {
    case SB_LINEUP: return rvPagedMove(view, RvPageMove::LineUp);
    case SB_LINEDOWN: return rvPagedMove(view, RvPageMove::LineDown);
    case SB_PAGEUP: return rvPagedMove(view, RvPageMove::ScreenUp);
    case SB_PAGEDOWN: return rvPagedMove(view, RvPageMove::ScreenDown);
    case SB_TOP: return rvPagedMove(view, RvPageMove::First);
    case SB_BOTTOM: return rvPagedMove(view, RvPageMove::Last);
    case SB_THUMBPOSITION: return rvPagedScrollTo(view, rvVerticalScale(view).positionOf(thumb));
    // A paged view follows the thumb whether or not it has RVS_LIVE_SCROLL. The tip comes after
    // the move, so it names the page that was reached.
    case SB_THUMBTRACK: rvPagedScrollTo(view, rvVerticalScale(view).positionOf(thumb)); return showPageTip(view);
    default: return rvUpdateThumbs(view);
    }
}

int horizontalDistance(const RvInstance& view, bool rightPane, int code, int thumb) {
    const RvViewport& port = rvViewport(view);
    const RvPane& pane = port.pane(rightPane);
    // The thumb gives a place, while the caller wants a distance, so the pane's present position
    // is taken off.
    const int toThumb = saturate<int>(rvHorizontalScale(view, rightPane).positionOf(thumb) - pane.position);
    switch (code) {
    case SB_LINELEFT: return -port.lineStepX;
    case SB_LINERIGHT: return port.lineStepX;
    case SB_PAGELEFT: return -pane.width;
    case SB_PAGERIGHT: return pane.width;
    case SB_THUMBPOSITION: return toThumb;
    case SB_THUMBTRACK: return view.hasStyle(RVS_LIVE_SCROLL) ? toThumb : 0;
    case SB_LEFT: return -pane.position;
    case SB_RIGHT: return pane.range - pane.position;
    default: return 0;
    }
}

}  // namespace

bool rvScrollBy(RvInstance& view, bool rightPane, int dx, int dy) {
    if (!canScroll(view))
        return false;
    RvViewport& port = rvViewport(view);
    RvPane& pane = port.pane(rightPane);
    const bool across = moveTo(pane.position, int64_t{pane.position} + dx, pane.range);
    bool down = false;
    // A paged view ignores dy here; rvScrollToY sends it through rvPagedShowRow instead.
    if (dy != 0 && !view.isPaged()) {
        const bool small = view.stateFlags.has(RvState::SmallArea);
        // In small-area mode rangeY only measures the way within one row, so the last row's top is
        // the limit for scrollY.
        down = moveTo(port.scrollY, int64_t{port.scrollY} + dy, small ? lastRowTop(view) : port.rangeY);
        // A newly reached row is shown from its own top.
        if (down)
            port.inRowY = 0;
    }
    if (across || down)
        finishMove(view, rightPane, across, down);
    return across || down;
}

// A negative y counts as 0. With scrollY at 120, a y of 300 becomes a move by 180.
void rvScrollToY(RvInstance& view, int y) {
    if (view.isPaged() && canScroll(view))
        rvPagedShowRow(view, rvRowAtY(view, y));
    else if (y != rvViewport(view).scrollY)
        rvScrollBy(view, false, 0, std::max(y, 0) - rvViewport(view).scrollY);
}

void rvHScroll(RvInstance& view, HWND bar, int code, int thumb) {
    if (!canScroll(view))
        return;
    // The window's own bar arrives as null and counts as the left pane.
    const bool rightPane = bar && bar == rvPaneChild(view, RvPaneChild::RightBar);
    int distance = horizontalDistance(view, rightPane, code, thumb);
    if (distance != 0 && view.isGridLike() && !view.isPaged())
        distance = rvGridHScrollTarget(view, code, rightPane, distance);
    rvScrollBy(view, rightPane, distance, 0);
}

void rvVScroll(RvInstance& view, HWND, int code, int thumb) {
    // Scrolling to the top is asked for after every change of the rows, and must not force them all to be laid out.
    const bool atTop = rvScrollPosition(view).y == 0 && rvScrollPosition(view).inRow == 0 && !view.isPaged();
    // The test for the top stands before canScroll, which would settle the bars and with them
    // start the layout that is to be avoided.
    if ((code == SB_TOP && atTop) || !canScroll(view))
        return;
    // Set while the thumb is dragged and cleared by any other code. rvUpdateThumbs leaves the
    // vertical thumb alone meanwhile, so this has to precede the paged branch too.
    view.modeFlags.set(RvMode::ThumbTracking, code == SB_THUMBTRACK);
    if (view.isPaged())
        return scrollPages(view, code, thumb);

    RvViewport& port = rvViewport(view);
    // A reference, so moveTo writes straight into the viewport: the offset within the row in
    // small-area mode, else the offset of the rows.
    int& position = view.stateFlags.has(RvState::SmallArea) ? port.inRowY : port.scrollY;
    const int64_t target = verticalTarget(view, position, code, thumb);
    // A line or page down may fetch even when its target lies no further than the present
    // position.
    if (target > position || code == SB_LINEDOWN || code == SB_PAGEDOWN)
        fetchIfAtEnd(view, target, code == SB_BOTTOM);
    // rangeY is read again after the fetch. If nothing moved, the thumb still has to be put back
    // from where the user left it.
    if (moveTo(position, target, port.rangeY))
        finishMove(view, false, false, true);
    else
        rvUpdateThumbs(view);
}
