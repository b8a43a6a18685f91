// The save dialog: a file name and one of the formats, each offered with and without headings where that differs.
#include <windows.h>

#include <commdlg.h>
#include <recordview/exchange.h>

#include <kfvm/shell.h>

#include <array>
#include <span>

#include "base/owner_window.h"
#include "base/strings.h"
#include "model/instance.h"
#include "persist/export/save_as.h"
#include "persist/import/import_prompt.h"

namespace {

// One entry of the file type list. The label and pattern are shown by the dialog; the format and
// flags go into the request when the entry is chosen.
struct Choice {
    const char* label;
    const char* pattern;
    int format;
    unsigned flags;
};

// In the order of the dialog's list, whose indexes count from 1.
constexpr Choice kChoices[] = {
    {"CSV", "*.csv", RV_SAVE_CSV, 0},
    {"CSV with headers", "*.csv", RV_SAVE_CSV, VM_SAVE_HEADINGS},
    {"Dbase 2", "*.dbf", RV_SAVE_DBASE2, 0},
    {"Dbase 3", "*.dbf", RV_SAVE_DBASE3, 0},
    {"DIF", "*.dif", RV_SAVE_DIF, 0},
    {"Excel", "*.xls", RV_SAVE_EXCEL, 0},
    {"Excel with headers", "*.xls", RV_SAVE_EXCEL, VM_SAVE_HEADINGS},
    {"Excel5", "*.xls", RV_SAVE_EXCEL5, 4},
    {"Excel5 with headers", "*.xls", RV_SAVE_EXCEL5, 4 | VM_SAVE_HEADINGS},
    {"HTML Table", "*.htm", RV_SAVE_HTML, 0},
    {"Lumenware Report", "*.lrf", RV_SAVE_REPORT, 0},
    {"SQL", "*.sql", RV_SAVE_SQL, 0},
    {"SYLK", "*.xls", RV_SAVE_SYLK, 0},
    {"SYLK with headers", "*.xls", RV_SAVE_SYLK, VM_SAVE_HEADINGS},
    {"Text", "*.txt", RV_SAVE_TEXT, 0},
    {"Text with headers", "*.txt", RV_SAVE_TEXT, VM_SAVE_HEADINGS},
    {"WKS", "*.wks", RV_SAVE_WKS, 0},
    {"WKS with headers", "*.wks", RV_SAVE_WKS, VM_SAVE_HEADINGS},
    {"WK1", "*.wk1", RV_SAVE_WK1, 0},
    {"WK1 with headers", "*.wk1", RV_SAVE_WK1, VM_SAVE_HEADINGS},
    {"Windows Metafile", "*.wmf", RV_SAVE_METAFILE, 0},
};

// Position in kChoices counted from 1, so it has to change when entries are added or removed
// before "Text with headers".
constexpr int kTextWithHeadings = 16;

// The first entry of the format, with headings when asked and offered; "Text with headers" for an unknown format.
int initialIndex(const RvSaveAsRequest& request) {
    const bool headings = (request.flags & VM_SAVE_HEADINGS) != 0;
    for (size_t index = 0; index < std::size(kChoices); ++index) {
        if (kChoices[index].format != request.format)
            continue;
        // Relies on the entry with headings standing directly after the plain one. Text with
        // headings gives 15 + 1 = 16; SQL stays at 12, since the next entry has another format.
        const bool next = index + 1 < std::size(kChoices) && kChoices[index + 1].format == request.format;
        return static_cast<int>(index) + 1 + (headings && next);
    }
    return kTextWithHeadings;
}

std::string filterList() {
    std::string list;
    // The dialog reads pairs of null-terminated strings up to an empty one. The terminator that
    // c_str() adds after the last pattern's null supplies that end.
    for (const Choice& choice : kChoices)
        list.append(choice.label).append(1, '\0').append(choice.pattern).append(1, '\0');
    return list;
}

// The owner chain stays disabled and the focus is put back, whatever the dialog does.
class ModalScope : NonCopyable {
public:
    // The focus is read before the window is disabled, since disabling can take the focus away.
    explicit ModalScope(HWND window) : disabled_{rvGetOwnerWindow(window, true)}, focus_{GetFocus()} {
        EnableWindow(disabled_, FALSE);
    }
    ~ModalScope() {
        // Enabling comes before SetFocus, because a disabled window cannot take the focus.
        EnableWindow(disabled_, TRUE);
        if (focus_)
            SetFocus(focus_);
    }

private:
    HWND disabled_, focus_;
};

}  // namespace

bool rvSaveAsPrompt(RvInstance& view, RvSaveAsRequest& request) {
    // A negative format asks for headings. It is made positive before initialIndex compares it
    // with the table, and stays so in the request even if the user cancels.
    if (request.format < 0) {
        request.format = -request.format;
        request.flags = VM_SAVE_HEADINGS;
    }
    // The dialog structure only points to this string and to the file buffer, so both must live
    // until the dialog has closed.
    const std::string filters = filterList();
    // Zeroed because the dialog takes what the buffer holds as the initial file name; it starts
    // with none.
    std::array<char, MAX_PATH> file{};
    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = rvGetOwnerWindow(view.window);
    dialog.lpstrFilter = filters.c_str();
    dialog.nFilterIndex = initialIndex(request);
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = file.size();
    dialog.hInstance = rvModule();
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_ENABLEHOOK | OFN_EXPLORER |
                   (view.help.file.empty() ? 0 : OFN_SHOWHELP);
    dialog.lCustData = reinterpret_cast<LPARAM>(view.handle());
    dialog.lpfnHook = RV_ImportDlgProc;
    rvSetFileDialogTopic(view.help.saveAs);
    bool chosen = false;
    {
        // The inner block ends the scope before checkAlive, so the owner is enabled and the focus
        // restored before the view is used again.
        const ModalScope modal{view.window};
        chosen = vmFileDialog(&dialog);
    }
    view.checkAlive();
    if (!chosen)
        return false;
    // The index counts from 1; 0 or one past the list falls back to "Text with headers".
    const bool known = dialog.nFilterIndex >= 1 && dialog.nFilterIndex <= std::size(kChoices);
    const Choice& choice = kChoices[known ? dialog.nFilterIndex - 1 : kTextWithHeadings - 1];
    // Replaces the whole request, so flags that the caller had set give way to those of the chosen
    // entry.
    request = {file.data(), choice.format, choice.flags};
    return true;
}
