#include "window/input/mouse_capture.h"

#include "services/events.h"
#include "window/edit/child_window.h"
#include "window/edit/editing.h"
#include "window/hit/row_at_y.h"
#include "window/input/input.h"
#include "window/input/input_state.h"
#include "window/input/navigation.h"
#include "window/layout/viewport.h"
#include "window/page/preview.h"
#include "window/scroll/scroll.h"

namespace {

constexpr UINT kAutoScrollInterval = 100;

class SplitDrag : public RvDrag {
public:
    void track(RvInstance& view, POINT point) override { rvDrawSplitDrag(view, point.x, false); }
    void finish(RvInstance& view, POINT point) override {
        rvDrawSplitDrag(view, point.x, true);
        rvSetHSplit(view, point.x);
    }
    void abandon(RvInstance& view) override { rvDrawSplitDrag(view, 0, true); }
};

class MarginDrag : public RvDrag {
public:
    void track(RvInstance& view, POINT point) override { rvMarginDragTrack(view, point); }
    void finish(RvInstance& view, POINT point) override { rvPrintMargins(view, point); }
};

// The current row, and with it the selection, follows the pointer.
class ListDrag : public RvDrag {
public:
    void track(RvInstance& view, POINT point) override {
        const int row = point.y >= 0 && point.y < rvViewport(view).client.cy ? rvRowAtClientY(view, point.y) : -1;
        if (row >= 0 && row != view.table().currentRow)
            rvNavigate(view, RvMove::ToRow, row + 1);
    }
    void finish(RvInstance&, POINT) override {}
};

void capture(RvInstance& view, std::shared_ptr<RvDrag> drag) {
    rvInputState(view).drag = std::move(drag);
    view.stateFlags.set(RvState::MouseCaptured);
    SetCapture(view.window);
}

// Feedback is drawn over what is on the screen, so that must be up to date.
void clearTheWay(RvInstance& view) {
    rvEditReposition(view);
    UpdateWindow(view.window);
    view.checkAlive();
}

bool start(RvInstance& view, const std::shared_ptr<RvDrag>& drag, POINT point) {
    if (!drag)
        return false;
    capture(view, drag);
    clearTheWay(view);
    drag->track(view, point);
    return true;
}

// Answers the drag that was running, if any.
std::shared_ptr<RvDrag> release(RvInstance& view) {
    view.stateFlags.clear({RvState::MouseCaptured, RvState::SplitDrag, RvState::SelectionDrag});
    view.modeFlags.clear(RvMode::MarginDrag);
    KillTimer(view.window, kRvDragTimer);
    std::shared_ptr<RvDrag> drag = std::exchange(rvInputState(view).drag, nullptr);
    if (GetCapture() == view.window)
        ReleaseCapture();
    return drag;
}

}  // namespace

bool rvBeginBackgroundDrag(RvInstance& view, POINT point, bool maySelect) {
    const RvPointerTarget target = rvInputState(view).target;
    if (target.gridZone)
        return start(view, rvBeginColumnDrag(view, *target.gridZone, point), point);
    if (rvHitSecondPaneBar(view, point)) {
        view.stateFlags.set(RvState::SplitDrag);
        start(view, std::make_shared<SplitDrag>(), point);
        return false;
    }
    return maySelect && view.stateFlags.has(RvState::MouseSelection) && target.grip == RvGrip::None &&
           start(view, rvBeginSelectionDrag(view, point), point);
}

void rvBeginGripDrag(RvInstance& view, POINT point) {
    if (view.stateFlags.has(RvState::MouseCaptured))
        return;
    const RvPointerTarget target = rvInputState(view).target;
    if (view.hasStyle(RVS_SELECT_CURRENT)) {
        capture(view, std::make_shared<ListDrag>());
        SetTimer(view.window, kRvDragTimer, kAutoScrollInterval, nullptr);
    } else if (target.grip == RvGrip::RowEdge) {
        start(view, rvBeginRowResize(view, target.row, point), point);
    } else if (target.grip >= RvGrip::LeftMargin) {
        capture(view, std::make_shared<MarginDrag>());
        view.modeFlags.set(RvMode::MarginDrag);
        rvMarginDragStart(view, static_cast<RvMargin>(target.grip));
    } else if (target.grip != RvGrip::None) {
        start(view, rvBeginObjectDrag(target, point), point);
    }
}

void rvTrackDrag(RvInstance& view, POINT point) {
    if (const std::shared_ptr<RvDrag> drag = rvInputState(view).drag)
        drag->track(view, point);
}

void rvFinishDrag(RvInstance& view, POINT point) {
    const bool wasSplit = view.stateFlags.has(RvState::SplitDrag);
    if (const std::shared_ptr<RvDrag> drag = release(view))
        drag->finish(view, point);
    view.checkAlive();
    // The editor waits for a paint while the mouse is captured.
    rvEditPlace(view);
    if (view.hasStyle(RVS_SELECT_CURRENT))
        rvFireEvent(view, RVN_ROW_CHOSEN);
    if (!wasSplit && view.hasStyle(RVS_DROP_DOWN) && !view.hasStyle(RVS_STAYS_OPEN))
        ShowWindow(view.window, SW_HIDE);
}

void rvAbandonDrag(RvInstance& view) {
    if (const std::shared_ptr<RvDrag> drag = release(view))
        drag->abandon(view);
    rvInvalidate(view);
}

void rvOnCancelMode(RvInstance& view) {
    if (view.stateFlags.has(RvState::MouseCaptured)) {
        release(view);
        rvInvalidate(view);
    }
}

void rvAutoScrollList(RvInstance& view) {
    const int y = rvCursorIn(view.window).y;
    const int row = view.table().currentRow + (y < 0 ? -1 : y > rvViewport(view).client.cy);
    if (row != view.table().currentRow && view.table().rows->contains(row))
        rvNavigate(view, RvMove::ToRow, row + 1);
}
