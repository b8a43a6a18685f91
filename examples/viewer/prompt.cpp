/*
 * Runs a modal dialog that returns one line of text. askForText keeps a Prompt on its stack and
 * passes its address through DialogBoxParamA; promptProcedure stores that address in the dialog,
 * fills the controls from it, and on OK writes the typed text back before ending the dialog.
 */
#include "prompt.h"

#include <vector>

#include "viewer_ids.h"

namespace {

struct Prompt {
    const std::string& title;
    const std::string& label;
    std::string text;
};

INT_PTR CALLBACK promptProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until WM_INITDIALOG has stored the pointer, so messages that arrive earlier must not
    // use it.
    auto* prompt = reinterpret_cast<Prompt*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        prompt = reinterpret_cast<Prompt*>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        SetWindowTextA(dialog, prompt->title.c_str());
        SetDlgItemTextA(dialog, IDC_PROMPT_LABEL, prompt->label.c_str());
        SetDlgItemTextA(dialog, IDC_PROMPT_TEXT, prompt->text.c_str());
        SendDlgItemMessageA(dialog, IDC_PROMPT_TEXT, EM_SETSEL, 0, -1);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            // One more than the length, for the terminating null; an empty field still gives a
            // valid buffer.
            std::vector<char> text(GetWindowTextLengthA(GetDlgItem(dialog, IDC_PROMPT_TEXT)) + 1);
            GetDlgItemTextA(dialog, IDC_PROMPT_TEXT, text.data(), static_cast<int>(text.size()));
            prompt->text = text.data();
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

}  // namespace

std::optional<std::string> askForText(HWND owner, const std::string& title, const std::string& label,
                                      const std::string& initial) {
    Prompt prompt{title, label, initial};
    const INT_PTR answer = DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_PROMPT), owner,
                                           promptProcedure, reinterpret_cast<LPARAM>(&prompt));
    // A dialog that could not be created ends here too, as a cancel does; OK on an empty field
    // gives an empty string instead.
    if (answer != IDOK)
        return std::nullopt;
    return prompt.text;
}
