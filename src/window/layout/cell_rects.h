// The place of the in-place editor. Rows count from 0.
#pragma once

#include "services/window.h"  // rvGetRowRect, rvGetCellRect

struct RvColumn;

// What is left of a cell inside the current pane and beside the foreground objects; nothing when that is nothing.
std::optional<RECT> rvVisibleCellRect(RvInstance& view, int row, const RvColumn& column);
