// Scrolling and zooming with the mouse wheel.
#pragma once

#include <windows.h>

struct RvInstance;

// Serves WM_MOUSEWHEEL. Turns of less than a notch add up.
void rvMouseWheel(RvInstance& view, WPARAM wParam, int rowsPerPage);
// Forgets what has added up.
void rvMouseWheelReset(RvInstance& view);

// Scrolls any window through WM_VSCROLL, as far as the user's settings ask for so many notches; positive is up.
void rvScrollByNotches(HWND window, int notches, int linesPerPage);
