// The walk of the free-form exports: headers, then each line of rows with its group headers and trailers, then the
// summary and the footer, each band laid out on one column grid.
#pragma once

#include <functional>

#include "persist/export/layout_grid.h"

struct RvInstance;

// The groups whose headers come before the line of `lineRows` rows that starts at `row`, and whose trailers come
// after it, each from the outermost level given to the innermost; the group count where there are none. All groups
// begin before the first row.
struct RvLineBreaks {
    int headerLevel, trailerLevel;
};
RvLineBreaks rvLineBreaks(RvInstance& view, int row, int lineRows);

// Header-like bands are the headers, the summary and the footer; they are handed the first row, and the last two the
// last row written.
using RvBandVisitor = std::function<bool(const RvBandGrid& grid, int row, bool headerLike)>;

// Stops at the first band that the visitor refuses, and answers false then.
bool rvWalkFreeformBands(RvInstance& view, bool everyHeader, const RvBandVisitor& visit);
