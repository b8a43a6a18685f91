// Points and boxes of a graph: device units from its top left corner, and depth from the front.
#pragma once

#include <windows.h>

#include <algorithm>
#include <vector>

#include "common/numbers.h"

using BgrPolygon = std::vector<POINT>;

struct BgrPoint3 {
    int x = 0;
    int y = 0;
    int z = 0;

    POINT flat() const { return {x, y}; }
};

struct BgrBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    int right() const { return x + width; }
    int bottom() const { return y + height; }
    POINT center() const { return {x + width / 2, y + height / 2}; }
    bool isEmpty() const { return width < 1 || height < 1; }
    BgrPolygon corners() const { return {{x, y}, {right(), y}, {right(), bottom()}, {x, bottom()}}; }
};

// The coordinates at which an axis shows its minimum and its maximum.
struct BgrSpan {
    int low;
    int high;
};

// Cuts the fraction off. Whatever the data, the result is small enough for a few of them to be added.
inline int bgrTrunc(double value) {
    constexpr int kFarthest = 1 << 26;
    return std::clamp(saturate<int>(value), -kFarthest, kFarthest);
}

inline int bgrRound(double value) {
    return bgrTrunc(value + 0.5);
}

inline BgrPolygon bgrMoved(BgrPolygon points, POINT by) {
    for (POINT& point : points)
        point = {point.x + by.x, point.y + by.y};
    return points;
}

// Includes its right and bottom edges. There must be at least one point.
inline RECT bgrBoundsOf(const BgrPolygon& points) {
    const auto [left, right] = std::ranges::minmax(points, {}, &POINT::x);
    const auto [top, bottom] = std::ranges::minmax(points, {}, &POINT::y);
    return {left.x, top.y, right.x, bottom.y};
}

// Lets one piece of code serve a horizontal axis and its vertical twin.
struct BgrDirection {
    bool vertical;

    BgrPoint3 at(int along, int across, int z = 0) const {
        return vertical ? BgrPoint3{across, along, z} : BgrPoint3{along, across, z};
    }
    BgrBox box(int along, int length, int across, int breadth) const {
        return vertical ? BgrBox{across, along, breadth, length} : BgrBox{along, across, length, breadth};
    }
    // Values and categories grow to the right and upwards.
    int sign() const { return vertical ? -1 : 1; }
    BgrSpan spanOf(const BgrBox& plot) const {
        return vertical ? BgrSpan{plot.bottom(), plot.y} : BgrSpan{plot.x, plot.right()};
    }
    int lengthOf(const BgrBox& plot) const { return vertical ? plot.height : plot.width; }
    BgrDirection crossing() const { return {!vertical}; }
};
