/*
 * Lays out a sheet of labels as one tall detail band that holds a grid of equal cells. The setup
 * turns the label settings into band heights, rows per detail and report width; the other two
 * functions then walk cell indexes up to that stored rows per detail, so it has to run before
 * them. Both get their rectangles from the same helpers, which go from index to cell, from cell to
 * units and from units to pixels.
 */
#include "window/layout/labels.h"

#include <algorithm>

#include "common/numbers.h"
#include "model/instance.h"
#include "model/report_width.h"
#include "window/layout/viewport.h"
#include "window/paint/context.h"

namespace {

// No sheet has room for more; the limit keeps a wild definition from drawing outlines for ever.
constexpr int kMostLabelsEachWay = 1000;

// At least 1, because cellOf divides by this count.
int labelsAcross(const RvLabelSettings& label) {
    return std::clamp(label.columns, 1, kMostLabelsEachWay);
}

int labelsDown(const RvLabelSettings& label) {
    return std::clamp(label.rows, 1, kMostLabelsEachWay);
}

// Counted in labels.
POINT cellOf(const RvLabelSettings& label, int index) {
    // With 2 rows and 3 columns, index 3 is column 1, row 1 when counting downwards, but column 0,
    // row 1 when counting across.
    if (label.topDown)
        return {index / labelsDown(label), index % labelsDown(label)};
    return {index % labelsAcross(label), index / labelsAcross(label)};
}

// A width of 100 and a spacing of 10 put column 2 at 220. The product is formed in 64 bits and
// then limited to the range of int.
int cellLeft(const RvLabelSettings& label, int across) {
    return saturate<int>((int64_t{label.width} + label.columnsSpacing) * across);
}

int cellTop(const RvLabelSettings& label, int down) {
    return saturate<int>((int64_t{label.height} + label.rowsSpacing) * down);
}

// In band pixels, grown to the right and downwards by so many units.
RECT cellRect(const RvInstance& view, POINT cell, int extra) {
    const RvLabelSettings& label = view.label;
    const int left = rvUnitsToPixelsX(view, cellLeft(label, cell.x));
    const int top = rvUnitsToPixelsY(view, cellTop(label, cell.y));
    // A negative length counts as 0, so the far edge is never before the near one.
    const auto farEdge = [](int edge, int length) { return saturate<int>(int64_t{edge} + std::max(length, 0)); };
    return {left, top, farEdge(left, rvUnitsToPixelsX(view, farEdge(extra, label.width))),
            farEdge(top, rvUnitsToPixelsY(view, farEdge(extra, label.height)))};
}

}  // namespace

void rvNupSetup(RvInstance& view) {
    const RvLabelSettings& label = view.label;
    view.stateFlags.set(RvState::Paged);
    for (RvBand* band : view.bands())
        band->height = 0;
    // The band also takes in the spacing below the last row of labels, as cellTop is asked for the
    // row after it.
    view.detail->height = cellTop(label, labelsDown(label));
    view.rowsPerDetail = labelsAcross(label) * labelsDown(label);
    rvComputeReportWidth(view);
    // Replaces the width that the call above computed, so the order matters. With three columns
    // 110 apart and a width of 80, the result is 220 + 80 = 300; a label's own width is the most
    // that is added.
    view.reportWidth =
        saturate<int>(int64_t{cellLeft(label, labelsAcross(label) - 1)} + std::min(view.reportWidth, label.width));
}

std::vector<RvBandUse> rvBandUses(const RvInstance& view, const RvBand& band, int row) {
    if (view.processing != RvProcessing::Label || &band != view.detail.get())
        return {{row, std::nullopt}};
    std::vector<RvBandUse> uses;
    // The last sheet may be partly filled: from row 6 of 8, with 6 labels to a sheet, two uses
    // result. A row past the end gives none.
    for (int index = 0; index < std::min(view.rowsPerDetail, view.table().rowCount() - row); ++index)
        uses.push_back({row + index, cellRect(view, cellOf(view.label, index), 1)});
    return uses;
}

void rvNupPaintOutlines(RvPaintContext& context, int y) {
    const RvInstance& view = context.view;
    const RvLabelSettings& label = view.label;
    const SelectedObject pen{context.dc, GetStockObject(BLACK_PEN)};
    const SelectedObject brush{context.dc, GetStockObject(HOLLOW_BRUSH)};
    for (int index = 0; index < view.rowsPerDetail; ++index) {
        const POINT cell = cellOf(label, index);
        RECT rect = cellRect(view, cell, 0);
        OffsetRect(&rect, 0, y);
        rect = rvBandRectToClient(view, *view.detail, context.rightPane, rect);
        // Neighbours that touch share a line.
        rect.right += 1;
        // The comparison adds 1 or 0: the lowest row of labels is not extended downwards.
        rect.bottom += cell.y < labelsDown(label) - 1;
        if (!context.isVisible(rect))
            continue;
        if (label.shape == RvObjectKind::Ellipse) {
            Ellipse(context.dc, rect.left, rect.top, rect.right, rect.bottom);
        } else if (label.shape == RvObjectKind::Rectangle) {
            Rectangle(context.dc, rect.left, rect.top, rect.right, rect.bottom);
        } else {
            RoundRect(context.dc, rect.left, rect.top, rect.right, rect.bottom,
                      rvUnitsToPixelsX(view, label.ellipseWidth), rvUnitsToPixelsY(view, label.ellipseHeight));
        }
    }
}
