/*
 * Turns a graph into a laid-out scene of shapes, and then tells from that scene which object lies
 * under a point and what outline an object has. The constructor works in a fixed order: scales and
 * text sizes feed the wording and the layout, the layout feeds the projection, and the drawing
 * functions then add their shapes through one shared pass. The later questions take the graph
 * again and combine it with the stored layout and scene, so they allow for a graph that has
 * changed in between.
 */
#include "bgraph/render/drawing.h"

#include "bgraph/render/pass.h"
#include "bgraph/render/slots.h"

namespace {

constexpr BgrDirection kAcross{.vertical = false};
constexpr BgrDirection kUp{.vertical = true};

// Texts shrink with a 3-D plot, but only by a third as much.
void scaleAxisTexts(BgrGraph& graph, const BgrProjection& projection) {
    // At a scale of 0.7 the factor is 0.9, so a height of 20 becomes 18.
    for (BgrAxis& axis : graph.axes())
        axis.textAttr.setAutoHeight(bgrRound(axis.textAttr.font.lfHeight * (projection.scale() + 2) / 3));
}

void drawAxes(const BgrPass& pass) {
    if (pass.graph.is3D)
        bgrDrawSeriesAxis(pass);
    bgrDrawAxis(pass, pass.categoryDirection());
    bgrDrawAxis(pass, pass.categoryDirection().crossing());
}

void drawPlot(const BgrPass& pass) {
    const BgrGraph& graph = pass.graph;
    if (graph.isPie())
        return bgrDrawPie(pass);
    if (graph.is3D)
        bgrDrawWalls(pass);
    bgrDrawAxisLabels(pass);

    // Scatter points and flat lines are added after the axes; areas, bars and lines in space are
    // added before them.
    const bool liesOverAxes = graph.isScatter() || (graph.base() == BgrBaseType::Line && !graph.is3D);
    if (liesOverAxes)
        drawAxes(pass);
    switch (graph.base()) {
    case BgrBaseType::Area: bgrDrawAreas(pass); break;
    case BgrBaseType::Line: bgrDrawLines(pass); break;
    case BgrBaseType::Scatter: bgrDrawScatter(pass); break;
    default: bgrDrawBars(pass);
    }
    if (!liesOverAxes)
        drawAxes(pass);
    if (bgrAllowsOverlay(graph.base()))
        bgrDrawLines(pass);
}

const BgrAxisBoxes& boxesOf(const BgrLayout& layout, const BgrGraph& graph, BgrAxisKind kind) {
    if (kind == BgrAxisKind::Series)
        return layout.series;
    return kind == bgrAxisAlong(graph, kUp) ? layout.vertical : layout.horizontal;
}

}  // namespace

BgrDrawing::BgrDrawing(BgrGraph& graph, BgrTextSource& source, HDC reference) {
    const std::array scales{bgrScaleAxis(graph, BgrAxisKind::Series), bgrScaleAxis(graph, BgrAxisKind::Category),
                            bgrScaleAxis(graph, BgrAxisKind::Value)};
    graph.scaleTexts();
    const BgrWording wording{graph, scales, source};
    BgrFonts fonts{reference};
    layout_ = bgrLayOut(graph, wording, fonts);
    // The projection needs the finished layout, and its scale is what resizes the axis texts. So
    // these are laid out at full size first, and shrunk before anything is drawn.
    scene_ = BgrScene{bgrTurnToViewer(graph, layout_)};
    scaleAxisTexts(graph, scene_.projection());

    const BgrPass pass{graph, layout_, scales, wording, fonts, scene_};
    bgrDrawTitle(pass);
    bgrDrawLegend(pass);
    if (layout_.hasPlot)
        drawPlot(pass);
    // Comes after the last shape has been added, since it works on the scene as a whole.
    scene_.arrange(graph.isPie());
}

std::optional<BgrHit> BgrDrawing::hitTest(const BgrGraph& graph, POINT point) const {
    // A target counts while its series and item are still in the graph. Series 0 stands for no
    // series, and then the item is held against the number of categories; item 0 needs no item to
    // exist.
    const auto remains = [&](const BgrTarget& target) {
        if (target.series == 0)
            return target.item <= graph.data.categories().count();
        const std::optional<int> number = graph.data.numberOfSeries(target.series);
        return number && (target.item == 0 || graph.data.series(*number)->items.find(target.item));
    };
    if (const BgrTarget* target = scene_.hitTest(point, remains)) {
        // The target keeps its series by a key, which is turned here into the series' present
        // number, or 0 if there is none.
        return BgrHit{target->object, target->painterObject, graph.data.numberOfSeries(target->series).value_or(0),
                      target->item};
    }
    if (graph.isPie())
        return std::nullopt;
    // Reached when no shape was hit. Where strips overlap, the first in this order wins.
    for (const BgrAxisKind kind : {bgrAxisAlong(graph, kAcross), bgrAxisAlong(graph, kUp), BgrAxisKind::Series}) {
        if (bgrPolygonContains(outlineOfAxis(graph, kind), point))
            return BgrHit{graph.axis(kind).objectType(), graph.axis(kind).objectType()};
    }
    return std::nullopt;
}

BgrPolygon BgrDrawing::outlineOf(const BgrGraph& graph, int object) const {
    if (object == BGR_OBJECT_TITLE || object == BGR_OBJECT_LEGEND)
        return (object == BGR_OBJECT_TITLE ? layout_.title : layout_.legend).corners();
    // Relies on the axis kinds being numbered from 0 in the order of the object codes. The same
    // holds for the axes below.
    if (object >= BGR_OBJECT_SERIES_LABEL && object <= BGR_OBJECT_VALUE_LABEL)
        return outlineOfLabel(graph, static_cast<BgrAxisKind>(object - BGR_OBJECT_SERIES_LABEL));
    if (object >= BGR_OBJECT_SERIES_AXIS && object <= BGR_OBJECT_VALUE_AXIS)
        return outlineOfAxis(graph, static_cast<BgrAxisKind>(object - BGR_OBJECT_SERIES_AXIS));
    return {};
}

BgrPolygon BgrDrawing::outlineOfLabel(const BgrGraph& graph, BgrAxisKind kind) const {
    if (!graph.is3D)
        return boxesOf(layout_, graph, kind).label.corners();
    // In space the place comes from the first shape painted for the label. A label that was not
    // drawn has an empty outline.
    for (const BgrPainter& painter : scene_.painters()) {
        if (const RECT& bounds = painter.bounds; painter.mark.target.object == graph.axis(kind).labelObjectType())
            return BgrBox{bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top}.corners();
    }
    return {};
}

// In space, the strip keeps its flat breadth beside the projected edge of the plot.
BgrPolygon BgrDrawing::outlineOfAxis(const BgrGraph& graph, BgrAxisKind kind) const {
    const BgrBox& box = boxesOf(layout_, graph, kind).texts;
    if (!graph.is3D)
        return box.corners();
    // Only the edge is projected. The breadth is added afterwards, in flat units, so perspective
    // does not narrow the strip.
    const auto band = [&](BgrPoint3 from, BgrPoint3 to, POINT breadth) {
        const POINT first = scene_.projection().project(from).flat();
        const POINT last = scene_.projection().project(to).flat();
        return BgrPolygon{
            first, last, {last.x + breadth.x, last.y + breadth.y}, {first.x + breadth.x, first.y + breadth.y}};
    };
    if (kind == bgrAxisAlong(graph, kAcross)) {
        // The band starts at the side of the box that meets the plot. A box at 200 with height 30
        // starts at 200 and goes down, or seen from below starts at 230 and goes up.
        const int y = layout_.fromBelow ? box.bottom() : box.y;
        return band({box.x, y}, {box.right(), y}, {0, layout_.fromBelow ? -box.height : box.height});
    }
    const bool isSeries = kind == BgrAxisKind::Series;
    // The series axis and the upright axis take opposite sides: seen from the left, the series
    // axis is on the left and the other on the right.
    const bool leftOfPlot = layout_.fromLeft == isSeries;
    const int x = leftOfPlot ? box.right() : box.x;
    const POINT breadth{leftOfPlot ? -box.width : box.width, 0};
    if (!isSeries)
        return band({x, box.y}, {x, box.bottom()}, breadth);
    const int y = layout_.fromBelow ? box.y : box.bottom();
    // The series axis runs into the depth, so x and y stay fixed and z alone changes.
    return band({x, y}, {x, y, layout_.depth - kBgrBackInset}, breadth);
}
