// Somebody at the keyboard and the mouse. Messages go where the system would send them.
#pragma once

#include <windows.h>

#include <string_view>

#include "common/scope.h"

// Holds Shift, Ctrl or Alt down for a scope.
class [[nodiscard]] HeldKey : NonCopyable {
public:
    explicit HeldKey(int key);
    ~HeldKey();

private:
    int key_;
};

// Points are in the window's client area. After every action, waiting messages are dispatched.
class User {
public:
    // Gives the window the focus.
    explicit User(HWND window);

    // Each answers what the window that had the focus, or was under the point, answered.
    LRESULT press(int key) const;
    // A key with the extended flag, as keypad Enter sends it.
    LRESULT pressExtended(int key) const;
    void type(std::string_view text) const;
    LRESULT click(POINT point) const;
    void drag(POINT from, POINT to) const;

    LRESULT mouse(UINT message, POINT point) const;

private:
    HWND window_;
};
