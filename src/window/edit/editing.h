// What the window procedure and the painters ask of the editors. Rows count from 0.
#pragma once

#include <recordview/window.h>

#include <windows.h>

#include "services/editor.h"

class RvPaintContext;
struct RvButton;
struct RvObject;

// When the window goes: destroys every editor, list and drop-down child.
void rvEditDestroyAll(RvInstance& view);

// With every paint of the window: puts the editor over the current cell, or hides it. This may invalidate more.
void rvEditPlace(RvInstance& view, bool updateNow = false);
// Makes the next rvEditPlace place the editor even if its cell has not moved.
void rvEditForgetPlace(RvInstance& view);
// Closes the current column's list.
void rvHideEdit(RvInstance& view);
// In query mode, what Delete and BackSpace do to a criterion that was picked from a list or set with a check box or
// radio buttons: they empty it. False, and nothing done, for every other cell and outside query mode.
bool rvEditEmptyCriterion(RvInstance& view);
// Moves the list after its cell, when the window has moved.
void rvDropDownPlace(RvInstance& view);

// Paints a cell that is shown as a check box, radio buttons or a drop-down field, within its border. False for every
// other cell, which is the caller's to paint as text. `row` is the row that the column shows.
bool rvPaintControlColumn(RvPaintContext& context, const RvColumn& column, int row, const RECT& cell);
// In query mode, whether the cell holds plain criteria or a sort order in place of a value in its own edit style.
bool rvIsQuerySubstitute(const RvInstance& view, const RvColumn& column, int row);

void rvDrawCellFocusFrame(RvPaintContext& context);

// Whether the cell lies in the cell-range selection, and so is painted white on black.
bool rvIsCellSelected(const RvInstance& view, const RvObject& object, int row);
// Whether the button is drawn pressed in that row.
bool rvIsButtonDown(const RvInstance& view, const RvButton& button, int row);
// Whether it is the one, and in the row, on which the left mouse button last went down.
bool rvIsButtonTracked(const RvInstance& view, const RvButton& button, int row);
