// A picture of a window as it is on the screen.
#pragma once

#include <windows.h>

#include <string>

// Writes the window from its menu bar down as a PNG file. False when it could not.
bool saveScreenshot(HWND window, const std::string& path);
