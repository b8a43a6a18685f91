/*
 * Divides an axis among the categories and the depth of a plot among the series, with gaps given
 * as percentages of a bar's width or thickness.
 */
#include "bgraph/render/slots.h"

#include <cmath>

#include "bgraph/render/solids.h"

// Solves the length for one bar's width, then shares what whole pixels leave over among the gaps.
// Two categories of two bars, no overlap and a gap of 50 on 335 pixels give 335 / 5.5 = 60.9, cut
// to 60; the groups take 240, and each of the three gaps gets 95 / 3 = 31.7.
BgrCategorySlots::BgrCategorySlots(const BgrGraph& graph, int length) : count{graph.data.slotCount()} {
    constexpr double kNegligible = 0.1;
    const bool singleFile = graph.is3D || graph.stacked;
    const int furtherBars = singleFile ? 0 : std::max(graph.data.seriesCount() - graph.data.overlayCount() - 1, 0);
    const double furtherWidths = furtherBars * (graph.solid ? 1 : bgrFraction(100 - graph.overlap));
    barWidth = count > 0 ? length / (count * (1 + furtherWidths) + (count + 1.0) * bgrFraction(graph.gap)) : 0;

    const int wholeWidth = bgrTrunc(barWidth);
    const double groupWidth = wholeWidth + std::ceil(furtherWidths * wholeWidth);
    const double rest = length - count * groupWidth;
    gap = rest > kNegligible ? rest / (count + 1.0) : 0;
    pitch = groupWidth + gap;
}

// Without series, room is made for one. A depth of 100 with two series and a gap of 50 gives a
// thickness of 28.6, a pitch of 43 and fronts at 55 and 12.
BgrDepthSlots::BgrDepthSlots(const BgrGraph& graph, double depth) {
    const double series = std::max(graph.data.seriesCount(), 1);
    const double gap = bgrFraction(std::max(graph.gap, 0));
    thickness = bgrTrunc(depth) / (series + (series + 1) * gap);
    pitch = bgrRound((1 + gap) * thickness);
    last = bgrTrunc(depth - 1 - (gap * thickness + 0.5) - thickness);
}

int bgrReliefOffset(const BgrGraph& graph, const BgrBox& plot) {
    if (!graph.solid || (!graph.isBar() && graph.base() != BgrBaseType::Column))
        return 0;
    return bgrSolidOffset(bgrTrunc(BgrCategorySlots{graph, graph.isBar() ? plot.height : plot.width}.barWidth));
}
