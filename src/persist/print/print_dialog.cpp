// The Print dialog: copies, collation, which pages, the printer and printing to a file. What the user chooses becomes
// the RecordView's print settings, through Modify, without marking the definition as changed.
#include <windows.h>

#include <commdlg.h>
#include <fmt/format.h>
#include <kfvm/context.h>
#include <kfvm/printer.h>
#include <kfvm/shell.h>

#include <array>
#include <charconv>

#include "base/quoting.h"
#include "base/strings.h"
#include "common/text.h"
#include "model/instance.h"
#include "model/owner_context.h"
#include "persist/import/import_prompt.h"
#include "persist/print/print_dialog_ids.h"
#include "services/enter.h"
#include "services/persist.h"
#include "services/props.h"

namespace {

constexpr size_t kLongestPageList = 200;
constexpr char kDialogState[] = "PPRINTDLG";

struct PrintDialogState {
    RvInstance& view;
    bool toFile = false;
    bool preview = false;
};

PrintDialogState& stateOf(HWND dialog) {
    return *static_cast<PrintDialogState*>(GetPropA(dialog, kDialogState));
}

// Print settings are not edits of the definition, so its modified mark stays as it was.
void modifyKeepingMark(RvInstance& view, const std::string& statement) {
    const std::string mark = rvDescribeText(view, "recordview.syntax.modified");
    rvModifyText(view, statement);
    if (mark == "yes" || mark == "no")
        rvModifyText(view, "recordview.syntax.modified=" + mark);
}

void setText(RvInstance& view, std::string_view setting, std::string_view value) {
    modifyKeepingMark(view, fmt::format("recordview.{}={}", setting, rvSyntaxString(value)));
}

std::string itemText(HWND dialog, int id, size_t most) {
    std::string text(most + 1, '\0');
    text.resize(GetDlgItemTextA(dialog, id, text.data(), static_cast<int>(text.size())));
    return text;
}

int firstNumber(std::string_view text, int otherwise) {
    int number = otherwise;
    text = trimLeft(text);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc{} ? number : otherwise;
}

void showPrinter(HWND dialog, RvInstance& view) {
    SetDlgItemTextA(dialog, IDC_PRINT_PRINTER, rvDescribeText(view, "recordview.printer").c_str());
}

// What the user chooses in the set-up stays with the host's context for every print that follows.
void setUpPrinter(HWND dialog, RvInstance& view) {
    vmPrinterSetupDialog(static_cast<VmContext*>(view.ownerContext), dialog);
    view.checkAlive();
    showPrinter(dialog, view);
}

void initialise(HWND dialog, PrintDialogState& state) {
    RvInstance& view = state.view;
    SetPropA(dialog, kDialogState, &state);
    // A file chosen for one print does not carry over to the next.
    setText(view, "print.filename", "");
    showPrinter(dialog, view);
    SetDlgItemTextA(dialog, IDC_PRINT_COPIES, "1");
    CheckRadioButton(dialog, IDC_PRINT_ALL, IDC_PRINT_PAGES, IDC_PRINT_ALL);
    CheckDlgButton(dialog, IDC_PRINT_COLLATE, BST_CHECKED);
    for (const RvString choice : {RvString::AllPagesInRange, RvString::EvenPages, RvString::OddPages})
        SendDlgItemMessageA(dialog, IDC_PRINT_INCLUDE, CB_ADDSTRING, 0,
                            reinterpret_cast<LPARAM>(rvMessageLoad(choice).c_str()));
    SendDlgItemMessageA(dialog, IDC_PRINT_INCLUDE, CB_SETCURSEL, 0, 0);
    state.preview = rvDescribeText(view, "recordview.print.preview") != "no";
    EnableWindow(GetDlgItem(dialog, IDC_PRINT_CURRENT), state.preview);
    vmDialogCenter(dialog);
}

std::string pageRange(HWND dialog, RvInstance& view) {
    if (IsDlgButtonChecked(dialog, IDC_PRINT_CURRENT) == BST_CHECKED) {
        const int row = firstNumber(rvDescribeText(view, "recordview.firstrowonpage").substr(0, 30), 1);
        return rvDescribeText(view, fmt::format("evaluate('page()', {})", row));
    }
    if (IsDlgButtonChecked(dialog, IDC_PRINT_PAGES) == BST_CHECKED)
        return itemText(dialog, IDC_PRINT_PAGE_LIST, kLongestPageList);
    return "";
}

void apply(HWND dialog, PrintDialogState& state) {
    RvInstance& view = state.view;
    BOOL isNumber = FALSE;
    const UINT copies = GetDlgItemInt(dialog, IDC_PRINT_COPIES, &isNumber, FALSE);
    modifyKeepingMark(view, fmt::format("recordview.print.copies={}", isNumber ? copies : 1));
    const bool collate = IsDlgButtonChecked(dialog, IDC_PRINT_COLLATE) == BST_CHECKED;
    modifyKeepingMark(view, fmt::format("recordview.print.collate={}", collate ? "yes" : "no"));
    setText(view, "print.page.range", pageRange(dialog, view));
    state.toFile = IsDlgButtonChecked(dialog, IDC_PRINT_TO_FILE) == BST_CHECKED;
    const LRESULT include = SendDlgItemMessageA(dialog, IDC_PRINT_INCLUDE, CB_GETCURSEL, 0, 0);
    modifyKeepingMark(view, fmt::format("recordview.print.page.rangeinclude={}", include < 0 ? 0 : include));
}

void finish(HWND dialog, INT_PTR result) {
    RemovePropA(dialog, kDialogState);
    EndDialog(dialog, result);
}

INT_PTR command(HWND dialog, WPARAM wParam) {
    PrintDialogState& state = stateOf(dialog);
    switch (LOWORD(wParam)) {
    case IDOK:
        apply(dialog, state);
        finish(dialog, 1);
        return TRUE;
    case IDCANCEL: finish(dialog, 0); return TRUE;
    case IDC_PRINT_PAGE_LIST:
        if (HIWORD(wParam) == EN_CHANGE)
            CheckRadioButton(dialog, IDC_PRINT_ALL, IDC_PRINT_PAGES, IDC_PRINT_PAGES);
        return TRUE;
    case IDC_PRINT_SETUP: setUpPrinter(dialog, state.view); return TRUE;
    default: return FALSE;
    }
}

INT_PTR CALLBACK printDialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Nothing thrown may cross the dialog manager; a RecordView that ended meanwhile ends the dialog.
    return rvGuarded<INT_PTR>(FALSE, [&]() -> INT_PTR {
        try {
            if (message == WM_INITDIALOG) {
                initialise(dialog, *reinterpret_cast<PrintDialogState*>(lParam));
                return TRUE;
            }
            if (message == WM_COMMAND && GetPropA(dialog, kDialogState))
                return command(dialog, wParam);
            if (message == WM_DESTROY)
                RemovePropA(dialog, kDialogState);
            return FALSE;
        } catch (...) {
            finish(dialog, -1);
            throw;
        }
    });
}

UINT_PTR CALLBACK printFileHook(HWND dialog, UINT message, WPARAM, LPARAM) {
    // The hook's dialog is a child of the one that the user sees.
    if (message == WM_INITDIALOG)
        vmDialogCenter(GetParent(dialog));
    return 0;
}

std::optional<std::string> askForPrintFile(RvInstance& view) {
    const std::string filters = rvFileFilters(RvString::PrintFileFilter);
    const std::string title = rvMessageLoad(RvString::PrintToFileTitle);
    std::array<char, MAX_PATH> file{}, fileTitle{};
    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = view.window;
    dialog.hInstance = rvModule();
    dialog.lpstrFilter = filters.c_str();
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = file.size();
    dialog.lpstrFileTitle = fileTitle.data();
    dialog.nMaxFileTitle = fileTitle.size();
    dialog.lpstrTitle = title.c_str();
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_ENABLEHOOK | OFN_PATHMUSTEXIST |
                   OFN_NOREADONLYRETURN | OFN_EXPLORER | (view.help.file.empty() ? 0 : OFN_SHOWHELP);
    dialog.lpfnHook = printFileHook;
    const bool chosen = vmFileDialog(&dialog);
    view.checkAlive();
    return chosen ? std::optional<std::string>{file.data()} : std::nullopt;
}

}  // namespace

bool rvPrintDialog(RvInstance& view) {
    // A RecordView that may show nothing cannot ask, so nothing is printed: as if the user had cancelled.
    if (view.isQuiet() || rvOwnerIsQuiet(view.ownerContext))
        return false;
    PrintDialogState state{view};
    const INT_PTR result = DialogBoxParamA(rvModule(), MAKEINTRESOURCEA(IDD_PRINT), view.window, printDialogProcedure,
                                           reinterpret_cast<LPARAM>(&state));
    view.checkAlive();
    if (result != 1)
        return false;
    if (!state.toFile)
        return true;
    const std::optional<std::string> file = askForPrintFile(view);
    if (!file)
        return false;
    setText(view, "print.filename", *file);
    return true;
}
