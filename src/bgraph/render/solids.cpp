/*
 * Breaks bars, boxes, bands and slices down into polygons and hands them to the scene. Flat shapes
 * go in as they are, while solids go in as faces whose corners run clockwise seen from outside, so
 * that the scene can drop those that face away. The levels added to the mark's depth settle which
 * part of a solid is painted over which. Curves are approximated by chords whose number grows with
 * the length of the arc.
 */
#include "bgraph/render/solids.h"

#include <cmath>

namespace {

using enum BgrColorRole;

// One chord for about every five units of arc: a quarter circle of radius 100 is 157 long and gets
// 31 steps.
constexpr double kArcStepsPerUnit = 0.2;

int arcSteps(const BgrSector& sector) {
    return bgrRound(kArcStepsPerUnit * std::abs(sector.to - sector.from) * sector.radius);
}

// The first and last points lie exactly on the sector's angles however few the steps, so there are
// at least two and neighbouring sectors meet.
BgrPolygon arcOf(const BgrSector& sector) {
    const int steps = arcSteps(sector);
    BgrPolygon arc{bgrPointAt(sector.center, sector.radius, sector.from)};
    for (int step = 1; step < steps - 1; ++step)
        arc.push_back(bgrPointAt(sector.center, sector.radius, sector.from + step * (sector.to - sector.from) / steps));
    arc.push_back(bgrPointAt(sector.center, sector.radius, sector.to));
    return arc;
}

BgrPoint3 at(POINT point, int z) {
    return {point.x, point.y, z};
}

std::vector<BgrPoint3> at(const BgrPolygon& points, int z) {
    std::vector<BgrPoint3> raised;
    raised.reserve(points.size());
    for (const POINT point : points)
        raised.push_back(at(point, z));
    return raised;
}

// The face that an edge of a clockwise outline sweeps on its way back.
std::vector<BgrPoint3> sideOf(POINT from, POINT to, int z, int thickness) {
    // Going back at the start of the edge and returning at its end makes the face clockwise from
    // outside, provided that the outline is clockwise from the front. Swapping from and to turns
    // the face around.
    return {at(from, z), at(from, z + thickness), at(to, z + thickness), at(to, z)};
}

}  // namespace

int bgrSolidOffset(int barWidth) {
    // Half of the width divided by the root of 2, cut to whole pixels at both steps: 20 gives
    // 14.1, then 14, then 7.
    return bgrTrunc(std::sqrt(0.5 * barWidth * barWidth)) / 2;
}

void bgrAddBarRelief(BgrScene& scene, const BgrMark& mark, const BgrBox& front, int offset, const BgrStyle& style,
                     bool lying) {
    const auto face = [&](POINT from, POINT to) {
        return BgrPolygon{from, {from.x + offset, from.y - offset}, {to.x + offset, to.y - offset}, to};
    };
    const POINT corner{front.right(), front.y};
    scene.addPolygon(mark.behind(lying ? 1 : 2), face({front.x, front.y}, corner), {style});
    scene.addPolygon(mark.behind(lying ? 2 : 1), face(corner, {front.right(), front.bottom()}), {style, Shade});
}

void bgrAddBox(BgrScene& scene, const BgrMark& mark, const BgrBox& front, int z, int thickness, const BgrStyle& style) {
    BgrPolygon corners = front.corners();
    // Counts a level up with each call, so the order of the calls below is the reverse of the
    // painting order: the front keeps the mark's own depth and the back lies five behind.
    auto addNext = [&, level = 0](const std::vector<BgrPoint3>& face, BgrColorRole role) mutable {
        scene.addFace(mark.behind(level++), face, {style, role}, BgrScene::Sides::Outer);
    };
    addNext(at(corners, z), Main);
    addNext(sideOf(corners[0], corners[1], z, thickness), Main);
    addNext(sideOf(corners[1], corners[2], z, thickness), Shade);
    addNext(sideOf(corners[3], corners[0], z, thickness), Main);
    addNext(sideOf(corners[2], corners[3], z, thickness), Background);
    // The back is seen from the other side, so its corners must run the other way to be clockwise
    // from there.
    std::ranges::reverse(corners);
    addNext(at(corners, z + thickness), Shade);
}

void bgrAddBand(BgrScene& scene, const BgrMark& mark, const BgrPolygon& outline, int z, int thickness,
                const BgrStyle& style) {
    // The outline starts on the baseline and runs to the right, so one that hangs from it is counterclockwise.
    const bool hangs = std::ranges::any_of(outline, [&](POINT point) { return point.y > outline.front().y; });
    std::vector<BgrPoint3> front = at(outline, z);
    if (hangs)
        std::ranges::reverse(front);
    scene.addFace(mark, front, {style}, BgrScene::Sides::Outer);

    for (size_t index = 0; index < outline.size(); ++index) {
        const POINT from = outline[index];
        // The last corner is joined to the first, which adds the face along the baseline.
        const POINT to = outline[(index + 1) % outline.size()];
        const bool returns = hangs ? to.y < from.y : to.y > from.y;
        // An edge running left is the underside, and one heading back to the baseline is shaded.
        // For (0,100), (0,60), (10,80), (10,100) the edges get Main, Shade, Shade and Background.
        const BgrColorRole role = to.x < from.x ? Background : returns ? Shade : Main;
        // A hanging outline runs counterclockwise, so its edges are reversed to keep their faces
        // turned outwards.
        scene.addFace(mark.behind(1), hangs ? sideOf(to, from, z, thickness) : sideOf(from, to, z, thickness),
                      {style, role}, BgrScene::Sides::Outer);
    }
}

// Taking off a half before truncating makes a disc as wide as its diameter: around x = 100 with a
// distance of 50, angle 0 gives 51 and a half turn gives 150, which is 100 pixels with both ends.
POINT bgrPointAt(POINT center, double distance, double angle) {
    return {center.x - bgrTrunc(distance * std::cos(angle) - 0.5),
            center.y - bgrTrunc(distance * std::sin(angle) - 0.5)};
}

void bgrAddSlice(BgrScene& scene, const BgrMark& mark, const BgrSector& sector, const BgrStyle& style) {
    // An arc shorter than about half a chord is too small to show and adds no shape, so it cannot
    // be hit either.
    if (arcSteps(sector) < 1)
        return;
    BgrPolygon outline = arcOf(sector);
    outline.push_back(sector.center);
    scene.addPolygon(mark, std::move(outline), {style});
}

void bgrAddSlab(BgrScene& scene, const BgrMark& mark, const BgrSector& sector, int z, int thickness,
                const BgrStyle& style) {
    constexpr auto kOuter = BgrScene::Sides::Outer;
    BgrPolygon outline = arcOf(sector);

    // Outlined in their own colour, the facets of the rim read as one curved surface.
    BgrInk rim{style, Shade};
    rim.style.setColor(Background, style.color(Shade));
    for (size_t index = 1; index < outline.size(); ++index)
        scene.addFace(mark.behind(1), sideOf(outline[index - 1], outline[index], z, thickness), rim, kOuter);

    // Has no depth, so the scene places the cut faces among the other shapes by their distance.
    const BgrMark cut{mark.target};
    // The two cuts close the outline by way of the centre. They need the arc's own last point, so
    // the centre may be appended only after them.
    scene.addFace(cut, sideOf(outline.back(), sector.center, z, thickness), {style, Shade}, kOuter);
    scene.addFace(cut, sideOf(sector.center, outline.front(), z, thickness), {style, Shade}, kOuter);
    outline.push_back(sector.center);
    scene.addFace(mark, at(outline, z), {style}, kOuter);
}
