// Delete and BackSpace on a criterion that has no text of its own to erase. An editor that holds its criterion as
// text keeps its keys: what remains once they have erased it all is an empty criterion too.
#include "data/rows/tab_order.h"
#include "data/values/entry.h"
#include "model/code_table.h"
#include "model/instance.h"
#include "services/window.h"
#include "window/edit/editors.h"

namespace {

// A value picked from a list that takes no typing, or set with a check box or radio buttons.
bool holdsNoText(const RvCellStyle& style) {
    return style.isToggle() || (style.isDropDown() && !style.allowsEdit);
}

}  // namespace

bool rvEditEmptyCriterion(RvInstance& view) {
    const RvCellStyle style = rvCurrentCellStyle(view);
    if (!view.inQueryMode() || !rvAcceptsInput(view) || style.role != RvCellRole::Value || !holdsNoText(style))
        return false;
    const RvObjectRef column = rvCurrentColumn(view);
    const int row = view.table().currentRow;
    rvHideEdit(view);
    view.stateFlags.set(RvState::EditPending);
    rvSetItemFromText(view, kNullText);
    view.checkAlive();
    // A criterion that was refused its emptying is kept, and shown again.
    view.stateFlags.clear(RvState::EditPending);
    if (column.get() && column.get() == rvCurrentColumn(view) && row == view.table().currentRow) {
        rvEditSetText(view, rvCurrentItemText(view));
        rvRedrawObjectInRow(view, *column.get(), row, true);
    }
    UpdateWindow(view.window);
    view.checkAlive();
    return true;
}
