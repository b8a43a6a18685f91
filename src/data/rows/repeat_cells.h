// Between the cells of an n-up detail, where one line shows several rows, and the items that they show.
#pragma once

#include <optional>

struct RvInstance;

struct RvShownCell {
    int row;       // From 0; the first of its line.
    int tabIndex;  // Into the tab order.
    bool operator==(const RvShownCell&) const = default;
};

struct RvDataCell {
    int row;     // From 0.
    int column;  // From 1.
    bool operator==(const RvDataCell&) const = default;
};

// Nothing for an index that is not in the tab order.
std::optional<RvDataCell> rvRepeatCellToData(const RvInstance& view, RvShownCell cell);
// Nothing when no column object that takes the focus shows the item.
std::optional<RvShownCell> rvDataToRepeatCell(const RvInstance& view, RvDataCell item);
