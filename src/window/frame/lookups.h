// The windows and graphs inside a RecordView that callers may ask for. Each answers null when there is none.
#pragma once

#include <windows.h>

#include <string_view>

struct RvInstance;

// The control in which the current cell can be typed into.
HWND rvGetEditWindow(const RvInstance& view);

// The RecordView of a drop-down column, or of a report in the composite style; that one is made if need be.
HWND rvFindChild(RvInstance& view, std::string_view objectName);

void* rvFindGraphByName(const RvInstance& view, std::string_view objectName);
