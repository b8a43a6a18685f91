// How far navigation scrolls. Rows count from 0.
#pragma once

#include "data/rows/repeat_cells.h"
#include "services/editor.h"
#include "window/input/navigation.h"

// The first row of the line that a page move brings to the top.
int rvRowPageAbove(RvInstance& view);
int rvRowPageBelow(RvInstance& view);

// Scrolls so that the cell, or without a column its row, shows as that move should show it.
void rvRevealCell(RvInstance& view, RvShownCell cell, RvMove move);
