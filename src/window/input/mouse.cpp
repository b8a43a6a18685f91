// Presses, releases and moves of the mouse, with their events.
#include <recordview/messages.h>

#include "data/rows/buffer.h"
#include "data/rows/tab_order.h"
#include "data/values/entry.h"
#include "model/objects.h"
#include "services/events.h"
#include "services/ole.h"
#include "window/edit/drop_down.h"
#include "window/edit/editing.h"
#include "window/edit/editors.h"
#include "window/edit/toggles.h"
#include "window/hit/band_hits.h"
#include "window/hit/cell_hits.h"
#include "window/input/button_actions.h"
#include "window/input/input.h"
#include "window/input/input_state.h"
#include "window/input/mouse_capture.h"
#include "window/layout/viewport.h"

namespace {

RvEventObject eventObject(RvObject* object) {
    const RvColumn* column = object ? object->as<RvColumn>() : nullptr;
    return {object, column ? column->column : 0};
}

long fireMouseEvent(RvInstance& view, RvEventCode code, POINT point, int row, RvObject* object) {
    return rvFireEvent(view, code, {point.x, point.y, row, eventObject(object)});
}

// The clicked row and object can be asked for only while the click is being reported.
auto clickScope(RvInstance& view, POINT point) {
    rvSetClickedRowObject(view, point);
    return ScopeExit{[&view] { rvClick(view) = {.row = -1}; }};
}

bool isDataRow(const RvInstance& view, int rowNumber) {
    return view.table().rows->contains(rowNumber - 1);
}

int dataRowOf(const RvInstance& view, const RvBandHit& hit) {
    return hit.band == view.detail.get() && isDataRow(view, hit.row + 1) ? hit.row + 1 : 0;
}

void repaintButton(RvInstance& view, bool down) {
    const RvInputState& input = rvInputState(view);
    view.auxFlags.set(RvAux::ButtonPressed, down);
    if (RvObject* button = rvHeldButton(view))
        rvRedrawObjectInRow(view, *button, button->band == view.detail.get() ? input.pressedRow : -1, true);
    UpdateWindow(view.window);
    view.checkAlive();
}

bool isOnPressedButton(RvInstance& view, const RvBandHit& hit) {
    const RvInputState& input = rvInputState(view);
    return hit.object && hit.object == rvHeldButton(view) &&
           (hit.band != view.detail.get() || hit.row == input.pressedRow);
}

// Brings a row that shows only in part into view, and answers where the point has gone with it.
POINT revealRow(RvInstance& view, int rowNumber, POINT point, bool now) {
    const int row = rowNumber - 1;
    if (!isDataRow(view, rowNumber) || row <= view.table().lastVisibleRow || view.isPaged())
        return point;
    if (!now) {
        PostMessageA(view.window, RVM_SCROLLTOROW, 0, rowNumber);
        return point;
    }
    const std::optional<RECT> before = rvGetRowRect(view, row);
    rvNavigateByMessage(view, RVM_SCROLLTOROW, rowNumber);
    if (const std::optional<RECT> after = rvGetRowRect(view, row); before && after)
        point.y += after->top - before->top;
    return point;
}

void clickCurrentControl(RvInstance& view, POINT point) {
    const RvCellStyle style = rvCurrentCellStyle(view);
    if (style.isToggle())
        rvToggleClick(view, point);
    else if (style.isDropDown())
        rvDropDownHitTest(view, point);
}

// False when the pending text keeps the current cell.
bool moveToCell(RvInstance& view, const RvCellHit& cell, bool rightPane) {
    const bool samePane = rightPane == view.stateFlags.has(RvState::CurrentInRightPane);
    if (samePane && cell.row == view.table().currentRow && cell.tabIndex == rvTabOrder(view).current)
        return true;
    if (!rvSetItemFromText(view))
        return false;
    rvInvalidateCellFrame(view, view.table().currentRow, rvTabOrder(view).current);
    view.stateFlags.set(RvState::CurrentInRightPane, rightPane);
    rvSetCurrentCell(view, cell.row, cell.tabIndex);
    return true;
}

void pressCell(RvInstance& view, const RvCellHit& cell, POINT point) {
    const bool moved = moveToCell(view, cell, rvIsInRightPane(view, point.x));
    rvSelectClear(view);
    const HWND field = rvEditWindow(view);
    SetFocus(field && rvAcceptsInput(view) ? field : view.window);
    view.checkAlive();
    if (moved)
        clickCurrentControl(view, point);
}

void pressRow(RvInstance& view, int rowNumber) {
    const int current = view.table().currentRow;
    const int row = rowNumber - 1;
    if (rvCurrentColumn(view))
        rvHideEdit(view);
    else if (isDataRow(view, rowNumber) && (row != current || view.hasStyle(RVS_DROP_DOWN)) &&
             !rvRowFocusChanging(view, current, row) && isDataRow(view, rowNumber))
        rvSetCurrentRow(view, row, current);
}

struct Press {
    int row = 0;  // From 1.
    RvObjectRef object;
    bool onButton = false;
    bool cancelled = false;
};

Press reportPress(RvInstance& view, POINT point, POINT shifted) {
    const auto click = clickScope(view, shifted);
    Press press{.row = rvClick(view).row, .object = rvClick(view).object};
    RvObject* object = press.object.get();
    int eventRow = isDataRow(view, press.row) ? press.row : 0;
    rvHoldButton(view, nullptr, -1);
    if (!object) {
        const RvBandHit hit = rvHitTestBands(view, shifted);
        eventRow = dataRowOf(view, hit);
        object = hit.object;
        press.onButton = object && object->kind == RvObjectKind::Button;
        if (press.onButton) {
            rvHoldButton(view, object, hit.row);
            repaintButton(view, true);
        }
    }
    press.cancelled = fireMouseEvent(view, RVN_CLICKED, point, eventRow, object) != 0;
    return press;
}

// Answers whether the press has taken the cell-range selection over; nothing when it lies beside a grid's columns.
std::optional<bool> actOnPress(RvInstance& view, Press press, POINT point) {
    rvSetCursorShape(view, point);
    if (rvGridColumns(view) && isDataRow(view, press.row) && !press.object && !press.onButton) {
        press.object = rvGridHitTest(view, press.row - 1, point);
        if (!press.object && rvInputState(view).target.grip != RvGrip::RowEdge)
            return std::nullopt;
    }
    const RvColumn* column = press.object.as<RvColumn>();
    const bool takesFocus =
        column && column->tabSequence != kNoTabStop && isDataRow(view, press.row) && !view.isPaged();
    if (const std::optional<RvCellHit> cell = takesFocus ? rvCellAtPoint(view, point) : std::nullopt) {
        pressCell(view, *cell, point);
        return false;
    }
    pressRow(view, press.row);
    return rvBeginBackgroundDrag(view, point, !press.onButton);
}

void releaseButton(RvInstance& view, const RvBandHit& hit) {
    RvInputState& input = rvInputState(view);
    RvButton* button = rvHeldButton(view) ? input.pressedButton.as<RvButton>() : nullptr;
    if (!button)
        return;
    const bool acts = isOnPressedButton(view, hit) && (!view.isPaged() || view.auxFlags.has(RvAux::PreviewButtons));
    repaintButton(view, false);
    const ScopeExit forget{[&] { input.pressedButton = nullptr; }};
    if (acts)
        rvButtonAction(view, *button, input.pressedRow);
}

void actOnDoubleClick(RvInstance& view, RvObject& object, int rowNumber, POINT point) {
    if (object.kind == RvObjectKind::Ole)
        rvOleActivateObject(view, object);
    else if (const RvTableBlob* blob = object.as<RvTableBlob>(); blob && isDataRow(view, rowNumber))
        rvOleActivateCell(view, *blob, rowNumber - 1, 0);
    else if (&object == rvCurrentColumn(view))
        clickCurrentControl(view, point);
}

int clickedRowAt(RvInstance& view, POINT point) {
    const auto click = clickScope(view, point);
    return rvClick(view).row;
}

}  // namespace

LRESULT rvOnLButtonDown(RvInstance& view, POINT point) {
    if (view.stateFlags.has(RvState::MouseCaptured))
        rvAbandonDrag(view);
    rvInputState(view).lastPress = {static_cast<DWORD>(GetMessageTime()), point};
    const bool inCurrentPane = !rvViewport(view).isSplit() ||
                               rvIsInRightPane(view, point.x) == view.stateFlags.has(RvState::CurrentInRightPane);
    const POINT shifted = revealRow(view, clickedRowAt(view, point), point, inCurrentPane);

    const Press press = reportPress(view, point, shifted);
    const std::optional<bool> keepsSelection = press.cancelled ? false : actOnPress(view, press, shifted);
    if (!keepsSelection)
        return 1;
    if (!*keepsSelection)
        rvSelectClear(view);
    if (!press.onButton || rvInputState(view).target.grip != RvGrip::None)
        rvBeginGripDrag(view, shifted);
    return 0;
}

LRESULT rvOnLButtonUp(RvInstance& view, POINT point) {
    rvSetCursorShape(view, point);
    const RvBandHit hit = rvHitTestBands(view, point);
    const int row = dataRowOf(view, hit);
    const RvObjectRef object = hit.object;
    releaseButton(view, hit);

    const long reply = fireMouseEvent(view, RVN_LEFT_BUTTON_UP, point, row, object.get());
    if (reply != 0)
        rvOnCancelMode(view);
    else if (view.stateFlags.has(RvState::MouseCaptured))
        rvFinishDrag(view, point);
    else if (view.modeFlags.has(RvMode::OleActive) && rvOlePointOutside(view, point))
        rvOleDeactivate(view, false, nullptr);
    return reply;
}

LRESULT rvOnLButtonDblClk(RvInstance& view, POINT point) {
    rvInputState(view).lastPress = {};
    const POINT shifted = revealRow(view, clickedRowAt(view, point), point, true);
    const auto click = clickScope(view, shifted);
    const int row = rvClick(view).row;
    RvObjectRef object = rvClick(view).object;
    if (!object && !view.isPaged() && view.modeFlags.has(RvMode::HasOle))
        object = rvOleHitTest(view, shifted);
    const RvBandHit hit = object ? RvBandHit{} : rvHitTestBands(view, shifted);

    // The second of two quick presses on a button presses it again.
    if (hit.object && hit.object->kind == RvObjectKind::Button) {
        rvHoldButton(view, hit.object, hit.row);
        repaintButton(view, true);
    }
    const long reply = fireMouseEvent(view, RVN_DOUBLE_CLICKED, point, isDataRow(view, row) ? row : 0,
                                      object ? object.get() : hit.object);
    if (reply == 0 && object && !view.isPaged())
        actOnDoubleClick(view, *object.get(), row, shifted);
    return 0;
}

LRESULT rvOnRButton(RvInstance& view, RvEventCode event, POINT point) {
    if (!rvEventEnabled(view, event)) {
        rvClick(view) = {.row = -1};
        return 0;
    }
    const auto click = clickScope(view, point);
    return fireMouseEvent(view, event, point, rvClick(view).row, rvHitTestBands(view, point).object);
}

LRESULT rvOnMouseMove(RvInstance& view, POINT point, WPARAM buttons) {
    const bool held = (buttons & MK_LBUTTON) != 0;
    if (!held && view.stateFlags.has(RvState::MouseCaptured))
        rvAbandonDrag(view);
    const LRESULT reply = rvOnRButton(view, RVN_MOUSE_MOVE, point);
    if (rvHeldButton(view)) {
        const bool down = held && isOnPressedButton(view, rvHitTestBands(view, point));
        if (down != view.auxFlags.has(RvAux::ButtonPressed))
            repaintButton(view, down);
    }
    rvTrackDrag(view, point);
    return reply;
}

void rvHoldButton(const RvInstance& view, RvObject* button, int row) {
    RvInputState& input = rvInputState(view);
    input.pressedButton = button;
    input.pressedRow = row;
    input.pressedRowSet = rvRowSetVersion(view);
}

RvObject* rvHeldButton(const RvInstance& view) {
    RvInputState& input = rvInputState(view);
    RvObject* button = input.pressedButton.get();
    if (button && button->band == view.detail.get() && input.pressedRowSet != rvRowSetVersion(view)) {
        input.pressedButton = nullptr;
        return nullptr;
    }
    return button;
}

RvPressedButton rvPressedButton(const RvInstance& view) {
    const RvObject* button = rvHeldButton(view);
    return {button ? button->name : "", rvInputState(view).pressedRow};
}

bool rvIsButtonDown(const RvInstance& view, const RvButton& button, int row) {
    return view.auxFlags.has(RvAux::ButtonPressed) && rvIsButtonTracked(view, button, row);
}

bool rvIsButtonTracked(const RvInstance& view, const RvButton& button, int row) {
    return rvHeldButton(view) == &button && (button.band != view.detail.get() || row == rvInputState(view).pressedRow);
}
