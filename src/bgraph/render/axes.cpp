// The horizontal and the vertical axis: texts, ticks, grid lines and the lines of the axis itself.
#include <cmath>

#include "bgraph/render/axis_edge.h"
#include "bgraph/render/slots.h"

namespace {

// Logarithmic minor marks stand at the digits 2 to 9, below this limit.
constexpr int kDecade = 10;

// The last number is the outward direction: -1 leads left or up from the plot, 1 leads right or
// down. fromLeft puts the vertical axis on the right edge, and fromBelow puts the horizontal one
// on the top edge.
BgrAxisEdge edgeOf(const BgrLayout& layout, BgrDirection direction) {
    const BgrBox& plot = layout.plot;
    if (direction.vertical)
        return layout.fromLeft ? BgrAxisEdge{direction, plot.right(), 1} : BgrAxisEdge{direction, plot.x, -1};
    return layout.fromBelow ? BgrAxisEdge{direction, plot.y, -1} : BgrAxisEdge{direction, plot.bottom(), 1};
}

// Draws one axis in either direction. Positions along the axis are kept apart from those across
// it, and direction_ turns a pair of them into a point, so the same code serves both.
class AxisDrawer {
public:
    // Later members are computed from earlier ones, so their declaration order matters. farEdge_
    // is the opposite side of the plot: an edge at 50 with outward -1 and a width of 400 gives 50
    // + 400 = 450.
    AxisDrawer(const BgrPass& pass, BgrDirection direction)
        : pass_{pass},
          graph_{pass.graph},
          layout_{pass.layout},
          direction_{direction},
          axis_{graph_.axis(bgrAxisAlong(graph_, direction))},
          other_{graph_.axis(bgrAxisAlong(graph_, direction.crossing()))},
          span_{direction.spanOf(layout_.plot)},
          edge_{edgeOf(layout_, direction)},
          farEdge_{edge_.position - edge_.outward * direction.crossing().lengthOf(layout_.plot)},
          relief_{bgrReliefOffset(graph_, layout_.plot)},
          strip_{pass, axis_, edge_,
                 direction.vertical ? layout_.vertical.texts.width : layout_.horizontal.texts.height} {
        const std::optional<int> origin = pass.scaleOf(other_.kind).baseline(direction.crossing().spanOf(layout_.plot));
        // An empty optional compares less than 0, so a scale without a baseline is left out here
        // too. An origin on the edge itself would only repeat the ticks there.
        if (other_.originLine != BGR_LINE_NONE && origin > 0 && origin != edge_.position)
            otherOrigin_ = origin;
    }

    void draw() {
        // Both axes of a scatter graph have a numeric scale, so they take their stops from it even
        // if the axis is not the value axis.
        const bool showsValues = axis_.kind == BgrAxisKind::Value || graph_.isScatter();
        if (showsValues)
            drawStops();
        else
            drawCategories();
        drawLines();
        if (showsValues)
            drawOrigin();
    }

private:
    const std::vector<BgrText>& texts() const { return pass_.wording[axis_.textKind()]; }
    int length() const { return direction_.lengthOf(layout_.plot); }
    // Measures from the low end of the span, in the direction in which the axis grows on the
    // screen.
    double advance(double distance) const { return span_.low + direction_.sign() * distance; }

    void drawCategories() {
        const BgrCategorySlots slots{graph_, length()};
        const bool hasGroups = graph_.isBar() || graph_.base() == BgrBaseType::Column;
        // Bars and columns stand in the middle of their slots: a gap of 10 and a pitch of 40 put
        // the first at 25. Other types spread their points from end to end, so 5 categories on a
        // length of 400 are 100 apart, and a single one goes to the middle.
        const double spacing = hasGroups ? slots.pitch : static_cast<double>(length()) / std::max(slots.count - 1, 1);
        const double first = hasGroups ? (slots.gap + slots.pitch) / 2 : slots.count == 1 ? length() / 2 : 0;
        for (int number = 1; number <= std::ssize(texts()); ++number) {
            const int along = bgrRound(advance(first + (number - 1) * spacing));
            // A category whose text is left out loses its tick as well, but keeps its grid line.
            if (bgrShowsText(axis_, number)) {
                addText({BGR_OBJECT_CATEGORY, axis_.objectType(), 0, number}, texts()[number - 1], along, spacing);
                addTick(along, axis_.majorTick, layout_.majorTick);
            }
            addGridLine(along, axis_.majorGridLine);
        }
    }

    void drawStops() {
        auto text = texts().begin();
        // The wording must hold a text for each stop, in the same order. The iterator moves on
        // even when a text is not shown, or the later ones would land on the wrong stops. Unlike
        // categories, stops keep their ticks without a text.
        for (const BgrStop& stop : pass_.scaleOf(axis_.kind).stops()) {
            const int along = bgrRound(advance(stop.fraction * length()));
            if (bgrShowsText(axis_, stop.number))
                addText({axis_.objectType()}, *text, along, stop.stride * length());
            ++text;
            addTick(along, axis_.majorTick, layout_.majorTick);
            addGridLine(along, axis_.majorGridLine);
            drawMinorDivisions(along, stop.stride * length());
        }
    }

    void drawMinorDivisions(int start, double spacing) {
        if (axis_.minorTick == BGR_TICK_NONE && axis_.minorGridLine == BGR_LINE_NONE)
            return;
        const auto mark = [&](int along) {
            // The divisions after the last stop could run past the plot, so marks at or beyond the
            // high end are dropped. The sign makes the test hold for both directions.
            if (direction_.sign() * (along - span_.high) < 0) {
                addTick(along, axis_.minorTick, layout_.minorTick);
                addGridLine(along, axis_.minorGridLine);
            }
        };
        const auto divisionAt = [&](int index) {
            // Each division is computed from the start, so rounding errors do not add up: a
            // spacing of 100 in 3 parts gives 33, 67 and 100.
            return bgrRound(start + direction_.sign() * index * spacing / axis_.minorDivisions);
        };
        for (int index = 0; index < axis_.minorDivisions; ++index) {
            const int from = divisionAt(index);
            const int width = divisionAt(index + 1) - from;
            // Index 0 is the stop itself, which has its major marks already. A width of 0 means
            // that the divisions fall on the same pixel, and nothing is drawn for them.
            if (index > 0 && width != 0)
                mark(from);
            // A division 100 wide gets marks at 30 for 2, 48 for 3 and so on up to 95 for 9. The
            // width carries the sign of the direction, so this also works where positions
            // decrease.
            for (int digit = 2; axis_.scaleType == BGR_SCALE_LOG_10 && width != 0 && digit < kDecade; ++digit)
                mark(from + std::lround(width * std::log10(digit)));
        }
    }

    void addText(const BgrTarget& target, const BgrText& text, int along, double spacing) {
        const int every = std::max(axis_.labelEveryN, 1);
        const double room = spacing * pass_.scene.projection().scale();
        const bool isSquare = axis_.textAttr.escapement() % kBgrQuarterTurn == 0;
        const bool isValueColumn = direction_.vertical && axis_.kind == BgrAxisKind::Value;
        // Texts at right angles take no more room than the largest text, except on a vertical
        // value axis, where this holds for the slanted ones instead.
        const int each = isSquare != isValueColumn ? std::min(bgrRound(room), strip_.largestText()) : bgrRound(room);
        // Texts that are left out give their room to those shown. With every second one shown, a
        // room of 40 and a largest text of 30, the slot is 2 * 30 = 60. It is at least 1.
        const int slot = std::max(bgrRound(every * (each > 0 ? each : room)), 1);
        pass_.addText(target, axis_.textKind(), text, strip_.place(along, slot), graph_.is3D);
    }

    void addTick(int along, int type, int tickLength) {
        if (type == BGR_TICK_NONE)
            return;
        // The ticks appear on the edge, and again on the origin line of the other axis if there is
        // one.
        for (const std::optional<int> line : {std::optional{edge_.position}, otherOrigin_}) {
            if (!line)
                continue;
            const BgrSpan tick = edge_.tickAt(*line, type, tickLength);
            pass_.addAxisLine(axis_, direction_.at(along, tick.low), direction_.at(along, tick.high + 1),
                              BGR_LINE_SOLID, kBgrFrontDepth);
        }
    }

    // Behind the solid bars of a flat graph, or on the back wall of a 3-D one.
    BgrPoint3 atBack(int along, int across) const {
        // The back is shifted right and up: with a relief of 8, (100,200) becomes (108,192).
        const BgrPoint3 point = direction_.at(along, across);
        return {point.x + relief_, point.y - relief_, layout_.depth};
    }

    void addBackLine(BgrPoint3 from, BgrPoint3 to, int lineType) {
        pass_.addAxisLine(axis_, from, to, lineType, kBgrBackDepth);
    }

    void addGridLine(int along, int lineType) {
        // The low end is the border of the plot, where the other axis has a line of its own.
        if (along == span_.low)
            return;
        // A flat graph always gets the line across the back, a 3-D one only if the series axis has
        // a frame. The short line from the front edge to the back depends on this axis's frame, or
        // on the relief in a flat graph.
        if (!graph_.is3D || graph_.axis(BgrAxisKind::Series).hasFrame())
            addBackLine(atBack(along, edge_.position), atBack(along, farEdge_), lineType);
        if (graph_.is3D ? axis_.hasFrame() : relief_ > 0)
            addBackLine(direction_.at(along, edge_.position), atBack(along, edge_.position), lineType);
    }

    void drawLines() {
        const auto front = [&](int along, int across) { return direction_.at(along, across); };
        const int edge = edge_.position;
        addBackLine(front(span_.low, edge), front(span_.high, edge), axis_.primaryLine);
        // Without relief, front and back coincide, so one line on each side is enough.
        if (relief_ == 0)
            return addBackLine(front(span_.low, farEdge_), front(span_.high, farEdge_), axis_.secondaryLine);
        addBackLine(atBack(span_.low, edge), atBack(span_.high, edge), axis_.primaryLine);
        // Where the low ends of both axes meet in one corner, the vertical axis would draw this
        // same line again, so it is left to the horizontal one.
        if (!direction_.vertical)
            addBackLine(front(span_.low, edge), atBack(span_.low, edge), axis_.primaryLine);
        addBackLine(front(span_.high, edge), atBack(span_.high, edge), axis_.primaryLine);
        addBackLine(atBack(span_.low, farEdge_), atBack(span_.high, farEdge_), axis_.secondaryLine);
    }

    // It runs along the other axis, and is hit as a part of that one.
    void drawOrigin() {
        const BgrScale& scale = pass_.scaleOf(axis_.kind);
        // A scale that does not cross zero has no origin inside the plot.
        if (!scale.crossesZero())
            return;
        const int along = scale.footing(span_);
        // The line of a vertical axis runs along the front, that of a horizontal one along the
        // back.
        const int z = direction_.vertical ? 0 : layout_.depth;
        pass_.addAxisLine(other_, direction_.at(along, edge_.position, z), direction_.at(along, farEdge_, z),
                          axis_.originLine, kBgrFrontDepth);
    }

    const BgrPass& pass_;
    const BgrGraph& graph_;
    const BgrLayout& layout_;
    BgrDirection direction_;
    const BgrAxis& axis_;
    const BgrAxis& other_;
    BgrSpan span_;
    BgrAxisEdge edge_;
    int farEdge_;
    int relief_;
    BgrTextStrip strip_;
    std::optional<int> otherOrigin_;  // Ticks are repeated on it.
};

}  // namespace

void bgrDrawAxis(const BgrPass& pass, BgrDirection direction) {
    // A hidden axis also loses its grid lines and its origin line, as they are all drawn from
    // here.
    if (pass.graph.axis(bgrAxisAlong(pass.graph, direction)).isShown())
        AxisDrawer{pass, direction}.draw();
}
