// The display list of a graph: what was drawn, in painting order, and what each shape stands for.
#pragma once

#include <array>
#include <climits>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "bgraph/model/series.h"
#include "bgraph/render/font.h"
#include "bgraph/render/projection.h"
#include "bgraph/render/symbols.h"

// What a hit on a shape reports.
struct BgrTarget {
    int object = BGR_OBJECT_GRAPH;
    int painterObject = object;
    BgrSeriesId series = 0;
    int item = 0;
};

inline BgrTarget bgrSeriesTarget(const BgrSeries& series) {
    return {.object = BGR_OBJECT_SERIES, .series = series.id};
}
inline BgrTarget bgrItemTarget(const BgrSeries& series, int position) {
    return {.object = BGR_OBJECT_ITEM, .series = series.id, .item = position};
}

// Deeper shapes are painted first, and shapes of one depth in the order of their making.
inline constexpr int kBgrBackDepth = 99999;
inline constexpr int kBgrDataDepth = 75000;
inline constexpr int kBgrTraceDepth = 50000;
inline constexpr int kBgrGuideDepth = 25000;
inline constexpr int kBgrFrontDepth = -1;
// A flat shape without a depth is painted last; one in space takes its place by its distance from the viewer.
inline constexpr int kBgrNoDepth = INT_MIN;

struct BgrMark {
    BgrTarget target;
    int depth = kBgrNoDepth;
    bool visible = true;  // An invisible shape is there to be hit.

    BgrMark behind(int levels) const { return {target, depth + levels, visible}; }
};

struct BgrInk {
    BgrStyle style;
    BgrColorRole role = BgrColorRole::Main;
};

struct BgrFillShape {
    BgrPolygon points;
    BgrInk ink;
};

struct BgrLineShape {
    BgrPolygon points;
    BgrInk ink;
    int lineType;
};

struct BgrSymbolShape {
    BgrBox box;  // The bitmap is stretched to fill it.
    BgrSymbolBitmapRef bitmap;
    BgrColor color;
};

struct BgrTextShape {
    struct Line {
        POINT origin;
        std::string text;
    };

    std::vector<Line> lines;
    std::shared_ptr<const BgrFont> font;
    BgrAlignment alignment;
    BgrColor color;
    BgrColor background;
    BgrPolygon clip;  // Empty for none.
};

struct BgrPainter {
    std::variant<BgrFillShape, BgrLineShape, BgrSymbolShape, BgrTextShape> shape;
    BgrMark mark;
    RECT bounds;  // With its right and bottom edges.
    int nearest = -1;
    int farthest = -1;
};

// Shapes in space are projected as they are added. They are all painted before the flat ones.
class BgrScene {
public:
    enum class Sides { Both, Outer };  // The outer side of a face is the one from which its corners run clockwise.

    BgrScene() = default;
    explicit BgrScene(const BgrProjection& projection) : projection_{projection} {}

    const BgrProjection& projection() const { return projection_; }

    void addPolygon(const BgrMark& mark, BgrPolygon points, const BgrInk& ink);
    void addPolyline(const BgrMark& mark, BgrPolygon points, const BgrInk& ink, int lineType);
    // Adds nothing for a code that names no symbol bitmap.
    void addSymbol(const BgrMark& mark, POINT center, int size, int symbol, BgrColor color);
    void addText(const BgrMark& mark, BgrTextShape text, const RECT& bounds, bool inSpace);
    void addFace(const BgrMark& mark, const std::vector<BgrPoint3>& corners, const BgrInk& ink, Sides sides);
    void addPolyline3D(const BgrMark& mark, const std::vector<BgrPoint3>& points, const BgrInk& ink, int lineType);

    // Puts the shapes into painting order. Round solids are ordered by their nearest points, others by their farthest.
    void arrange(bool roundSolids);
    std::span<const BgrPainter> painters() const { return painters_; }

    // The topmost shape at the point among those that `counts` accepts.
    const BgrTarget* hitTest(POINT point, const std::function<bool(const BgrTarget&)>& counts) const;

private:
    BgrPolygon project(const std::vector<BgrPoint3>& points, BgrPainter& painter) const;

    BgrProjection projection_;
    std::array<std::optional<BgrSymbolBitmapRef>, BGR_SYMBOL_LAST + 1> symbols_;  // Those that it has asked for.
    std::vector<BgrPainter> spatial_;
    std::vector<BgrPainter> flat_;
    std::vector<BgrPainter> painters_;
};

bool bgrPolygonContains(const BgrPolygon& polygon, POINT point);
