// The standalone graph control: a window that owns one graph and shows it over its client area.
#pragma once

#include <windows.h>

LRESULT CALLBACK bgrControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
