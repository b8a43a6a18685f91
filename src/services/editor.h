// What the lower folders ask of the in-place editors, the current cell and the cell-range selection. Rows count from 0;
// a tab index is a place in the tab order, and -1 means none. All of it may be called for an instance without a window.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

struct RvColumn;
struct RvInstance;

// Editors

// The window that edits the current cell; null for none, and for check boxes and radio buttons.
HWND rvEditWindow(const RvInstance& view);
// The child of a drop-down RecordView column; null when its definition could not be loaded.
RvInstance* rvDropDownChild(const RvColumn& column);

// Shows a data text, or null, in the current editor as that editor shows it. RvState::EditPending is the caller's.
void rvEditSetText(RvInstance& view, std::optional<std::string_view> dataText);
// What the editor holds, as a data text; nothing for null.
std::optional<std::string> rvEditGetText(RvInstance& view);

// Hides the editor and its list until the next paint places them again.
void rvEditReposition(RvInstance& view);

// After RvState::QueryMode or RvMode::QuerySort changed: makes the query editors, and puts away those not in use.
void rvEditQueryModeChanged(RvInstance& view);

// The current cell

// Makes the first editable cell from the given one on current and loads its editor. Pending text is dropped.
void rvEditShowAtCurrent(RvInstance& view, int row, int tabIndex, bool notify);
// Accepts the pending text, moves even when that is refused, fires the focus events and repaints.
void rvSetCurrentCell(RvInstance& view, int row, int tabIndex);

// The cell-range selection

void rvSelectClear(RvInstance& view);
