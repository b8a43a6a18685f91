// The cell, row or OLE object under a point of the client area.
#pragma once

#include <windows.h>

#include <optional>

#include "model/object.h"

class RvInstance;
struct RvOle;

struct RvCellHit {
    int row;       // From 0; the first of its line in an n-up detail.
    int tabIndex;  // Into the tab order.
};

// Only a cell that can take the focus counts; a protected one only while it is current.
std::optional<RvCellHit> rvCellAtPoint(RvInstance& view, POINT point);

// What the last click, or the pointer in a mouse event, was on.
struct RvClick {
    int row = 0;  // From 1; 0 or -1 for none.
    RvObjectRef object;
    RvObjectRef ole;  // Set by rvOleHitTest.
};

RvClick& rvClick(const RvInstance& view);

// Notes the row at the point and the column or blob object there.
void rvSetClickedRowObject(RvInstance& view, POINT point);

// The OLE object of the foreground or background that can be activated at the point. Forgets the clicked row.
RvOle* rvOleHitTest(RvInstance& view, POINT point);

// The object's place in the left pane, with its attributes evaluated for the row (from 0).
RECT rvObjectClientRect(RvInstance& view, const RvBoxObject& object, int row);
