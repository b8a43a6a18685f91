// What the list and the static field have in common as windows.
#pragma once

#include <windows.h>

#include <memory>

#include "services/enter.h"

template <class Child>
Child* rvChildOf(HWND window) {
    const auto* owner = reinterpret_cast<std::shared_ptr<Child>*>(GetWindowLongPtrA(window, 0));
    return owner ? owner->get() : nullptr;
}

// The window owns its Child, and so does each message that is being handled: any of them may destroy the window.
// The creation parameter is the handle of the RecordView to which it reports. A window whose parent failed to be
// created is destroyed without WM_DESTROY, so WM_NCDESTROY lets go of the Child too.
template <class Child>
LRESULT rvChildProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    using Owner = std::shared_ptr<Child>;
    return rvGuarded<LRESULT>(RV_ERROR, [&]() -> LRESULT {
        auto* owner = reinterpret_cast<Owner*>(GetWindowLongPtrA(window, 0));
        if (message == WM_CREATE && !owner) {
            const auto& creation = *reinterpret_cast<const CREATESTRUCTA*>(lParam);
            const RvInstance* view = RvInstance::fromHandle(static_cast<RvHandle>(creation.lpCreateParams));
            auto made = std::make_unique<Owner>(
                std::make_shared<Child>(window, view ? view->window : creation.hwndParent, creation.style));
            SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(made.release()));
            return 0;
        }
        if (message == WM_DESTROY || (message == WM_NCDESTROY && owner)) {
            const std::unique_ptr<Owner> released{std::exchange(owner, nullptr)};
            SetWindowLongPtrA(window, 0, 0);
            RemovePropA(window, RV_PROP_OWNER);
        }
        return owner ? Owner {
            *owner
            } -> handle(message, wParam, lParam) : DefWindowProcA(window, message, wParam, lParam);
    });
}

class RvChildPainting : NonCopyable {
public:
    explicit RvChildPainting(HWND window) : window_{window} { BeginPaint(window, &painting_); }
    ~RvChildPainting() { EndPaint(window_, &painting_); }
    HDC dc() const { return painting_.hdc; }

private:
    HWND window_;
    PAINTSTRUCT painting_{};
};

// Sends one of the WM_CTLCOLOR messages, and answers the background brush.
inline HBRUSH rvAskColors(HWND owner, UINT message, HDC dc, HWND control) {
    const LRESULT brush = SendMessageA(owner, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control));
    return brush != 0 && brush != RV_ERROR ? reinterpret_cast<HBRUSH>(brush) : GetSysColorBrush(COLOR_WINDOW);
}

inline POINT rvCursorIn(HWND window) {
    POINT point{};
    GetCursorPos(&point);
    ScreenToClient(window, &point);
    return point;
}
