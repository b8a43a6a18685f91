// The cell-range selection: blocks of columns and computed fields over runs of rows. Rows count from 0.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "model/object.h"

struct RvInstance;

struct RvCellRange {
    int top() const { return std::min(firstRow, lastRow); }
    int bottom() const { return std::max(firstRow, lastRow); }

    int firstRow = 0, lastRow = 0;  // As they were given, in either order.
    std::vector<RvObjectRef> objects;
};

// In the order in which they were made, without the objects and rows that have gone since.
std::vector<RvCellRange>& rvCellRanges(const RvInstance& view);
bool rvHasCellSelection(const RvInstance& view);

// Where an object stands in the left-to-right order of a range's objects, for a row.
int rvCellSelectionX(RvInstance& view, const RvObject& object, int row);

// Merges the ranges that have the same rows, orders their objects from left to right, and repaints.
void rvSetCellRanges(RvInstance& view, std::vector<RvCellRange> ranges);

// "1/3/name/price;5/5/name". False, with the selection as it was, for a faulty text.
bool rvSelectFromText(RvInstance& view, std::string_view text);
std::string rvSelectToText(RvInstance& view);
// The selected values, separated by tabs and line ends.
std::string rvSelectCopyText(RvInstance& view);
