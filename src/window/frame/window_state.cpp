#include "window/frame/window_state.h"

#include "data/order/aggregates.h"
#include "data/sql/retrieve.h"
#include "model/instance.h"
#include "services/events.h"
#include "services/ole.h"
#include "services/props.h"
#include "window/edit/editing.h"
#include "window/layout/placement.h"
#include "window/layout/viewport.h"
#include "window/paint/context.h"
#include "window/scroll/scroll.h"

namespace {

bool hasIcon(const RvInstance& view) {
    return DefWindowProcA(view.window, WM_GETICON, ICON_BIG, 0) != 0;
}

// Outside the paged view a page is as tall as the window, so page breaks move with its height.
bool layoutFollowsHeight(const RvInstance& view) {
    return !view.isPaged() && (view.groupCount() > 0 || rvRowsVary(view));
}

void fitToClient(RvInstance& view, int width, int height) {
    const bool heightChanged = rvViewport(view).frame.cy != height;
    rvPlaceBands(view, width, height);
    if (heightChanged && layoutFollowsHeight(view)) {
        rvRecalcLayout(view);
        RvScrollPosition position = rvScrollPosition(view);
        position.y = position.inRow = 0;
        rvSetScrollPosition(view, position);
    }
    rvAdjustScrollBars(view);
    rvUpdateVisibleRows(view);
    // Only a window that now shows the last row present needs more. A scroll bar that comes or goes resizes the
    // window too, and must not fetch a page that nothing shows.
    if (rvRowsArePending(view) && view.table().lastVisibleRow >= view.table().rowCount() - 1)
        rvRetrieveMore(view, false);
}

}  // namespace

void rvOnSize(RvInstance& view, WPARAM kind, int width, int height) {
    const bool iconic = kind == SIZE_MINIMIZED && hasIcon(view);
    view.stateFlags.set(RvState::Minimized, iconic);
    // While printing the layout is the printer's; the window's is made afresh when the job ends.
    if (!view.isPrinting()) {
        if (!iconic)
            fitToClient(view, width, height);
        if (view.isPaged() && view.stateFlags.has(RvState::PreviewFitsWindow))
            rvModifyText(view, "recordview.print.preview.zoom=-1");
    }
    rvFireEvent(view, RVN_RESIZED, {static_cast<long>(kind), width, height});
}

LRESULT rvOnMove(RvInstance& view) {
    rvHideEdit(view);
    rvDropDownPlace(view);
    return rvFireEvent(view, RVN_MOVED);
}

void rvOnShowWindow(RvInstance& view, bool shown) {
    if (shown) {
        view.stateFlags.clear(RvState::RedrawOff);
        return;
    }
    rvHideEdit(view);
    rvFreeGdiCache(view);
    rvEditForgetPlace(view);
}

void rvOnSetRedraw(RvInstance& view, bool redraw) {
    view.stateFlags.set(RvState::RedrawOff, !redraw);
    if (!redraw)
        return;
    using enum RvPaneChild;
    for (const RvPaneChild which : {LeftBar, RightBar, VerticalBar, Splitter, Filler}) {
        if (HWND child = rvPaneChild(view, which))
            InvalidateRect(child, nullptr, TRUE);
    }
    if (view.stateFlags.has(RvState::RecalcDeferred))
        rvDataChanged(view);
    if (view.stateFlags.has(RvState::LayoutDeferred))
        rvRefreshLayout(view);
}

void rvEnableChildren(RvInstance& view, bool enabled) {
    for (HWND child = GetWindow(view.window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        EnableWindow(child, enabled);
}

void rvOnActivate(RvInstance& view, bool active) {
    if (!view.modeFlags.has(RvMode::OleActive))
        return;
    rvOleFrameActivate(view, active);
    rvFireEvent(view, active ? RVN_OLE_FRAME_ACTIVE : RVN_OLE_FRAME_INACTIVE);
}

bool rvOnPaletteMessage(RvInstance& view, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PALETTECHANGED && reinterpret_cast<HWND>(wParam) == view.window)
        return false;
    const bool changed = rvRealizePicturePalettes(view, message != WM_QUERYNEWPALETTE);
    if (changed)
        InvalidateRect(view.window, nullptr, TRUE);

    // OLE servers draw in child windows, with palettes of their own.
    if (view.modeFlags.has(RvMode::HasOle)) {
        const MSG relayed{.message = message, .wParam = wParam, .lParam = lParam};
        const WNDENUMPROC relay = [](HWND child, LPARAM data) WINAPI -> BOOL {
            const MSG& what = *reinterpret_cast<const MSG*>(data);
            SendMessageA(child, what.message, what.wParam, what.lParam);
            return TRUE;
        };
        EnumChildWindows(view.window, relay, reinterpret_cast<LPARAM>(&relayed));
    }
    return changed;
}
