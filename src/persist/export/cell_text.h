// What an object of a laid-out band shows in a row, and how it looks there, for the exports that write it out.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

struct RvBand;
struct RvBoxObject;
struct RvInstance;

struct RvCellStyle {
    bool operator==(const RvCellStyle&) const = default;

    COLORREF text = 0, background = 0;
    std::string font;   // CSS font shorthand: size, quoted face, generic family. Empty for an empty cell.
    int alignment = 0;  // 0 left, 1 right, 2 center, 3 justify
    int weight = 0;
    bool italic = false, underline = false, strikethrough = false;
};

struct RvCell {
    std::string text;
    RvCellStyle style;
};

// The displayed text of a column, computed field, text or button in a row; empty for other kinds. A column object
// further down an n-up detail shows the row at its offset.
std::string rvCellText(RvInstance& view, const RvBoxObject& object, int row);
// With the cell's colours, font and alignment.
RvCell rvStyledCell(RvInstance& view, const RvBoxObject& object, int row);

// The row that a column object shows, or nothing when that lies outside the rows.
std::optional<int> rvCellRow(const RvInstance& view, const RvBoxObject& object, int row);
