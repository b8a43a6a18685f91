/*
 * Collects shapes in two lists, one for space and one for flat shapes, and merges them into a
 * single painting order. Shapes in space pass through the projection as they are added, which also
 * records their distances from the viewer for the later sort. Painting and hit testing read the
 * merged list alone, so they see nothing of a shape until arrange has run. Hit testing walks that
 * list backwards, which makes the shape painted last the first to answer.
 */
#include "bgraph/render/scene.h"

#include <cmath>
#include <ranges>

#include "common/handles.h"

namespace {

// How far beside a line, in pixels, a point still counts as on it, since a thin line would be hard
// to hit exactly.
constexpr int kLineReach = 2;

// Takes the right and bottom edges as inside, unlike the usual reading of a RECT, because a
// painter's bounds include them.
bool within(const RECT& bounds, POINT point, int margin = 0) {
    return point.x >= bounds.left - margin && point.x <= bounds.right + margin && point.y >= bounds.top - margin &&
           point.y <= bounds.bottom + margin;
}

// The cross product divided by the segment's length is the point's distance from the endless line,
// and the bounds keep the hit near the segment itself. From (0,0) to (6,8) the length is 10 and
// the limit 20: (5,4) gives 16 and hits, (6,4) gives 24 and misses. Multiplying instead of
// dividing lets a segment of no length work, where the bounds alone decide.
bool nearSegment(POINT point, POINT from, POINT to) {
    const RECT bounds{std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x), std::max(from.y, to.y)};
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    return within(bounds, point, kLineReach) &&
           std::abs(dx * (point.y - from.y) - dy * (point.x - from.x)) <= kLineReach * std::hypot(dx, dy);
}

// Tests the cheap bounds first and the exact outline after. A symbol is hit anywhere in its box,
// and so is text that has no clip.
bool isHit(const BgrPainter& painter, POINT point) {
    const auto* line = std::get_if<BgrLineShape>(&painter.shape);
    if (!within(painter.bounds, point, line ? kLineReach : 0))
        return false;
    if (line) {
        const auto passes = [&](POINT from, POINT to) { return nearSegment(point, from, to); };
        // Applies the test to each pair of consecutive points; a line of a single point has no
        // pair and is never hit.
        return std::ranges::adjacent_find(line->points, passes) != line->points.end();
    }
    if (const auto* fill = std::get_if<BgrFillShape>(&painter.shape))
        return bgrPolygonContains(fill->points, point);
    const auto* text = std::get_if<BgrTextShape>(&painter.shape);
    return !text || text->clip.empty() || bgrPolygonContains(text->clip, point);
}

// Sums the signed area under the edges, with y growing downwards. A square of side 10 gives -200
// when its corners run clockwise on the screen and 200 the other way. A face seen edge-on gives 0
// and counts as not counterclockwise, so addFace keeps it. There must be at least one corner.
bool runsCounterclockwise(const BgrPolygon& corners) {
    int64_t doubleArea = 0;
    POINT previous = corners.back();
    for (const POINT corner : corners) {
        doubleArea += int64_t{previous.y + corner.y} * (corner.x - previous.x);
        previous = corner;
    }
    return doubleArea / 2 > 0;
}

}  // namespace

// Builds a region for the one test and frees it on return. An outline from which no region can be
// made contains nothing.
bool bgrPolygonContains(const BgrPolygon& polygon, POINT point) {
    const UniqueRegion region{CreatePolygonRgn(polygon.data(), static_cast<int>(polygon.size()), WINDING)};
    return region && PtInRegion(region.get(), point.x, point.y);
}

void BgrScene::addPolygon(const BgrMark& mark, BgrPolygon points, const BgrInk& ink) {
    // The bounds have to be taken before the points are moved into the shape.
    const RECT bounds = bgrBoundsOf(points);
    flat_.push_back({BgrFillShape{std::move(points), ink}, mark, bounds});
}

void BgrScene::addPolyline(const BgrMark& mark, BgrPolygon points, const BgrInk& ink, int lineType) {
    const RECT bounds = bgrBoundsOf(points);
    flat_.push_back({BgrLineShape{std::move(points), ink, lineType}, mark, bounds});
}

void BgrScene::addSymbol(const BgrMark& mark, POINT center, int size, int symbol, BgrColor color) {
    // Also keeps the code within the symbols_ array that it indexes below.
    if (symbol <= BGR_SYMBOL_NONE || symbol > BGR_SYMBOL_LAST)
        return;
    // An empty entry means not asked for yet, while one that holds null means that there is no
    // bitmap, so a failed lookup is not repeated in this scene.
    std::optional<BgrSymbolBitmapRef>& asked = symbols_[symbol];
    const BgrSymbolBitmapRef& bitmap = asked ? *asked : asked.emplace(bgrSymbolBitmap(symbol));
    if (!bitmap)
        return;
    const BgrBox box{center.x - size / 2, center.y - size / 2, size, size};
    flat_.push_back({BgrSymbolShape{box, bitmap, color}, mark, {box.x, box.y, box.right(), box.bottom()}});
}

void BgrScene::addText(const BgrMark& mark, BgrTextShape text, const RECT& bounds, bool inSpace) {
    (inSpace ? spatial_ : flat_).push_back({std::move(text), mark, bounds});
}

// Besides returning the screen points, sets the painter's bounds and its nearest and farthest z,
// where a smaller z is nearer. The callers therefore have to pass the same painter that they then
// store.
BgrPolygon BgrScene::project(const std::vector<BgrPoint3>& points, BgrPainter& painter) const {
    BgrPolygon projected;
    projected.reserve(points.size());
    painter.nearest = INT_MAX;
    painter.farthest = INT_MIN;
    for (const BgrPoint3& point : points) {
        const BgrPoint3 seen = projection_.project(point);
        projected.push_back(seen.flat());
        painter.nearest = std::min(painter.nearest, seen.z);
        painter.farthest = std::max(painter.farthest, seen.z);
    }
    painter.bounds = bgrBoundsOf(projected);
    return projected;
}

void BgrScene::addFace(const BgrMark& mark, const std::vector<BgrPoint3>& corners, const BgrInk& ink, Sides sides) {
    BgrPainter painter{.mark = mark};
    BgrPolygon points = project(corners, painter);
    // Winding is judged on the projected corners, so an outer face that turns away from the viewer
    // is dropped here and can be neither painted nor hit.
    if (sides == Sides::Outer && runsCounterclockwise(points))
        return;
    painter.shape = BgrFillShape{std::move(points), ink};
    spatial_.push_back(std::move(painter));
}

void BgrScene::addPolyline3D(const BgrMark& mark, const std::vector<BgrPoint3>& points, const BgrInk& ink,
                             int lineType) {
    BgrPainter painter{.mark = mark};
    painter.shape = BgrLineShape{project(points, painter), ink, lineType};
    spatial_.push_back(std::move(painter));
}

// Sorts by depth and then by distance, greatest first, and appends the flat shapes after those in
// space. The sorting moves pointers into the two lists, which must not grow until the shapes have
// been moved out.
void BgrScene::arrange(bool roundSolids) {
    const auto distance = [&](const BgrPainter* painter) {
        return roundSolids ? std::pair{painter->nearest, painter->farthest}
                           : std::pair{painter->farthest, painter->nearest};
    };
    std::vector<BgrPainter*> order;
    order.reserve(spatial_.size());
    for (BgrPainter& painter : spatial_)
        order.push_back(&painter);
    // As the sort is stable, this makes shapes in space that are equal in depth and distance go in
    // reverse order of their making.
    if (roundSolids)
        std::ranges::reverse(order);
    std::ranges::stable_sort(order, std::greater{}, [&](const BgrPainter* painter) {
        return std::pair{painter->mark.depth, distance(painter)};
    });

    // Depth and distance together are no order. A shape without a depth goes before the first one that is nearer.
    const auto firstFree = std::ranges::find(order, kBgrNoDepth, [](auto* painter) { return painter->mark.depth; });
    painters_.reserve(spatial_.size() + flat_.size());
    // Merges the shapes that have a depth with those that have none. With farthest points of 50,
    // 90 and 30 in depth order, a free shape at 60 goes before the 50, and one at 40 waits until
    // before the 30. On a tie the free shape goes first for round solids and last otherwise.
    for (auto fixed = order.begin(), free = firstFree; fixed != firstFree || free != order.end();) {
        const bool freeFirst =
            fixed == firstFree || (free != order.end() && (roundSolids ? distance(*free) >= distance(*fixed)
                                                                       : distance(*free) > distance(*fixed)));
        painters_.push_back(std::move(**(freeFirst ? free++ : fixed++)));
    }

    order.clear();
    for (BgrPainter& painter : flat_)
        order.push_back(&painter);
    std::ranges::stable_sort(order, std::greater{}, [](const BgrPainter* painter) { return painter->mark.depth; });
    for (BgrPainter* painter : order)
        painters_.push_back(std::move(*painter));
    // The shapes have been moved from, so the lists are replaced, which also gives back their
    // memory.
    spatial_ = std::vector<BgrPainter>{};
    flat_ = std::vector<BgrPainter>{};
}

// Invisible shapes are found like others. The result points into painters_ and is valid only as
// long as that list is unchanged.
const BgrTarget* BgrScene::hitTest(POINT point, const std::function<bool(const BgrTarget&)>& counts) const {
    for (const BgrPainter& painter : painters_ | std::views::reverse) {
        if (isHit(painter, point) && counts(painter.mark.target))
            return &painter.mark.target;
    }
    return nullptr;
}
