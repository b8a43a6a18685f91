// How categories share the length of their axis, and series the depth of a 3-D plot.
#pragma once

#include "bgraph/model/graph.h"
#include "bgraph/render/geometry.h"

// Data in space stays this far clear of the back wall.
inline constexpr int kBgrBackInset = 2;

constexpr double bgrFraction(int percent) {
    return percent / 100.0;
}

// Each category has a group of bars, with equal gaps before, between and after the groups.
struct BgrCategorySlots {
    BgrCategorySlots(const BgrGraph& graph, int length);

    int count;
    double barWidth;
    double gap;
    double pitch;
};

// The slots of the series, from the back to the front.
struct BgrDepthSlots {
    BgrDepthSlots(const BgrGraph& graph, double depth);

    int frontOf(int slot) const { return last - slot * pitch; }

    double thickness;
    int pitch;
    int last;
};

// How far the solid bars of a flat graph with that plot reach up and to the right; 0 for other graphs.
int bgrReliefOffset(const BgrGraph& graph, const BgrBox& plot);
