// The timers that redraw clocks and that scroll a list under a held pointer.
#include "expr/dependencies.h"
#include "window/input/input.h"
#include "window/input/input_state.h"
#include "window/input/mouse_capture.h"

void rvOnTimer(RvInstance& view, UINT_PTR timer) {
    if (timer == kRvDragTimer && view.stateFlags.has(RvState::MouseCaptured))
        rvAutoScrollList(view);
    if (timer != kRvRefreshTimer || !rvHasDependents(view, RvDependency::Clock))
        return;
    DWORD& last = rvInputState(view).lastRefresh;
    if (const DWORD now = GetTickCount(); now - last >= static_cast<DWORD>(view.timerInterval)) {
        last = now;
        rvRedrawDependents(view, RvDependency::Clock);
    }
}
