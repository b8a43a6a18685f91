/*
 * Measures the paper for the paged view and turns it into the sheet that the window shows.
 * rvComputePageMetrics reads the printer's resolution, printable area and unprintable strips,
 * converts them to screen pixels, settles the zoom and fills in the viewport's sheet. Two units
 * stand side by side in the result: the sheet's size and margins are zoomed screen pixels, while
 * its body stays in output pixels. Nested, unpaged and off-screen views are left untouched.
 */
#include "window/page/preview.h"

#include <algorithm>

#include "common/numbers.h"
#include "model/instance.h"
#include "window/layout/viewport.h"
#include "window/page/printer.h"
#include "window/page/sheet.h"
#include "window/paint/context.h"

namespace {

// The paper without a printer, in tenths of an inch.
constexpr SIZE kLetterPaper{85, 110};

// 0 when the paper fits as it is.
int zoomToFit(SIZE paper, SIZE gutter, SIZE client) {
    // The tighter direction wins: 1000 needed in 500 gives 50, 800 in 600 gives 75, and the result
    // is 50.
    int zoom = 0;
    for (const auto& [needed, room] :
         {std::pair{paper.cx + 2 * gutter.cx, client.cx}, {paper.cy + 2 * gutter.cy, client.cy}}) {
        // The ratio is kept at 1 or more because 0 means that no zoom is needed. A window without
        // any room in one direction is ignored there.
        if (const int ratio = std::max(scaleBy(room, 100, needed), 1); needed > room && room > 0)
            zoom = zoom == 0 ? ratio : std::min(zoom, ratio);
    }
    return zoom;
}

}  // namespace

RvPaper& rvPaper(const RvInstance& view) {
    return view.state<RvPaper>();
}

SIZE rvRulerGutter(const RvInstance& view) {
    if (!view.stateFlags.has(RvState::PreviewRulers) || view.hasStyle(RVS_NO_MARGINS))
        return {};
    // At 96 dpi this is 96 / 4 * 12 / 16 = 18 pixels.
    const auto threeSixteenths = [](int dpi) { return dpi / 4 * 12 / 16; };
    return {threeSixteenths(view.metrics.screenDpiX), threeSixteenths(view.metrics.screenDpiY)};
}

void rvComputePageMetrics(RvInstance& view) {
    RvViewport& port = rvViewport(view);
    if (!view.isPaged() || view.isNested() || port.offScreen)
        return;
    RvPaper& paper = rvPaper(view);
    // The paper owns the context and the viewport only borrows the handle. Assigning here drops
    // the former context, so the viewport has to get the new handle at once.
    paper.printer = rvGetPrinterDC(view, false).dc;
    const HDC printer = port.outputDc = paper.printer.get();
    rvFreeGdiCache(view);
    rvRecalcLayout(view);

    RvMetrics& metrics = view.metrics;
    metrics.outputDpiX = printer ? GetDeviceCaps(printer, LOGPIXELSX) : metrics.screenDpiX;
    metrics.outputDpiY = printer ? GetDeviceCaps(printer, LOGPIXELSY) : metrics.screenDpiY;
    // At 96 dpi the fallback paper is 816 by 1056 pixels.
    const SIZE printable =
        printer ? SIZE{GetDeviceCaps(printer, HORZRES), GetDeviceCaps(printer, VERTRES)}
                : SIZE{metrics.screenDpiX * kLetterPaper.cx / 10, metrics.screenDpiY * kLetterPaper.cy / 10};
    const RECT strips = printer ? rvUnprintableStrips(printer) : RECT{};
    // The instance converts for the printer only inside this scope; the margins have to be in the
    // same pixels as the printable area.
    const RECT margins = [&] {
        const RvPrinterUnits printerUnits{view};
        return rvPrintMarginPixels(view, printer, printable);
    }();

    const auto screenX = [&](int x) { return scaleBy(x, metrics.screenDpiX, metrics.outputDpiX); };
    const auto screenY = [&](int y) { return scaleBy(y, metrics.screenDpiY, metrics.outputDpiY); };
    paper.printable = {screenX(printable.cx), screenY(printable.cy)};
    paper.physical = {screenX(strips.left + printable.cx + strips.right),
                      screenY(strips.top + printable.cy + strips.bottom)};
    const SIZE gutter = rvRulerGutter(view);
    // The zoom must be settled before the sheet is filled in, as each length below is scaled by
    // it.
    if (view.stateFlags.has(RvState::PreviewFitsWindow))
        view.previewZoom = zoomToFit(paper.physical, gutter, port.client);

    const auto zoomed = [&](int length) { return std::min(rvZoomed(length, view.previewZoom), kRvCoordinateLimit); };
    port.split = 0;
    // Margins here run from the sheet's edge, so they include the unprintable strip and the ruler
    // gutter. The body is what the margins leave of the printable area: 2400 wide with 150 on
    // either side leaves 2100. The gutter is added after zooming and keeps its size at any zoom.
    port.sheet = {
        .size = {zoomed(paper.physical.cx) + 2 * gutter.cx, zoomed(paper.physical.cy) + 2 * gutter.cy},
        .margins = {zoomed(screenX(margins.left) + screenX(strips.left)) + gutter.cx,
                    zoomed(screenY(margins.top) + screenY(strips.top)) + gutter.cy,
                    zoomed(screenX(margins.right) + screenX(strips.right)) + gutter.cx,
                    zoomed(screenY(margins.bottom) + screenY(strips.bottom)) + gutter.cy},
        .body = {printable.cx - margins.left - margins.right, printable.cy - margins.top - margins.bottom},
    };
}
