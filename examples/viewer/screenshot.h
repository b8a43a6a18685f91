// A picture of a window as it is on the screen.
#pragma once

#include <windows.h>

#include <string>

// Writes the window, frame and menu included, as a PNG file. False when it could not.
bool saveScreenshot(HWND window, const std::string& path);
