// Keys and characters that reach the RecordView's window.
#include <recordview/messages.h>

#include "data/rows/tab_order.h"
#include "data/values/entry.h"
#include "services/events.h"
#include "window/edit/editing.h"
#include "window/edit/editors.h"
#include "window/edit/toggles.h"
#include "window/hit/cell_hits.h"
#include "window/input/input.h"
#include "window/input/input_state.h"
#include "window/input/keys.h"
#include "window/input/navigation.h"

namespace {

enum Modifier { kShift = 1, kControl = 2 };

constexpr LPARAM kKeyReleased = static_cast<LPARAM>(KF_UP) << 16;

// Answers 1 at the edge, so that a dialog can move the focus on.
LRESULT tab(RvInstance& view) {
    const bool back = rvIsKeyDown(VK_SHIFT);
    if (!rvNavigate(view, back ? RvMove::PreviousColumn : RvMove::NextColumn))
        return 0;
    // No cell took the focus, which would have closed an open list.
    rvHideEdit(view);
    rvFireEvent(view, back ? RVN_BACK_TAB_OUT : RVN_TAB_OUT);
    return 1;
}

void stepRow(RvInstance& view, bool back) {
    if (rvNavigate(view, back ? RvMove::PreviousRow : RvMove::NextRow))
        rvFireEvent(view, back ? RVN_TAB_UP_OUT : RVN_TAB_DOWN_OUT);
}

void arrow(RvInstance& view, WPARAM key) {
    const bool back = key == VK_LEFT || key == VK_UP;
    const bool across = key == VK_LEFT || key == VK_RIGHT;
    if (rvCurrentCellStyle(view).kind == RvEditKind::RadioButtons && (across || view.table().rowCount() == 1)) {
        rvRadioStep(view, back ? -1 : 1);
    } else if (!rvIsKeyDown(VK_MENU)) {
        stepRow(view, back);
        if (view.hasStyle(RVS_SELECT_CURRENT))
            rvFireEvent(view, RVN_ROW_CHOSEN);
    }
}

void homeOrEnd(RvInstance& view, bool home) {
    const bool isList = view.hasStyle(RVS_SELECT_CURRENT);
    const int row = view.table().currentRow;
    if (isList || rvIsKeyDown(VK_CONTROL))
        rvNavigate(view, home ? RvMove::FirstCell : RvMove::LastCell);
    else
        rvNavigate(view, home ? RvMove::FirstColumn : RvMove::LastColumn);
    if (isList && row != view.table().currentRow)
        rvFireEvent(view, RVN_ROW_CHOSEN);
}

LRESULT actOnKey(RvInstance& view, WPARAM key) {
    switch (key) {
    case VK_TAB: return tab(view);
    case VK_RETURN:
        if (rvFireEvent(view, RVN_ENTER_KEY) != 0)
            return 1;
        // The item chosen in the list is in the editor, and the move accepts it. The list closes even where no row
        // follows to move to.
        rvHideEdit(view);
        stepRow(view, rvIsKeyDown(VK_SHIFT));
        break;
    case VK_PRIOR:
    case VK_NEXT:
        if (!rvIsKeyDown(VK_CONTROL))
            rvNavigate(view, key == VK_PRIOR ? RvMove::PageUp : RvMove::PageDown);
        break;
    case VK_HOME:
    case VK_END: homeOrEnd(view, key == VK_HOME); break;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: arrow(view, key); break;
    case VK_ESCAPE:
        // An open list closes, so that the next F4 opens it again. What was picked from it has been stored.
        rvHideEdit(view);
        rvEditRefreshText(view);
        break;
    case VK_DELETE:
    case VK_BACK:
        // BackSpace is a character too, which must not reach the editor once the key has emptied the cell.
        if (rvEditEmptyCriterion(view)) {
            MSG character;
            PeekMessageA(&character, view.window, WM_CHAR, WM_CHAR, PM_REMOVE | PM_NOYIELD);
        }
        break;
    default: break;  // other keys move nothing
    }
    return 0;
}

// Scrolls the current cell into view and shows its editor, which keeps its text and selection.
void revealCurrentCell(RvInstance& view) {
    rvSelectClear(view);
    rvNavigate(view, RvMove::ToRow, rvCurrentDataRow(view) + 1);
    rvEditPlace(view);
}

void replayInEditor(RvInstance& view, WPARAM character, LPARAM keyData) {
    const HWND field = rvEditWindow(view);
    const SHORT mapped = VkKeyScanA(static_cast<char>(character));
    const WPARAM key = mapped == -1 ? VK_PACKET : LOBYTE(mapped);
    const auto send = [&](UINT message, WPARAM wParam, LPARAM lParam) {
        const LRESULT result = field ? SendMessageA(field, message, wParam, lParam) : 0;
        view.checkAlive();
        return result;
    };
    send(EM_SCROLLCARET, 0, 0);
    send(WM_KEYDOWN, key, keyData);
    send(WM_CHAR, character, keyData);
    send(WM_KEYUP, key, keyData ^ kKeyReleased);
}

void clickCurrentRow(RvInstance& view) {
    const int row = view.table().currentRow + 1;
    rvClick(view) = {.row = row};
    const ScopeExit forget{[&] { rvClick(view) = {.row = -1}; }};
    rvFireEvent(view, RVN_CLICKED, {0, 0, row <= view.table().rowCount() ? row : 0, RvEventObject{}});
}

// These have done their work as keys.
bool isCommandCharacter(WPARAM character) {
    return character == '\t' || character == '\r' || character == VK_ESCAPE;
}

}  // namespace

bool rvFireKeyEvent(RvInstance& view, WPARAM key) {
    const int modifiers = (rvIsKeyDown(VK_SHIFT) ? kShift : 0) | (rvIsKeyDown(VK_CONTROL) ? kControl : 0);
    return rvFireEvent(view, RVN_KEY_DOWN, {static_cast<int>(key), modifiers}) != 0;
}

LRESULT rvOnKeyDown(RvInstance& view, WPARAM key) {
    if (rvFireKeyEvent(view, key))
        return 1;
    const LRESULT result = actOnKey(view, key);
    UpdateWindow(view.window);
    view.checkAlive();
    return result;
}

LRESULT rvOnChar(RvInstance& view, WPARAM character, LPARAM keyData) {
    if (isCommandCharacter(character))
        return 0;
    if (rvAcceptsInput(view) && !rvIsEditorShown(view)) {
        revealCurrentCell(view);
        if (!rvCurrentCellStyle(view).isToggle()) {
            replayInEditor(view, character, keyData);
            return 1;
        }
    }
    if (character != ' ') {
        const bool matched = rvFocusByAccelerator(view, static_cast<char>(character));
        view.stateFlags.clear(RvState::AltKeyConsumed);
        return matched;
    }
    if (!rvCurrentColumn(view))
        clickCurrentRow(view);
    else if (rvCurrentCellStyle(view).kind == RvEditKind::CheckBox)
        rvCheckboxToggle(view);
    return 0;
}

LRESULT rvOnSysChar(RvInstance& view, HWND window, WPARAM character, LPARAM keyData) {
    if (rvFocusByAccelerator(view, static_cast<char>(character)))
        return 1;
    const ScopedValue key{rvInputState(view).systemKey, LOWORD(character)};
    if (rvFireEvent(view, RVN_SYSTEM_KEY) == 0)
        return DefWindowProcA(window, WM_SYSCHAR, character, keyData);
    view.stateFlags.set(RvState::AltKeyConsumed);
    return 0;
}

int rvSystemKey(const RvInstance& view) {
    return rvInputState(view).systemKey;
}
