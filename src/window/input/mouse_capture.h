// Starting, following and ending whatever the captured mouse drags.
#pragma once

#include <windows.h>

struct RvInstance;

// For a press beside the editable cells: on a grid's heading, on the split box, or else to select cells.
// True when the press takes the cell-range selection over.
bool rvBeginBackgroundDrag(RvInstance& view, POINT point, bool maySelect);
// For any press: a list follows the pointer, and row edges, margins and objects can be moved.
void rvBeginGripDrag(RvInstance& view, POINT point);

void rvTrackDrag(RvInstance& view, POINT point);
void rvFinishDrag(RvInstance& view, POINT point);
// When the button is found up without its release having been seen.
void rvAbandonDrag(RvInstance& view);

// While the pointer is held above or below a list.
void rvAutoScrollList(RvInstance& view);
