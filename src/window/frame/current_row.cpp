#include "window/frame/current_row.h"

#include <recordview/window.h>
#include <windowsx.h>

#include "base/strings.h"
#include "data/rows/selection.h"
#include "data/rows/tab_order.h"
#include "expr/dependencies.h"
#include "model/instance.h"
#include "services/events.h"
#include "services/frame.h"
#include "services/window.h"
#include "window/art/art_ids.h"
#include "window/paint/paint.h"

namespace {

constexpr int kFrameThickness = 2;

// A nested report has a current row only while its criteria rows are being built.
bool hasCurrentRow(const RvInstance& view) {
    return !view.isNested() || view.stateFlags.has(RvState::QuerySwitching);
}

SIZE sizeOf(HBITMAP picture) {
    BITMAP info{};
    GetObjectA(picture, sizeof info, &info);
    return {info.bmWidth, info.bmHeight};
}

SIZE pictureSize(const RvRowIndicator& indicator) {
    if (indicator.mark == RvRowMark::Picture)
        return sizeOf(indicator.picture);
    static const SIZE hand = sizeOf(UniqueBitmap{LoadBitmapA(rvModule(), MAKEINTRESOURCEA(IDB_ROW_POINTER))}.get());
    return hand;
}

void invalidateFrame(const RvInstance& view, const RECT& r) {
    for (const RECT& edge : {RECT{r.left, r.top, r.left + kFrameThickness, r.bottom},
                             RECT{r.right - kFrameThickness, r.top, r.right, r.bottom},
                             RECT{r.left, r.top, r.right, r.top + kFrameThickness},
                             RECT{r.left, r.bottom - kFrameThickness, r.right, r.bottom}})
        rvInvalidate(view, &edge);
}

void redrawMarks(RvInstance& view, int row) {
    if (row < 0)
        return;
    rvDrawFocusIndicator(view, row);
    rvRedrawDependents(view, RvDependency::CurrentRow, row);
}

}  // namespace

bool rvRowFocusChanging(RvInstance& view, int currentRow, int newRow) {
    return hasCurrentRow(view) && rvFireEvent(view, RVN_ROW_FOCUS_CHANGING, {currentRow + 1, newRow + 1}) != 0;
}

void rvSetCurrentRow(RvInstance& view, int newRow, int oldRow) {
    if (!hasCurrentRow(view))
        return;
    const bool selects = view.hasStyle(RVS_SELECT_CURRENT);
    if (selects) {
        rvSelectRows(view, oldRow + 1, false, false);
        if (newRow >= 0)
            rvSelectRows(view, newRow + 1, true, false);
    }
    view.table().currentRow = oldRow;
    redrawMarks(view, oldRow);
    view.table().currentRow = newRow;
    redrawMarks(view, newRow);

    if (!view.modeFlags.has(RvMode::InRowFocusEvent)) {
        const ScopedFlag inEvent{view.modeFlags, RvMode::InRowFocusEvent};
        const bool hasRow = newRow >= 0 && view.table().rowCount() > 0;
        rvFireEvent(view, RVN_ROW_FOCUS_CHANGED, {hasRow ? rvCurrentDataRow(view) + 1 : 0});
    }
    if (selects) {
        UpdateWindow(view.window);
        view.checkAlive();
    }
}

void rvDrawFocusIndicator(RvInstance& view, int row) {
    const RvRowIndicator indicator = rvRowIndicator(view);
    const std::optional<RECT> rect = indicator.mark == RvRowMark::None ? std::nullopt : rvGetRowRect(view, row);
    if (!rect)
        return;
    if (indicator.mark == RvRowMark::FocusRect)
        return invalidateFrame(view, *rect);

    // Each pane shows the picture at its own scroll position, so the whole width is taken.
    const int top = rect->top + indicator.offset.y;
    const RECT strip{rect->left, top, rect->right, top + pictureSize(indicator).cy};
    rvInvalidate(view, &strip);
}

int rvSetRowFocusIndicator(RvInstance& view, WPARAM kind, LPARAM offset) {
    if (view.isNested())
        return RV_BAD_ARGUMENT;
    RvRowIndicator& indicator = rvRowIndicator(view);
    switch (kind) {
    case RV_ROW_FOCUS_NONE: indicator = {RvRowMark::None}; break;
    case RV_ROW_FOCUS_FRAME: indicator = {RvRowMark::FocusRect}; break;
    case RV_ROW_FOCUS_HAND: indicator = {RvRowMark::Hand}; break;
    default: indicator = {RvRowMark::Picture, reinterpret_cast<HBITMAP>(kind)};
    }
    if (offset != -1)
        indicator.offset = {GET_X_LPARAM(offset), GET_Y_LPARAM(offset)};
    rvInvalidate(view);
    return 1;
}
