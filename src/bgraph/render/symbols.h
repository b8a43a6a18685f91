// The markers of line and scatter graphs. They are outlines, so they stay sharp at any size and on any device.
#pragma once

#include "bgraph/render/geometry.h"

struct BgrSymbolFigure {
    std::vector<BgrPolygon> strokes;
    bool filled = false;  // The one stroke is an outline.
};

// The symbol's figure, inside the box.
BgrSymbolFigure bgrSymbolFigure(int symbol, const BgrBox& box);
