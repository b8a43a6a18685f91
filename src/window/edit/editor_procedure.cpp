// The procedure of every editor window, which shares keys and clicks out between the editor and the RecordView.
#include <windowsx.h>

#include "base/regional.h"
#include "data/rows/tab_order.h"
#include "expr/attributes.h"
#include "services/enter.h"
#include "services/events.h"
#include "window/edit/drop_down.h"
#include "window/edit/editors.h"
#include "window/input/input.h"
#include "window/input/input_state.h"
#include "window/input/keys.h"
#include "window/paint/primitives.h"

namespace {

// Calls the procedure of the window's class, so no previous procedure has to be stored for each
// editor. WM_NCDESTROY is the last message a window gets, and so the place to remove its property.
LRESULT callClassProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCDESTROY)
        RemovePropA(window, RV_PROP_OWNER);
    const auto procedure = reinterpret_cast<WNDPROC>(GetClassLongPtrA(window, GCLP_WNDPROC));
    return procedure ? CallWindowProcA(procedure, window, message, wParam, lParam) : 0;
}

// Whether Enter breaks the line in the current cell: it holds text and is taller than two lines.
bool takesLineBreaks(RvInstance& view) {
    const RvColumn* column = rvCurrentColumn(view);
    const std::shared_ptr<RvEditor> editor = rvCurrentEditor(view);
    const RvCellStyle style = rvCurrentCellStyle(view);
    if (!editor || style.kind == RvEditKind::EditMask || style.role != RvCellRole::Value || editor->isStatic())
        return false;
    const RvColumnDesc* desc = view.table().findColumn(column->column);
    // Exactly two lines high is not enough, unless the height adjusts itself.
    return desc && desc->type == RvColumnType::Char &&
           (column->flags.has(RvObjectFlag::HeightAutosize) ||
            rvExprEvalNumberAttr(view, column->height, rvCurrentDataRow(view)) > 2 * editor->lineHeight);
}

// Home and End count only with Ctrl; alone they move the caret within the text.
bool isNavigationKey(WPARAM key) {
    return key == VK_TAB || key == VK_ESCAPE || key == VK_PRIOR || key == VK_NEXT ||
           ((key == VK_HOME || key == VK_END) && rvIsKeyDown(VK_CONTROL));
}

// One message to an editor. Any step may destroy the editor's window, or end the instance.
class EditorMessage {
public:
    EditorMessage(RvInstance& view, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
        : view_{view}, window_{window}, message_{message}, wParam_{wParam}, lParam_{lParam} {}

    LRESULT handle() {
        switch (message_) {
        case WM_KEYDOWN: return keyDown();
        case WM_CHAR: return swallowsCharacter() ? 0 : pass();
        // The release of these keys is kept from the editor.
        case WM_KEYUP: return isNavigationKey(wParam_) || wParam_ == VK_RETURN ? 0 : pass();
        case WM_SYSKEYDOWN:
            // With Alt held down, the arrow keys arrive as system keys, not as WM_KEYDOWN.
            if (wParam_ == VK_UP || wParam_ == VK_DOWN)
                rvDropDownToggle(view_);
            return pass();
        case WM_SYSCHAR: return rvOnSysChar(view_, window_, wParam_, lParam_);
        case WM_SYSCOMMAND: return systemCommand();
        case WM_LBUTTONDOWN: return leftButtonDown();
        case WM_LBUTTONDBLCLK: pass(); return forwardMouse(WM_LBUTTONDBLCLK);
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK: return mouseButton();
        case WM_MOUSEWHEEL: return wheel();
        case WM_ERASEBKGND: return eraseBackground();
        case WM_SETFOCUS:
            // The RecordView takes the focus first. If its handlers move the focus elsewhere, the
            // editor must not act as if it had it.
            if (!view_.stateFlags.has(RvState::HasFocus))
                rvOnSetFocus(view_, reinterpret_cast<HWND>(wParam_));
            return GetFocus() == window_ ? pass() : 0;
        case WM_KILLFOCUS: {
            // The editor finishes losing the focus before the RecordView acts on it, as that may
            // destroy the editor.
            const LRESULT result = pass();
            rvKillFocusEdit(view_, reinterpret_cast<HWND>(wParam_));
            return result;
        }
        default: return pass();
        }
    }

private:
    // Other code runs in here, so checkAlive follows before any member is used again; sendTo does
    // the same.
    LRESULT pass(UINT message, WPARAM wParam) const {
        const LRESULT result = callClassProcedure(window_, message, wParam, lParam_);
        view_.checkAlive();
        return result;
    }
    LRESULT pass() const { return pass(message_, wParam_); }

    LRESULT sendTo(HWND target, UINT message, LPARAM lParam) const {
        const LRESULT result = SendMessageA(target, message, wParam_, lParam);
        view_.checkAlive();
        return result;
    }
    LRESULT forward() const { return sendTo(view_.window, message_, lParam_); }

    POINT pointInView() const {
        POINT point{GET_X_LPARAM(lParam_), GET_Y_LPARAM(lParam_)};
        MapWindowPoints(window_, view_.window, &point, 1);
        return point;
    }

    // The message carries a point relative to the editor, which has to be made relative to the
    // RecordView.
    LRESULT forwardMouse(UINT message) const {
        const POINT point = pointInView();
        return sendTo(view_.window, message, MAKELPARAM(point.x, point.y));
    }

    // A key that is consumed must not come back as the character that it has been translated into.
    LRESULT consumeKey() const {
        MSG character;
        // The message loop's TranslateMessage has already queued the character by the time the key
        // arrives here, so it is taken out of the queue.
        PeekMessageA(&character, window_, WM_CHAR, WM_CHAR, PM_REMOVE | PM_NOYIELD);
        return 1;
    }

    LRESULT offerKey() const { return rvFireKeyEvent(view_, wParam_) ? consumeKey() : pass(); }

    LRESULT keyDown() const {
        // Decided before any key event, so these keys go straight to the RecordView.
        if (isNavigationKey(wParam_))
            return forward();
        switch (wParam_) {
        case VK_RETURN: return enter();
        case VK_UP: return arrow(-1);
        case VK_DOWN: return arrow(1);
        // Where the regional separator is a comma, the decimal key types that comma directly, and
        // swallowsCharacter then drops the character that the key itself produces.
        case VK_DECIMAL: return rvDecimalSeparator() == '.' ? offerKey() : pass(WM_CHAR, rvDecimalSeparator());
        case VK_F4: return rvFireKeyEvent(view_, wParam_) || rvDropDownToggle(view_) ? 1 : pass();
        case VK_DELETE:
        // The host comes first; a criterion is emptied only if the host did not take the key.
        case VK_BACK: return rvFireKeyEvent(view_, wParam_) || rvEditEmptyCriterion(view_) ? consumeKey() : pass();
        default: return offerKey();
        }
    }

    LRESULT enter() const {
        // A reference into the input state, which carries the decision over to the '\r' that
        // follows as WM_CHAR.
        bool& breaksLine = rvInputState(view_).enterBreaksLine;
        breaksLine = takesLineBreaks(view_);
        if (!breaksLine)
            return forward();
        // The line breaks only if neither event is answered; the second is not fired once the
        // first has been.
        breaksLine = rvFireEvent(view_, RVN_ENTER_KEY) == 0 && !rvFireKeyEvent(view_, wParam_);
        return breaksLine ? pass() : 1;
    }

    LRESULT arrow(int direction) const {
        // Both calls answer false in a cell that is not a drop-down, and the key is then weighed
        // as caret movement.
        if (rvIsKeyDown(VK_MENU) ? rvDropDownToggle(view_) : rvDropDownStep(view_, direction))
            return 0;
        const RvColumn* column = rvCurrentColumn(view_);
        const bool spins = column && column->style.has(RvMaskOption::Spin) && rvIsKeyDown(VK_SHIFT);
        // The line the caret would reach. In a single-line field that is -1 or 1, both outside, so
        // the key goes to the RecordView; on the middle one of three lines it stays in the editor.
        const LRESULT line = SendMessageA(window_, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0) + direction;
        return spins || (line >= 0 && line < SendMessageA(window_, EM_GETLINECOUNT, 0, 0)) ? offerKey() : forward();
    }

    // The key, not the character, has decided what Enter does: by now another cell may be current.
    bool swallowsCharacter() const {
        // If the key-down decided against a break, the character is dropped. The flag then returns
        // to true, so that a '\r' without a key-down here passes wherever the cell takes line
        // breaks.
        if (wParam_ == '\r')
            return !std::exchange(rvInputState(view_).enterBreaksLine, true) || !takesLineBreaks(view_);
        // Only the character of the decimal key itself is dropped, and only with Num Lock on; a
        // comma or point typed on the main keyboard passes.
        if (wParam_ == ',' || wParam_ == '.')
            return rvDecimalSeparator() != '.' && rvIsKeyDown(VK_DECIMAL) && (GetKeyState(VK_NUMLOCK) & 1);
        return wParam_ == '\t' || wParam_ == VK_ESCAPE;
    }

    LRESULT systemCommand() const {
        // Works once: the flag is cleared here, and the next system command goes through again.
        const bool consumed = view_.stateFlags.has(RvState::AltKeyConsumed);
        view_.stateFlags.clear(RvState::AltKeyConsumed);
        return consumed ? 0 : DefWindowProcA(window_, message_, wParam_, lParam_);
    }

    LRESULT mouseButton() const {
        // The RecordView sees the button first, and a nonzero answer keeps it from the editor. A
        // left press in a drop-down cell goes to the editor alone.
        const LRESULT answer =
            rvCurrentCellStyle(view_).isDropDown() && message_ == WM_LBUTTONDOWN ? 0 : forwardMouse(message_);
        return answer != 0 ? answer : pass();
    }

    // The first press of a double click went to the RecordView, before the editor was there.
    LRESULT leftButtonDown() const {
        if (!rvInputState(view_).lastPress.pairsWith(pointInView()) || rvCurrentCellStyle(view_).isDropDown())
            return mouseButton();
        const LRESULT pressed = mouseButton();
        // Cleared so that a third press is not taken for another double click.
        rvInputState(view_).lastPress = {};
        // The editor has seen the press, so it gets a release, and after the RecordView's turn a
        // double click of its own, provided it still has the focus and the button is still down.
        if (pressed == 0)
            pass(WM_LBUTTONUP, 0);
        const LRESULT answer = forwardMouse(WM_LBUTTONDBLCLK);
        if (pressed == 0 && GetFocus() == window_ && rvIsKeyDown(VK_LBUTTON))
            pass(WM_LBUTTONDBLCLK, wParam_);
        return answer;
    }

    LRESULT wheel() const {
        if (view_.inQueryMode())
            return pass();
        const std::shared_ptr<RvEditor> editor = rvFindEditor(view_, window_);
        const HWND drop = editor ? editor->dropWindow() : nullptr;
        // The point goes on unchanged, because WM_MOUSEWHEEL gives it in screen coordinates. With
        // no list, IsWindowVisible is false for the null handle and the RecordView scrolls.
        sendTo(IsWindowVisible(drop) ? drop : view_.window, message_, lParam_);
        return 1;
    }

    LRESULT eraseBackground() const {
        RECT client;
        if (const RvColumn* column = rvCurrentColumn(view_); column && GetClientRect(window_, &client))
            rvFillRect(reinterpret_cast<HDC>(wParam_), client,
                       rvEditStyleColor(view_, *column, rvCurrentDataRow(view_)));
        // Tells Windows that the background is done, so that it is not erased again in another
        // colour.
        return 1;
    }

    RvInstance& view_;
    HWND window_;
    UINT message_;
    WPARAM wParam_;
    LPARAM lParam_;
};

}  // namespace

LRESULT CALLBACK rvWinProcEdit(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The instance is found through the parent window. Without one, the class procedure alone
    // still serves the message.
    RvInstance* view = RvInstance::fromWindow(GetParent(window));
    if (!view)
        return callClassProcedure(window, message, wParam, lParam);
    return rvEnter(view, {.nested = RvWhenNested::Leave}, [&](RvInstance& owner) -> LRESULT {
        return EditorMessage{owner, window, message, wParam, lParam}.handle();
    });
}
