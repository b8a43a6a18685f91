// The floor and the walls of a 3-D plot, and the series axis that runs into its depth.
#include "bgraph/render/axis_edge.h"

namespace {

// The floor and the side wall meet along (x, y); the open sides of the plot meet along the opposite corner.
struct Corners {
    // With a plot from 10 to 110 and fromLeft set, x is 110 and openX is 10; without it the two
    // change places. The same holds for y and openY with fromBelow.
    explicit Corners(const BgrLayout& layout)
        : x{layout.fromLeft ? layout.plot.right() : layout.plot.x},
          y{layout.fromBelow ? layout.plot.y : layout.plot.bottom()},
          openX{layout.fromLeft ? layout.plot.x : layout.plot.right()},
          openY{layout.fromBelow ? layout.plot.bottom() : layout.plot.y} {}

    int x;
    int y;
    int openX;
    int openY;
};

// Takes the corners by value because it extends its own copy to close the outline.
void drawPlane(const BgrPass& pass, const BgrAxis& axis, std::vector<BgrPoint3> corners) {
    if (!axis.isShown() || !axis.hasFrame())
        return;
    if (axis.shadeBackEdge)
        pass.scene.addFace({}, corners, {pass.graph.style, BgrColorRole::Shade}, BgrScene::Sides::Both);
    // The face has been added by now with its corners as given. Only the outline repeats the first
    // one, so four corners become a line through five points.
    corners.push_back(corners.front());
    pass.scene.addPolyline3D({}, corners, {pass.graph.style}, axis.frame);
}

// The series divide the depth evenly. Places count from 1, at the front.
int depthOfPlace(const BgrPass& pass, int place) {
    // Adding 1.0 leaves a gap before the first place and after the last, and keeps the division
    // out of integers. A depth of 100 with four series gives steps of 20 and places at 20, 40, 60
    // and 80.
    return bgrRound(place * (pass.layout.depth / (pass.graph.data.seriesCount() + 1.0)));
}

}  // namespace

void bgrDrawWalls(const BgrPass& pass) {
    const BgrAxis& series = pass.graph.axis(BgrAxisKind::Series);
    const BgrAxis& floor = pass.graph.axis(bgrAxisAlong(pass.graph, {.vertical = false}));
    const BgrAxis& side = pass.graph.axis(bgrAxisAlong(pass.graph, {.vertical = true}));
    const auto [x, y, openX, openY] = Corners{pass.layout};
    const int back = pass.layout.depth;

    // The back plane takes its shade and frame from the series axis, while the floor and the side
    // wall below take theirs from the axes that run along them.
    drawPlane(pass, series, {{x, openY, back}, {openX, openY, back}, {openX, y, back}, {x, y, back}});
    if (series.isShown()) {
        pass.addAxisLine(series, {x, y, 0}, {x, y, back}, series.primaryLine, kBgrNoDepth);
        pass.addAxisLine(series, {x, openY, 0}, {x, openY, back}, series.secondaryLine, kBgrNoDepth);
    }
    drawPlane(pass, floor, {{x, y, back}, {openX, y, back}, {openX, y, 0}, {x, y, 0}});
    drawPlane(pass, side, {{x, openY, 0}, {x, openY, back}, {x, y, back}, {x, y, 0}});

    // These lines run at the depths where bgrDrawSeriesAxis puts its ticks, since both use
    // depthOfPlace. Their style is that of the series axis, but the frame of the floor or side
    // axis decides whether they appear.
    for (int place = 1; place <= pass.graph.data.seriesCount(); ++place) {
        const int z = depthOfPlace(pass, place);
        if (floor.hasFrame())
            pass.addAxisLine(series, {x, y, z}, {openX, y, z}, series.majorGridLine, kBgrNoDepth);
        if (side.hasFrame())
            pass.addAxisLine(series, {x, y, z}, {x, openY, z}, series.majorGridLine, kBgrNoDepth);
    }
}

void bgrDrawSeriesAxis(const BgrPass& pass) {
    const BgrAxis& axis = pass.graph.axis(BgrAxisKind::Series);
    if (!axis.isShown())
        return;
    const Corners corners{pass.layout};
    // The axis runs into the depth from the open corner, away from the side wall. Its outward
    // direction follows: -1 when openX is the left edge of the plot, 1 when it is the right one.
    const BgrAxisEdge edge{{.vertical = true}, corners.openX, pass.layout.fromLeft ? -1 : 1};
    const BgrTextStrip strip{pass, axis, edge, pass.layout.series.texts.width};
    const BgrSpan tick = edge.tickAt(edge.position, axis.majorTick, pass.layout.majorTick);

    // Overlay series stand in front of the others.
    int place = 0;
    for (const bool overlays : {true, false}) {
        for (int number = 1; number <= pass.graph.data.seriesCount(); ++number) {
            const BgrSeries& series = *pass.graph.data.series(number);
            if (static_cast<bool>(series.overlay) != overlays)
                continue;
            // The place advances before the label is tested, so a series without a label still
            // takes up its depth. Of three series with only the second an overlay, the second gets
            // place 1, the first 2 and the third 3. The texts are therefore looked up by series
            // number, not by place.
            const int z = depthOfPlace(pass, ++place);
            if (bgrShowsText(axis, place)) {
                pass.addText({BGR_OBJECT_SERIES, axis.objectType(), series.id}, axis.textKind(),
                             pass.wording[axis.textKind()][number - 1], strip.place(corners.y, strip.largestText(), z),
                             true);
            }
            if (axis.majorTick != BGR_TICK_NONE)
                pass.addAxisLine(axis, {tick.low, corners.y, z}, {tick.high, corners.y, z}, BGR_LINE_SOLID,
                                 kBgrNoDepth);
        }
    }
}
