/*
 * Decides which style, role and background colour a cell has and whether the user may edit it.
 * Query mode can replace a column's own style, so questions about the current cell's style or a
 * substitute go through rvCellStyle. Width, protection, visibility and colour are evaluated for a
 * given row, so an answer for one row need not hold for the next.
 */
#include "window/edit/cell_style.h"

#include "data/rows/tab_order.h"
#include "expr/attributes.h"
#include "model/instance.h"
#include "window/edit/editing.h"
#include "window/layout/measure.h"
#include "window/layout/viewport.h"

namespace {

constexpr int kTransparentMode = 1;

}  // namespace

// Asks for each option under both drop-down kinds, so that callers need not know which of them the
// column uses.
RvCellStyle rvOwnStyle(const RvColumn& column) {
    const RvColumnStyle& style = column.style;
    return {.kind = style.kind,
            .allowsEdit = style.has(RvDdlbOption::AllowEdit) || style.has(RvDdrvOption::AllowEdit),
            .showsList = style.has(RvDdlbOption::ShowList) || style.has(RvDdrvOption::ShowList),
            .keepsArrow = style.has(RvDdlbOption::UseAsBorder) || style.has(RvDdrvOption::UseAsBorder)};
}

RvCellStyle rvCellStyle(const RvInstance& view, const RvColumn& column, int row) {
    if (view.inQueryMode()) {
        // Tested before the column's override: with query sort on, an overriding column is
        // SortOrder in row 0 and Criteria from row 1 on.
        if (row == 0 && view.modeFlags.has(RvMode::QuerySort))
            return {.role = RvCellRole::SortOrder, .kind = RvEditKind::DropDownList};
        if (column.fieldFlags.has(RvFieldFlag::CriteriaOverrideEdit))
            return {.role = RvCellRole::Criteria};
    }
    return rvOwnStyle(column);
}

RvCellStyle rvCurrentCellStyle(const RvInstance& view) {
    const RvColumn* column = rvCurrentColumn(view);
    return column ? rvCellStyle(view, *column, view.table().currentRow) : RvCellStyle{};
}

bool rvIsQuerySubstitute(const RvInstance& view, const RvColumn& column, int row) {
    return rvCellStyle(view, column, row).role != RvCellRole::Value;
}

bool rvIsEditable(RvInstance& view, const RvColumn& column, int row) {
    // The line begins at `row`, but the column may show a later row of it: with row 6 and
    // rowInDetail 2, the attributes are evaluated for row 8.
    const int shown = row + column.rowInDetail;
    return rvExprEvalNumberAttr(view, column.width, shown) > 0 &&
           rvExprEvalNumberAttr(view, column.protect, shown) == 0 && rvIsVisible(view, column, shown);
}

bool rvIsLineHidden(RvInstance& view, int row) {
    // Where heights do not vary no line counts as hidden, and the row's place is not asked for.
    return rvRowsVary(view) && rvRowPlace(view, row).height <= 0;
}

bool rvEditabilityVaries(RvInstance& view) {
    const RvTabOrder& order = rvTabOrder(view);
    for (int index = 0; index < order.stops; ++index) {
        const RvColumn* column = order.at(index);
        // One attribute that is not constant is enough, as its value may differ in another row.
        if (column && !(rvIsConstant(column->width) && rvIsConstant(column->protect) && rvIsConstant(column->visible)))
            return true;
        // All three attributes are constant here, so row 0 can stand for the other rows.
        if (column && rvIsEditable(view, *column, 0))
            return true;
    }
    return false;
}

// Looks at the view's state only; whether the cell itself is protected, hidden or without width is
// for rvIsEditable to tell.
bool rvAcceptsInput(const RvInstance& view) {
    return view.table().rowCount() > 0 && rvCurrentColumn(view) && !view.isPaged() &&
           !view.stateFlags.has(RvState::ReadOnly);
}

std::optional<RECT> rvCurrentCellRect(RvInstance& view) {
    const RvColumn* column = rvCurrentColumn(view);
    if (!column)
        return std::nullopt;
    return rvGetCellRect(view, view.table().currentRow, *column, view.stateFlags.has(RvState::CurrentInRightPane));
}

bool rvIsInCurrentCell(RvInstance& view, POINT point) {
    // The pane comes from the point, not from CurrentInRightPane, so the current cell is also hit
    // where the other pane shows it.
    const RvColumn* column = rvCurrentColumn(view);
    const std::optional<RECT> cell =
        column ? rvGetCellRect(view, view.table().currentRow, *column, rvIsInRightPane(view, point.x)) : std::nullopt;
    // PtInRect leaves out the right and bottom edges: a cell from 10 to 50 holds x = 49 but not
    // 50.
    return cell && PtInRect(&*cell, point);
}

COLORREF rvEditStyleColor(RvInstance& view, const RvColumn& column, int row) {
    // The column's background counts only if it has a colour and neither its mode nor that colour
    // is transparent in this row; otherwise the view's colour shows through.
    if (column.background.color && rvExprEvalNumberAttr(view, column.background.mode, row) != kTransparentMode) {
        const auto own = static_cast<RvColorWord>(rvExprEvalNumberAttr(view, column.background.color, row));
        if (!rvIsTransparent(own))
            return rvResolveColor(own);
    }
    return rvResolveColor(view.color);
}
