// The one-pixel frame that marks the current cell.
#include <algorithm>

#include "data/rows/tab_order.h"
#include "model/instance.h"
#include "services/window.h"
#include "window/edit/drop_down.h"
#include "window/edit/editors.h"
#include "window/edit/toggles.h"
#include "window/paint/context.h"
#include "window/paint/primitives.h"

namespace {

std::optional<RECT> framedRect(RvPaintContext& context, const RvColumn& column, RECT cell) {
    RvInstance& view = context.view;
    const RvCellStyle style = rvCurrentCellStyle(view);
    const int row = rvCurrentDataRow(view);
    if (style.isToggle())
        return rvToggleFocusRect(context, column, row, cell);
    if (!style.isDropDown() && style.role == RvCellRole::Value && !column.style.focusRectangle)
        return std::nullopt;
    if (style.isDropDown())
        return rvDropDownTextRect(view, column, style, cell);
    context.selectFont(column.font, row);
    cell.bottom = std::max(cell.bottom, cell.top + context.lineHeight());
    return cell;
}

}  // namespace

// The frame of a check box or radio cell lies within the cell, and moves with its value.
void rvInvalidateCellFrame(RvInstance& view, int row, int tabIndex) {
    const RvColumn* column = rvTabOrder(view).at(tabIndex);
    if (!column || !view.window || view.hasStyle(RVS_NO_UI))
        return;
    std::optional<RECT> rect = rvGetCellRect(view, row, *column, view.stateFlags.has(RvState::CurrentInRightPane));
    if (!rect)
        return;
    RvPaintContext context{view};
    context.selectFont(column->font, row + column->rowInDetail);
    rect->bottom = std::max(rect->bottom, rect->top + context.lineHeight());
    InflateRect(&*rect, 1, 1);
    rvInvalidate(view, &*rect);
}

void rvDrawCellFocusFrame(RvPaintContext& context) {
    RvInstance& view = context.view;
    if (!view.stateFlags.has(RvState::HasFocus) || view.isPaged() || view.isPrinting() || view.isGridLike())
        return;
    const std::optional<RECT> cell = rvCurrentCellRect(view);
    if (std::optional<RECT> rect = cell ? framedRect(context, *rvCurrentColumn(view), *cell) : std::nullopt) {
        InflateRect(&*rect, 1, 1);
        rvDrawFocusRect(view, context.dc, *rect);
    }
}
