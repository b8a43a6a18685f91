// Dragging the margins of the preview.
#include <fmt/format.h>

#include <algorithm>

#include "model/instance.h"
#include "services/events.h"
#include "services/props.h"
#include "window/art/art_ids.h"
#include "window/layout/viewport.h"
#include "window/page/preview.h"
#include "window/page/sheet.h"
#include "window/paint/primitives.h"

namespace {

// For a line at 100 the grip covers 98 to 101: the lower end is included, the upper is not.
constexpr int kGripReach = 2;

// Lives in the view's state between the mouse messages. The guide is a client coordinate, and
// stays empty until the first move.
struct MarginDrag {
    RvMargin margin = RvMargin::None;
    std::optional<int> guide;  // where the line is drawn
};

bool isSide(RvMargin margin) {
    return margin == RvMargin::Left || margin == RvMargin::Right;
}

// Inverting the same pixels twice restores them, so one function both draws and erases the line.
// It must be called with the old guide before the guide changes.
void invertGuide(const RvInstance& view, const MarginDrag& drag) {
    if (!drag.guide)
        return;
    const SIZE client = rvViewport(view).client;
    const int at = *drag.guide;
    const RECT line = isSide(drag.margin) ? RECT{at, 0, at + 1, client.cy} : RECT{0, at, client.cx, at + 1};
    InvertRect(WindowDc{view.window}, &line);
}

POINT onSheet(const RvInstance& view, POINT point) {
    const RvViewport& port = rvViewport(view);
    return {point.x + port.pane(false).position, point.y + port.sheetY};
}

// The new margin in units. It stops one pixel short of the opposite one.
int droppedMargin(RvInstance& view, RvMargin margin, POINT point) {
    const SIZE gutter = rvRulerGutter(view);
    const SIZE sheet = rvViewport(view).sheet.size;
    const SIZE printable = rvPaper(view).printable;
    const RvPrintSettings& print = view.print;
    // Sheet, gutter and pointer are in zoomed pixels, so these values are read before both zooms
    // are set to 0. The preview zoom is kept for fit(), which takes it out of the distance.
    const int previewZoom = view.previewZoom;
    const ScopedValue noZoom{view.zoom, 0};
    const ScopedValue noPreviewZoom{view.previewZoom, 0};
    // With a room of 800 and an opposite margin of 100, a drop at 750 is cut to 699. A drop in the
    // gutter gives 0, and so does a room that the opposite margin fills.
    const auto fit = [&](int fromEdge, int room, int opposite) {
        const int pixels = rvUnzoomed(std::max(fromEdge, 0), previewZoom);
        return std::max(pixels > room - opposite ? room - opposite - 1 : pixels, 0);
    };
    const auto across = [&](int fromEdge, int opposite) {
        return rvObjPixelsToUnitsX(
            view, fit(fromEdge - gutter.cx, printable.cx, rvUnitsToPixelsX(view, std::max(opposite, 0))));
    };
    const auto down = [&](int fromEdge, int opposite) {
        return rvObjPixelsToUnitsY(
            view, fit(fromEdge - gutter.cy, printable.cy, rvUnitsToPixelsY(view, std::max(opposite, 0))));
    };
    switch (margin) {
    // The pixel under the pointer belongs to the margin on either side: on a sheet 1000 wide, x =
    // 49 is 50 from the left edge, and x = 950 is 50 from the right.
    case RvMargin::Left: return across(point.x + 1, print.marginRight);
    case RvMargin::Right: return across(sheet.cx - point.x, print.marginLeft);
    case RvMargin::Top: return down(point.y + 1, print.marginBottom);
    default: return down(sheet.cy - point.y, print.marginTop);
    }
}

}  // namespace

RvMarginHit rvPreviewMarginCursor(RvInstance& view, POINT point) {
    const auto& [size, margins, body] = rvViewport(view).sheet;
    const RECT inside{margins.left, margins.top, size.cx - margins.right, size.cy - margins.bottom};
    point = onSheet(view, point);
    // Over the body the result is left at its defaults, with no cursor chosen here.
    if (PtInRect(&inside, point))
        return {};

    const SIZE gutter = rvRulerGutter(view);
    const auto grips = [](int position, int line) {
        return position >= line - kGripReach && position < line + kGripReach;
    };
    // Rulers lie along both opposite edges of the sheet, each as wide as the gutter.
    const auto onRuler = [](int position, int width, int end) {
        return (position >= 0 && position < width) || (position >= end - width && position < end);
    };
    // When the two margin lines are so close that both grips match, the left one wins, as the top
    // one does below.
    if (onRuler(point.y, gutter.cy, size.cy) && (grips(point.x, inside.left) || grips(point.x, inside.right)))
        return {grips(point.x, inside.left) ? RvMargin::Left : RvMargin::Right, rvArtCursor(IDC_SIZE_ACROSS)};
    if (onRuler(point.x, gutter.cx, size.cx) && (grips(point.y, inside.top) || grips(point.y, inside.bottom)))
        return {grips(point.y, inside.top) ? RvMargin::Top : RvMargin::Bottom, rvArtCursor(IDC_SIZE_DOWN)};
    return {RvMargin::None, reinterpret_cast<HCURSOR>(GetClassLongA(view.window, GCL_HCURSOR))};
}

void rvMarginDragStart(RvInstance& view, RvMargin margin) {
    view.state<MarginDrag>() = {margin, std::nullopt};
}

void rvMarginDragTrack(RvInstance& view, POINT point) {
    MarginDrag& drag = view.state<MarginDrag>();
    invertGuide(view, drag);
    drag.guide = isSide(drag.margin) ? point.x : point.y;
    invertGuide(view, drag);
}

void rvPrintMargins(RvInstance& view, POINT point) {
    // The drag is ended before the property changes and the event fires, so whatever runs then
    // finds no margin being dragged. The guide is forgotten without being inverted back;
    // repainting removes it.
    const RvMargin margin = std::exchange(view.state<MarginDrag>(), {}).margin;
    view.modeFlags.clear(RvMode::MarginDrag);
    rvInvalidate(view);
    if (margin == RvMargin::None)
        return;
    // The index relies on the enumerators following Left in this same order.
    constexpr const char* kNames[] = {"left", "right", "top", "bottom"};
    const char* name = kNames[static_cast<int>(margin) - static_cast<int>(RvMargin::Left)];
    rvModifyText(view,
                 fmt::format("recordview.print.margin.{}={}", name, droppedMargin(view, margin, onSheet(view, point))));
    rvFireEvent(view, RVN_MARGIN_CHANGED);
}
