/*
 * Converts object, band and layout coordinates into client pixels and back, using the RvViewport
 * kept in the instance's state. Horizontal positions start from originX, vertical ones from
 * areaTop, and both take in the sheet, the margins and the scroll position. Sums are made in 64
 * bits and limited only at the end. In a preview, layout lengths are in printer pixels and are
 * scaled to the screen by toPreview. rvSetScrollPosition changes the state that the conversions
 * read.
 */
#include "window/layout/viewport.h"

#include <algorithm>

#include "common/numbers.h"
#include "model/instance.h"
#include "window/page/paging.h"

namespace {

// Outside the preview, or without an output resolution, lengths pass through unscaled.
int toPreview(const RvInstance& view, int64_t length, int screenDpi, int outputDpi) {
    if (!view.isPaged() || outputDpi <= 0)
        return saturate<int>(length);
    const int percent = view.previewZoom > 0 ? view.previewZoom : kRvNoZoom;
    // Multiplying before dividing keeps the precision: 600 printer pixels at 600 dpi become 96 on
    // a 96 dpi screen, and 48 at half zoom.
    return saturate<int>(length * screenDpi * percent / (int64_t{outputDpi} * kRvNoZoom));
}

bool isOnSheet(const RvInstance& view) {
    return rvShowsPages(view) && !view.isNested();
}

int newspaperIndent(const RvInstance& view) {
    // The remainder is the newspaper column on the sheet: page 5 with three pages per sheet lies
    // in column 2, indented by two column widths.
    const int column = rvViewport(view).page % rvPagesPerSheet(view);
    return column == 0 ? 0 : column * rvUnitsToPixelsX(view, view.print.columnsWidth);
}

int64_t originX(const RvInstance& view, bool rightPane) {
    const RvViewport& port = rvViewport(view);
    // A nested report is placed by its own left edge and ignores panes and scrolling.
    if (view.isNested())
        return int64_t{port.nestedLeft} + newspaperIndent(view);
    int64_t x = -port.pane(rightPane).position;
    if (rightPane)
        x += port.split + rvSplitterWidth();
    if (rvShowsPages(view)) {
        x += port.sheet.margins.left + newspaperIndent(view);
        // A page wider than the sheet is shown in strips; the left edge of the current strip is
        // moved to the margin.
        x -= rvLayoutToDeviceX(view, port.stripLeft());
    }
    return x;
}

int originY(const RvInstance& view) {
    const RvViewport& port = rvViewport(view);
    return isOnSheet(view) ? port.sheet.margins.top - port.sheetY : 0;
}

// The top of the part of the display that the band has.
int areaTop(const RvInstance& view, const RvBand& band) {
    const RvViewport& port = rvViewport(view);
    switch (band.kind) {
    // Each header lies below the headers that come before it in the list.
    case RvBandKind::Header: return originY(view) + port.headerTop + rvHeadersHeight(view, &band);
    case RvBandKind::Footer: return originY(view) + port.footerTop;
    case RvBandKind::Background:
    case RvBandKind::Foreground: return view.isNested() ? port.nestedArea.top : originY(view);
    default: return originY(view) + port.detailTop;
    }
}

bool liesInDetailArea(const RvBand& band) {
    return band.scrollsWithRows() || band.kind == RvBandKind::GroupHeader || band.kind == RvBandKind::GroupTrailer;
}

int bandYToClient(const RvInstance& view, const RvBand& band, int64_t y) {
    const RvViewport& port = rvViewport(view);
    // Only bands in the detail area move with scrollY and inRowY; headers, footers, background and
    // foreground stay where they are.
    return rvLimitCoordinate(y + areaTop(view, band) -
                             (liesInDetailArea(band) ? int64_t{port.scrollY} + port.inRowY : 0));
}

}  // namespace

// The view is const, yet the state can be changed through the returned reference.
RvViewport& rvViewport(const RvInstance& view) {
    return view.state<RvViewport>();
}

int rvSplitterWidth() {
    return GetSystemMetrics(SM_CXFRAME) * 5 / 4;
}

bool rvIsInRightPane(const RvInstance& view, int x) {
    const RvViewport& port = rvViewport(view);
    // Points on the splitter itself already count as the right pane.
    return port.isSplit() && x > port.split;
}

bool rvShowsPages(const RvInstance& view) {
    return view.isPaged() || view.isPrinting();
}

bool rvRowsVary(const RvInstance& view) {
    return view.detail->heightAutosize || view.modeFlags.has(RvMode::RowHeights);
}

int rvBandHeight(const RvInstance& view, const RvBand& band) {
    // A negative band height counts as 0.
    return std::max(rvUnitsToPixelsY(view, band.height), 0);
}

int rvHeadersHeight(const RvInstance& view, const RvBand* upTo) {
    int64_t height = 0;
    for (const auto& header : view.headers) {
        if (header.get() == upTo)
            break;
        // One pixel follows each header, so heights 20 and 30 add up to 52. Without a band to stop
        // at, all headers are counted.
        height += int64_t{rvBandHeight(view, *header)} + 1;
    }
    return rvLimitCoordinate(height);
}

int rvObjXToClient(const RvInstance& view, bool rightPane, int x) {
    return rvLimitCoordinate(originX(view, rightPane) + x);
}

// The inverse of rvObjXToClient for the same pane; both use the same origin.
int rvClientXToObj(const RvInstance& view, bool rightPane, int x) {
    return saturate<int>(x - originX(view, rightPane));
}

int rvBandYToClient(const RvInstance& view, const RvBand& band, int y) {
    return bandYToClient(view, band, y);
}

RECT rvBandRectToClient(const RvInstance& view, const RvBand& band, bool rightPane, const RECT& rect) {
    const int64_t x = originX(view, rightPane);
    return {rvLimitCoordinate(x + rect.left), bandYToClient(view, band, rect.top), rvLimitCoordinate(x + rect.right),
            bandYToClient(view, band, rect.bottom)};
}

RECT rvDisplayRect(const RvInstance& view, bool rightPane) {
    const RvViewport& port = rvViewport(view);
    if (view.isNested())
        return port.nestedArea;
    if (rvShowsPages(view)) {
        const auto& [size, margins, body] = port.sheet;
        RECT rect{margins.left + newspaperIndent(view), margins.top, size.cx - margins.right, size.cy - margins.bottom};
        // Pages are moved by the left pane's scroll position, whichever pane is asked for.
        OffsetRect(&rect, -port.pane(false).position, -port.sheetY);
        return rect;
    }
    if (rightPane)
        return {port.split + rvSplitterWidth() - 1, 0, port.client.cx, port.client.cy};
    return {0, 0, port.isSplit() ? port.split : port.client.cx, port.client.cy};
}

RECT rvBandClipRect(const RvInstance& view, const RvBand& band, bool rightPane) {
    RECT rect = rvDisplayRect(view, rightPane);
    // A strip that ends short of the paper's edge leaves the field beyond its end to the next sheet.
    if (isOnSheet(view))
        rect.right = std::min<LONG>(rect.right, rect.left + rvLayoutToDeviceX(view, rvViewport(view).stripWidth()));
    // Background and foreground are clipped to the whole display area, not to a band's own height.
    if (band.kind == RvBandKind::Background || band.kind == RvBandKind::Foreground)
        return rect;
    const int top = areaTop(view, band);
    const int height = liesInDetailArea(band) ? rvViewport(view).detailHeight : rvBandHeight(view, band);
    // The clip takes in one pixel line above the band, which rvInvalidateRow also marks for
    // repainting.
    rect.top = top - 1;
    rect.bottom = rvLimitCoordinate(int64_t{top} + height);
    return rect;
}

// Trades the preview for the printing state, so that lengths are measured in printer pixels and
// toPreview doesn't scale them. On the screen without pages, Printing is set to false.
RvPrinterUnits::RvPrinterUnits(RvInstance& view)
    : printing_{view.stateFlags, RvState::Printing, rvShowsPages(view)},
      paged_{view.stateFlags, RvState::Paged, false} {}

int rvLayoutToDeviceX(const RvInstance& view, int64_t x) {
    return toPreview(view, x, view.metrics.screenDpiX, view.metrics.outputDpiX);
}

int rvLayoutToDeviceY(const RvInstance& view, int64_t y) {
    return toPreview(view, y, view.metrics.screenDpiY, view.metrics.outputDpiY);
}

int rvDetailAreaHeight(const RvInstance& view) {
    return rvViewport(view).detailHeight;
}

int rvCurrentRowY(const RvInstance& view) {
    const RvViewport& port = rvViewport(view);
    // In a small area the offset within the row is reported in place of the scroll position.
    return rvObjPixelsToUnitsY(view, view.stateFlags.has(RvState::SmallArea) ? port.inRowY : port.scrollY);
}

RvScrollPosition rvScrollPosition(const RvInstance& view) {
    const RvViewport& port = rvViewport(view);
    return {port.pane(false).position, port.pane(true).position, port.scrollY, port.inRowY};
}

void rvSetScrollPosition(RvInstance& view, const RvScrollPosition& position) {
    RvViewport& port = rvViewport(view);
    // An off-screen viewport keeps its position.
    if (port.offScreen)
        return;
    port.pane(false).position = std::max(position.left, 0);
    port.pane(true).position = std::max(position.right, 0);
    port.inRowY = std::max(position.inRow, 0);
    // The comparison needs the old scrollY, so this comes before the assignment below. A new
    // position also returns to the first strip and the top of the sheet.
    if (view.isPaged() && position.y != port.scrollY) {
        const int pageHeight = std::max(rvLayoutToDeviceY(view, port.pageHeight), 1);
        // With pages 500 pixels high in the preview, y 1200 selects page 2. The lower limit of 1
        // on the height prevents a division by zero.
        port.page = std::max(position.y, 0) / pageHeight;
        port.strip = port.sheetY = 0;
    }
    port.scrollY = std::max(position.y, 0);
}
