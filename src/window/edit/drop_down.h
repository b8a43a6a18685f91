// Opening, closing, placing and stepping the list of the current drop-down cell, and the geometry of its arrow.
#pragma once

#include <windows.h>

#include "window/edit/cell_style.h"

struct RvEditor;

// The notification by which a list tells the RecordView that the user chose its selected item.
inline constexpr int kRvListChosen = 1;

// Asks the host first, and does nothing while the RecordView does not have the focus.
void rvDropDownOpen(RvInstance& view);
void rvDropDownClose(RvInstance& view, const RvEditor& editor);
// False when the current cell has no list that can be closed.
bool rvDropDownToggle(RvInstance& view);

// A press on the cell, or on its arrow where the text is editable, toggles the list; one elsewhere closes it.
void rvDropDownHitTest(RvInstance& view, POINT point);

// Chooses the next (1) or previous (-1) item. False when the current cell is not a drop-down.
bool rvDropDownStep(RvInstance& view, int direction);

// Sizes the list and puts it under the cell, or over it at the bottom of the screen.
void rvDropDownMove(RvInstance& view, const RvEditor& editor, const RECT& cell);

struct RvArrowButton {
    RECT button{};
    RECT face{};  // The button within its edge.
    RECT area{};  // The button and the gap that sets it off from editable text.
};

RvArrowButton rvDropDownButton(const RvInstance& view, const RvColumn& column, const RvCellStyle& style,
                               const RECT& cell);
// What the arrow leaves of the cell.
RECT rvDropDownTextRect(const RvInstance& view, const RvColumn& column, const RvCellStyle& style, RECT cell);
