// What the mouse and keyboard handlers remember between messages.
#pragma once

#include <windows.h>

#include <cstdlib>
#include <memory>
#include <optional>

#include "model/instance.h"
#include "window/grid/grid.h"
#include "window/input/drag.h"

// What a press at the pointer would take hold of.
enum class RvGrip {
    None = 0,
    Top = 1,
    TopLeft = 2,
    TopRight = 3,
    Left = 4,
    Right = 5,
    Bottom = 6,
    BottomLeft = 7,
    BottomRight = 8,
    Whole = 9,
    RowEdge = 10,
    LeftMargin = 11,
    RightMargin = 12,
    TopMargin = 13,
    BottomMargin = 14,
};

struct RvPointerTarget {
    RvGrip grip = RvGrip::None;
    RvObjectRef object;
    int row = -1;  // From 0.
    RECT rect{};   // The object's, in the client area.
    std::optional<RvGridHeaderZone> gridZone;
    HCURSOR cursor = nullptr;
};

struct RvPress {
    // Whether a press there, now, would make a double click of it.
    bool pairsWith(POINT next) const {
        return time && static_cast<DWORD>(GetMessageTime()) - *time <= GetDoubleClickTime() &&
               std::abs(next.x - point.x) <= GetSystemMetrics(SM_CXDOUBLECLK) &&
               std::abs(next.y - point.y) <= GetSystemMetrics(SM_CYDOUBLECLK);
    }

    std::optional<DWORD> time;
    POINT point{};
};

struct RvInputState {
    RvPointerTarget target;
    std::shared_ptr<RvDrag> drag;  // Runs while RvState::MouseCaptured is set.
    RvPress lastPress;
    // Read through rvHeldButton, which lets go of a button in a row that has moved since.
    RvObjectRef pressedButton;
    int pressedRow = -1;
    uint32_t pressedRowSet = 0;
    DWORD lastRefresh = 0;
    int systemKey = 0;
    bool enterBreaksLine = true;
};

inline RvInputState& rvInputState(const RvInstance& view) {
    return view.state<RvInputState>();
}

// Also for the accelerator of a button, which presses it at the current row.
void rvHoldButton(const RvInstance& view, RvObject* button, int row);
// The button under the last left press; null when none is, or its object or its row has gone.
RvObject* rvHeldButton(const RvInstance& view);
