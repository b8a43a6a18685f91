// Series drawn as lines: flat with symbols, or as ribbons in space. Over a bar graph they run upwards.
#include <ranges>

#include "bgraph/render/pass.h"
#include "bgraph/render/slots.h"

namespace {

// Symbols lie this many levels before their own line; drop lines to the value axis, at half as
// many, come between the two.
constexpr int kSymbolLevels = 100;
constexpr int kDropLineLevels = 50;
constexpr int kRibbonLevels = 4;
constexpr double kStubShare = 0.125;  // Of the distance between categories.

// Draws the series whose overlay flag suits the graph: the plain ones in a line graph, the
// overlays in any other. The constructor finds where the categories lie along their axis.
// `alongAt` and `acrossOf` then turn positions and values into coordinates, which `direction_`
// exchanges over a bar graph.
class Lines {
public:
    explicit Lines(const BgrPass& pass)
        : pass_{pass},
          graph_{pass.graph},
          plot_{pass.layout.plot},
          direction_{pass.categoryDirection()},
          values_{direction_.crossing().spanOf(plot_)},
          isOverlay_{graph_.base() != BgrBaseType::Line} {
        const int length = direction_.lengthOf(plot_);
        const BgrCategorySlots slots{graph_, length};
        if (graph_.isBar() || graph_.base() == BgrBaseType::Column) {
            // Points are spaced like the bars or columns: with a gap of 10 and a pitch of 40 they
            // lie at 25, 65 and 105.
            first_ = bgrTrunc(slots.gap + slots.pitch) / 2;
            spacing_ = slots.pitch;
        } else {
            // Elsewhere the points reach from edge to edge: 4 categories over 300 lie at 0, 100,
            // 200 and 300. A single one stands in the middle when flat, and the divisor is at
            // least 1.
            first_ = slots.count == 1 && !graph_.is3D ? length / 2 : 0;
            spacing_ = static_cast<double>(length) / std::max(slots.count - 1, 1);
        }
    }

    void drawFlat() const {
        int depth = graph_.isBar() ? kBgrTraceDepth : kBgrFrontDepth;
        for (const BgrSeries& series : graph_.data.allSeries() | std::views::reverse) {
            if (!draws(series))
                continue;
            drawTrace(series, depth);
            drawPoints(series, depth--);
        }
    }

    void drawRibbons() const {
        const BgrDepthSlots rows{graph_, (plot_.width - kBgrBackInset) * bgrFraction(graph_.depth)};
        // Overlays take the rows after those of the plain series: with 5 series, 2 of them
        // overlays, these are rows 3 and 4, counted from 0.
        int row = isOverlay_ ? graph_.data.seriesCount() - graph_.data.overlayCount() : 0;
        int depth = !isOverlay_ ? kBgrDataDepth : graph_.isBar() ? kBgrTraceDepth : kBgrGuideDepth;
        for (const BgrSeries& series : graph_.data.allSeries() | std::views::reverse) {
            if (draws(series))
                drawRibbon(series, {rows.frontOf(row++), bgrTrunc(rows.thickness)}, depth);
        }
    }

private:
    struct Row {
        int z;
        int thickness;
    };

    bool draws(const BgrSeries& series) const { return static_cast<bool>(series.overlay) == isOverlay_; }

    int alongAt(int position) const {
        // Positions count from 1. Upwards from a bottom at 240, with a first point at 25 and a
        // spacing of 40, the third lies at 240 - (25 + 80) = 135.
        return direction_.spanOf(plot_).low + direction_.sign() * (first_ + bgrRound((position - 1) * spacing_));
    }

    int acrossOf(const BgrItem& item) const { return pass_.valueScale().position(values_, item.value); }

    POINT pointOf(const BgrSeries& series, int position) const {
        // The item is not checked here, so callers first make sure with `findValue` that there is
        // one.
        return direction_.at(alongAt(position), acrossOf(*series.items.find(position))).flat();
    }

    // An upright line passes over what it leaves out; one that runs over bars breaks there.
    void drawTrace(const BgrSeries& series, int depth) const {
        BgrLineShape piece{};
        const auto finish = [&] {
            if (piece.points.size() > 1)
                pass_.scene.addPolyline({bgrSeriesTarget(series), depth}, piece.points, piece.ink, piece.lineType);
            // Keeps the last point, if there is one, as the start of the next piece, so that a
            // change of look leaves no hole in the line.
            piece.points.erase(piece.points.begin(), piece.points.end() - !piece.points.empty());
        };
        for (int position = 1; position <= series.items.count(); ++position) {
            const BgrItem* item = series.items.findValue(position);
            const bool joins = item && series.lineTypeOf(*item) != BGR_LINE_NONE;
            if (!joins && graph_.isBar()) {
                finish();
                piece.points.clear();
            }
            // A point that does not join is passed over once a piece has begun, yet it may begin
            // one: the line type belongs to the stretch that ends at its point.
            if (!item || (!joins && !piece.points.empty()))
                continue;
            // When the third of four points has a line style of its own, the pieces run from 1 to
            // 2, 2 to 3 and 3 to 4.
            if (series.lineStyleOf(*item) != piece.ink.style || series.lineTypeOf(*item) != piece.lineType) {
                finish();
                piece.ink = {series.lineStyleOf(*item)};
                piece.lineType = series.lineTypeOf(*item);
            }
            piece.points.push_back(pointOf(series, position));
        }
        finish();
    }

    void drawPoints(const BgrSeries& series, int depth) const {
        for (int position = 1; position <= series.items.count(); ++position) {
            const BgrItem* item = series.items.findValue(position);
            if (!item)
                continue;
            const BgrTarget target = bgrItemTarget(series, position);
            const auto [x, y] = pointOf(series, position);
            pass_.scene.addSymbol({target, depth - kSymbolLevels}, {x, y}, pass_.symbolSize(), series.symbolOf(*item),
                                  series.styleOf(*item).color());
            // Past this check the graph is a line graph with its categories along the bottom, so
            // lines can drop to `plot_.bottom()`. The first point needs none.
            if (isOverlay_ || position == 1)
                continue;
            // The last drop line would lie on the secondary line.
            if (position < series.items.count() || pass_.categoryAxis().secondaryLine == BGR_LINE_NONE) {
                pass_.addLine({target, kBgrGuideDepth}, {x, y}, {x, plot_.bottom()}, {graph_.style},
                              pass_.categoryAxis().dropLines);
            }
            pass_.addLine({target, depth - kDropLineLevels}, {alongAt(1), y}, {x + 1, y}, {graph_.style},
                          pass_.valueAxis().dropLines);
        }
    }

    void drawRibbon(const BgrSeries& series, Row row, int& depth) const {
        const auto addPiece = [&](const BgrTarget& target, POINT from, POINT to, const BgrStyle& style) {
            const int back = row.z + row.thickness;
            pass_.scene.addFace(
                {target, depth},
                {{from.x, from.y, row.z}, {from.x, from.y, back}, {to.x, to.y, back}, {to.x, to.y, row.z}},
                {style, from.y < to.y ? BgrColorRole::Shade : BgrColorRole::Main}, BgrScene::Sides::Both);
            // `depth` belongs to `drawRibbons`, so the levels go on falling from one ribbon to the
            // next.
            depth -= kRibbonLevels;
        };
        const int count = series.items.count();
        // Pieces added later get lower depths, so the end at which the walk starts decides which
        // of them lie in front.
        const int way = (graph_.isBar() ? graph_.elevation < 0 : graph_.rotation > 0) ? -1 : 1;
        for (int position = way > 0 ? 1 : count; position >= 1 && position <= count; position += way) {
            const BgrItem* item = series.items.findValue(position);
            if (!item)
                continue;
            // A piece is drawn from the neighbour just passed to the present point. A point
            // without neighbours gets a stub, and one that has only the next is left for that one
            // to join. At the ends `findValue` is asked for position 0 or count + 1 and must find
            // nothing there.
            if (series.items.findValue(position - way)) {
                addPiece(bgrSeriesTarget(series), pointOf(series, position - way), pointOf(series, position),
                         series.style);
            } else if (count > 1 && !series.items.findValue(position + way)) {
                const auto [from, to] = stubAt(position, count);
                addPiece(bgrItemTarget(series, position), direction_.at(from, acrossOf(*item)).flat(),
                         direction_.at(to, acrossOf(*item)).flat(), series.styleOf(*item));
            }
            drawGuides(series, position, row);
        }
    }

    // Shows a point that no ribbon touches, without reaching past the ends of the series.
    BgrSpan stubAt(int position, int count) const {
        const bool isEnd = position == 1 || position == count;
        // Makes stubs equally long: at a spacing of 80, an end reaches 10 to its one side and a
        // point in between 5 to either side.
        const int reach = direction_.sign() * bgrRound(spacing_ * (isEnd ? kStubShare : kStubShare / 2));
        const int along = alongAt(position);
        return {position == 1 ? along : along - reach, position == count ? along : along + reach};
    }

    void drawGuides(const BgrSeries& series, int position, Row row) const {
        const BgrItem& item = *series.items.find(position);
        const BgrTarget target = bgrItemTarget(series, position);
        const BgrInk ink{series.styleOf(item), BgrColorRole::Background};
        const int along = alongAt(position);
        const int across = acrossOf(item);
        // Pieces between points have the series as their target. This line, from just before the
        // ribbon to its back, lets the point itself be hit as an item.
        pass_.addHitLine(target, direction_.at(along, across, row.z - 1),
                         direction_.at(along, across, row.z + row.thickness));
        if (position == 1)
            return;
        if (position < series.items.count()) {
            pass_.addLine({target}, direction_.at(along, across, row.z),
                          direction_.at(along, values_.low + !direction_.vertical, row.z), ink,
                          pass_.categoryAxis().dropLines);
        }
        pass_.addLine({target}, direction_.at(direction_.vertical ? plot_.bottom() : alongAt(1), across, row.z - 1),
                      direction_.at(along + direction_.sign(), across, row.z - 1), ink, pass_.valueAxis().dropLines);
    }

    const BgrPass& pass_;
    const BgrGraph& graph_;
    const BgrBox& plot_;
    BgrDirection direction_;
    BgrSpan values_;
    bool isOverlay_;
    int first_;
    double spacing_;
};

}  // namespace

void bgrDrawLines(const BgrPass& pass) {
    if (pass.graph.is3D)
        Lines{pass}.drawRibbons();
    else
        Lines{pass}.drawFlat();
}
