// Bars and columns: side by side, stacked, or as boxes in space.
#include <cmath>
#include <ranges>

#include "bgraph/render/pass.h"
#include "bgraph/render/slots.h"
#include "bgraph/render/solids.h"

namespace {

// The paint depths that one bar needs for its faces.
constexpr int kFlatLevels = 3;
constexpr int kStackedLevels = 4;
constexpr int kBoxLevels = 6;
constexpr int kFirstFlatDepth = kBgrDataDepth + 10;

// Built for one drawing, of which one draw method then runs. The constructor fixes what they
// share: the slots and bar width along the categories, and the span and footing of the values
// across them.
class Bars {
public:
    explicit Bars(const BgrPass& pass)
        : pass_{pass},
          graph_{pass.graph},
          direction_{pass.categoryDirection()},
          slots_{graph_, direction_.lengthOf(pass.layout.plot)},
          width_{bgrTrunc(slots_.barWidth)},
          values_{direction_.crossing().spanOf(pass.layout.plot)},
          footing_{pass.valueScale().footing(values_)} {
        // Overlays take no place among the bars, so a rank counts the other series alone.
        for (const BgrSeries& series : graph_.data.allSeries()) {
            if (!series.overlay)
                series_.push_back(&series);
        }
    }

    // A solid bar reaches over the next one, and a flat one lies over the next series.
    void drawSideBySide() const {
        // A solid bar ignores the overlap and moves on by its full width.
        const double stagger = std::ceil((graph_.solid ? 1 : bgrFraction(100 - graph_.overlap)) * width_);
        int depth = kFirstFlatDepth;
        // The place follows from rank and position, so the backward loop serves the depths: flat
        // bars get kBgrDataDepth + 10, 7, 4 and solid ones 10, 13, 16. A missing value leaves its
        // place empty and uses up no depth.
        for (int rank = std::ssize(series_) - 1; rank >= 0; --rank) {
            const BgrSeries& series = *series_[rank];
            for (int position = 1; position <= series.items.count(); ++position) {
                if (const BgrItem* item = series.items.findValue(position)) {
                    const int start = bgrRound(startOf(position) + direction_.sign() * rank * stagger);
                    addBar(series, position, boxOf(start, footing_, positionOf(item->value)), depth);
                    depth += graph_.solid ? kFlatLevels : -kFlatLevels;
                }
            }
        }
    }

    void drawStacked() const {
        struct Stack {
            int edge;
            int levels;
            int depth = kBgrDataDepth;
            double sum = 0;
        };
        // On other scales a negative amount is skipped, and the next series stacks as if it were
        // not there.
        const bool takesNegatives = pass_.valueAxis().scaleType == BGR_SCALE_LINEAR;
        for (int position = 1; position <= slots_.count; ++position) {
            // Positive and negative amounts pile up apart from the same footing: 3, -2 and 4 reach
            // the sums 3, -2 and 7. Their depths part too, by -4, -8 above and 4, 8 below.
            Stack above{footing_, -kStackedLevels};
            Stack below{footing_, kStackedLevels};
            for (const BgrSeries* series : series_) {
                const double amount = series->amountAt(position);
                if (amount == 0 || (amount < 0 && !takesNegatives))
                    continue;
                Stack& stack = amount > 0 ? above : below;
                // Taken from the running sum and not from the piece's own length, so that rounding
                // does not add up and neighbouring pieces share an edge.
                const int edge = pass_.valueScale().position(values_, stack.sum += amount);
                addBar(*series, position, boxOf(bgrTrunc(startOf(position)), std::exchange(stack.edge, edge), edge),
                       stack.depth += stack.levels);
            }
        }
    }

    // From the back to the front, and within a series towards the viewer.
    void drawBoxes() const {
        const int plotWidth = pass_.layout.plot.width - (graph_.isBar() ? 0 : kBgrBackInset);
        const BgrDepthSlots rows{graph_, plotWidth * bgrFraction(graph_.depth)};
        const bool backwards = graph_.isBar() ? graph_.elevation < 0 : graph_.rotation > 0;
        int depth = kBgrDataDepth;
        int row = 0;
        for (const BgrSeries* series : series_ | std::views::reverse) {
            // The last series takes row 0, and a series without values still uses up its row.
            const int z = rows.frontOf(row++);
            for (int step = 1, count = series->items.count(); step <= count; ++step) {
                // Of 5 categories, step 1 is position 5 when going backwards.
                const int position = backwards ? count + 1 - step : step;
                if (const BgrItem* item = series->items.findValue(position)) {
                    bgrAddBox(pass_.scene, {bgrItemTarget(*series, position), depth},
                              boxOf(bgrRound(startOf(position)), footing_, positionOf(item->value)), z,
                              bgrTrunc(rows.thickness), series->styleOf(*item));
                    depth -= kBoxLevels;
                }
            }
        }
    }

private:
    int positionOf(const BgrValue& value) const { return pass_.valueScale().position(values_, value); }

    // The side of a category's group that is nearest to the origin.
    double startOf(int position) const {
        // Stays fractional so that a caller can add its stagger before rounding. With low 50, sign
        // 1, gap 10 and pitch 40, position 3 starts at 140.
        return direction_.spanOf(pass_.layout.plot).low +
               direction_.sign() * (slots_.gap + (position - 1) * slots_.pitch);
    }

    BgrBox boxOf(int start, int from, int to) const {
        // A vertical group starts from its high side, but a box is given by its low one: start 200
        // and width 20 cover 180 to 200. The minimum and the absolute length let a bar lie on
        // either side of the footing.
        return direction_.box(direction_.vertical ? start - width_ : start, width_, std::min(from, to),
                              std::abs(to - from));
    }

    void addBar(const BgrSeries& series, int position, const BgrBox& box, int depth) const {
        const BgrMark mark{bgrItemTarget(series, position), depth};
        // The item is not checked here, so a caller must pass a position that has one.
        const BgrStyle& style = series.styleOf(*series.items.find(position));
        pass_.scene.addPolygon(mark, box.corners(), {style});
        if (graph_.solid)
            bgrAddBarRelief(pass_.scene, mark, box, bgrSolidOffset(width_), style, graph_.isBar());
    }

    // The pass and its graph must outlive this object. Members are initialised in the order below,
    // and later ones use earlier ones: the width needs the slots, and the footing needs the
    // values.
    const BgrPass& pass_;
    const BgrGraph& graph_;
    BgrDirection direction_;
    BgrCategorySlots slots_;
    int width_;
    BgrSpan values_;
    int footing_;
    std::vector<const BgrSeries*> series_;  // Without the overlays.
};

}  // namespace

void bgrDrawBars(const BgrPass& pass) {
    const Bars bars{pass};
    // Space is asked first, so a 3-D graph gets boxes even if it is also marked as stacked.
    if (pass.graph.is3D)
        bars.drawBoxes();
    else if (pass.graph.stacked)
        bars.drawStacked();
    else
        bars.drawSideBySide();
}
