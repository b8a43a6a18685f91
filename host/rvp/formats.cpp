// The usual display formats of each kind of value, and the dialog in which one is typed or picked.
#include <kfrvp/formats.h>

#include <span>
#include <string>

#include "format_ids.h"

// Offers the display formats that fit a kind of value, by filling a combo box or through a modal
// dialog with a text field and a list. Both take their entries from the same tables through
// formatsOf. The dialog works on a Request on its caller's stack, which the procedure reaches
// through a window slot and changes only when the user confirms. The address of __ImageBase serves
// as the handle of the module holding this code, so the dialog template is looked up there and not
// in the program's executable.
extern "C" IMAGE_DOS_HEADER __ImageBase;  // NOLINT(bugprone-reserved-identifier): the linker's name

namespace {

constexpr const char* kTextFormats[] = {"[General]", "@"};
constexpr const char* kNumberFormats[] = {"[General]", "0",  "0.00",  "#,##0",   "#,##0.00",
                                          "$#,##0.00", "0%", "0.00%", "0.00E+00"};
constexpr const char* kDateFormats[] = {"[General]",  "mm/dd/yy",    "dd/mm/yy",           "mm/dd/yyyy",
                                        "dd/mm/yyyy", "mmm d, yyyy", "dddd, mmmm d, yyyy", "yyyy-mm-dd"};
constexpr const char* kTimeFormats[] = {"[TIME]", "hh:mm", "hh:mm:ss", "h:mm AM/PM", "h:mm:ss AM/PM"};
constexpr const char* kDateTimeFormats[] = {"[General]", "mm/dd/yy hh:mm", "dd/mm/yyyy hh:mm:ss", "yyyy-mm-dd hh:mm:ss",
                                            "mmm d, yyyy h:mm AM/PM"};

// An unknown kind gives an empty span: shFormatLoad then answers FALSE, while the dialog still
// opens, with an empty list and a text field to type in.
std::span<const char* const> formatsOf(int kind) {
    switch (kind) {
    case SH_FORMAT_TEXT: return kTextFormats;
    case SH_FORMAT_NUMBER: return kNumberFormats;
    case SH_FORMAT_DATE: return kDateFormats;
    case SH_FORMAT_TIME: return kTimeFormats;
    case SH_FORMAT_DATETIME: return kDateTimeFormats;
    default: return {};
    }
}

struct Request {
    int kind;
    std::string text;
};

INT_PTR CALLBACK procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until WM_INITDIALOG has stored the pointer, which is why WM_COMMAND tests it.
    auto* request = reinterpret_cast<Request*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        request = reinterpret_cast<Request*>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        SetDlgItemTextA(dialog, IDC_FORMAT_TEXT, request->text.c_str());
        for (const char* format : formatsOf(request->kind))
            SendDlgItemMessageA(dialog, IDC_FORMAT_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(format));
        // Searches from the top for an entry that begins with the text, whatever its case: among
        // the dates, "yyyy" marks "yyyy-mm-dd". This sends no LBN_SELCHANGE, so the text field
        // keeps what was passed in.
        SendDlgItemMessageA(dialog, IDC_FORMAT_LIST, LB_SELECTSTRING, static_cast<WPARAM>(-1),
                            reinterpret_cast<LPARAM>(request->text.c_str()));
        return TRUE;
    }
    case WM_COMMAND:
        if (!request)
            return FALSE;
        switch (LOWORD(wParam)) {
        case IDC_FORMAT_LIST:
            if (HIWORD(wParam) == LBN_SELCHANGE || HIWORD(wParam) == LBN_DBLCLK) {
                HWND list = GetDlgItem(dialog, IDC_FORMAT_LIST);
                const auto index = SendMessageA(list, LB_GETCURSEL, 0, 0);
                const auto length = SendMessageA(list, LB_GETTEXTLEN, index, 0);
                // With nothing selected the list box answers LB_ERR, which is negative.
                if (index < 0 || length < 0)
                    return TRUE;
                // LB_GETTEXT writes a terminating null as well: "hh:mm" has length 5 and takes 6.
                std::string text(static_cast<size_t>(length) + 1, '\0');
                SendMessageA(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
                SetDlgItemTextA(dialog, IDC_FORMAT_TEXT, text.c_str());
                // IDOK reads the text field, so this has to follow the line that fills it.
                if (HIWORD(wParam) == LBN_DBLCLK)
                    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
            }
            return TRUE;
        case IDOK: {
            HWND edit = GetDlgItem(dialog, IDC_FORMAT_TEXT);
            std::string text(static_cast<size_t>(GetWindowTextLengthA(edit)) + 1, '\0');
            text.resize(static_cast<size_t>(GetWindowTextA(edit, text.data(), static_cast<int>(text.size()))));
            request->text = std::move(text);
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
        default: return FALSE;
        }
    default: return FALSE;
    }
}

}  // namespace

BOOL VM_API shFormatLoad(HWND, void*, VmPool*, VmHeap*, const char*, HWND combo, int kind) {
    const std::span<const char* const> formats = formatsOf(kind);
    if (!combo || formats.empty())
        return FALSE;
    for (const char* format : formats)
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(format));
    return TRUE;
}

char* VM_API shFormatDlg(HWND parent, void*, VmPool* pool, VmHeap* heap, const char*, const char* current, int kind) {
    if (!pool)
        return nullptr;
    Request request{kind, current ? current : ""};
    const INT_PTR answer = DialogBoxParamA(reinterpret_cast<HINSTANCE>(&__ImageBase), MAKEINTRESOURCEA(IDD_FORMAT),
                                           parent, procedure, reinterpret_cast<LPARAM>(&request));
    if (answer != IDOK)
        return nullptr;
    // The request ends with this call, so the caller gets a copy made through its pool.
    return vmPoolStrDup(pool, request.text.c_str(), heap);
}
