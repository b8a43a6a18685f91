/*
 * Drives dialog controls with the window messages that a user's actions would cause, and reads
 * their contents back as strings. The caller passes the dialog and a control id, and the window is
 * looked up at each call.
 */
#include "dialogs/dialog_controls.h"

#include <vector>

#include "api/dialogs/dialog_ids.h"
#include "support/dialogs.h"

bool pickListItem(HWND dialog, int id, std::string_view text) {
    HWND list = GetDlgItem(dialog, id);
    const LRESULT index = SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(std::string{text}.c_str()));
    // LB_ERR is negative; the search ignores case but needs the whole text.
    if (index < 0)
        return false;
    SendMessageA(list, LB_SETCURSEL, index, 0);
    // LB_SETCURSEL does not notify the parent, so without this message the dialog would not react
    // to the new selection.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    return true;
}

void setText(HWND dialog, int id, std::string_view text) {
    SetDlgItemTextA(dialog, id, std::string{text}.c_str());
}

std::string textOf(HWND dialog, int id) {
    return windowText(GetDlgItem(dialog, id));
}

std::string selectedText(HWND dialog, int id) {
    DWORD start = 0, end = 0;
    SendDlgItemMessageA(dialog, id, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return textOf(dialog, id).substr(start, end - start);
}

std::vector<std::string> listItems(HWND dialog, int id) {
    std::vector<std::string> items;
    const LRESULT count = SendDlgItemMessageA(dialog, id, LB_GETCOUNT, 0, 0);
    for (LRESULT index = 0; index < count; ++index) {
        // LB_GETTEXT also writes a terminating null, which falls on the string's own terminator.
        std::string text(SendDlgItemMessageA(dialog, id, LB_GETTEXTLEN, index, 0), '\0');
        SendDlgItemMessageA(dialog, id, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
        items.push_back(text);
    }
    return items;
}

std::string verifyExpression(HWND dialog, std::string_view text, const MessageBoxes& boxes) {
    setText(dialog, IDC_EXPR_TEXT, text);
    clickButton(dialog, IDC_EXPR_VERIFY);
    return boxes.lastText();
}
