#include "bgraph/render/symbols.h"

#include <recordview/graph_types.h>

#include <cmath>
#include <span>

namespace {

// From the centre, in radii.
struct Offset {
    double x;
    double y;
};
using Stroke = std::span<const Offset>;

constexpr Offset kBox[] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
constexpr Offset kUpArrow[] = {{0, -1}, {1, 1}, {-1, 1}, {0, -1}};
constexpr Offset kDownArrow[] = {{0, 1}, {-1, -1}, {1, -1}, {0, 1}};
constexpr Offset kDiamond[] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}};
constexpr Offset kCircle[] = {{0, -1},        {0.38, -0.92}, {0.71, -0.71}, {0.92, -0.38},  {1, 0},
                              {0.92, 0.38},   {0.71, 0.71},  {0.38, 0.92},  {0, 1},         {-0.38, 0.92},
                              {-0.71, 0.71},  {-0.92, 0.38}, {-1, 0},       {-0.92, -0.38}, {-0.71, -0.71},
                              {-0.38, -0.92}, {0, -1}};
// A line leaves out its last point, so open strokes run there and back.
constexpr Offset kRising[] = {{-1, 1}, {1, -1}, {0, 0}};
constexpr Offset kFalling[] = {{-1, -1}, {1, 1}, {0, 0}};
constexpr Offset kLevel[] = {{-1, 0}, {1, 0}, {0, 0}};
constexpr Offset kPlumb[] = {{0, -1}, {0, 1}, {0, 0}};

struct Design {
    Stroke strokes[4];
    bool filled = false;
};

constexpr Design kDesigns[BGR_SYMBOL_LAST] = {
    {{kBox}},           {{kRising, kFalling}}, {{kRising, kFalling, kLevel, kPlumb}},
    {{kUpArrow}},       {{kDownArrow}},        {{kCircle}},
    {{kDiamond}},       {{kBox}, true},        {{kDownArrow}, true},
    {{kUpArrow}, true}, {{kDiamond}, true},    {{kCircle}, true},
    {{kLevel, kPlumb}},
};

}  // namespace

BgrSymbolFigure bgrSymbolFigure(int symbol, const BgrBox& box) {
    const Design& design = kDesigns[symbol - BGR_SYMBOL_HOLLOW_BOX];
    const POINT center = box.center();
    const int radius = box.width / 2;
    BgrSymbolFigure figure{.filled = design.filled};
    for (const Stroke stroke : design.strokes) {
        if (stroke.empty())
            break;
        BgrPolygon& points = figure.strokes.emplace_back();
        for (const Offset offset : stroke)
            points.push_back({center.x + std::lround(offset.x * radius), center.y + std::lround(offset.y * radius)});
    }
    return figure;
}
