// The band, row and object under a point of the client area.
#pragma once

#include <windows.h>

struct RvInstance;
struct RvBand;
struct RvObject;

struct RvBandHit {
    RvObject* object = nullptr;
    int row = -1;  // from 0
    RvBand* band = nullptr;
    int yInBand = 0;         // the client top of a group or summary band; else 0
    RECT rect{};             // the object's, in the client area
    bool rowResize = false;  // No object is hit, and the point is on the edge by which the row is resized.
};

RvBandHit rvHitTestBands(RvInstance& view, POINT point);

// Whether they overlap or only touch.
constexpr bool rvRectsTouch(const RECT& a, const RECT& b) {
    return a.right >= b.left && b.right >= a.left && a.bottom >= b.top && b.bottom >= a.top;
}
