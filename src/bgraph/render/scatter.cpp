// Scatter graphs: a symbol at each pair of values, and lines between neighbours.
#include <ranges>

#include "bgraph/render/pass.h"

namespace {

// Goes through the positions in ascending order and carries the last point found in previous, so
// that a line can be drawn back to it. Positions without an item are skipped and leave previous as
// it was.
void drawSeries(const BgrPass& pass, const BgrSeries& series) {
    const BgrBox& plot = pass.layout.plot;
    const int floor = plot.bottom() - 1;
    BgrPoint3 previous;
    for (int position = 1; position <= series.items.count(); ++position) {
        const BgrItem* item = series.items.findValue(position);
        if (!item)
            continue;
        const BgrTarget target = bgrItemTarget(series, position);
        const BgrPoint3 point{pass.scaleOf(BgrAxisKind::Category).position({plot.x, plot.right()}, item->x),
                              pass.valueScale().position({floor, plot.y}, item->value)};
        pass.scene.addSymbol({target, kBgrFrontDepth}, point.flat(), pass.symbolSize(), series.symbolOf(*item),
                             series.styleOf(*item).color());
        // Only the directly preceding position is a neighbour, so a gap breaks the line: with
        // items at 1, 2 and 4, a line joins 1 to 2 and none leads to 4.
        if (series.items.findValue(position - 1)) {
            pass.addLine({bgrSeriesTarget(series), kBgrTraceDepth}, previous, point, {series.lineStyleOf(*item)},
                         series.lineTypeOf(*item));
        }
        const BgrMark drop{target, kBgrTraceDepth};
        pass.addLine(drop, point, {point.x, floor}, {pass.graph.style}, pass.categoryAxis().dropLines);
        pass.addLine(drop, {plot.x, point.y}, {point.x + 1, point.y}, {pass.graph.style}, pass.valueAxis().dropLines);
        previous = point;
    }
}

}  // namespace

void bgrDrawScatter(const BgrPass& pass) {
    // Shapes of one depth are painted in the order they were added, so going backwards leaves the
    // first series on top.
    for (const BgrSeries& series : pass.graph.data.allSeries() | std::views::reverse)
        drawSeries(pass, series);
}
