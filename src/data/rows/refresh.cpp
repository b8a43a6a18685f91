/*
 * Brings layout, scrolling and painting back in line after rows have changed. Functions that let
 * the window handle a message at once check afterwards that the view is still alive.
 */
#include "data/rows/refresh.h"

#include "model/instance.h"
#include "services/graph.h"
#include "services/nesting.h"
#include "services/ole.h"
#include "services/window.h"

void rvRelayoutRows(RvInstance& view) {
    rvRecalcLayout(view);
    rvUpdateVisibleRows(view);
    rvAdjustScrollBars(view);
}

void rvRelayoutFromTop(RvInstance& view) {
    RvScrollPosition position = rvScrollPosition(view);
    position.y = position.inRow = 0;
    // The position is set before the layout is redone, so that the visible rows are worked out
    // from the top. The horizontal position stays as it was.
    rvSetScrollPosition(view, position);
    rvRelayoutRows(view);
}

void rvScrollToTop(RvInstance& view) {
    SendMessageA(view.window, WM_VSCROLL, SB_TOP, 0);
    view.checkAlive();
}

void rvInvalidateRowsFrom(RvInstance& view, int row) {
    RECT area{};
    const std::optional<RECT> first = rvGetRowRect(view, row);
    // Without a rectangle to start from, or in a nested report, the whole view is invalidated
    // instead.
    if (!first || view.isNested() || !GetClientRect(view.window, &area)) {
        rvInvalidate(view);
        return;
    }
    area.top = first->top - 1;  // A row's background covers the line above it.
    rvInvalidate(view, &area);
}

void rvRepaintNow(RvInstance& view) {
    rvInvalidate(view);
    UpdateWindow(view.window);
    view.checkAlive();
}

void rvResetRowPictures(RvInstance& view) {
    if (view.stateFlags.has(RvState::HasGraphs))
        rvGraphDestroyAll(view);
    if (view.modeFlags.has(RvMode::HasOle))
        rvOleReset(view, false);
}

void rvDropNestedReports(RvInstance& view) {
    if (view.modeFlags.has(RvMode::HasNestedReports) && !view.isNested())
        rvNestDropRowChildren(view);
}
