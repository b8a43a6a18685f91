// Turns a RecordView's rows into the series, categories and items of a graph. Rows count from 0.
#pragma once

#include <compare>

#include "bgraph/model/graph.h"

struct RvGraph;
struct RvInstance;

// Takes the rows that the object's range selects: all, the page's, or those of the group that holds the row.
void bgrFeedRows(BgrGraph& graph, RvInstance& view, const RvGraph& object, int row);

struct BgrRowOrder {
    std::strong_ordering series = std::strong_ordering::equal;
    std::strong_ordering category = std::strong_ordering::equal;
};

// How two rows compare under the keys of one of the object's series expressions.
BgrRowOrder bgrCompareRows(RvInstance& view, const RvGraph& object, size_t seriesIndex, int first, int second);
