/*
 * Runs the list of the current drop-down cell, which is either a list box or a child RecordView,
 * and computes the geometry of the arrow. Opening asks the host, places the editor and the list,
 * and then shows the list without activating it. Stepping with the keys changes the selection and
 * reports it to the RecordView by WM_COMMAND, whether or not the list is open. Handlers can run at
 * several of these points, so the current editor is checked again and checkAlive is called after
 * them.
 */
#include "window/edit/drop_down.h"

#include <algorithm>

#include "common/numbers.h"
#include "data/rows/selection.h"
#include "data/rows/tab_order.h"
#include "data/sql/retrieve.h"
#include "model/instance.h"
#include "services/enter.h"
#include "services/events.h"
#include "window/edit/drop_child.h"
#include "window/edit/editors.h"
#include "window/edit/list_box.h"
#include "window/edit/static_field.h"
#include "window/layout/viewport.h"
#include "window/paint/frames.h"

namespace {

constexpr int kMostListItems = 8;
constexpr UINT kQuietMove = SWP_NOZORDER | SWP_NOACTIVATE;

RECT screenAround(HWND window) {
    MONITORINFO monitor{sizeof monitor};
    GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    return monitor.rcMonitor;
}

// With the border above and below.
int listHeight(const RvEditor& editor, const RvColumn& column) {
    // Shows 1 to 8 items. At 16 pixels an item, 3 items give 50 and 20 items give 130; an empty
    // list is still one item high, 18.
    if (const RvListBox* list = RvListBox::fromWindow(editor.list))
        return std::clamp(list->count(), 1, kMostListItems) * list->itemHeight() + 2;
    const RvInstance* child = editor.child();
    const int lines = column.style.ddrv.lines;
    if (!child || lines <= 0)
        return kMostListItems * (editor.lineHeight + 1) + 2;
    // An empty child keeps the height of one row. With 3 rows of 20 pixels, a header of 18, and no
    // footer or scroll bar, the result is 60 + 18 + 3 = 81.
    const int rows = std::clamp(child->table().rowCount(), 1, lines);
    const int bar = child->hasStyle(WS_HSCROLL) ? GetSystemMetrics(SM_CYHSCROLL) : 0;
    int bands = rows * rvBandHeight(*child, *child->detail) + rvBandHeight(*child, *child->footer);
    for (const auto& header : child->headers)
        bands += rvBandHeight(*child, *header);
    // A border above and below, and the pixel that parts the header from the rows.
    return bands + bar + 3;
}

void repaintField(const RvEditor& editor, bool open) {
    if (editor.isStatic() && editor.field)
        SendMessageA(editor.field, kRvStaticListShown, open, 0);
}

// SendMessageA returns only when the RecordView has dealt with the choice, and that can end the
// instance.
void report(RvInstance& view, const RvEditor& editor, int code) {
    SendMessageA(view.window, WM_COMMAND, MAKEWPARAM(editor.id, code), reinterpret_cast<LPARAM>(editor.dropWindow()));
    view.checkAlive();
}

void stepList(RvInstance& view, const RvEditor& editor, RvListBox& list, int direction) {
    const int from = list.selection();
    // With nothing selected, the first step goes to the item that equals the field's text, or else
    // to the first item, in whichever direction. A step beyond either end, or in an empty list,
    // changes and reports nothing.
    const int to = from >= 0 ? from + direction : std::max(list.findEqual(editor.fieldText()), 0);
    if (to < 0 || to >= list.count())
        return;
    list.select(to);
    report(view, editor, kRvListChosen);
}

// Answers the row that it selected, or 0.
int stepChild(RvInstance& child, int direction) {
    const int from = child.table().currentRow + 1;
    // Rows count from 1 here. If the current row is not selected, the step selects that row
    // itself, or row 1 when there is none.
    const int to = rvIsRowSelected(child, from) > 0 ? from + direction : std::max(from, 1);
    // A step past the last row first asks for more rows; the limit is tested only afterwards.
    if (to > child.table().rowCount())
        rvRetrieveMore(child, false);
    if (to < 1 || to > child.table().rowCount())
        return 0;
    rvSelectChildRow(child, to, to);
    return to;
}

// The unscaled width of the button's edge.
int edgeWidth(int buttonHeight) {
    // A height of 5 or more gives 2, 3 or 4 gives 1, and less gives 0, so that the edge never uses
    // up the whole button.
    return std::min((buttonHeight - 1) / 2, 2);
}

}  // namespace

void rvDropDownMove(RvInstance& view, const RvEditor& editor, const RECT& cell) {
    const HWND drop = editor.dropWindow();
    const RvColumn* column = rvCurrentColumn(view);
    if (!drop || !column)
        return;
    RECT anchor = cell;
    // Grown by a pixel on each side; the list then overlaps this rectangle by one pixel, above or
    // below.
    InflateRect(&anchor, 1, 1);
    MapWindowPoints(view.window, nullptr, reinterpret_cast<POINT*>(&anchor), 2);
    const RECT screen = screenAround(view.window);

    int width = anchor.right - anchor.left;
    if (editor.child() && column->style.ddrv.percentWidth > 0)
        width = scaleBy(width, column->style.ddrv.percentWidth, 100);
    // Also keeps the bounds of the clamp below in order, which std::clamp requires.
    width = std::min<int>(width, screen.right - screen.left);
    // In a right-to-left column a list of another width lines up with the right edge of the cell.
    const int left = column->flags.has(RvObjectFlag::RightToLeft) ? anchor.right - width : anchor.left;
    const int height = listHeight(editor, *column);
    // With the anchor from 1000 to 1020, a height of 130 and a screen that ends at 1080, the list
    // would reach 1149. It goes above instead, from 871 to 1001. Above, it never starts higher
    // than the top of the screen, even if it then covers the cell.
    const bool fitsBelow = anchor.bottom + height - 1 <= screen.bottom;
    const int top = fitsBelow ? anchor.bottom - 1 : std::max(screen.top, anchor.top + 1 - height);
    SetWindowPos(drop, nullptr, std::clamp<int>(left, screen.left, screen.right - width), top, width, height,
                 kQuietMove);
}

void rvDropDownPlace(RvInstance& view) {
    const RvEditors& editors = rvEditors(view);
    if (!editors.active || !editors.placement)
        return;
    RECT cell = *editors.placement;
    // An editable field may have been made taller than its cell.
    if (RECT field; GetClientRect(editors.active->field, &field))
        cell.bottom = std::max(cell.bottom, cell.top + field.bottom + 2);
    rvDropDownMove(view, *editors.active, cell);
}

void rvDropDownOpen(RvInstance& view) {
    const std::shared_ptr<RvEditor> editor = rvCurrentEditor(view);
    if (!editor || !editor->dropWindow() || !view.stateFlags.has(RvState::HasFocus))
        return;
    // A nonzero answer from the host refuses. If its handler moved to another cell, `editor` is no
    // longer the current one and its list must stay closed.
    if (rvFireEvent(view, RVN_DROP_DOWN) != 0 || editor != rvCurrentEditor(view))
        return;
    // The handler may have filled the list, and the window may have moved with its parent.
    if (!rvIsEditorShown(view))
        rvEditPlace(view);
    rvDropDownPlace(view);
    if (!rvIsEditorShown(view))
        return;
    // The child chose its row while it may have had no size to scroll it into.
    if (RvInstance* child = editor->child())
        rvRevealChildRow(*child);
    view.stateFlags.set(RvState::DropDownOpen);
    // Raised without being activated, so the keyboard focus stays where it is.
    SetWindowPos(editor->dropWindow(), HWND_TOP, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
    repaintField(*editor, true);
}

void rvDropDownClose(RvInstance& view, const RvEditor& editor) {
    // Cleared even if the list is not visible; only the repainting depends on that.
    view.stateFlags.clear(RvState::DropDownOpen);
    if (!IsWindowVisible(editor.dropWindow()))
        return;
    ShowWindow(editor.dropWindow(), SW_HIDE);
    repaintField(editor, false);
}

void rvHideEdit(RvInstance& view) {
    const std::shared_ptr<RvEditor> editor = rvEditors(view).active;
    // A list that belongs to the cell's permanent look stays open.
    if (editor && !rvCurrentCellStyle(view).showsList)
        rvDropDownClose(view, *editor);
}

bool rvDropDownToggle(RvInstance& view) {
    const RvCellStyle style = rvCurrentCellStyle(view);
    const std::shared_ptr<RvEditor> editor = rvCurrentEditor(view);
    if (!editor || !style.isDropDown() || style.showsList)
        return false;
    if (IsWindowVisible(editor->dropWindow())) {
        rvDropDownClose(view, *editor);
    } else {
        // Paints at once, since it is with a paint that the editor is put over its cell. Handlers
        // run during that too, hence the check.
        UpdateWindow(view.window);
        view.checkAlive();
        rvDropDownOpen(view);
    }
    return true;
}

void rvDropDownHitTest(RvInstance& view, POINT point) {
    if (!rvAcceptsInput(view))
        return;
    if (!rvIsInCurrentCell(view, point)) {
        rvHideEdit(view);
        return;
    }
    const RvCellStyle style = rvCurrentCellStyle(view);
    if (const std::optional<RECT> cell = rvCurrentCellRect(view); cell && style.allowsEdit) {
        // In an editable cell a press on the text, or on the gap beside the button, leaves the
        // list as it is.
        const RECT button = rvDropDownButton(view, *rvCurrentColumn(view), style, *cell).button;
        if (point.x < button.left || point.x >= button.right)
            return;
    }
    rvDropDownToggle(view);
}

bool rvDropDownStep(RvInstance& view, int direction) {
    const std::shared_ptr<RvEditor> editor = rvCurrentEditor(view);
    if (!editor || !rvCurrentCellStyle(view).isDropDown())
        return false;
    if (RvListBox* list = RvListBox::fromWindow(editor->list)) {
        stepList(view, *editor, *list, direction);
        return true;
    }
    const int row = rvEnter(editor->child(), {}, [&](RvInstance& child) { return stepChild(child, direction); });
    view.checkAlive();
    if (row > 0)
        report(view, *editor, RVN_ROW_CHOSEN);
    // Also true at either end of the list, so that the arrow key does not go on to move between
    // rows.
    return true;
}

RvArrowButton rvDropDownButton(const RvInstance& view, const RvColumn& column, const RvCellStyle& style,
                               const RECT& cell) {
    const SIZE pixel = rvScaleLikeBorder(view, 1);
    const int width = rvScaleLikeBorder(view, GetSystemMetrics(SM_CXVSCROLL)).cx;
    const int height = std::max<int>(cell.bottom - cell.top - 2 * pixel.cy, 1);
    const bool atLeft = column.flags.has(RvObjectFlag::RightToLeft);
    const int left = atLeft ? cell.left : cell.right - width;
    const int top = cell.top + pixel.cy;

    RvArrowButton arrow;
    arrow.button = arrow.face = arrow.area = {left, top, left + width, top + height};
    // Dividing by the pixel gives the unscaled height that edgeWidth expects. With a pixel of 1, a
    // cell 20 high has a button of 18, an edge of 2 and a face 14 high.
    const int edge = std::max(edgeWidth(height / pixel.cy), 0);
    InflateRect(&arrow.face, -edge * pixel.cx, -edge * pixel.cy);
    // Half the width of the face, added on the side towards the text: a face 13 wide gives 6.
    const int gap = style.allowsEdit ? (arrow.face.right - arrow.face.left) / 2 : 0;
    if (atLeft)
        arrow.area.right += gap;
    else
        arrow.area.left -= gap;
    return arrow;
}

RECT rvDropDownTextRect(const RvInstance& view, const RvColumn& column, const RvCellStyle& style, RECT cell) {
    if (style.showsList)
        return cell;
    const RECT area = rvDropDownButton(view, column, style, cell).area;
    // The limits keep the rectangle from turning inside out when the button is wider than the
    // cell; the text then gets no width.
    if (column.flags.has(RvObjectFlag::RightToLeft))
        cell.left = std::min(area.right, cell.right);
    else
        cell.right = std::max(area.left, cell.left);
    return cell;
}
