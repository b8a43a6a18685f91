// Areas: the room between each series and the baseline, flat or as bands in space.
#include <ranges>

#include "bgraph/render/pass.h"
#include "bgraph/render/slots.h"
#include "bgraph/render/solids.h"

namespace {

// The depths set aside for each band. The hidden hit band at depth_ - 1 falls within them.
constexpr int kBandLevels = 4;
constexpr int kLonePointWidth = 2;
constexpr double kHitShare = 0.2;  // Of the distance between categories, on either side of an item.

// Places items at equal distances from the left edge of the plot and fills the room down to the
// baseline. A flat graph gets one strip for each pair of neighbors; a 3-D one gathers neighbors on
// the same side of zero into a single band.
class Areas {
public:
    // The items reach from edge to edge, so there is one gap fewer than slots: a flat plot 401
    // wide with 5 slots has a spacing of 400 / 4 = 100. The lower limit of 1 avoids dividing by 0
    // for a single slot. The members are initialized in the order of their declaration, and
    // baseline_ needs values_.
    explicit Areas(const BgrPass& pass)
        : pass_{pass},
          graph_{pass.graph},
          plot_{pass.layout.plot},
          values_{plot_.bottom() - !graph_.is3D, plot_.y + 1},
          spacing_{static_cast<double>(plot_.width - !graph_.is3D) / std::max(graph_.data.slotCount() - 1, 1)},
          baseline_{pass.valueScale().footing(values_)} {}

    void drawFlat() const {
        int depth = kBgrDataDepth;
        for (const BgrSeries& series : graph_.data.allSeries() | std::views::reverse) {
            // An overlay series draws nothing here but still uses up a depth.
            for (int position = 1; !series.overlay && position <= series.items.count(); ++position) {
                if (series.items.findValue(position))
                    drawStrip(series, position, depth);
            }
            --depth;
        }
    }

    void drawBands() {
        const BgrDepthSlots rows{graph_, (plot_.width - kBgrBackInset) * bgrFraction(graph_.depth)};
        // This has to be set before the first band, as both the visible and the hidden bands use
        // it. Overlay series take no row.
        thickness_ = bgrTrunc(rows.thickness);
        int row = 0;
        for (const BgrSeries& series : graph_.data.allSeries() | std::views::reverse) {
            if (!series.overlay)
                drawBandsOf(series, rows.frontOf(row++));
        }
    }

private:
    // The item must exist; the callers check that first.
    POINT pointOf(const BgrSeries& series, int position) const {
        return {plot_.x + bgrRound((position - 1) * spacing_),
                pass_.valueScale().position(values_, series.items.find(position)->value)};
    }

    // Closes the crest, which must not be empty, at the baseline. With a baseline of 100, (10,40)
    // (60,20) becomes (10,100) (10,40) (60,20) (60,100).
    BgrPolygon under(BgrPolygon crest) const {
        crest.insert(crest.begin(), {crest.front().x, baseline_});
        crest.push_back({crest.back().x, baseline_});
        return crest;
    }

    void drawStrip(const BgrSeries& series, int position, int depth) const {
        const int count = series.items.count();
        const POINT point = pointOf(series, position);
        const BgrInk ink{series.styleOf(*series.items.find(position))};
        // The strip starts one pixel after the previous point, whose column belongs to the strip
        // before.
        if (series.items.findValue(position - 1)) {
            const POINT before = pointOf(series, position - 1);
            pass_.scene.addPolygon({bgrSeriesTarget(series), depth}, under({{before.x + 1, before.y}, point}), ink);
        } else if (count > 1 && !series.items.findValue(position + 1)) {
            // For a point at x 100 the strip is 101 to 103 at the first position, 98 to 100 at the
            // last and 99 to 101 in between, so the outer ones stay inside the plot.
            const int left = position == 1 ? point.x + 1 : point.x - (position == count ? kLonePointWidth : 1);
            pass_.scene.addPolygon({bgrSeriesTarget(series), depth},
                                   under({{left, point.y}, {left + kLonePointWidth, point.y}}), ink);
        }
        pass_.addHitLine(bgrItemTarget(series, position), {point.x, baseline_}, {point.x, point.y});
        drawDropLines(series, position, 0, {graph_.style});
    }

    void drawDropLines(const BgrSeries& series, int position, int z, const BgrInk& ink) const {
        // The first item lies on the left edge of the plot and needs no lines. The last gets only
        // the horizontal one.
        if (position == 1)
            return;
        const BgrMark mark{bgrItemTarget(series, position), kBgrFrontDepth};
        const auto [x, y] = pointOf(series, position);
        if (position < series.items.count())
            pass_.addLine(mark, {x, y, z}, {x, baseline_ + !graph_.is3D, z}, ink, pass_.categoryAxis().dropLines);
        pass_.addLine(mark, {plot_.x, y, z}, {x + 1, y, z}, ink, pass_.valueAxis().dropLines);
    }

    // A band ends before a null item, and where the values change sides.
    void drawBandsOf(const BgrSeries& series, int z) {
        BgrPolygon crest;
        for (int position = 1; position <= series.items.count(); ++position) {
            const BgrItem* item = series.items.findValue(position);
            if (!item)
                continue;
            const BgrStyle& style = series.styleOf(*item);
            const POINT point = pointOf(series, position);
            // A null item has cleared the crest, so a crest that is not empty ends at the previous
            // position. Zero counts with the positive values.
            if (!crest.empty() && (series.amountAt(position - 1) < 0) != (series.amountAt(position) < 0)) {
                crest.push_back(crossingBetween(crest.back(), point));
                addBand(series, crest, z, style);
                // The next band starts at the crossing, so both meet on the baseline.
                crest = {crest.back()};
            }
            crest.push_back(point);

            // With a spacing of 100 the item can be hit 20 pixels to either side, through a band
            // that is not visible.
            const int reach = bgrTrunc(kHitShare * spacing_);
            bgrAddBand(pass_.scene, {.target = bgrItemTarget(series, position), .depth = depth_ - 1, .visible = false},
                       under({{point.x - reach, point.y}, {point.x + reach, point.y}}), z - 1, thickness_, style);
            drawDropLines(series, position, z - 1, {style, BgrColorRole::Background});

            // The next item is null or past the end, so the band is finished. It takes the style
            // of its last item, and a lone point is widened to have an area at all.
            if (!series.items.findValue(position + 1)) {
                addBand(series, crest.size() > 1 ? crest : widened(point, position, series.items.count()), z, style);
                crest.clear();
            }
        }
    }

    POINT crossingBetween(POINT from, POINT to) const {
        // From y 80 to 120 with the baseline at 100 the share is -20 / -40 = 0.5, halfway. Rounded
        // points can have the same y or both lie on one side, hence the 0 and the clamp.
        const double share = from.y == to.y ? 0 : static_cast<double>(from.y - baseline_) / (from.y - to.y);
        return {from.x + bgrRound(std::clamp(share, 0.0, 1.0) * (to.x - from.x)), baseline_};
    }

    BgrPolygon widened(POINT point, int position, int count) const {
        // The only item of a series fills one spacing. Others grow by a pixel on each side that
        // has a neighboring position: 99 to 101 for x 100, but 100 to 101 at the first.
        const int right = count == 1 ? plot_.x + bgrRound(spacing_) : point.x + (position < count);
        return {{point.x - (position > 1), point.y}, {right, point.y}};
    }

    void addBand(const BgrSeries& series, const BgrPolygon& crest, int z, const BgrStyle& style) {
        bgrAddBand(pass_.scene, {bgrSeriesTarget(series), depth_}, under(crest), z, thickness_, style);
        // Each band moves on by a full set of depths, so no two bands share one.
        depth_ -= kBandLevels;
    }

    const BgrPass& pass_;
    const BgrGraph& graph_;
    const BgrBox& plot_;
    BgrSpan values_;
    double spacing_;
    int baseline_;
    int thickness_ = 0;
    int depth_ = kBgrDataDepth;  // Of the next band.
};

}  // namespace

void bgrDrawAreas(const BgrPass& pass) {
    if (pass.graph.is3D)
        Areas{pass}.drawBands();
    else
        Areas{pass}.drawFlat();
}
