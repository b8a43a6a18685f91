// The window procedure, and the system's messages.
#include <kfvm/text.h>
#include <recordview/window.h>
#include <windowsx.h>

#include <optional>

#include "data/order/aggregates.h"
#include "model/owner_context.h"
#include "model/units.h"
#include "services/enter.h"
#include "services/events.h"
#include "services/frame.h"
#include "services/ole.h"
#include "services/window.h"
#include "window/frame/lifetime.h"
#include "window/frame/private_messages.h"
#include "window/frame/window_state.h"
#include "window/input/input.h"
#include "window/input/mouse_wheel.h"
#include "window/layout/viewport.h"
#include "window/paint/paint.h"
#include "window/scroll/scroll.h"

namespace {

// Nothing leaves the message to the system.
using Answer = std::optional<LRESULT>;
constexpr Answer kDefault = std::nullopt;

constexpr UINT_PTR kHostScrollTimer = 3;
constexpr POINT kLargestWindow{kRvCoordinateLimit, kRvCoordinateLimit};

bool takesNoActivation(const RvInstance& view) {
    return view.hasStyle(RVS_DROP_DOWN | RVS_NESTED);
}

// True when an OLE object is in-place active and agrees to end that.
bool deactivatesOle(RvInstance& view) {
    return view.modeFlags.has(RvMode::OleActive) && rvOleDeactivate(view, false, view.window);
}

Answer paint(RvInstance& view) {
    // A paint that has failed would otherwise be asked for without end.
    ScopeExit giveUp{[window = view.window] { ValidateRect(window, nullptr); }};
    if (view.stateFlags.has(RvState::RecalcDeferred))
        rvDataChanged(view);
    if (!view.isRichText())
        rvPaint(view);
    giveUp.dismiss();
    return view.isRichText() ? kDefault : 0;
}

Answer onTimer(RvInstance& view, UINT_PTR timer) {
    if (timer == kHostScrollTimer)
        SendMessageA(view.window, WM_VSCROLL, SB_LINEDOWN, 0);
    else if (view.isPrinting())
        return kDefault;
    else
        rvOnTimer(view, timer);
    return 0;
}

Answer onStateMessage(RvInstance& view, const RvMessage& m) {
    switch (m.id) {
    case WM_MOVE: return rvOnMove(view);
    case WM_SIZE: rvOnSize(view, m.wParam, LOWORD(m.lParam), HIWORD(m.lParam)); return 0;
    case WM_ENABLE: rvEnableChildren(view, m.wParam != 0); return 0;
    case WM_SHOWWINDOW: rvOnShowWindow(view, m.wParam != 0); return kDefault;
    case WM_SETTINGCHANGE: vmRegionalRefresh(); return kDefault;
    case WM_PAINT: return paint(view);
    case WM_ERASEBKGND: return TRUE;
    case WM_TIMER: return onTimer(view, m.wParam);
    case WM_QUERYNEWPALETTE:
    case WM_PALETTECHANGED: return rvOnPaletteMessage(view, m.id, m.wParam, m.lParam);
    case WM_SETREDRAW: {
        const LRESULT result = DefWindowProcA(view.window, m.id, m.wParam, m.lParam);
        rvOnSetRedraw(view, m.wParam != 0);
        return result;
    }
    case WM_ACTIVATE:
        if (takesNoActivation(view))
            return MA_NOACTIVATE;
        rvOnActivate(view, LOWORD(m.wParam) != WA_INACTIVE && HIWORD(m.wParam) == 0);
        return kDefault;
    case WM_CLOSE:  // Only DestroyWindow closes a RecordView.
        return view.isPrinting() || (view.modeFlags.has(RvMode::OleActive) && !deactivatesOle(view));
    case WM_QUERYENDSESSION: return !view.isPrinting() && !deactivatesOle(view);
    default: return kDefault;
    }
}

Answer askHost(RvInstance& view, RvEventCode event) {
    const long reply = rvFireEvent(view, event);
    return reply ? Answer{reply} : kDefault;
}

Answer setCursor(RvInstance& view, int hitCode) {
    if (hitCode != HTCLIENT && !view.stateFlags.has(RvState::MouseCaptured))
        return kDefault;
    POINT point{};
    GetCursorPos(&point);
    ScreenToClient(view.window, &point);
    rvSetCursorShape(view, point);
    return TRUE;
}

LRESULT onWheel(RvInstance& view, const RvMessage& m) {
    if (view.processing == RvProcessing::Graph || view.processing == RvProcessing::Ole)
        return 0;
    const int rowHeight = rvUnitsToPixelsY(view, view.detail->height);
    const int rowsPerPage = rowHeight > 0 ? rvDetailAreaHeight(view) / rowHeight * view.rowsPerDetail + 1 : 0;
    rvMouseWheel(view, m.wParam, rowsPerPage);
    return 0;
}

// A press or a key ends a run of wheel turns.
LRESULT endingWheel(RvInstance& view, LRESULT result) {
    view.checkAlive();
    rvMouseWheelReset(view);
    return result;
}

LRESULT shownAtOnce(RvInstance& view, LRESULT result) {
    UpdateWindow(view.window);
    return result;
}

Answer onMouseMessage(RvInstance& view, const RvMessage& m) {
    const POINT point{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)};
    switch (m.id) {
    case WM_NCHITTEST: return askHost(view, RVN_NC_HIT_TEST);
    case WM_NCLBUTTONDOWN: return askHost(view, RVN_NC_LEFT_BUTTON_DOWN);
    case WM_NCLBUTTONDBLCLK: return askHost(view, RVN_NC_DOUBLE_CLICKED);
    case WM_NCRBUTTONDOWN: return askHost(view, RVN_NC_RIGHT_BUTTON_DOWN);
    case WM_SETCURSOR: return setCursor(view, LOWORD(m.lParam));
    case WM_CANCELMODE: rvOnCancelMode(view); return 0;
    case WM_MOUSEMOVE: return view.auxFlags.has(RvAux::IgnoreMouseMoves) ? 0 : rvOnMouseMove(view, point, m.wParam);
    case WM_LBUTTONDOWN:
        view.modeFlags.set(RvMode::LeftButtonDown);
        return endingWheel(view, shownAtOnce(view, rvOnLButtonDown(view, point)));
    case WM_LBUTTONUP: view.modeFlags.clear(RvMode::LeftButtonDown); return rvOnLButtonUp(view, point);
    case WM_LBUTTONDBLCLK: return endingWheel(view, rvOnLButtonDblClk(view, point));
    case WM_RBUTTONDOWN: return rvOnRButton(view, RVN_RIGHT_BUTTON_DOWN, point);
    case WM_RBUTTONUP: return rvOnRButton(view, RVN_RIGHT_BUTTON_UP, point);
    case WM_RBUTTONDBLCLK: return endingWheel(view, rvOnRButton(view, RVN_RIGHT_DOUBLE_CLICKED, point));
    case WM_MBUTTONDOWN: return endingWheel(view, 0);
    case WM_MBUTTONUP: return 0;
    case WM_MOUSEWHEEL: return onWheel(view, m);
    case WM_MOUSEACTIVATE:
        if (takesNoActivation(view))
            return MA_NOACTIVATE;
        SetFocus(view.window);
        return kDefault;
    default: return kDefault;
    }
}

Answer onKeyboardMessage(RvInstance& view, const RvMessage& m) {
    switch (m.id) {
    case WM_SETFOCUS: rvOnSetFocus(view, reinterpret_cast<HWND>(m.wParam)); return 0;
    case WM_KILLFOCUS: rvKillFocusEdit(view, reinterpret_cast<HWND>(m.wParam)); return 0;
    case WM_GETDLGCODE: return DLGC_WANTTAB | DLGC_WANTALLKEYS;
    case WM_KEYDOWN: return endingWheel(view, rvOnKeyDown(view, m.wParam));
    case WM_CHAR: return endingWheel(view, rvOnChar(view, m.wParam, m.lParam));
    case WM_SYSCHAR: return endingWheel(view, rvOnSysChar(view, view.window, m.wParam, m.lParam));
    case WM_SYSCOMMAND:  // An Alt key that has been used must not open the menu as well.
        if (!view.stateFlags.has(RvState::AltKeyConsumed))
            return kDefault;
        view.stateFlags.clear(RvState::AltKeyConsumed);
        return 0;
    default: return kDefault;
    }
}

Answer onChildMessage(RvInstance& view, const RvMessage& m) {
    const auto child = reinterpret_cast<HWND>(m.lParam);
    switch (m.id) {
    case WM_COMMAND: return rvOnCommand(view, child, LOWORD(m.wParam), HIWORD(m.wParam));
    case WM_HSCROLL: rvHScroll(view, child, LOWORD(m.wParam), HIWORD(m.wParam)); return 0;
    case WM_VSCROLL: rvVScroll(view, child, LOWORD(m.wParam), HIWORD(m.wParam)); return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC: {
        HBRUSH brush = rvOnCtlColor(view, m.id, reinterpret_cast<HDC>(m.wParam), child);
        return brush ? Answer{reinterpret_cast<LRESULT>(brush)} : kDefault;
    }
    default: return kDefault;
    }
}

// A message belongs to one family only, so each may be offered all of them.
Answer dispatch(RvInstance& view, const RvMessage& message) {
    if (message.id >= WM_USER)
        return rvOnPrivateMessage(view, message);
    if (view.hasStyle(RVS_NO_UI) && message.id != WM_SIZE)
        return kDefault;
    for (const auto family : {onMouseMessage, onStateMessage, onKeyboardMessage, onChildMessage}) {
        if (const Answer answer = family(view, message))
            return answer;
    }
    return kDefault;
}

}  // namespace

LRESULT RV_API rvWinProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    RvInstance* view = RvInstance::fromWindow(window);
    if (message == WM_GETMINMAXINFO && lParam) {
        auto& limits = *reinterpret_cast<MINMAXINFO*>(lParam);
        limits.ptMinTrackSize = {0, 0};
        limits.ptMaxTrackSize = kLargestWindow;
        return 0;
    }
    if (message == WM_CREATE && lParam)
        return view || rvOnCreate(window, *reinterpret_cast<const CREATESTRUCTA*>(lParam)) ? 0 : RV_ERROR;
    // A window whose creation fails gets only the second of these.
    if (view && (message == WM_DESTROY || message == WM_NCDESTROY)) {
        rvWindowCleanup(*view);
    } else if (view) {
        const Answer answer = rvEnter(view, {RvWhenNested::Leave, kDefault, RV_ERROR}, [&](RvInstance& entered) {
            const Answer given = dispatch(entered, {message, wParam, lParam});
            entered.checkAlive();
            return given;
        });
        if (answer)
            return *answer;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT RV_API rvSendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const RvInstance* view = RvInstance::fromWindow(window);
    return view && view->isRichText() ? SendMessageA(window, message, wParam, lParam)
                                      : rvWinProc(window, message, wParam, lParam);
}

LRESULT rvSend(RvInstance& view, UINT message, WPARAM wParam, LPARAM lParam) {
    view.checkAlive();
    const RvPin pin{view};
    const LRESULT result = view.window ? rvSendMessage(view.window, message, wParam, lParam)
                                       : rvOnPrivateMessage(view, {message, wParam, lParam}).value_or(0);
    view.checkAlive();
    return result;
}

bool rvPumpMessages(RvInstance& view, int most) {
    const RvPin pin{view};
    const RvRepaintsHandedOver handedOver{view};
    for (MSG message; most > 0 && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE); --most) {
        if (message.message == WM_QUIT) {
            const VmContext* owner = rvOwnerContext(view.ownerContext);
            PostThreadMessageA(GetCurrentThreadId(), WM_QUIT, message.wParam, owner ? owner->hostHandle : 0);
            view.checkAlive();
            return false;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
        view.checkAlive();
    }
    view.checkAlive();
    return true;
}
