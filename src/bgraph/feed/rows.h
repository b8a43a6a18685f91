// Turns a RecordView's rows into the series, categories and items of a graph. Rows count from 0.
#pragma once

#include <compare>
#include <vector>

#include "bgraph/model/graph.h"

struct RvGraph;
struct RvInstance;
struct RvTableDesc;

// The primary rows that a graph's or OLE object's range selects: 0 all, -1 those on the page, n the group of level n
// that holds the row.
std::vector<int> bgrRowsInRange(const RvTableDesc& table, int range, int row);

// Takes the rows that the object's range selects: all, the page's, or those of the group that holds the row.
void bgrFeedRows(BgrGraph& graph, RvInstance& view, const RvGraph& object, int row);

struct BgrRowOrder {
    std::strong_ordering series = std::strong_ordering::equal;
    std::strong_ordering category = std::strong_ordering::equal;
};

// How two rows compare under the keys of one of the object's series expressions.
BgrRowOrder bgrCompareRows(RvInstance& view, const RvGraph& object, size_t seriesIndex, int first, int second);
