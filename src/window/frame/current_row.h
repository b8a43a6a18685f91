// The mark of the current row.
#pragma once

#include <windows.h>

struct RvInstance;

// The kind is an RV_ROW_FOCUS_ value or a bitmap. The offset has x in its low word and y in its high word; -1 is none.
int rvSetRowFocusIndicator(RvInstance& view, WPARAM kind, LPARAM offset);

// Repaints the mark of the current row where it would be in that row (from 0).
void rvDrawFocusIndicator(RvInstance& view, int row);
