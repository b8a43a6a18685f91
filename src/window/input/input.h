// The handlers of mouse, keyboard, focus, timer and child-control messages. Points are in the client area.
#pragma once

#include <recordview/events.h>
#include <windows.h>

#include <string>

struct RvInstance;

// Mouse. The window procedure keeps RvMode::LeftButtonDown.
LRESULT rvOnLButtonDown(RvInstance& view, POINT point);
LRESULT rvOnLButtonUp(RvInstance& view, POINT point);
LRESULT rvOnLButtonDblClk(RvInstance& view, POINT point);
// Fires a right-button event, or only forgets the last click when the event is masked out.
LRESULT rvOnRButton(RvInstance& view, RvEventCode event, POINT point);
LRESULT rvOnMouseMove(RvInstance& view, POINT point, WPARAM buttons);
// WM_CANCELMODE: gives up the capture and any drag.
void rvOnCancelMode(RvInstance& view);
// Chooses the cursor for the point, and with it the drag that a press there would begin.
void rvSetCursorShape(RvInstance& view, POINT point);

enum RvTimerId : UINT_PTR { kRvRefreshTimer = 1, kRvDragTimer = 2 };
// Serves both timers.
void rvOnTimer(RvInstance& view, UINT_PTR timer);

struct RvPressedButton {
    std::string name;  // Empty when none is pressed.
    int row = -1;      // From 0.
};
RvPressedButton rvPressedButton(const RvInstance& view);

// Keyboard. These are the whole of WM_KEYDOWN, WM_CHAR and WM_SYSCHAR, with their events.
LRESULT rvOnKeyDown(RvInstance& view, WPARAM key);
LRESULT rvOnChar(RvInstance& view, WPARAM character, LPARAM keyData);
LRESULT rvOnSysChar(RvInstance& view, HWND window, WPARAM character, LPARAM keyData);
// The character of the RVN_SYSTEM_KEY event being delivered, or 0.
int rvSystemKey(const RvInstance& view);
bool rvFocusByAccelerator(RvInstance& view, char character);

// Serves RVM_SCROLLTOROW and the other navigation messages; the argument is a row or a column number.
// Answers the first visible row, from 1.
int rvNavigateByMessage(RvInstance& view, UINT message, int argument);

// Focus
void rvOnSetFocus(RvInstance& view, HWND previous);
void rvKillFocusEdit(RvInstance& view, HWND next);

// Children
LRESULT rvOnCommand(RvInstance& view, HWND control, int id, int code);
// Serves the three WM_CTLCOLOR messages; null leaves the colours to the system.
HBRUSH rvOnCtlColor(RvInstance& view, UINT message, HDC dc, HWND control);
