// The grid and crosstab styles: every object belongs to a column, and the columns stand side by side.
#pragma once

#include <windows.h>

#include <optional>
#include <utility>
#include <vector>

#include "model/object.h"
#include "services/window.h"  // rvGridBuildColumns

class RvPaintContext;

struct RvGridColumn {
    RvObjectRef object;                // the column or computed field of the detail band
    std::vector<RvObjectRef> members;  // all that stands in the column, the object included
};

struct RvGridColumnTable {
    int size() const { return static_cast<int>(columns.size()); }
    // Null outside the table and for a destroyed object.
    RvFieldObject* objectAt(int index) const;
    // -1 when the object heads no column.
    int indexOf(const RvObject& object) const;

    std::vector<RvGridColumn> columns;  // left to right, the hidden ones last
    int visibleCount = 0;
};

// The order of the columns: those whose visibility is a constant 0 last, the others by x, from the left.
using RvGridColumnKey = std::pair<bool, int>;
RvGridColumnKey rvGridColumnKey(RvInstance& view, const RvObject& object);

// Null until it is built, and in other styles.
RvGridColumnTable* rvGridColumns(const RvInstance& view);
// Replaces the table by one that the caller has filled, and applies it.
void rvGridSetColumns(RvInstance& view, std::vector<RvGridColumn> columns);
// After objects came or went.
void rvGridRebuild(RvInstance& view);
// After positions or visibility changed.
void rvGridResortColumns(RvInstance& view);
// The room between two columns; a column of no width has none after it.
inline constexpr int kRvGridColumnGap = 2;
// Between two columns of a crosstab where a text at the right of its field would meet one at the left of the next.
inline constexpr int kRvGridApartGap = 6;
// Writes x, width, visibility and tab order into the objects, in the order of the table, and sets the report width.
// On pages, a column that would cross the paper's edge begins the next strip.
void rvGridApplyColumns(RvInstance& view);
// Applies the columns again if they were lined up for other paper than there is now.
void rvGridFollowPaper(RvInstance& view);

bool rvGridShowLines(const RvInstance& view);
void rvGridPaintLines(RvPaintContext& context);

struct RvSpan {
    int left = 0, right = 0;
    int width() const { return right - left; }
};

// In band pixels.
RvSpan rvGridColumnSpan(RvInstance& view, int index);

struct RvGridHeaderZone {
    int column = 0;
    bool resize = false;  // else the column can be moved from here
    bool rightPane = false;
};

std::optional<RvGridHeaderZone> rvGridHeaderHit(RvInstance& view, POINT point);

// The object whose cell in the row (from 0) holds the point, if a click there counts as one on it.
RvFieldObject* rvGridHitTest(RvInstance& view, int row, POINT point);

// The objects with a cell in those rows that touches the client rectangle, left to right.
std::vector<RvFieldObject*> rvGridCollectInRect(RvInstance& view, const RECT& rect, int firstRow, int lastRow);

// The distance near `amount` that brings a column's edge to the left edge of the pane.
int rvGridHScrollTarget(RvInstance& view, int code, bool rightPane, int amount);
