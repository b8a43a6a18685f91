// Pictures of the dialogs as they show, to be looked at: with RV_DIALOG_PICTURES naming a folder, each call writes
// NAME.png there. Without it, nothing is written.
#pragma once

#include <windows.h>

#include <string_view>

void savePicture(HWND window, std::string_view name);
