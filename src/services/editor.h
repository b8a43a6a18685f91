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

// After a change of the limit, or of an edit mask's text, options or spin settings.
void rvEditReconfigure(RvInstance& view, const RvColumn& column);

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
void rvInvalidateCellFrame(RvInstance& view, int row, int tabIndex);

enum class RvMove {
    None = 0,
    PreviousRow = 1,
    NextRow = 2,
    PreviousColumn = 3,
    NextColumn = 4,
    FirstColumn = 5,
    FirstCell = 6,
    LastColumn = 7,
    LastCell = 8,
    PageUp = 9,
    PageDown = 10,
    ToRow = 11,     // The argument is a row, from 1.
    ToColumn = 12,  // The argument is a column number.
};

// Accepts the pending text, scrolls and moves the current cell. True when there is no row or column that way.
bool rvNavigate(RvInstance& view, RvMove move, int argument = 0);

// The cell-range selection

void rvSelectClear(RvInstance& view);
// "1/3/name/price;5/5/name". False, with the selection as it was, for a faulty text.
bool rvSelectFromText(RvInstance& view, std::string_view text);
std::string rvSelectToText(RvInstance& view);
// The selected values, separated by tabs and line ends.
std::string rvSelectCopyText(RvInstance& view);
