/*
 * Resolves a client point to a band, a row and an object. The newspaper column under the point is
 * chosen first; then HitTest settles the band and row, and the objects are searched from that row:
 * foreground layer, the band itself, background layer, until one is hit. The result builds up in
 * one shared record, so the band must be found before the search, which reads the row from it and
 * overwrites that row on a hit.
 */
#include "window/hit/band_hits.h"

#include <algorithm>
#include <cstdlib>
#include <ranges>

#include "common/numbers.h"
#include "model/instance.h"
#include "model/objects.h"
#include "model/row_store.h"
#include "window/layout/labels.h"
#include "window/layout/measure.h"
#include "window/layout/rows.h"
#include "window/layout/viewport.h"
#include "window/page/paging.h"
#include "window/paint/context.h"

namespace {

// A line is hit within this distance; a thin box around it is first widened to give the pointer a chance.
constexpr int kLineReach = 9;
constexpr int kThinBox = 8;
constexpr int kThinBoxGrowth = 4;

// Grows both ends by 4 when the box is under 8 wide, and by 5 when it has no width at all:
// 100..106 becomes 96..110, and 100..100 becomes 95..105. The low end stops at 0.
void widenIfThin(LONG& low, LONG& high) {
    const int growth = (low == high) + (high - low < kThinBox ? kThinBoxGrowth : 0);
    if (growth > 0) {
        low = std::max(low - growth, 0L);
        high += growth;
    }
}

bool hitsLine(POINT a, POINT b, POINT point) {
    RECT box{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    widenIfThin(box.left, box.right);
    widenIfThin(box.top, box.bottom);
    if (!PtInRect(&box, point))
        return false;
    // An upright or level line gets 1 in place of a zero divisor. The distance is measured both
    // across and down, and either one under the reach is enough. For a line from (0,0) to (100,50)
    // and the point (40,25), the distance across is 10, too far, but the distance down is 5, a
    // hit.
    const int64_t dy = a.y == b.y ? 1 : a.y - b.y;
    const int64_t dx = a.x == b.x ? 1 : b.x - a.x;
    return std::abs(a.x + (a.y - point.y) * dx / dy - point.x) < kLineReach ||
           std::abs(a.y - (point.x - a.x) * dy / dx - point.y) < kLineReach;
}

class HitTest {
public:
    HitTest(RvInstance& view, POINT point)
        : view_{view}, point_{point}, rightPane_{rvIsInRightPane(view, point.x)}, context_{view} {}

    RvBandHit run() {
        findBand();
        RvBand* const band = hit_.band;
        // The band is searched only if the point is really on it: in the blank around the rows the
        // detail band is reported, but its objects are not tried.
        if (!searchLayer(view_.foreground.get()) && !(inBand_ && search(*band, bandY_)))
            searchLayer(view_.background.get());
        // An object takes precedence over the row's edge beneath it.
        hit_.rowResize &= !hit_.object;
        return hit_;
    }

private:
    void enter(RvBand& band, int row) {
        hit_.band = &band;
        hit_.row = row;
        inBand_ = true;
    }

    // A point on the line between two bands belongs to the upper one.
    void findBand() {
        const RvTableDesc& table = view_.table();
        // Heights add up from the top of the first header, so each pass compares with the bottom
        // of the next band down.
        int bottom = rvBandYToClient(view_, view_.header(), 0);
        for (const auto& header : view_.headers) {
            if (bottom += rvBandHeight(view_, *header); point_.y <= bottom)
                return enter(*header, table.firstVisibleRow);
        }
        const SIZE client = rvViewport(view_).client;
        if (point_.x < 0 || point_.x > client.cx || point_.y < 0 || point_.y > client.cy)
            return;
        if (point_.y > rvBandYToClient(view_, *view_.footer, 0))
            return enter(*view_.footer, table.lastVisibleRow);
        findStrip();
    }

    void findStrip() {
        const std::vector<RvBandStrip> strips = rvVisibleStrips(view_);
        if (strips.empty())
            return;
        // Reported even if no strip matches below. As enter() is not called for it, inBand_ stays
        // false.
        hit_.band = view_.detail.get();
        if (point_.y <= rvBandYToClient(view_, *view_.detail, strips.front().y))
            hit_.row = strips.front().row;
        if (point_.y > rvBandClipRect(view_, *view_.detail, rightPane_).bottom)
            return;
        for (const RvBandStrip& strip : strips) {
            const int top = rvBandYToClient(view_, *strip.band, strip.y);
            // Added in 64 bits and then limited, so that a very tall strip does not wrap round to
            // a negative bottom.
            const int bottom = rvBandYToClient(view_, *strip.band, saturate<int>(int64_t{strip.y} + strip.height));
            // Each strip but the first starts one pixel below its top. With strips at 100..120 and
            // 120..140, y 120 belongs to the first and 121 to the second.
            if (point_.y > bottom || point_.y < top + (&strip != &strips.front()))
                continue;
            const bool isRow = strip.band == view_.detail.get();
            bandY_ = strip.y;
            hit_.yInBand = isRow ? 0 : top;
            // Within a window frame's height of the bottom: with a frame of 4 and a bottom of 120,
            // that is y 116 to 120.
            hit_.rowResize = isRow && view_.rowResize != 0 && point_.y + GetSystemMetrics(SM_CYFRAME) >= bottom;
            return enter(*strip.band, strip.row);
        }
    }

    // The band found earlier is replaced only on a hit, so a layer without an object there leaves
    // it as it was.
    bool searchLayer(RvBand* layer) {
        if (!layer || !search(*layer, 0))
            return false;
        hit_.band = layer;
        hit_.yInBand = 0;
        return true;
    }

    // From the top-most object down; a group box only where there is nothing else.
    bool search(const RvBand& band, int y) {
        const RvObjectList objects = band.objects;
        for (const RvBandUse& use : rvBandUses(view_, band, hit_.row)) {
            RvBandMeasure measure{context_, band, use.row, use.labelCell};
            for (const bool groupBoxes : {false, true}) {
                for (const auto& object : objects | std::views::reverse) {
                    const int row = rvShownRow(*object, use.row);
                    // contains() comes last because it stores the rectangle as soon as it
                    // succeeds; the object must have passed the other tests by then.
                    if ((object->kind == RvObjectKind::GroupBox) == groupBoxes && isShown(*object, row) &&
                        measure.fitsCell(*object) && contains(measure, *object, y)) {
                        hit_.object = object.get();
                        hit_.row = row;
                        return true;
                    }
                }
            }
        }
        return false;
    }

    // A detail column in a row that the row store does not hold counts as absent, so that what
    // lies beneath it can be hit.
    bool isShown(const RvObject& object, int row) const {
        const bool emptyCell =
            object.as<RvColumn>() && object.band == view_.detail.get() && !view_.table().rows->contains(row);
        return object.kind != RvObjectKind::Crosstab && !emptyCell && rvIsVisible(view_, object, row);
    }

    RECT toClient(const RvObject& object, RECT rect, int y) const {
        OffsetRect(&rect, 0, y);
        return rvBandRectToClient(view_, *object.band, rightPane_, rect);
    }

    // An object sized to the display is hit wherever the point is. For a resizeable one the frame
    // around it counts too, but the rectangle stored is the one without the frame.
    bool contains(RvBandMeasure& measure, const RvObject& object, int y) {
        const bool fills = object.flags.has(RvObjectFlag::SizeToDisplay);
        const RECT rect = fills ? rvDisplayRect(view_, rightPane_) : toClient(object, measure.rectOf(object), y);
        RECT reach = rect;
        if (object.flags.has(RvObjectFlag::Resizeable))
            InflateRect(&reach, GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME));
        bool hit = fills || PtInRect(&reach, point_);
        if (const auto* line = object.as<RvLine>()) {
            const auto [a, b] = measure.endsOf(*line);
            // The two ends travel as the corners of a rectangle, which converts both at once. They
            // are not sorted, so the line keeps its slope.
            const auto [x1, y1, x2, y2] = toClient(object, {a.x, a.y, b.x, b.y}, y);
            hit = hitsLine({x1, y1}, {x2, y2}, point_);
        }
        if (hit)
            hit_.rect = rect;
        return hit;
    }

    RvInstance& view_;
    POINT point_;
    bool rightPane_;
    RvPaintContext context_;
    RvBandHit hit_;
    bool inBand_ = false;  // The point is on a band, not in the blank around the rows.
    // Top of the strip that was hit, within its band. Stays 0 for headers and footer.
    int bandY_ = 0;
};

// With columns 300 pixels wide, an x of 650 in object coordinates gives column 2. Beyond either
// end the nearest column is taken, and without a width it is column 0.
int newspaperColumnAt(RvInstance& view, int x) {
    const int width = rvUnitsToPixelsX(view, view.print.columnsWidth);
    return width > 0 ? std::clamp(rvClientXToObj(view, false, x) / width, 0, rvPagesPerSheet(view) - 1) : 0;
}

}  // namespace

RvBandHit rvHitTestBands(RvInstance& view, POINT point) {
    // Must be set up before HitTest and outlive its run. A column that does not exist gives an
    // empty result: no band, and row -1.
    const RvNewspaperColumn column{view, newspaperColumnAt(view, point.x)};
    return column.exists() ? HitTest{view, point}.run() : RvBandHit{};
}
