// Changing an item from a program, with the display, the totals and the sharing windows following. Rows are indexed
// from 0.
#pragma once

class RvInstance;
struct RvObject;

// Redraws the item and what depends on it, refreshes the editor when it is on the item, and tells the sharers.
void rvSetItemCommon(RvInstance& view, int row, int column);

// The parts of that, for others who change items.
// With objects left blank where they repeat, the row below may have to show or hide its value.
void rvInvalidateSparseRows(RvInstance& view, int row);
// When the object makes its row as tall as it needs, the rows from there on move.
void rvFitRowToObject(RvInstance& view, const RvObject& object, int row);
// Reloads the editor when it is on the item.
void rvRefreshEditorAt(RvInstance& view, int row, int column);

// Redraws the column's object in every visible row.
void rvInvalidateColumn(RvInstance& view, int column, bool updateNow);
