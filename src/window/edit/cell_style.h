// The edit style that applies to one cell, which in query mode need not be its column's. Rows count from 0.
#pragma once

#include <windows.h>

#include <optional>

#include "model/column_object.h"

struct RvInstance;

enum class RvCellRole {
    Value,      // In the column's own style.
    Criteria,   // Plain text, in query mode.
    SortOrder,  // In the first row, with query sort.
};

struct RvCellStyle {
    bool isDropDown() const { return kind == RvEditKind::DropDownList || kind == RvEditKind::DropDownView; }
    // Check boxes and radio buttons are changed without an editor window.
    bool isToggle() const { return kind == RvEditKind::CheckBox || kind == RvEditKind::RadioButtons; }
    // The arrow and what goes with it are drawn only while the cell is current.
    bool hasPassingArrow() const { return isDropDown() && !keepsArrow; }

    RvCellRole role = RvCellRole::Value;
    RvEditKind kind = RvEditKind::Edit;
    // These three are false unless it is a drop-down.
    bool allowsEdit = false;
    bool showsList = false;
    bool keepsArrow = false;
};

RvCellStyle rvOwnStyle(const RvColumn& column);
RvCellStyle rvCellStyle(const RvInstance& view, const RvColumn& column, int row);
// That of a plain edit when no column is current.
RvCellStyle rvCurrentCellStyle(const RvInstance& view);

// Whether the column is wide enough, visible and unprotected in the line that begins at the row.
bool rvIsEditable(RvInstance& view, const RvColumn& column, int row);
// Whether the line has been laid out without any height.
bool rvIsLineHidden(RvInstance& view, int row);
// Whether some line could have an editable cell although this one has none.
bool rvEditabilityVaries(RvInstance& view);

// Whether there is a current cell whose value the user may change.
bool rvAcceptsInput(const RvInstance& view);
// The current cell in the client area: in the current pane, or in the one that holds the point.
std::optional<RECT> rvCurrentCellRect(RvInstance& view);
bool rvIsInCurrentCell(RvInstance& view, POINT point);

// What shows behind the editor's text.
COLORREF rvEditStyleColor(RvInstance& view, const RvColumn& column, int row);
