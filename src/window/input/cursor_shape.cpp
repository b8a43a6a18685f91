// Chooses the cursor, and with it what a press would take hold of.
#include "expr/attributes.h"
#include "window/art/art_ids.h"
#include "window/hit/band_hits.h"
#include "window/input/input.h"
#include "window/input/input_state.h"
#include "window/layout/viewport.h"
#include "window/page/preview.h"
#include "window/paint/primitives.h"
#include "window/scroll/scroll.h"

namespace {

// An object is sized by its border, which lies outside its rectangle.
RvGrip resizeGrip(const RECT& rect, POINT point) {
    const int cornerWidth = GetSystemMetrics(SM_CXSIZE);
    const int cornerHeight = GetSystemMetrics(SM_CYSIZE);
    // Each border is split into a middle and two corner lengths. With lengths of 20 and a
    // rectangle from 50 to 90 in height, a point left of it at y = 60 takes the top left corner
    // and one at y = 80 the bottom left.
    const bool nearTop = point.y<rect.top + cornerHeight, nearBottom = point.y> rect.bottom - cornerHeight;
    const bool nearLeft = point.x<rect.left + cornerWidth, nearRight = point.x> rect.right - cornerWidth;
    if (point.x < rect.left)
        return nearTop ? RvGrip::TopLeft : nearBottom ? RvGrip::BottomLeft : RvGrip::Left;
    // The right and bottom edges do not belong to the rectangle, so a point exactly on them is
    // already on the border.
    if (point.x >= rect.right)
        return nearTop ? RvGrip::TopRight : nearBottom ? RvGrip::BottomRight : RvGrip::Right;
    if (point.y < rect.top)
        return nearLeft ? RvGrip::TopLeft : nearRight ? RvGrip::TopRight : RvGrip::Top;
    if (point.y >= rect.bottom)
        return nearLeft ? RvGrip::BottomLeft : nearRight ? RvGrip::BottomRight : RvGrip::Bottom;
    return RvGrip::None;
}

HCURSOR resizeCursor(RvGrip grip) {
    switch (grip) {
    case RvGrip::Top:
    case RvGrip::Bottom: return LoadCursorA(nullptr, IDC_SIZENS);
    case RvGrip::TopLeft:
    case RvGrip::BottomRight: return LoadCursorA(nullptr, IDC_SIZENWSE);
    case RvGrip::TopRight:
    case RvGrip::BottomLeft: return LoadCursorA(nullptr, IDC_SIZENESW);
    default: return LoadCursorA(nullptr, IDC_SIZEWE);
    }
}

HCURSOR pointerOf(RvInstance& view, const RvAttr& pointer, int row) {
    return pointer ? rvExprEvalPointerAttr(view, pointer, row) : nullptr;
}

RvPointerTarget targetInBands(RvInstance& view, POINT point) {
    const RvBandHit hit = rvHitTestBands(view, point);
    // The edge of a row goes before the object under the point. It is not offered when the heights
    // are found automatically.
    if (hit.rowResize && !view.detail->heightAutosize)
        return {.grip = RvGrip::RowEdge, .row = hit.row, .cursor = rvArtCursor(IDC_SIZE_DOWN)};
    RvPointerTarget target{.object = hit.object, .row = hit.row, .rect = hit.rect};
    if (hit.object && hit.object->flags.has(RvObjectFlag::Resizeable))
        target.grip = resizeGrip(hit.rect, point);
    // Sizing goes before moving, so an object that allows both is sized at its border and moved
    // from its inside.
    if (target.grip != RvGrip::None) {
        target.cursor = resizeCursor(target.grip);
        return target;
    }
    if (hit.object && hit.object->flags.has(RvObjectFlag::Moveable))
        target.grip = RvGrip::Whole;
    if (hit.object)
        target.cursor = pointerOf(view, hit.object->pointer, hit.row);
    // The object's own pointer goes before the band's. If both give null, rvSetCursorShape tries
    // that of the view.
    if (!target.cursor && hit.band)
        target.cursor = pointerOf(view, hit.band->pointer, hit.row);
    return target;
}

// Tries the targets in order of precedence: the edge of a heading, a page margin, the bar between
// the panes, and last the bands. The first that fits ends the search.
RvPointerTarget targetAt(RvInstance& view, POINT point) {
    const std::optional<RvGridHeaderZone> zone = view.isGridLike() ? rvGridHeaderHit(view, point) : std::nullopt;
    if (zone && zone->resize)
        return {.gridZone = zone, .cursor = rvArtCursor(IDC_SIZE_ACROSS)};
    // The margin's number is used as a grip unchanged, so the values of the two must stay in step.
    if (const RvMarginHit hit = view.isPaged() ? rvPreviewMarginCursor(view, point) : RvMarginHit{}; hit.cursor)
        return {.grip = static_cast<RvGrip>(hit.margin), .cursor = hit.cursor};
    if (rvHitSecondPaneBar(view, point))
        return {.cursor = rvArtCursor(IDC_SPLIT)};

    const SIZE size = rvViewport(view).client;
    const RECT client{0, 0, size.cx, size.cy};
    // The bands are searched only if the view tracks the mouse or lets rows be resized, and only
    // for points in the client area.
    const bool tracks = view.stateFlags.has(RvState::TracksMouse) || view.rowResize != 0;
    RvPointerTarget target = tracks && PtInRect(&client, point) ? targetInBands(view, point) : RvPointerTarget{};
    // A point on a heading but off its edge keeps its zone, whatever the bands gave.
    target.gridZone = zone;
    return target;
}

}  // namespace

void rvSetCursorShape(RvInstance& view, POINT point) {
    RvPointerTarget& target = rvInputState(view).target;
    // While the mouse is captured the target stays as it was at the press, so a drag keeps its
    // cursor wherever the pointer goes.
    if (!view.stateFlags.has(RvState::MouseCaptured)) {
        target = targetAt(view, point);
        if (!target.cursor)
            target.cursor = pointerOf(view, view.pointer, view.table().currentRow);
    }
    // When no pointer is set anywhere, the cursor of the window class is shown.
    SetCursor(target.cursor ? target.cursor : reinterpret_cast<HCURSOR>(GetClassLongPtrA(view.window, GCLP_HCURSOR)));
}
