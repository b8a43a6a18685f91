// Message boxes and help.
#include <kfvm/shell.h>
#include <recordview/window.h>

#include "base/owner_window.h"
#include "base/strings.h"
#include "common/handles.h"
#include "common/numbers.h"
#include "model/instance.h"
#include "model/owner_context.h"
#include "services/frame.h"
#include "services/window.h"
#include "window/frame/message_box_ids.h"

namespace {

constexpr size_t kLongestShortMessage = 100;

struct Message {
    std::optional<std::string> title;
    std::string text;
    bool isLong;
};

bool mayShow(const RvInstance& view) {
    return !view.isQuiet() && !rvOwnerIsQuiet(view.ownerContext);
}

// An edit control breaks lines only at CR LF.
std::string withCrLf(std::string_view text) {
    return replaceAll(replaceAll(text, "\r\n", "\n"), "\n", "\r\n");
}

void fill(HWND dialog, const Message& message) {
    SetDlgItemTextA(dialog, message.isLong ? IDC_LONG_MESSAGE : IDC_SHORT_MESSAGE, message.text.c_str());
    ShowWindow(GetDlgItem(dialog, message.isLong ? IDC_SHORT_MESSAGE : IDC_LONG_MESSAGE), SW_HIDE);
    SendDlgItemMessageA(dialog, IDC_MESSAGE_ICON, STM_SETICON,
                        reinterpret_cast<WPARAM>(LoadIconA(nullptr, IDI_EXCLAMATION)), 0);
    if (message.title)
        SetWindowTextA(dialog, message.title->c_str());
    vmDialogCenter(dialog);
}

}  // namespace

INT_PTR RV_API rvMessageBoxDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG && lParam) {
        fill(dialog, *reinterpret_cast<const Message*>(lParam));
        return TRUE;
    }
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL))
        return EndDialog(dialog, IDOK);
    return FALSE;
}

std::string rvMessageTitle(const RvInstance& view) {
    return view.messageTitle ? *view.messageTitle : rvMessageLoad(RvString::ErrorTitle);
}

void rvMessageBoxShow(RvInstance& view, std::string_view text) {
    view.checkAlive();
    if (!mayShow(view))
        return;
    const bool isLong = text.size() > kLongestShortMessage;
    const Message message{view.messageTitle, isLong ? withCrLf(text) : std::string{text}, isLong};
    const RvPin pin{view};
    const RvRepaintsHandedOver handedOver{view};
    const WaitCursor wait;
    ShowCursor(TRUE);

    // The system disables only the top-level window, and a pop-up between it and the RecordView would stay usable.
    HWND top = rvGetOwnerWindow(view.window);
    HWND popup = rvGetOwnerWindow(view.window, true);
    const bool disabledHere = popup != top && !EnableWindow(popup, FALSE);
    DialogBoxParamA(rvModule(), MAKEINTRESOURCEA(IDD_MESSAGE_BOX), top, rvMessageBoxDlgProc,
                    reinterpret_cast<LPARAM>(&message));
    if (disabledHere)
        EnableWindow(popup, TRUE);

    ShowCursor(FALSE);
    view.checkAlive();
}

int rvSystemMessageBox(RvInstance& view, std::string_view text, UINT style) {
    view.checkAlive();
    if (!mayShow(view))
        return 0;
    const RvPin pin{view};
    const RvRepaintsHandedOver handedOver{view};
    HWND owner = style & MB_TASKMODAL ? nullptr : rvGetOwnerWindow(view.window);
    const int button = MessageBoxA(owner, std::string{text}.c_str(), rvMessageTitle(view).c_str(), style);
    view.checkAlive();
    return button;
}

void rvDialogHelp(const RvInstance& view, std::string_view topic) {
    constexpr int kByContext = 1, kByKeyword = 2;
    const RvHelpSettings& help = view.help;
    if (help.file.empty())
        return;
    const std::string chosen{topic.empty() ? help.topic : topic};
    HWND owner = rvGetOwnerWindow(view.window);
    if (help.command == kByContext)
        WinHelpA(owner, help.file.c_str(), HELP_CONTEXT, leadingNumber<long>(chosen));
    else if (help.command == kByKeyword)
        WinHelpA(owner, help.file.c_str(), HELP_KEY, reinterpret_cast<ULONG_PTR>(chosen.c_str()));
    else
        WinHelpA(owner, help.file.c_str(), HELP_INDEX, 0);
}
