// The keyboard focus, which the RecordView and its editors hold as one.
#include "data/rows/tab_order.h"
#include "model/instance.h"
#include "services/events.h"
#include "services/frame.h"
#include "services/window.h"
#include "window/edit/editors.h"
#include "window/frame/current_row.h"
#include "window/input/input.h"

namespace {

// The view and its editors count as one holder, so focus that passes between them is neither
// gained nor lost.
bool isOurs(const RvInstance& view, HWND window) {
    return window == view.window || rvFindEditor(view, window);
}

void redrawFocusMarks(RvInstance& view) {
    const int row = view.table().currentRow;
    // These two are repainted whole; otherwise the current cell's frame and the row's focus mark
    // are enough.
    if (view.isRichText() || view.processing == RvProcessing::Graph) {
        rvInvalidate(view);
    } else {
        rvInvalidateCellFrame(view, row, rvTabOrder(view).current);
        rvDrawFocusIndicator(view, row);
        if (rvCurrentCellStyle(view).hasPassingArrow())
            rvRedrawObjectInRow(view, *rvCurrentColumn(view), row, true);
    }
    UpdateWindow(view.window);
    view.checkAlive();
}

}  // namespace

void rvOnSetFocus(RvInstance& view, HWND previous) {
    // Read before the flag is set, because the redraw and the event below depend on the old state.
    const bool hadFocus = view.stateFlags.has(RvState::HasFocus);
    view.stateFlags.set(RvState::HasFocus);
    // SetFocus sends its messages before it returns, so the flag must already be set by then.
    if (const HWND field = rvEditWindow(view); field && rvIsEditorShown(view) && !view.isPaged())
        SetFocus(field);
    view.checkAlive();
    if (!hadFocus || !isOurs(view, previous))
        redrawFocusMarks(view);
    if (!hadFocus)
        rvFireEvent(view, RVN_SET_FOCUS);
}

void rvKillFocusEdit(RvInstance& view, HWND next) {
    // Without the flag the loss has already been dealt with, so the event is not fired twice.
    if (isOurs(view, next) || !view.stateFlags.has(RvState::HasFocus))
        return;
    view.stateFlags.clear(RvState::HasFocus);
    // A paged view only drops the flag: no editor is hidden, and RVN_KILL_FOCUS is not fired.
    if (view.isPaged())
        return;
    rvHideEdit(view);
    redrawFocusMarks(view);
    rvFireEvent(view, RVN_KILL_FOCUS);
}
