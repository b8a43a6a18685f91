#include <recordview/styles.h>

#include "data/rows/share.h"
#include "data/sql/retrieve.h"
#include "services/enter.h"
#include "services/frame.h"
#include "services/graph.h"
#include "services/ole.h"
#include "window/edit/editing.h"
#include "window/frame/lifetime.h"
#include "window/input/input.h"
#include "window/paint/context.h"

namespace {

// Its presence says that the cleanup has begun: the events that it causes may destroy the window once more.
struct Closing {};

void leaveShare(RvInstance& view) {
    if (rvIsShared(view))
        rvShareLeave(view, true);
}

void dropNestedReports(RvInstance& view) {
    if (view.modeFlags.has(RvMode::HasNestedReports) && !view.isNested())
        rvNestDropRowChildren(view);
}

void deactivateOle(RvInstance& view) {
    if (view.modeFlags.has(RvMode::OleActive))
        rvOleDeactivate(view, false, nullptr);
}

void stopTimers(RvInstance& view) {
    KillTimer(view.window, kRvRefreshTimer);
    KillTimer(view.window, kRvDragTimer);
}

void releaseOle(RvInstance& view) {
    if (view.modeFlags.has(RvMode::HasOle))
        rvOleReset(view, true);
}

void releaseDrawings(RvInstance& view) {
    rvFreeGdiCache(view);
    if (view.stateFlags.has(RvState::HasGraphs))
        rvGraphDestroyAll(view);
}

void forgetOwner(RvInstance& view) {
    RemovePropA(view.window, RV_PROP_OWNER);
}

// Memory, files and handles go with the instance. These concern other windows, or cannot wait for a running call.
constexpr void (*kSteps[])(RvInstance&) = {leaveShare, dropNestedReports, deactivateOle,
                                           stopTimers, rvRetrieveClose,   rvEditDestroyAll,
                                           releaseOle, releaseDrawings,   forgetOwner};

}  // namespace

void rvWindowCleanup(RvInstance& view) noexcept {
    if (view.findState<Closing>())
        return;
    const RvPin pin{view};
    rvGuarded(Closing{}, [&] { return view.state<Closing>(); });
    for (const auto step : kSteps) {
        rvGuarded(false, [&] {
            step(view);
            return true;
        });
    }
    view.end();
}

void rvClose(RvInstance& view) noexcept {
    const RvPin pin{view};
    if (view.isAlive() && view.window && !view.findState<Closing>())
        DestroyWindow(view.window);
    view.end();
}
