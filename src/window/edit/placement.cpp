// Putting the editor over the current cell, and taking it away.
#include <algorithm>
#include <cstring>

#include "data/rows/tab_order.h"
#include "model/instance.h"
#include "window/edit/drop_down.h"
#include "window/edit/editors.h"
#include "window/input/cell_selection.h"
#include "window/layout/cell_rects.h"
#include "window/layout/viewport.h"
#include "window/paint/context.h"

namespace {

// Nothing while the editor is not to be seen.
std::optional<RECT> editableCell(RvInstance& view) {
    const bool wanted = view.stateFlags.hasAny({RvState::HasFocus, RvState::EditPending});
    if (!wanted || !rvAcceptsInput(view) || rvHasCellSelection(view))
        return std::nullopt;
    const RvColumn& column = *rvCurrentColumn(view);
    const std::optional<RECT> cell = rvVisibleCellRect(view, view.table().currentRow, column);
    const RECT band = rvBandClipRect(view, *column.band, view.stateFlags.has(RvState::CurrentInRightPane));
    RECT common;
    return cell && IntersectRect(&common, &*cell, &band) ? cell : std::nullopt;
}

// The editor owns its font, because the painters' cache may drop theirs at any time.
void applyFont(RvInstance& view, RvEditor& editor, const RvColumn& column) {
    RvPaintContext context{view};
    context.selectFont(column.font, rvCurrentDataRow(view));
    if (!editor.font || std::memcmp(&editor.logFont, &context.font(), sizeof editor.logFont) != 0) {
        UniqueFont font{CreateFontIndirectA(&context.font())};
        for (const HWND window : {editor.field, editor.list}) {
            if (window)
                SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
        }
        editor.logFont = context.font();
        editor.lineHeight = context.lineHeight();
        editor.font = std::move(font);
    }
}

// Of a text with line breaks, which the field cannot take more of than it shows; else 0.
int heightOfLines(const RvEditor& editor) {
    if (!editor.breaksLines() || editor.fieldText().find_first_of("\r\n") == std::string::npos)
        return 0;
    return static_cast<int>(SendMessageA(editor.field, EM_GETLINECOUNT, 0, 0)) * editor.lineHeight;
}

// All the lines show: the field reaches below its cell or, where the window ends, above it.
RECT roomForLines(const RvInstance& view, const RvEditor& editor, RECT rect) {
    const int needed = heightOfLines(editor);
    if (needed <= rect.bottom - rect.top)
        return rect;
    RECT client{};
    GetClientRect(view.window, &client);
    rect.bottom = rect.top + needed;
    OffsetRect(&rect, 0, -std::clamp<int>(rect.bottom - client.bottom, 0, std::max<int>(rect.top - client.top, 0)));
    return rect;
}

void moveOver(RvInstance& view, RvEditor& editor, const RECT& cell) {
    const RvColumn& column = *rvCurrentColumn(view);
    const RvCellStyle style = rvCurrentCellStyle(view);
    applyFont(view, editor, column);
    RECT rect = cell;
    if (!style.isDropDown() || style.allowsEdit)
        rect.bottom = std::max(rect.bottom, rect.top + editor.lineHeight + (style.isDropDown() ? 2 : 0));
    if (style.isDropDown()) {
        rvDropDownMove(view, editor, rect);
        rect = rvDropDownTextRect(view, column, style, rect);
        InflateRect(&rect, -1, -1);
    }
    const auto moveTo = [&](const RECT& to) {
        MoveWindow(editor.field, to.left, to.top, to.right - to.left, to.bottom - to.top, TRUE);
    };
    moveTo(rect);
    SendMessageA(editor.field, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(1, 1));
    // The lines are counted where the field wraps them.
    if (!style.isDropDown()) {
        if (const RECT tall = roomForLines(view, editor, rect); !EqualRect(&tall, &rect))
            moveTo(tall);
    }
    rvEditors(view).placedLinesHeight = heightOfLines(editor);
    InvalidateRect(editor.field, nullptr, TRUE);
}

void show(RvInstance& view, const RvEditor& editor) {
    view.stateFlags.clear(RvState::EditorHidden);
    ShowWindow(editor.field, SW_SHOWNA);
    if (view.stateFlags.has(RvState::HasFocus))
        SetFocus(editor.field);
    view.checkAlive();
}

}  // namespace

bool rvIsEditorShown(const RvInstance& view) {
    const std::shared_ptr<RvEditor>& active = rvEditors(view).active;
    return active && active->field && !view.stateFlags.has(RvState::EditorHidden);
}

void rvEditForgetPlace(RvInstance& view) {
    rvEditors(view).placement.reset();
}

void rvEditPlace(RvInstance& view, bool updateNow) {
    if (view.hasStyle(RVS_NO_UI) || view.stateFlags.hasAny({RvState::MouseCaptured, RvState::Printing}))
        return;
    if (rvActivateCurrentEditor(view))
        rvLoadCurrentEditor(view);
    const std::shared_ptr<RvEditor> editor = rvEditors(view).active;
    if (!editor || !editor->field)
        return;
    const std::optional<RECT> cell = IsWindowVisible(view.window) ? editableCell(view) : std::nullopt;
    if (!cell) {
        if (rvIsEditorShown(view))
            rvEditReposition(view);
        return;
    }

    std::optional<RECT>& placement = rvEditors(view).placement;
    const bool moved =
        !placement || !EqualRect(&*placement, &*cell) || heightOfLines(*editor) != rvEditors(view).placedLinesHeight;
    if (moved) {
        placement = cell;
        moveOver(view, *editor, *cell);
    } else if (rvIsEditorShown(view)) {
        applyFont(view, *editor, *rvCurrentColumn(view));
    }
    if (!rvIsEditorShown(view))
        show(view, *editor);
    if (moved && rvCurrentCellStyle(view).showsList && !IsWindowVisible(editor->dropWindow()))
        rvDropDownOpen(view);
    if (updateNow && editor->field)
        UpdateWindow(editor->field);
}

void rvEditReposition(RvInstance& view) {
    const std::shared_ptr<RvEditor> editor = rvEditors(view).active;
    const bool wasShown = rvIsEditorShown(view);
    const std::optional<RECT> placement = std::exchange(rvEditors(view).placement, std::nullopt);
    view.stateFlags.set(RvState::EditorHidden);
    if (!editor || !editor->field || view.hasStyle(RVS_NO_UI))
        return;
    rvDropDownClose(view, *editor);
    if (placement)
        rvInvalidate(view, &*placement);
    // Keys must still reach the RecordView.
    if (GetFocus() == editor->field && view.stateFlags.has(RvState::HasFocus))
        SetFocus(view.window);
    if (RECT rect; wasShown && GetWindowRect(editor->field, &rect)) {
        SetWindowPos(editor->field, nullptr, rect.left - rect.right, rect.top - rect.bottom, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}
