// Pies: one ring of slices for each series, the first innermost. In space the rings are slabs, the first on top.
#include <cmath>

#include "bgraph/render/pass.h"
#include "bgraph/render/slots.h"
#include "bgraph/render/solids.h"

namespace {

constexpr double kNoon = 1.570796;
constexpr double kHalfTurn = 3.141592;
constexpr double kFullTurn = 6.283184;
constexpr double kLabelDistance = 1.1;  // Of the radius.

// Both parts are subtracted and y grows downwards, so angle 0 points left, a quarter turn points
// up, and growing angles run clockwise.
POINT offsetBy(POINT center, double distance, double angle) {
    return {center.x - bgrTrunc(distance * std::cos(angle)), center.y - bgrTrunc(distance * std::sin(angle))};
}

// What is left of the radius when the slices that stand out farthest must end where the pie would.
double radiusAfterExplosion(const BgrData& data, double radius) {
    // Starting at 0 means the radius never grows. With a farthest reach of 0.5, a full radius of
    // 90 becomes 60, and a slice moved out by 30 ends at 90 again.
    double reach = 0;
    for (int number = 1; number <= data.seriesCount(); ++number) {
        const BgrItemList& items = data.series(number)->items;
        const double ring = std::sqrt(static_cast<double>(number) / data.seriesCount());
        for (int position = 1; position <= items.count(); ++position) {
            if (const BgrItem* item = items.find(position))
                reach = std::max(reach, bgrFraction(item->explodePercent) * ring);
        }
    }
    return radius / (1 + reach);
}

class PieDrawer {
public:
    explicit PieDrawer(const BgrPass& pass)
        : pass_{pass},
          graph_{pass.graph},
          center_{pass.layout.center},
          rings_{graph_.data.seriesCount()},
          fullRadius_{pass.layout.diameter / 2},
          radius_{radiusAfterExplosion(graph_.data, fullRadius_)} {}

    // Every slice reaches the centre, and inner rings cover outer ones.
    void draw() const {
        const double height = 2 * bgrFraction(graph_.depth) * radius_;
        const BgrDepthSlots slabs{graph_, height};
        const int thickness = bgrRound(slabs.thickness);
        // The outermost ring gets the largest z, farthest from the viewer before the plot is
        // turned; each ring further in comes one pitch nearer.
        int z = bgrTrunc(height - 0.5 - bgrFraction(graph_.gap) * slabs.thickness) - thickness - 1;
        for (int number = rings_; number >= 1; --number, z -= slabs.pitch) {
            const Ring ring{*graph_.data.series(number), radiusOf(number - 1), radiusOf(number), z, thickness};
            drawSlices(ring);
            if (rings_ > 1)
                labelRing(ring, number);
        }
    }

private:
    struct Ring {
        const BgrSeries& series;
        double inner;
        double outer;
        int z;
        int thickness;
    };

    // Flat rings are equally wide; slabs show equal areas.
    double radiusOf(int ring) const {
        const double share = static_cast<double>(ring) / rings_;
        // With two rings and a radius of 100, the flat inner ring ends at 50. The inner slab ends
        // at 70.7, because a circle of that radius has half the area.
        return graph_.is3D ? radius_ * std::sqrt(share) : bgrRound(radius_ * share);
    }

    void drawSlices(const Ring& ring) const {
        const double total = ring.series.positiveSum();
        double share = 0;
        for (int position = 1; position <= ring.series.items.count(); ++position) {
            const double amount = ring.series.amountAt(position);
            // Zero and negative amounts take up no angle. The look-up of the item further down is
            // not checked, so it counts on a positive amount having an item behind it.
            if (amount <= 0)
                continue;
            // Amounts of 1 and 3 with a total of 4 give a slice from noon to a quarter turn past
            // it, then one for the rest. Both ends come from the same running share, so each slice
            // starts exactly where the one before it ended.
            const double from = kNoon + kFullTurn * share;
            share += amount / total;
            const double to = kNoon + kFullTurn * share;
            const double middle = (from + to) / 2;
            const double explosion = bgrFraction(ring.series.items.find(position)->explodePercent);
            // An exploded slice keeps its radius and angles; only its centre moves, along the line
            // through its middle.
            const BgrSector sector{offsetBy(center_, ring.outer * explosion, middle), bgrRound(ring.outer), from, to};

            const BgrTarget target = bgrItemTarget(ring.series, position);
            const BgrStyle style = ring.series.sliceStyle(position);
            if (graph_.is3D)
                bgrAddSlab(pass_.scene, {target, ring.z}, sector, ring.z, ring.thickness, style);
            else
                bgrAddSlice(pass_.scene, {target, kBgrBackDepth}, sector, style);
            // A single ring has a label for each slice, numbered by position. Several rings get
            // one label each from labelRing, numbered by series.
            if (rings_ == 1) {
                addLabel({target, ring.z - 1}, position, ring, sector.center, middle,
                         offsetBy(sector.center, ring.outer, middle));
            }
        }
    }

    void labelRing(const Ring& ring, int number) const {
        // Spreads the labels over the right half, clear of the top and bottom: three rings get
        // theirs at 45, 90 and 135 degrees past noon.
        const double angle = kNoon + kHalfTurn * number / (rings_ + 1);
        addLabel({bgrSeriesTarget(ring.series)}, number, ring, center_, angle, offsetBy(center_, fullRadius_, angle));
    }

    // A slab is drawn smaller than its radius, which leaves room for the label at its unprojected rim.
    void addLabel(const BgrMark& mark, int number, const Ring& ring, POINT center, double angle, POINT rim) const {
        constexpr BgrTextKind kKind = BgrTextKind::PieLabels;
        const BgrText& text = pass_.wording[kKind][number - 1];
        if (text.text.empty())
            return;
        // Measured from the centre of the pie even for an exploded slice, so flat labels all keep
        // to one circle.
        const POINT end = graph_.is3D ? rim : bgrPointAt(center_, kLabelDistance * fullRadius_, angle);
        const POINT middle = bgrPointAt(center, (ring.inner + ring.outer) / 2, angle);
        // The line starts halfway across the ring and one unit in front of it. It is projected
        // here because addPolyline takes flat points.
        const POINT start = pass_.scene.projection().project({middle.x, middle.y, ring.z - 1}).flat();
        pass_.scene.addPolyline({mark.target, graph_.is3D ? mark.depth : kBgrFrontDepth}, {start, end}, {graph_.style},
                                BGR_LINE_SOLID);

        // The text grows away from the pie: left of the centre it is right-aligned and ends at the
        // line, and above the centre it stands on the line's end.
        const bool above = end.y < center_.y || (graph_.is3D && end.y == center_.y);
        const BgrAlignment alignment{end.x <= center_.x ? BgrHAlign::Right : BgrHAlign::Left,
                                     above ? BgrVAlign::Bottom : BgrVAlign::Top};
        BgrTarget target = mark.target;
        target.painterObject = BGR_OBJECT_PIE_LABEL;
        // The box is the text's own placement at the same point. The end is already a point on the
        // drawing, so the text is added as flat text, without a second projection.
        pass_.addText(target, kKind, text,
                      {alignment, {end.x, end.y}, pass_.fontOf(kKind).placement(end, text.text, alignment)});
    }

    const BgrPass& pass_;
    const BgrGraph& graph_;
    POINT center_;
    int rings_;
    int fullRadius_;
    double radius_;
};

}  // namespace

void bgrDrawPie(const BgrPass& pass) {
    PieDrawer{pass}.draw();
}
