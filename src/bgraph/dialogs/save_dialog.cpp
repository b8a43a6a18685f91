// The dialog that asks where graph data is to be saved: the system's save dialog with a "Headers" check box.
#include "bgraph/dialogs/save_dialog.h"

#include <windows.h>

#include <commdlg.h>
#include <dlgs.h>

#include <algorithm>

#include "base/strings.h"
#include "bgraph/dialogs/graph_dialog_ids.h"

namespace {

constexpr int kTextFilter = 2;  // The dialog always opens on it.
constexpr size_t kLongestPath = MAX_PATH;

struct SaveChoice {
    bool headings;
    // Whether a box of the system's held the dialog since the user chose a file: the question before an existing file
    // is replaced, where the system's dialog asks it.
    bool systemAsked = false;
};

// Not every system's classic dialog asks itself before an existing file is replaced.
bool mayReplace(HWND dialog, const char* path) {
    if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES)
        return true;
    std::string title(static_cast<size_t>(GetWindowTextLengthA(dialog)) + 1, '\0');
    title.resize(static_cast<size_t>(GetWindowTextA(dialog, title.data(), static_cast<int>(title.size()))));
    const std::string question = rvMessageLoad(RvString::GraphSaveReplace, {path});
    return MessageBoxA(dialog, question.c_str(), title.c_str(), MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

UINT_PTR CALLBACK hook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        const auto* info = reinterpret_cast<const OPENFILENAMEA*>(lParam);
        auto* choice = info ? reinterpret_cast<SaveChoice*>(info->lCustData) : nullptr;
        if (!choice) {
            EndDialog(dialog, -1);
            return TRUE;
        }
        SetWindowLongPtrA(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(choice));
        CheckDlgButton(dialog, IDC_SAVE_HEADINGS, choice->headings ? BST_CHECKED : BST_UNCHECKED);
        RECT box{};
        GetWindowRect(dialog, &box);
        SetWindowPos(dialog, nullptr, (GetSystemMetrics(SM_CXSCREEN) - (box.right - box.left)) / 2,
                     (GetSystemMetrics(SM_CYSCREEN) - (box.bottom - box.top)) / 2, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW);
        return TRUE;
    }
    auto* choice = reinterpret_cast<SaveChoice*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
    if (!choice)
        return 0;
    static const UINT fileChosen = RegisterWindowMessageA(FILEOKSTRINGA);
    if (message == fileChosen && lParam) {
        // Where the system asked, the user has agreed already.
        const bool replace =
            choice->systemAsked || mayReplace(dialog, reinterpret_cast<const OPENFILENAMEA*>(lParam)->lpstrFile);
        choice->systemAsked = false;
        return !replace;
    }
    switch (message) {
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_SAVE_HEADINGS)
            choice->headings = IsDlgButtonChecked(dialog, IDC_SAVE_HEADINGS) == BST_CHECKED;
        else if (LOWORD(wParam) == IDOK || (LOWORD(wParam) == lst1 && HIWORD(wParam) == LBN_DBLCLK))
            choice->systemAsked = false;  // A file is chosen, and the system may now ask about it.
        break;
    case WM_ENABLE:
        // A box of the system's, shown over the dialog, disables it while it is open.
        if (!wParam)
            choice->systemAsked = true;
        break;
    default: break;
    }
    return 0;
}

}  // namespace

bool bgrSaveGraphDataDialog(HWND owner, BgrSaveRequest& request) {
    std::string title = rvMessageLoad(RvString::GraphSaveTitle);
    std::string filter = rvMessageLoad(RvString::GraphSaveFilter);
    if (filter.empty())
        return false;
    std::replace(filter.begin(), filter.end(), filter.back(), '\0');
    std::string path = request.fileName.substr(0, kLongestPath - 1);
    path.resize(kLongestPath, '\0');
    SaveChoice choice{request.headings};
    OPENFILENAMEA info{};
    info.lStructSize = sizeof info;
    info.hwndOwner = owner;
    info.hInstance = rvModule();
    info.lpstrFilter = filter.c_str();
    info.nFilterIndex = kTextFilter;
    info.lpstrFile = path.data();
    info.nMaxFile = static_cast<DWORD>(path.size());
    info.lpstrTitle = title.c_str();
    // The classic dialog, whose template holds every control.
    info.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_PATHMUSTEXIST |
                 OFN_NOREADONLYRETURN;
    info.lCustData = reinterpret_cast<LPARAM>(&choice);
    info.lpfnHook = hook;
    info.lpTemplateName = MAKEINTRESOURCEA(IDD_GRAPH_SAVE);
    if (!GetSaveFileNameA(&info)) {
        CommDlgExtendedError();
        return false;
    }
    path.resize(path.find('\0'));
    request.fileName = std::move(path);
    request.format = static_cast<int>(info.nFilterIndex);
    request.headings = choice.headings;
    return true;
}
