// The grid that exports lay a free-form layout out on: columns common to all bands, and lines of cells per band.
#pragma once

#include <unordered_map>
#include <vector>

struct RvBand;
struct RvBoxObject;
struct RvInstance;

// Which column objects take part, by table column number. Other objects always do.
struct RvGridColumnRange {
    int first = -1, last = -1;  // Both negative: every column.
    bool admits(int column) const;
};

// The grid column of each object that has one, from 1.
struct RvGridColumns {
    int count = 0;
    std::unordered_map<const RvBoxObject*, int> columnOf;
};

// The objects of one band in strips (lines) by grid columns; null marks an empty cell.
struct RvBandGrid {
    int columns = 0, strips = 0;
    std::vector<const RvBoxObject*> cells;  // Strip by strip.

    const RvBoxObject* at(int strip, int column) const { return cells[strip * columns + column]; }
};

// Positions are evaluated for `row`.
RvGridColumns rvLayoutGridColumns(RvInstance& view, RvGridColumnRange range, int row);
// No strips for a band lower than 2 or without objects.
RvBandGrid rvLayoutGridBand(RvInstance& view, const RvBand& band, const RvGridColumns& columns, RvGridColumnRange range,
                            int row);
