// Check boxes and radio buttons: their values, their geometry, and changing them. Rows count from 0.
#pragma once

#include <windows.h>

#include <optional>
#include <vector>

#include "model/code_table.h"
#include "window/edit/cell_style.h"

class RvPaintContext;

enum class RvCheckState { Off, On, Other };

// Nothing for a value that is none of the three.
std::optional<RvCheckState> rvCheckState(RvInstance& view, const RvColumn& column, int row);

// Empty for a code table that is too small to offer a choice.
std::vector<const RvCodeTable::Entry*> rvRadioItems(const RvInstance& view, const RvColumn& column);
// The item that holds the row's value, or -1.
int rvRadioSelection(RvInstance& view, const RvColumn& column, int row);
// Items run down, then across. Empty when there is no room for them.
RECT rvRadioItemRect(const RvColumn& column, const RECT& cell, int count, int index);

// One box or button with its label.
struct RvToggleLayout {
    RECT box{};
    RECT label{};  // The room for one line of text.
};

// The context has the column's font selected.
RvToggleLayout rvLayOutToggle(RvPaintContext& context, const RvColumn& column, int row, const RECT& item);
// What the focus frame of a check box or radio cell encloses. Selects the column's font.
std::optional<RECT> rvToggleFocusRect(RvPaintContext& context, const RvColumn& column, int row, const RECT& cell);

// These change the current cell, which must have their style.
void rvCheckboxToggle(RvInstance& view);
void rvRadioChoose(RvInstance& view, int index);
void rvRadioStep(RvInstance& view, int direction);
// Either style; nothing happens outside the cell.
void rvToggleClick(RvInstance& view, POINT point);
