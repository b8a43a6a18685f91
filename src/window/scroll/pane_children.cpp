/*
 * Creates, places and destroys the child windows that replace a view's own scroll bars when the
 * horizontal one can be split, and moves the split itself. The handles live in a PaneChildren
 * state of the view. Creation follows the window styles and leaves the windows hidden and without
 * size; rvPlacePaneChildren later gives them their rectangles from the viewport and the flags that
 * tell which bars are shown. A drag only inverts a bar on the screen, and rvSetHSplit is what
 * changes the viewport.
 */
#include "window/scroll/pane_children.h"

#include <algorithm>
#include <array>

#include "base/strings.h"
#include "common/handles.h"
#include "model/instance.h"
#include "window/layout/viewport.h"
#include "window/scroll/scroll.h"
#include "window/scroll/scroll_bars.h"

namespace {

struct ChildKind {
    RvPaneChild id;
    const char* className;
    DWORD style;
    // Such a window is made only if the view has WS_VSCROLL too. The filler counts as one, as it
    // covers the corner that exists only with both bars.
    bool isVertical;
};

// The rows may stand in any order, but their ids must run from 1 without gaps: the handle array
// has as many slots as this table and is indexed by id - 1.
constexpr ChildKind kChildren[] = {
    {RvPaneChild::LeftBar, "SCROLLBAR", SBS_HORZ, false},
    {RvPaneChild::RightBar, "SCROLLBAR", SBS_HORZ, false},
    {RvPaneChild::Splitter, "STATIC", SS_BLACKRECT, false},
    {RvPaneChild::VerticalBar, "SCROLLBAR", SBS_VERT, true},
    {RvPaneChild::Filler, "STATIC", 0, true},
};

// The windows go with their parent.
struct PaneChildren {
    HWND& operator[](RvPaneChild id) { return windows[static_cast<size_t>(id) - 1]; }

    std::array<HWND, std::size(kChildren)> windows{};
    // Where the inverted bar now stands on the screen; empty when none is drawn.
    std::optional<int> draggedTo;
};

// A missing child is skipped, and a hidden one still gets its rectangle.
void place(const RvInstance& view, RvPaneChild id, bool shown, const RECT& rect) {
    if (const HWND child = rvPaneChild(view, id)) {
        SetWindowPos(child, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                     SWP_NOZORDER | SWP_NOACTIVATE | (shown ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    }
}

// R2_NOTXORPEN undoes itself, so a second call with the same x restores the pixels. With the null
// pen Rectangle draws one row less, which the extra 1 in the height makes up for.
void invertSplitBar(const RvInstance& view, int x) {
    const WindowDc dc{view.window};
    const SavedDc saved{dc};
    SetROP2(dc, R2_NOTXORPEN);
    SelectObject(dc, GetStockObject(GRAY_BRUSH));
    SelectObject(dc, GetStockObject(NULL_PEN));
    Rectangle(dc, x, 0, x + rvSplitterWidth(), rvViewport(view).client.cy + 1);
}

}  // namespace

HWND rvPaneChild(const RvInstance& view, RvPaneChild child) {
    PaneChildren* children = view.findState<PaneChildren>();
    return children ? (*children)[child] : nullptr;
}

void rvCreatePaneScrollBars(RvInstance& view) {
    const bool splits = view.hasStyle(RVS_SPLIT_SCROLL) && view.hasStyle(WS_HSCROLL);
    for (const ChildKind& kind : kChildren) {
        HWND& child = view.state<PaneChildren>()[kind.id];
        const bool wanted = splits && (!kind.isVertical || view.hasStyle(WS_VSCROLL));
        if (wanted && !child) {
            // Made without WS_VISIBLE and with no size, so nothing appears before
            // rvPlacePaneChildren. For a child window the menu argument is its control id.
            child = CreateWindowExA(0, kind.className, "", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | kind.style, 0,
                                    0, 0, 0, view.window, reinterpret_cast<HMENU>(kind.id), rvModule(), nullptr);
        } else if (!wanted && child) {
            // The slot is emptied before the window is destroyed, so a message sent meanwhile
            // finds no handle to a dying window.
            DestroyWindow(std::exchange(child, nullptr));
        }
    }
    // The shown flags and the remembered settings go together, so that the next adjustment decides
    // about every bar afresh.
    view.modeFlags.clear({RvMode::HScrollShown, RvMode::VScrollShown});
    if (!splits)
        rvViewport(view).split = 0;
    rvForgetScrollBars(view);
}

// With a client of 300 by 200, a frame of 317 by 217, a split at 100 and a splitter 5 wide, the
// bottom strip holds the left bar at 0 to 100, the splitter at 100 to 105, the right bar at 105 to
// 300 and the filler at 300 to 317. Without a split the splitter waits at 0 to 5 and the left bar
// takes the rest.
void rvPlacePaneChildren(const RvInstance& view) {
    const RvViewport& port = rvViewport(view);
    const auto [width, height] = port.client;
    const bool across = view.modeFlags.has(RvMode::HScrollShown);
    const bool down = view.modeFlags.has(RvMode::VScrollShown);
    const int afterSplitter = view.isPaged() ? 0 : port.split + rvSplitterWidth();
    const auto along = [&](int left, int right) { return RECT{left, port.client.cy, right, port.frame.cy}; };

    place(view, RvPaneChild::Splitter, across && !view.isPaged(), along(port.split, afterSplitter));
    place(view, RvPaneChild::LeftBar, across, port.isSplit() ? along(0, port.split) : along(afterSplitter, width));
    place(view, RvPaneChild::RightBar, across && port.isSplit(), along(afterSplitter, width));
    place(view, RvPaneChild::VerticalBar, down, {width, 0, port.frame.cx, height});
    place(view, RvPaneChild::Filler, across && down, along(width, port.frame.cx));
}

bool rvHitSecondPaneBar(const RvInstance& view, POINT point) {
    const RvViewport& port = rvViewport(view);
    // One pixel is left out on every side, and PtInRect excludes the right and bottom edges: a
    // split at 100 with a width of 5 is hit from x 101 to 103.
    const RECT box{port.split + 1, port.client.cy + 1, port.split + rvSplitterWidth() - 1, port.frame.cy - 1};
    return rvPaneChild(view, RvPaneChild::Splitter) && !view.isPaged() && PtInRect(&box, point);
}

void rvDrawSplitDrag(RvInstance& view, int x, bool eraseOnly) {
    std::optional<int>& draggedTo = view.state<PaneChildren>().draggedTo;
    // The old bar has to be inverted at the very x where it was drawn, so that x is taken from the
    // state and not from the caller.
    if (draggedTo)
        invertSplitBar(view, *std::exchange(draggedTo, std::nullopt));
    if (!eraseOnly) {
        // Past either edge the bar jumps to 0, which shows that letting go there removes the
        // split: in a client 300 wide, 299 stays and 300 becomes 0.
        draggedTo = x >= rvViewport(view).client.cx ? 0 : std::max(x, 0);
        invertSplitBar(view, *draggedTo);
    }
}

void rvSetHSplit(RvInstance& view, int x) {
    RvViewport& port = rvViewport(view);
    // In a client 300 wide, 150 gives a split of 149, while 0, 1 and 300 all give none.
    const int split = x < 1 || x >= port.client.cx ? 0 : x - 1;
    if (split == 0) {
        port.pane(true).position = 0;
        view.stateFlags.clear(RvState::CurrentInRightPane);
    } else if (!port.isSplit()) {
        // The right pane goes on where the left one ends.
        port.pane(true).position = port.pane(false).position + split + rvSplitterWidth();
    }
    // Stored only now, since isSplit above must still tell of the old state: moving an existing
    // split leaves the right pane's position alone. The adjustment that follows then works out the
    // panes' widths and ranges from the new value.
    port.split = split;
    rvAdjustScrollBars(view);
    rvInvalidate(view);
}
