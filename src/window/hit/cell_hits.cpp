/*
 * Finds what a click lands on in the detail rows, and the OLE objects of the two layers. Row and
 * object are found in two steps: the rows are scanned downwards by their vertical extent, then the
 * objects are tried at the point for that row. The outcome of a click is kept in one RvClick per
 * view, which both the row search and the OLE search reset before they look, so a miss leaves no
 * old row behind.
 */
#include "window/hit/cell_hits.h"

#include <ranges>

#include "data/rows/tab_order.h"
#include "expr/attributes.h"
#include "model/instance.h"
#include "model/objects.h"
#include "window/grid/grid.h"
#include "window/layout/measure.h"
#include "window/layout/rows.h"
#include "window/layout/viewport.h"

namespace {

constexpr int kAllRows = 0;       // RvOle::range
constexpr int kNoActivation = 0;  // RvOle::activation

// A point on the line between two rows belongs to the upper one.
std::optional<int> rowAt(RvInstance& view, int y, int lastRow) {
    // Both edges of a row count, so on a shared line the scan stops at the upper row. A point in a
    // gap or past the last row gives no row.
    for (int row = view.table().firstVisibleRow; row >= 0 && row <= lastRow && row < view.table().rowCount(); ++row) {
        const RvRowPlace place = rvRowPlace(view, row);
        const int top = rvBandYToClient(view, *view.detail, place.y);
        if (y >= top && y <= top + place.height)
            return row;
    }
    return std::nullopt;
}

// The top-most visible column or blob object there.
RvObject* cellObjectAt(RvInstance& view, int row, POINT point) {
    const bool rightPane = rvIsInRightPane(view, point.x);
    for (const RvBand* band : view.bands()) {
        const RvObjectList objects = band->objects;
        for (const auto& object : objects | std::views::reverse) {
            // Objects with column number 0 are passed over, so they do not hide a column beneath
            // them.
            if (rvColumnNumberOf(*object) == 0 || !rvIsVisible(view, *object, row))
                continue;
            if (const std::optional<RECT> cell = rvGetCellRect(view, row, *object, rightPane);
                cell && PtInRect(&*cell, point))
                return object.get();
        }
    }
    return nullptr;
}

}  // namespace

std::optional<RvCellHit> rvCellAtPoint(RvInstance& view, POINT point) {
    // A row scrolled partly out at the top still has a place above the clip edge; without this
    // test a point on a header could match it.
    if (point.y <= rvBandClipRect(view, *view.detail, false).top)
        return std::nullopt;
    const std::optional<int> row = rowAt(view, point.y, view.table().lastVisibleRow);
    if (!row)
        return std::nullopt;
    RvObject* object = cellObjectAt(view, *row, point);
    if (!object && rvGridColumns(view))
        object = rvGridHitTest(view, *row, point);
    const auto* column = object ? object->as<RvColumn>() : nullptr;
    if (!column)
        return std::nullopt;

    const RvTabOrder& order = rvTabOrder(view);
    const int tabIndex = order.indexOf(*column);
    const int shownRow = *row + column->rowInDetail;
    // In an n-up detail the column may belong to a later row of the line: with row 4 and an offset
    // of 1 the cell shows row 5, which must exist. The hit still reports row 4, the first of the
    // line.
    if (tabIndex < 0 || tabIndex >= order.stops || shownRow >= view.table().rowCount())
        return std::nullopt;
    // Tested first, so that the protect expression is not evaluated for the current cell.
    const bool isCurrent = tabIndex == order.current && *row == view.table().currentRow;
    if (!isCurrent && rvExprEvalNumberAttr(view, column->protect, shownRow) != 0)
        return std::nullopt;
    return RvCellHit{*row, tabIndex};
}

RvClick& rvClick(const RvInstance& view) {
    return view.state<RvClick>();
}

void rvSetClickedRowObject(RvInstance& view, POINT point) {
    // Cleared ahead of the early returns, so that a point outside the client area or the rows
    // leaves row 0 and no object.
    RvClick& click = rvClick(view);
    click.row = 0;
    click.object = {};
    const SIZE client = rvViewport(view).client;
    if (point.x > client.cx || point.y > client.cy)
        return;
    // Among rows of uneven height, one that shows only in part can be clicked too.
    const bool uneven = !view.groups.empty() || rvRowsVary(view);
    const std::optional<int> row = rowAt(view, point.y, uneven ? rvLastShownRow(view) : view.table().lastVisibleRow);
    if (!row)
        return;
    RvObject* object = cellObjectAt(view, *row, point);
    const auto* column = object ? object->as<RvColumn>() : nullptr;
    // Counted from 1: row 4 with an offset of 1 is noted as 6. Without a column the first row of
    // the line is noted.
    click.row = *row + 1 + (column ? column->rowInDetail : 0);
    click.object = object;
}

RvOle* rvOleHitTest(RvInstance& view, POINT point) {
    RvClick& click = rvClick(view);
    click.row = 0;
    click.ole = {};
    for (RvOle* object : view.objectsOf<RvOle>()) {
        const bool inLayer = object->band == view.foreground.get() || object->band == view.background.get();
        if (!object->band || !inLayer || object->range != kAllRows || object->activation == kNoActivation)
            continue;
        const RECT rect = rvObjectClientRect(view, *object, 0);
        // All four edges count, unlike with PtInRect, which leaves out the right and bottom ones.
        if (point.x >= rect.left && point.x <= rect.right && point.y >= rect.top && point.y <= rect.bottom) {
            click.ole = object;
            return object;
        }
    }
    return nullptr;
}

RECT rvObjectClientRect(RvInstance& view, const RvBoxObject& object, int row) {
    const auto length = [&](const RvAttr& attribute) { return rvExprEvalNumberAttr(view, attribute, row); };
    const int left = rvObjXToClient(view, false, length(object.x));
    // An object without a band is placed as if it were in the detail band.
    const int top = rvBandYToClient(view, object.band ? *object.band : *view.detail, length(object.y));
    return {left, top, left + length(object.width), top + length(object.height)};
}
