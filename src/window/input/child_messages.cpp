// What editors and their lists tell the RecordView, and the colours that they ask for.
#include <recordview/messages.h>

#include "data/rows/tab_order.h"
#include "data/values/drop_down.h"
#include "expr/attributes.h"
#include "services/enter.h"
#include "services/events.h"
#include "window/edit/drop_child.h"
#include "window/edit/drop_down.h"
#include "window/edit/editors.h"
#include "window/edit/list_box.h"
#include "window/input/input.h"
#include "window/input/navigation.h"
#include "window/scroll/scroll.h"

namespace {

// Gives the child two rows, both counted from 1: the one to select and the one to show. A row from
// rvDropDownFindRow serves as both. A prefix match is only shown, because row is still passed as
// the selection. With neither, the child's current row is shown: a currentRow of 4 is passed as 5.
void followInChild(RvInstance& view, RvInstance& child, const RvColumn& column, const std::string& typed) {
    const int row = rvDropDownFindRow(view, column, typed, RvDropDownKey::Display);
    const int shown = row > 0 ? row : rvDropDownFindPrefix(child, view, typed);
    rvSelectChildRow(child, row, shown > 0 ? shown : child.table().currentRow + 1);
    view.checkAlive();
}

LRESULT onTyped(RvInstance& view, RvEditor& editor) {
    // An edit control can send EN_CHANGE for text that a program sets too, so a change made under
    // this flag is not taken for typing.
    if (view.stateFlags.has(RvState::SettingEditText))
        return 0;
    view.stateFlags.set(RvState::EditPending);
    editor.picked.reset();
    editor.fitLimit();
    RvColumn& column = *rvCurrentColumn(view);
    const std::string text = editor.fieldText();
    const long reply = rvFireEvent(view, RVN_EDIT_CHANGED,
                                   {rvCurrentDataRow(view) + 1, RvEventObject{&column, column.column}, text.c_str()});
    // Handlers of the event may have changed the text or the current column. The text is therefore
    // read again, and a child is followed only while the column is still the current one.
    if (RvListBox* list = RvListBox::fromWindow(editor.list))
        list->follow(editor.fieldText());
    else if (editor.child() && &column == rvCurrentColumn(view))
        followInChild(view, *editor.child(), column, editor.fieldText());
    return reply;
}

// The accept is posted, because the list is still busy with the click.
void takeChoice(RvInstance& view, const RvEditor& editor) {
    // A choice counts as an edit that waits to be accepted, as typing does, and the flag is set
    // before the accept is posted.
    view.stateFlags.set(RvState::EditPending);
    // The range from 0 to -1 is the whole text, so the next typed character replaces the choice.
    if (!editor.isStatic())
        SendMessageA(editor.field, EM_SETSEL, 0, -1);
    PostMessageA(view.window, RVM_ACCEPTTEXT, 0, 0);
}

void onListChosen(RvInstance& view, const RvEditor& editor, const RvListBox& list) {
    // The list may have closed with the choice or stayed open, so the flag is taken from its
    // window.
    view.stateFlags.set(RvState::DropDownOpen, IsWindowVisible(editor.list));
    InvalidateRect(editor.field, nullptr, FALSE);
    if (list.selection() < 0)
        return;
    rvSetFieldText(view, editor, std::string{list.selectedText()});
    takeChoice(view, editor);
}

void onRowChosen(RvInstance& view, RvEditor& editor, const RvInstance& child) {
    if (child.table().currentRow < 0)
        return;
    rvShowChildRow(view, editor, *rvCurrentColumn(view), child.table().currentRow + 1);
    takeChoice(view, editor);
}

// Fires RVN_TAB_OUT and answers 1 only when rvNavigate returns true; otherwise the child gets 0
// and no event is fired.
LRESULT onTabFromChild(RvInstance& view, bool forward) {
    if (!rvNavigate(view, forward ? RvMove::NextColumn : RvMove::PreviousColumn))
        return 0;
    rvFireEvent(view, RVN_TAB_OUT);
    return 1;
}

// Keeps one brush for all editors of the view and replaces it when another colour is asked for.
// RvEditors owns it, so the caller must not delete it.
HBRUSH brushOf(RvInstance& view, COLORREF color) {
    RvEditors& editors = rvEditors(view);
    if (!editors.brush || editors.brushColor != color) {
        editors.brush.reset(CreateSolidBrush(color));
        editors.brushColor = color;
    }
    return editors.brush.get();
}

}  // namespace

// A child RecordView sends all its events here, and some have the numbers of edit notifications.
LRESULT rvOnCommand(RvInstance& view, HWND control, int id, int code) {
    const std::shared_ptr<RvEditor> editor = rvFindEditor(view, control);
    // Tabs are served before the test for the current editor, so they also count from a child
    // whose editor is not current, or whose id alone marks it as an editor.
    if ((editor || id >= kRvFirstEditorId) && (code == RVN_TAB_DOWN_OUT || code == RVN_TAB_UP_OUT))
        return onTabFromChild(view, code == RVN_TAB_DOWN_OUT);
    if (!editor || editor != rvCurrentEditor(view))
        return 0;
    if (control == editor->field)
        return code == EN_CHANGE ? onTyped(view, *editor) : 0;
    // The window must be an RvListBox as well, so that a child's event with the same number is not
    // taken for a choice.
    if (const RvListBox* list = RvListBox::fromWindow(control); list && code == kRvListChosen)
        onListChosen(view, *editor, *list);
    else if (editor->child() && code == RVN_ROW_CHOSEN)
        onRowChosen(view, *editor, *editor->child());
    return 0;
}

HBRUSH rvOnCtlColor(RvInstance& view, UINT message, HDC dc, HWND control) {
    // Text, background and brush share one colour, so the filler shows as a plain area.
    if (message == WM_CTLCOLORSTATIC && control && control == rvPaneChild(view, RvPaneChild::Filler)) {
        SetTextColor(dc, GetSysColor(COLOR_SCROLLBAR));
        SetBkColor(dc, GetSysColor(COLOR_SCROLLBAR));
        return GetSysColorBrush(COLOR_SCROLLBAR);
    }
    const RvColumn* column = rvCurrentColumn(view);
    if (!column || !rvFindEditor(view, control))
        return nullptr;
    const int row = rvCurrentDataRow(view);
    // A list belongs to no single row, so its background is asked for with row -1.
    const COLORREF background = rvEditStyleColor(view, *column, message == WM_CTLCOLORLISTBOX ? -1 : row);
    SetTextColor(dc, rvResolveColor(static_cast<RvColorWord>(rvExprEvalNumberAttr(view, column->color, row))));
    // The colour behind the letters must equal that of the brush, or the text would stand on
    // patches of another colour.
    SetBkColor(dc, background);
    return brushOf(view, background);
}
