/*
 * Asks the user for a file to import through the system's open dialog, with a hook that centres
 * it, colours it and answers its help button. The prompt passes the instance's handle in the
 * dialog's custom data; the hook stores it with a brush as a window property and finds it there
 * for later messages. The help topic is shared by the whole module, so it has to be set before a
 * dialog opens.
 */
#include "persist/import/import_prompt.h"

#include <commdlg.h>
#include <kfvm/shell.h>

#include <algorithm>
#include <array>

#include "base/owner_window.h"
#include "base/strings.h"
#include "common/handles.h"
#include "common/text.h"
#include "model/instance.h"
#include "model/owner_context.h"
#include "services/enter.h"
#include "services/frame.h"

namespace {

constexpr char kDialogState[] = "PIMPORTDLG";
// The system's open and save dialogs give their help button this id.
constexpr int kHelpButton = 1038;

// One file dialog is up at a time: they are modal and only the user opens them.
std::string helpTopic;

// The dialog holds the handle, not the instance: the hook is exported, and anyone may hand it anything.
struct ImportDialogState {
    RvHandle definition;
    UniqueBrush brush;
};

// Null before WM_INITDIALOG and after release, so callers test the result.
ImportDialogState* stateOf(HWND dialog) {
    return static_cast<ImportDialogState*>(GetPropA(dialog, kDialogState));
}

// Can be called repeatedly: deleting null does nothing, and with the property gone a second call
// finds no state. Both closing commands and WM_DESTROY rely on this.
void release(HWND dialog) {
    delete stateOf(dialog);
    RemovePropA(dialog, kDialogState);
}

void showHelp(HWND dialog) {
    if (const ImportDialogState* state = stateOf(dialog)) {
        // The handle is looked up anew at each request, because the instance may have ended while
        // the dialog was open.
        if (const RvInstance* view = RvInstance::fromHandle(state->definition); view && view->isAlive())
            rvDialogHelp(*view, helpTopic);
    }
}

}  // namespace

UINT_PTR CALLBACK RV_ImportDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return rvGuarded<UINT_PTR>(0, [&]() -> UINT_PTR {
        switch (message) {
        case WM_INITDIALOG: {
            const auto* settings = reinterpret_cast<const OPENFILENAMEA*>(lParam);
            // Frees the state of an earlier WM_INITDIALOG, which SetPropA would otherwise
            // overwrite and leak.
            release(dialog);
            SetPropA(dialog, kDialogState,
                     new ImportDialogState{reinterpret_cast<RvHandle>(settings->lCustData),
                                           UniqueBrush{CreateSolidBrush(GetSysColor(COLOR_BTNFACE))}});
            // An explorer dialog's hook window is a child of the dialog that the user sees.
            vmDialogCenter(GetWindowLongA(dialog, GWL_STYLE) & WS_CHILD ? GetParent(dialog) : dialog);
            return 0;
        }
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSTATIC:
            if (const ImportDialogState* state = stateOf(dialog)) {
                SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
                // The state keeps ownership of the brush, so it must live as long as the dialog
                // paints with it.
                return reinterpret_cast<UINT_PTR>(state->brush.get());
            }
            return 0;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)
                release(dialog);
            else if (LOWORD(wParam) == kHelpButton)
                showHelp(dialog);
            return 0;
        case WM_NOTIFY:
            if (reinterpret_cast<const NMHDR*>(lParam)->code == CDN_HELP)
                showHelp(dialog);
            return 0;
        case WM_DESTROY: release(dialog); return 0;
        default: return 0;
        }
    });
}

std::string rvFileFilters(RvString id) {
    std::string list = rvMessageLoad(id);
    // The dialog wants its filter parts separated by NULs and the list closed by two. A message
    // ending in a tab gets the second from the string's own terminator.
    std::ranges::replace(list, '\t', '\0');
    return list;
}

void rvSetFileDialogTopic(std::string topic) {
    helpTopic = std::move(topic);
}

std::optional<std::string> rvImportFilePrompt(RvInstance& view) {
    // A quiet instance or owner, or one without a window, gets the same nullopt as a cancelled
    // dialog.
    if (view.isQuiet() || rvOwnerIsQuiet(view.ownerContext) || !view.window)
        return std::nullopt;
    const std::string filters = rvFileFilters(RvString::ImportFilter);
    const std::string title = rvMessageLoad(RvString::ImportTitle);
    // The zeroed buffer matters: the dialog takes initial text in it as a suggested file name.
    std::array<char, MAX_PATH> file{}, fileTitle{};
    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = rvGetOwnerWindow(view.window);
    dialog.hInstance = rvModule();
    dialog.lpstrFilter = filters.c_str();
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = file.size();
    dialog.lpstrFileTitle = fileTitle.data();
    dialog.nMaxFileTitle = fileTitle.size();
    dialog.lpstrTitle = title.c_str();
    dialog.Flags = OFN_FILEMUSTEXIST | OFN_ENABLEHOOK | OFN_EXPLORER | (view.help.file.empty() ? 0 : OFN_SHOWHELP);
    dialog.lCustData = reinterpret_cast<LPARAM>(view.handle());
    dialog.lpfnHook = RV_ImportDlgProc;
    rvSetFileDialogTopic(view.help.importFile);
    const bool chosen = vmImportDialog(&dialog);
    // The dialog runs its own message loop, in which the instance can end, so this check comes
    // before the result is returned.
    view.checkAlive();
    return chosen ? std::optional<std::string>{file.data()} : std::nullopt;
}
