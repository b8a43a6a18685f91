// Marking parts of the window for repainting.
#include <algorithm>

#include "expr/attributes.h"
#include "expr/tree.h"
#include "model/instance.h"
#include "model/nesting.h"
#include "model/objects.h"
#include "services/graph.h"
#include "services/ole.h"
#include "window/layout/measure.h"
#include "window/layout/rows.h"
#include "window/layout/viewport.h"
#include "window/paint/frames.h"
#include "window/paint/paint.h"

namespace {

// No rectangle is worked out for a view that has no window, has redrawing turned off or carries
// the no-UI style.
bool isRedrawn(const RvInstance& view) {
    return view.window && !view.stateFlags.has(RvState::RedrawOff) && !view.hasStyle(RVS_NO_UI);
}

// Whether the object is known to lie where its attributes say, once for each row.
bool hasPlainPlace(const RvInstance& view, const RvObject& object) {
    // These are the cases where one rectangle per row can't be trusted: rotated text, page
    // display, nested reports, group and summary bands, and objects sized to their content. The
    // caller then repaints everything.
    const auto* textual = object.as<RvTextualObject>();
    const RvBandKind kind = object.band->kind;
    return !(textual && textual->font.escapement) && !rvShowsPages(view) && !view.isNested() &&
           kind != RvBandKind::Summary && kind != RvBandKind::GroupHeader && kind != RvBandKind::GroupTrailer &&
           !object.flags.has(RvObjectFlag::SizeToDisplay);
}

// Whether a change may move the object, or its neighbours, away from the rectangle that it has now.
bool mayMove(const RvObject& object) {
    // The whole band is searched, not just this object, because one neighbour that slides or sizes
    // itself can shift the others.
    const auto* box = object.as<RvBoxObject>();
    const auto* line = object.as<RvLine>();
    const auto vary = [](const auto&... lengths) { return (!rvIsConstant(lengths) || ...); };
    return (box && vary(box->x, box->y, box->width, box->height)) ||
           (line && vary(line->x1, line->y1, line->x2, line->y2)) ||
           std::ranges::any_of(object.band->objects, [](const auto& other) {
               return other->flags.hasAny({RvObjectFlag::SlideLeft, RvObjectFlag::SlideUpAllAbove,
                                           RvObjectFlag::SlideUpDirectlyAbove, RvObjectFlag::HeightAutosize});
           });
}

// Only lines and shapes have a pen; other objects get 0. The clamp comes before the addition so
// that a huge or negative width stays harmless: width 3 reaches 4 pixels, width -5 reaches 1.
int penReach(RvInstance& view, const RvObject& object, int row) {
    const RvPen* pen = nullptr;
    if (const auto* line = object.as<RvLine>())
        pen = &line->pen;
    else if (const auto* shape = object.as<RvShapeObject>())
        pen = &shape->pen;
    return pen ? std::clamp(rvExprEvalNumberAttr(view, pen->width, row), 0, kRvCoordinateLimit) + 1 : 0;
}

void invalidateObject(RvInstance& view, const RvObject& object, int row, bool withBorder) {
    // The rectangle stays in band coordinates while pen and border widen it, and is converted
    // last, once for each pane.
    RECT rect = rvGetObjectRect(view, object, row);
    const int reach = penReach(view, object, row);
    InflateRect(&rect, reach, reach);
    if (withBorder)
        rect = rvBorderOuterRect(view, rvBorderOf(view, object, row), rect);
    for (int pane = 0; pane <= int{rvViewport(view).isSplit()}; ++pane) {
        const RECT client = rvBandRectToClient(view, *object.band, pane != 0, rect);
        rvInvalidate(view, &client);
    }
}

void redrawInDetail(RvInstance& view, const RvObject& object, int row, bool withBorder) {
    int first = view.table().firstVisibleRow;
    int last = rvLastShownRow(view);
    const auto* compute = object.as<RvCompute>();
    // A negative row, or a compute with an aggregate, leaves the full visible range in place,
    // since a change in one row can alter an aggregate shown in others.
    if (row >= 0 && !(compute && rvExprHasAggregate(compute->expression))) {
        row = std::min(row, view.table().rowCount() - 1);
        // An n-up line is redrawn from its first row. With three rows per detail, row 7 gives
        // first 6 and last 7, so the loop runs once, for row 6.
        first = std::max(first, rvLineStart(view, row));
        last = std::min(last, row);
    }
    const bool wholeRows = mayMove(object);
    for (row = first; row >= 0 && row <= last; row += std::max(view.rowsPerDetail, 1)) {
        if (const auto* blob = object.as<RvTableBlob>())
            rvOleCellSetName(view, *blob, row);
        if (wholeRows)
            rvInvalidateRow(view, row);
        else
            invalidateObject(view, object, row, withBorder);
    }
}

}  // namespace

// A nested report hands the request up without its rectangle, so the outermost window repaints
// completely. A null rectangle means the whole client area, and FALSE keeps the background from
// being erased first.
void rvInvalidate(const RvInstance& view, const RECT* rect) {
    if (const RvInstance* parent = rvNestParent(view))
        rvInvalidate(*parent);
    else if (view.window && !rvHoldRepaint(view, rect))
        InvalidateRect(view.window, rect, FALSE);
}

void rvInvalidateRow(RvInstance& view, int row) {
    if (rvShowsPages(view) || view.isNested())
        return rvInvalidate(view);
    if (std::optional<RECT> rect = isRedrawn(view) ? rvGetRowRect(view, row) : std::nullopt) {
        // The pixel line above the row is included, as it is in the clip rectangle of the bands.
        --rect->top;
        rvInvalidate(view, &*rect);
    }
}

void rvRedrawObjectInRow(RvInstance& view, RvObject& object, int row, bool withBorder) {
    if (view.isRichText() || !object.band)
        return;
    if (auto* graph = object.as<RvGraph>())
        rvGraphDestroy(view, *graph);
    else if (auto* ole = object.as<RvOle>())
        rvOleReleaseObjects(view, *ole, false);
    // This test comes after the graph and OLE objects are released, so their old state is dropped
    // even while redrawing is off.
    if (!isRedrawn(view))
        return;

    const RvTableDesc& table = view.table();
    // The cheapest sufficient repaint is chosen: everything if the place is uncertain, row by row
    // in the detail band, else everything or just the object depending on whether it may move.
    if (!hasPlainPlace(view, object))
        rvInvalidate(view);
    else if (object.band == view.detail.get())
        redrawInDetail(view, object, row, withBorder);
    else if (mayMove(object))
        rvInvalidate(view);
    else
        invalidateObject(view, object, object.band == view.footer.get() ? table.lastVisibleRow : table.firstVisibleRow,
                         withBorder);
}
