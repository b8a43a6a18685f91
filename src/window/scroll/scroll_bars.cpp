/*
 * Works out how far a view can scroll, which bars it needs and where their thumbs stand, and
 * passes that on to the system. rvAdjustScrollBars does the whole adjustment at once or, when
 * redrawing is off or the layout is far from done, marks it pending for rvSettleScrollBars. An
 * adjustment places the bands, then computes the ranges down and across, and repeats while bars
 * come or go, as each one changes the room. RvBarScale maps pixel ranges to the fixed length that
 * each bar is given. BarState keeps what the system was last told, so unchanged settings are not
 * sent again.
 */
#include "window/scroll/scroll_bars.h"

#include <algorithm>
#include <optional>

#include "common/numbers.h"
#include "model/instance.h"
#include "window/layout/placement.h"
#include "window/layout/row_layout.h"
#include "window/layout/rows.h"
#include "window/layout/viewport.h"
#include "window/page/paging.h"
#include "window/scroll/pane_children.h"
#include "window/scroll/scroll.h"

namespace {

// Showing one bar may call for the other, and that one takes room again.
constexpr int kMostPasses = 3;
// A line step is a fifth of the visible height, at least 1: an area of 200 moves by 40.
constexpr int kStepsPerSmallArea = 5;
constexpr int kStepWithoutRowHeight = 10;

struct BarSetting {
    // The -1 marks a bar of which nothing has been told yet. It equals no real setting, so the
    // first one always goes out.
    int page = -1, thumb = -1;
    bool operator==(const BarSetting&) const = default;
};

struct BarState {
    bool pending = false;
    // False until the window's own bars have been shown or hidden once; till then the mode flags
    // may not match them.
    bool ownBarsKnown = false;
    // Index 0 is the left pane or the window's own bar, 1 the right pane.
    BarSetting horizontal[2], vertical;  // as last told to the system
};

// The left bar stands for the whole set, since it exists whenever the split styles are present.
bool usesPaneBars(const RvInstance& view) {
    return rvPaneChild(view, RvPaneChild::LeftBar) != nullptr;
}

// Every bar gets the same range, whatever the pixel range, so only page and thumb ever differ.
SCROLLINFO infoOf(BarSetting setting) {
    return {sizeof(SCROLLINFO),
            SIF_RANGE | SIF_PAGE | SIF_POS,
            0,
            RvBarScale::kLength,
            static_cast<UINT>(setting.page),
            setting.thumb,
            0};
}

// Where the system draws the bar's thumb, and which of its parts are pressed or greyed: all that its pixels depend on.
std::optional<SCROLLBARINFO> lookOf(HWND window, LONG object) {
    SCROLLBARINFO look{sizeof look};
    // A bar that is hidden or off the screen has no look to compare, so setBar then takes the
    // ordinary way and lets the system draw.
    if (!GetScrollBarInfo(window, object, &look) || look.rgstate[0] & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN))
        return std::nullopt;
    return look;
}

bool looksAlike(const SCROLLBARINFO& one, const SCROLLBARINFO& other) {
    return EqualRect(&one.rcScrollBar, &other.rcScrollBar) && one.dxyLineButton == other.dxyLineButton &&
           one.xyThumbTop == other.xyThumbTop && one.xyThumbBottom == other.xyThumbBottom &&
           std::ranges::equal(one.rgstate, other.rgstate);
}

// A change that leaves every pixel of a shown bar where it was is not drawn: drawing a bar can cost as much as
// hundreds of edits, and with many rows most changes of the page move nothing on the screen. A page that still fits
// the range cannot hide the bar.
void setBar(const RvInstance& view, RvPaneChild child, int ownBar, BarSetting wanted, BarSetting& current) {
    // Remembered before anything is sent, so the drawing-off path and the early return below leave
    // the right setting behind too.
    const BarSetting told = std::exchange(current, wanted);
    if (told == wanted)
        return;
    // The same call serves both kinds of bar: a child window is addressed with SB_CTL, the view's
    // own bar by its direction.
    const HWND pane = rvPaneChild(view, child);
    const HWND window = pane ? pane : view.window;
    const int bar = pane ? SB_CTL : ownBar;
    const SCROLLINFO info = infoOf(wanted);
    if (view.stateFlags.has(RvState::RedrawOff)) {
        SetScrollInfo(window, bar, &info, FALSE);
        return;
    }
    const LONG object = pane ? OBJID_CLIENT : ownBar == SB_VERT ? OBJID_VSCROLL : OBJID_HSCROLL;
    // A bar told nothing so far has nothing on the screen to keep. A range of 0 gives a page of
    // kLength + 1 and so also goes straight to the drawing call.
    const bool mayStayAsItLooks = told.page >= 0 && wanted.page <= RvBarScale::kLength;
    if (const std::optional<SCROLLBARINFO> before = mayStayAsItLooks ? lookOf(window, object) : std::nullopt) {
        // Set without drawing first, just to learn where the thumb would be.
        SetScrollInfo(window, bar, &info, FALSE);
        const std::optional<SCROLLBARINFO> after = lookOf(window, object);
        if (after && looksAlike(*before, *after))
            return;
        // Back to what it showed, so that the system draws the change as it always does.
        const SCROLLINFO shown = infoOf(told);
        SetScrollInfo(window, bar, &shown, FALSE);
    }
    SetScrollInfo(window, bar, &info, TRUE);
}

void showOwnBar(RvInstance& view, int bar, bool shown) {
    // A hidden bar gets an empty range as well, so that its old range cannot bring it back.
    const SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE, 0, shown ? RvBarScale::kLength : 0, 0, 0, 0};
    SetScrollInfo(view.window, bar, &info, FALSE);
    // This changes the client area, so the window receives messages before the call returns; hence
    // the check that follows.
    ShowScrollBar(view.window, bar, shown);
    view.checkAlive();
}

void adjustAcross(RvInstance& view) {
    RvViewport& port = rvViewport(view);
    // Grid-like views are one pixel wider than the report. The sum is made in 64 bits and
    // saturated only when it becomes a range.
    const int64_t width =
        view.isPaged() ? port.sheet.size.cx : int64_t{rvUnitsToPixelsX(view, view.reportWidth)} + view.isGridLike();
    const int splitter = rvSplitterWidth();
    port.pane(false).width = port.isSplit() ? port.split : port.client.cx;
    // With a client 300 wide, a split at 100 and a splitter of 5, the right pane is 195 wide. Near
    // the right edge the result could fall below 0, so it is cut off there.
    port.pane(true).width = port.isSplit() ? std::max<int>(port.client.cx - port.split - splitter, 0) : 0;
    for (const bool right : {false, true}) {
        RvPane& pane = port.pane(right);
        const bool exists = right ? port.isSplit() : port.client.cx > 0 || view.hasStyle(RVS_DROP_DOWN);
        // A report 800 wide in a pane of 300 can move by 500. A pane that does not exist gets 0,
        // which also takes its position back to 0.
        pane.range = exists ? saturate<int>(std::max<int64_t>(width - pane.width, 0)) : 0;
        // A right-to-left view is put at the end of its range by every adjustment; others keep
        // their position as far as the range allows.
        pane.position = view.hasStyle(RVS_RIGHT_TO_LEFT) ? pane.range : std::min(pane.position, pane.range);
    }
}

// At the end, the last rows fill the area; with groups, it shows the last page.
int rowRange(RvLayout& layout, int area, bool hasGroups) {
    const int64_t end = layout.end();
    if (end <= area || area <= 0)
        return 0;
    // Whole pages only: with an area of 300, an end of 1000 gives 900 and an end of 900 gives 600.
    // The 1 taken off keeps an exact multiple from adding an empty page.
    if (hasGroups)
        return saturate<int>((end - 1) / area * area);
    // The first row from which all the rest fits. With tops at 0, 30, 100 and 120, an end of 150
    // and an area of 80, that is 100. If even the last row is too tall, the range ends one area
    // before the end.
    const int first = layout.firstLineWhere([&](const RvLinePlace& line) { return end - line.top() <= area; });
    return saturate<int>(first < layout.lineCount() ? layout.line(first).top() : end - area);
}

void adjustDown(RvInstance& view) {
    RvViewport& port = rvViewport(view);
    const int area = port.detailHeight;
    const int row = rvBandHeight(view, *view.detail);
    // Small-area mode is for rows of one height that do not fit the area. From here on rangeY and
    // inRowY measure the way within the first row, and the scrolling code chooses its position by
    // this flag.
    const bool small = !view.isPaged() && !rvRowsVary(view) && area > 0 && area < row;
    view.stateFlags.set(RvState::SmallArea, small);
    if (view.isPaged()) {
        const int sheet = port.sheet.size.cy;
        // A sheet taller than the client moves by a fifth of the client; one that fits moves as a
        // whole.
        port.lineStepY = sheet > port.client.cy ? std::max<int>(port.client.cy / kStepsPerSmallArea, 1) : sheet;
        port.rangeY = saturate<int>(rvPagedRange(view));
        port.sheetY = std::clamp<int>(port.sheetY, 0, std::max<int>(sheet - port.client.cy, 0));
        // Fewer pages across must not leave the view on a strip that is gone.
        port.strip = std::min(port.strip, rvPageCountAcross(view) - 1);
        port.inRowY = 0;
        return;
    }

    const std::shared_ptr<RvLayout> layout = rvLayoutOf(view);
    if (small && layout->lineCount() > 0) {
        const RvLinePlace line = layout->line(layout->lineAt(port.scrollY));
        port.lineStepY = std::max(area / kStepsPerSmallArea, 1);
        port.scrollY = saturate<int>(line.top());
        // A row 500 high in an area of 200 leaves 300 to move. scrollY is set to the row's top
        // first, so that inRowY counts from there.
        port.rangeY = saturate<int>(line.end() - line.top() - area);
        port.inRowY = std::min(port.inRowY, port.rangeY);
    } else {
        // With groups a line step is a whole area, like a page.
        port.lineStepY = !view.groups.empty() ? area : row > 0 ? row : kStepWithoutRowHeight;
        port.rangeY = rowRange(*layout, area, !view.groups.empty());
        // When rows have gone, the position is pulled back to the new end.
        port.scrollY = std::min(port.scrollY, port.rangeY);
        port.inRowY = 0;
    }
}

// True when a bar came or went.
bool showNeededBars(RvInstance& view) {
    const RvViewport& port = rvViewport(view);
    BarState& state = view.state<BarState>();
    const bool panes = usesPaneBars(view);
    // A rich-text window's control scrolls its letters and its pages with bars of its own.
    const bool ownBars = !view.isRichText();
    // A split keeps the bar even when everything fits, as the splitter stands in its strip.
    const bool across = ownBars && view.hasStyle(WS_HSCROLL) && (port.pane(false).range > 0 || port.isSplit());
    const bool down = ownBars && view.hasStyle(WS_VSCROLL) && port.rangeY > 0;
    // The first call goes on even if the flags already agree, because the window's own bars have
    // not been set yet.
    const bool first = !std::exchange(state.ownBarsKnown, true);
    const bool acrossChanged = across != view.modeFlags.has(RvMode::HScrollShown);
    const bool downChanged = down != view.modeFlags.has(RvMode::VScrollShown);
    if (!first && !acrossChanged && !downChanged)
        return false;

    view.modeFlags.set(RvMode::HScrollShown, across);
    view.modeFlags.set(RvMode::VScrollShown, down);
    // showOwnBar overwrites range and page, so the remembered settings no longer hold and are
    // dropped.
    state.horizontal[0] = state.horizontal[1] = state.vertical = {};
    // With pane bars in use the window's own are always hidden, or both would show.
    showOwnBar(view, SB_HORZ, across && !panes);
    showOwnBar(view, SB_VERT, down && !panes);
    rvInvalidate(view);
    return true;
}

void adjust(RvInstance& view) {
    // While this flag is up canAdjust refuses, so the messages that showing a bar sets off cannot
    // start another adjustment inside this one.
    const ScopedFlag adjusting{view.auxFlags, RvAux::AdjustingScrollBars};
    view.state<BarState>().pending = false;
    const RvScrollPosition before = rvScrollPosition(view);
    for (int pass = 1;; ++pass) {
        rvPlaceBands(view);
        // Down first: laying nested reports out may widen the report.
        adjustDown(view);
        adjustAcross(view);
        // The third pass only computes: the pass count is tested first, so the bars stay as the
        // second pass left them and the ranges match them. This ends the case where two bars keep
        // calling each other in and out.
        if (pass == kMostPasses || !showNeededBars(view))
            break;
    }
    // The child windows, the visible rows and the thumbs all depend on the final ranges, so they
    // wait for the loop to end.
    rvPlacePaneChildren(view);
    rvUpdateVisibleRows(view);
    rvUpdateThumbs(view);
    if (rvScrollPosition(view) != before)
        rvInvalidate(view);
}

// While this is false a pending adjustment stays pending, but a new request to rvAdjustScrollBars
// is dropped without a mark.
bool canAdjust(const RvInstance& view) {
    return view.window && !view.hasStyle(RVS_NO_UI | RVS_NESTED) && !view.auxFlags.has(RvAux::AdjustingScrollBars) &&
           !rvViewport(view).offScreen && !rvLayoutIsRunning(view);
}

}  // namespace

// A range of 900 with 100 visible gives a page of a tenth of kLength. With no range the page is
// longer than the bar, which tells that there is nothing to scroll.
RvBarScale::RvBarScale(int64_t range, int visible)
    : range_{range},
      page_{range > 0 ? static_cast<int>(int64_t{visible} * kLength / (range + visible)) : kLength + 1} {}

int RvBarScale::thumbOf(int64_t position) const {
    // The thumb travels over kLength less the page, so the end of the range puts it at the end of
    // the bar.
    return range_ > 0 ? static_cast<int>((kLength - page_) * std::clamp<int64_t>(position, 0, range_) / range_) : 0;
}

int64_t RvBarScale::positionOf(int thumb) const {
    const int travel = kLength - page_;
    // Rounded up to match thumbOf, which rounds down. With a range of 1000 and a travel of 300,
    // thumb 1 gives position 4, and 4 gives thumb 1 again; rounding down would give 3, and thumb
    // 0.
    return travel > 0 ? (std::clamp(thumb, 0, travel) * range_ + travel - 1) / travel : 0;
}

RvBarScale rvHorizontalScale(const RvInstance& view, bool rightPane) {
    const RvPane& pane = rvViewport(view).pane(rightPane);
    return {pane.range, pane.width};
}

RvBarScale rvVerticalScale(RvInstance& view) {
    const RvViewport& port = rvViewport(view);
    if (view.isPaged())
        return {rvPagedRange(view), std::min(port.client.cy, port.sheet.size.cy)};
    return {port.rangeY, port.detailHeight};
}

void rvUpdateThumbs(RvInstance& view) {
    const RvViewport& port = rvViewport(view);
    BarState& state = view.state<BarState>();
    // Runs not at all without the bar, once without a split and twice with one.
    for (int right = 0; view.modeFlags.has(RvMode::HScrollShown) && right <= int{port.isSplit()}; ++right) {
        const RvBarScale scale = rvHorizontalScale(view, right);
        setBar(view, right ? RvPaneChild::RightBar : RvPaneChild::LeftBar, SB_HORZ,
               {scale.page(), scale.thumbOf(port.pane(right).position)}, state.horizontal[right]);
    }
    // A thumb that is being dragged stays where the user holds it.
    if (view.modeFlags.has(RvMode::VScrollShown) && !view.modeFlags.has(RvMode::ThumbTracking)) {
        const RvBarScale scale = rvVerticalScale(view);
        const bool small = view.stateFlags.has(RvState::SmallArea);
        // Three measures share this bar: the paging position, the way within a row in small-area
        // mode, and the offset of the rows.
        const int64_t position = view.isPaged() ? rvPagedPosition(view) : small ? port.inRowY : port.scrollY;
        setBar(view, RvPaneChild::VerticalBar, SB_VERT, {scale.page(), scale.thumbOf(position)}, state.vertical);
    }
}

void rvAdjustScrollBars(RvInstance& view) {
    if (!canAdjust(view))
        return;
    const bool redrawOff = view.stateFlags.has(RvState::RedrawOff);
    if (!redrawOff && !rvLayoutIsFarFromDone(view))
        return adjust(view);

    // Marked in both cases, so that a scroll coming before the next paint settles the bars first,
    // by way of canScroll.
    view.state<BarState>().pending = true;
    if (redrawOff) {
        view.stateFlags.set(RvState::LayoutDeferred);
    } else {
        // The next paint sees to it, so there has to be one.
        const RECT corner{0, 0, 1, 1};
        rvInvalidate(view, &corner);
    }
}

void rvSettleScrollBars(RvInstance& view) {
    if (view.state<BarState>().pending && canAdjust(view))
        adjust(view);
}

void rvForgetScrollBars(const RvInstance& view) {
    // Everything told so far is dropped along with ownBarsKnown, and the next settling adjusts in
    // full.
    view.state<BarState>() = {.pending = true};
}

SIZE rvPaneBarRoom(const RvInstance& view) {
    // The system already takes the room of the window's own bars out of the client area, so only
    // pane bars need any reserved.
    if (!usesPaneBars(view))
        return {};
    return {view.modeFlags.has(RvMode::VScrollShown) ? GetSystemMetrics(SM_CXVSCROLL) : 0,
            view.modeFlags.has(RvMode::HScrollShown) ? GetSystemMetrics(SM_CYHSCROLL) : 0};
}
