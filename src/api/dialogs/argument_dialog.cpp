// The dialog that asks for the values of a retrieve's arguments: four rows at a time, scrolled, with a marker on the
// row being typed into, and keys of its own in the value edits.
#include <kfvm/shell.h>
#include <recordview/dialogs.h>

#include <algorithm>

#include "api/dialogs/dialog_ids.h"
#include "api/dialogs/dialog_support.h"
#include "base/date_time.h"
#include "base/regional.h"
#include "common/text.h"
#include "model/instance.h"
#include "services/dialogs.h"
#include "services/enter.h"
#include "services/frame.h"
#include "window/art/art_ids.h"

namespace {

constexpr int kRows = 4;
// The five controls of a row (marker, position, name, type and value) have ids this far from those
// of the next row.
constexpr int kRowStep = 5;
// What a value edit tells the dialog: it has the focus, or is handing it to another value edit, or the focus came
// from a window that is no value edit.
constexpr WORD kGotFocus = 7;
// Used in two places: as the notification code of a value edit, and as the command id itself when
// the focus came from elsewhere.
constexpr WORD kLostFocus = 0x401;

// An argument as the dialog shows it. An empty text counts as a value, so a user who types and
// erases has answered; an argument without one stops the dialog from closing with OK.
struct Argument {
    std::string name;
    RvColumnType type;
    bool isList;
    std::optional<std::string> value;  // Nothing until the user types into its row.
};

// The state of one run of the dialog, held on the stack of rvPromptArguments. Rows are places on
// the screen: row r shows argument top + r, and the code converts between the two throughout.
struct ArgumentDialog {
    RvInstance& view;
    std::vector<Argument> arguments;
    int top = 0;      // The argument in the first row.
    int marked = -1;  // The row that shows the marker.
    // Set while fill writes the edits, so that the EN_CHANGE they send is not taken for typing.
    // Otherwise merely showing an argument would give it an empty value.
    bool filling = false;
    UniqueBitmap marker{LoadBitmapA(rvModule(), MAKEINTRESOURCEA(IDB_ROW_POINTER))};
    RvDialogBrush brush;
    // Written by finish once the arguments have all been converted.
    RvArgumentValues result;

    int count() const { return static_cast<int>(arguments.size()); }
    // Six arguments in four rows give 2, so the last page is full; three arguments give 0.
    int lastTop() const { return std::max(count() - kRows, 0); }
};

// The procedure the edits had before they were subclassed. One variable does for the four rows, as
// they are all edit controls.
WNDPROC editProcedure = nullptr;

int controlOf(int row, int first) {
    // The value edit of row 2 is IDC_ARG_VALUE + 10.
    return first + kRowStep * row;
}
// The row of a value edit, or -1 for any other window.
int rowOfEdit(HWND dialog, HWND window) {
    for (int row = 0; row < kRows; ++row) {
        // Null is ruled out first: the focus may come from no window of this thread, and
        // GetDlgItem gives null for a missing control, so the two would match.
        if (window && window == GetDlgItem(dialog, controlOf(row, IDC_ARG_VALUE)))
            return row;
    }
    return -1;
}

RvString typeName(const Argument& argument) {
    using enum RvString;
    // Types without a case of their own are shown as strings, just as valueOf reads them.
    switch (argument.type) {
    case RvColumnType::Number: return argument.isList ? ArgumentNumberArray : ArgumentNumber;
    case RvColumnType::DateTime: return argument.isList ? ArgumentDateTimeArray : ArgumentDateTime;
    case RvColumnType::Date: return argument.isList ? ArgumentDateArray : ArgumentDate;
    case RvColumnType::Time: return argument.isList ? ArgumentTimeArray : ArgumentTime;
    default: return argument.isList ? ArgumentStringArray : ArgumentString;
    }
}

// Writes the rows afresh from the arguments, beginning at `top`. Callers may set `top` too high
// and rely on the clamp here.
void fill(HWND dialog, ArgumentDialog& data) {
    const ScopedValue filling{data.filling, true};
    HWND bar = GetDlgItem(dialog, IDC_ARG_SCROLL);
    // With six arguments, a top of 5 becomes 2, and argument 5 then stands in row 3.
    data.top = std::clamp(data.top, 0, data.lastTop());
    if (data.count() > kRows) {
        SetScrollRange(bar, SB_CTL, 0, data.lastTop(), FALSE);
        SetScrollPos(bar, SB_CTL, data.top, TRUE);
    }
    ShowWindow(bar, data.count() > kRows ? SW_SHOW : SW_HIDE);
    for (int row = 0; row < kRows; ++row) {
        const int index = data.top + row;
        // Rows beyond the last argument are hidden, which nextRow relies on to find where the list
        // ends.
        const bool shows = index < data.count();
        for (const int first : {IDC_ARG_POSITION, IDC_ARG_NAME, IDC_ARG_TYPE, IDC_ARG_VALUE})
            ShowWindow(GetDlgItem(dialog, controlOf(row, first)), shows ? SW_SHOW : SW_HIDE);
        if (!shows)
            continue;
        const Argument& argument = data.arguments[index];
        SetDlgItemTextA(dialog, controlOf(row, IDC_ARG_POSITION), std::to_string(index + 1).c_str());
        SetDlgItemTextA(dialog, controlOf(row, IDC_ARG_NAME), argument.name.c_str());
        SetDlgItemTextA(dialog, controlOf(row, IDC_ARG_TYPE), rvMessageLoad(typeName(argument)).c_str());
        SetDlgItemTextA(dialog, controlOf(row, IDC_ARG_VALUE), argument.value.value_or("").c_str());
    }
}

void mark(HWND dialog, ArgumentDialog& data, int row) {
    // Both the old and the new row are invalidated, so that one loses the marker and the other
    // gets it when drawMarker runs. A row of -1 means no marker.
    const int previous = std::exchange(data.marked, row);
    for (const int each : {previous, row}) {
        if (each >= 0)
            InvalidateRect(GetDlgItem(dialog, controlOf(each, IDC_ARG_MARKER)), nullptr, TRUE);
    }
}

void drawMarker(const ArgumentDialog& data, const DRAWITEMSTRUCT& item) {
    // The background is painted for every marker control, which is what wipes the marker from a
    // row that has lost it.
    FillRect(item.hDC, &item.rcItem, GetSysColorBrush(COLOR_BTNFACE));
    if (data.marked < 0 || static_cast<int>(item.CtlID) != controlOf(data.marked, IDC_ARG_MARKER))
        return;
    BITMAP size{};
    GetObjectA(data.marker.get(), sizeof size, &size);
    const UniqueDc source{CreateCompatibleDC(item.hDC)};
    const HGDIOBJ old = SelectObject(source.get(), data.marker.get());
    // Centres the bitmap: a control 20 wide and a bitmap 8 wide give x = 6.
    const int x = (item.rcItem.right - size.bmWidth) / 2, y = (item.rcItem.bottom - size.bmHeight) / 2;
    // Magenta stands for the background.
    TransparentBlt(item.hDC, x, y, size.bmWidth, size.bmHeight, source.get(), 0, 0, size.bmWidth, size.bmHeight,
                   RGB(255, 0, 255));
    // The bitmap belongs to the dialog's state and must be out of the device context before either
    // is deleted.
    SelectObject(source.get(), old);
}

void focusRow(HWND dialog, int row) {
    HWND edit = GetDlgItem(dialog, controlOf(row, IDC_ARG_VALUE));
    SetFocus(edit);
    // Selects the whole text, so that typing replaces it.
    SendMessageA(edit, EM_SETSEL, 0, -1);
}

// Moves the list for the scroll bar and for the keys of the edits. The wanted top may lie outside
// the list until it is clamped: a page down from 0 with six arguments asks for 4 and gets 2.
void scroll(HWND dialog, ArgumentDialog& data, int code, int position) {
    int top = data.top;
    switch (code) {
    case SB_LINEUP: --top; break;
    case SB_LINEDOWN: ++top; break;
    case SB_PAGEUP: top -= kRows; break;
    case SB_PAGEDOWN: top += kRows; break;
    case SB_THUMBPOSITION: top = position; break;
    case SB_TOP: top = 0; break;
    case SB_BOTTOM: top = data.count() - kRows; break;
    // Other codes, such as those sent while the thumb is being dragged, are ignored; the list
    // moves when the thumb is released.
    default: return;
    }
    top = std::clamp(top, 0, data.lastTop());
    // At the end of the list nothing is redrawn and the focus stays where it is.
    if (top == data.top)
        return;
    data.top = top;
    fill(dialog, data);
    if (data.count() == 0)
        return;
    // Going to the bottom puts the focus in the last row, and pages, the top and the thumb put it
    // in the first. A line step leaves it in the same row, which now shows the neighbouring
    // argument.
    if (code == SB_BOTTOM)
        focusRow(dialog, std::min(data.count(), kRows) - 1);
    else if (code != SB_LINEUP && code != SB_LINEDOWN)
        focusRow(dialog, 0);
}

// The texts of an array: separated by blanks, and by commas unless they are the decimal separator; an element that
// begins with an apostrophe runs to the next one.
std::vector<std::string_view> elementsOf(std::string_view text) {
    // With a decimal comma, "1,5 2,5" is two numbers; otherwise the comma separates and it is
    // four.
    const std::string_view separators = rvDecimalSeparator() == ',' ? std::string_view{kWhiteSpace} : " \t\r\n\v\f,";
    // The elements are views into `text`, which must outlive them.
    std::vector<std::string_view> elements;
    for (size_t at = text.find_first_not_of(separators); at != std::string_view::npos;
         at = text.find_first_not_of(separators, at)) {
        if (text[at] == '\'') {
            // Without a closing apostrophe the element runs to the end. Where commas separate,
            // "'New York', Paris" gives "New York" and "Paris". Quotes are also the way to an
            // empty element, since a run of separators yields none.
            const size_t end = std::min(text.find('\'', at + 1), text.size());
            elements.push_back(text.substr(at + 1, end - at - 1));
            at = std::min(end + 1, text.size());
        } else {
            const size_t end = std::min(text.find_first_of(separators, at), text.size());
            elements.push_back(text.substr(at, end - at));
            at = end;
        }
        if (at >= text.size())
            break;
    }
    return elements;
}

// Nothing for a date or time that does not read as one.
std::optional<RvValue> valueOf(RvColumnType type, std::string_view text) {
    switch (type) {
    // A text that holds no number becomes 0 instead of being refused, so dates and times are what
    // can fail here.
    case RvColumnType::Number: return RvValue{std::atof(rvNumberTextToC(text).c_str())};
    case RvColumnType::DateTime:
    case RvColumnType::Date:
    case RvColumnType::Time: {
        const auto kind = type == RvColumnType::Time   ? RvDateTimeKind::Time
                          : type == RvColumnType::Date ? RvDateTimeKind::Date
                                                       : RvDateTimeKind::DateTime;
        const std::optional<RvDateTime> parsed = RvDateTime::parse(text, kind);
        return parsed ? std::optional<RvValue>{*parsed} : std::nullopt;
    }
    default: return RvValue{std::string{text}};
    }
}

std::optional<RvArgumentValue> convert(const Argument& argument, const std::string& text) {
    RvArgumentValue value{argument.type, argument.isList, {}};
    // A single value is one element as it stands, blanks and commas included. A list of nothing
    // but separators converts to an empty list, and one bad element fails the whole argument.
    for (const std::string_view element : argument.isList ? elementsOf(text) : std::vector<std::string_view>{text}) {
        std::optional<RvValue> converted = valueOf(argument.type, element);
        if (!converted)
            return std::nullopt;
        value.elements.push_back(std::move(*converted));
    }
    return value;
}

void showArgument(HWND dialog, ArgumentDialog& data, int index) {
    // The list moves only if the argument is out of sight. After that, fill may have clamped
    // `top`, so the row is worked out from its final value.
    if (index < data.top || index >= data.top + kRows) {
        data.top = index;
        fill(dialog, data);
    }
    focusRow(dialog, index - data.top);
}

void complain(HWND dialog, ArgumentDialog& data, int index, std::string_view text) {
    // The message comes before the focus is moved, so that the user returns to the offending row
    // when it closes.
    rvDialogMessage(data.view, dialog, text, RvString::ErrorTitle, MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
    showArgument(dialog, data, index);
}

// Every argument needs a value, and a date or time one that reads as such.
bool finish(HWND dialog, ArgumentDialog& data) {
    // Collected apart from data.result, so that a failure halfway leaves no partial result. The
    // first argument at fault is the one reported, and the dialog stays open.
    RvArgumentValues values;
    for (int index = 0; index < data.count(); ++index) {
        const Argument& argument = data.arguments[index];
        if (!argument.value) {
            complain(dialog, data, index, rvMessageLoad(RvString::ArgumentNeedsValue, {argument.name}));
            return false;
        }
        std::optional<RvArgumentValue> value = convert(argument, *argument.value);
        if (!value) {
            complain(dialog, data, index, rvMessageLoad(RvString::ArgumentType, {index + 1}));
            return false;
        }
        values.push_back(std::move(*value));
    }
    data.result = std::move(values);
    return true;
}

void initialise(HWND dialog, ArgumentDialog& data) {
    if (data.view.help.file.empty())
        ShowWindow(GetDlgItem(dialog, IDC_ARG_HELP), SW_HIDE);
    for (int row = 0; row < kRows; ++row) {
        HWND edit = GetDlgItem(dialog, controlOf(row, IDC_ARG_VALUE));
        // SetWindowLongPtr returns the procedure it replaces, which RV_SubClassArgEditProc passes
        // messages on to. Subclassing an edit a second time would store our own procedure here and
        // make it call itself without end.
        editProcedure = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RV_SubClassArgEditProc)));
    }
    fill(dialog, data);
    vmDialogCenter(dialog);
    if (data.count() > 0)
        focusRow(dialog, 0);
}

// Gives the edits their own procedure back. It runs on both ways out, before EndDialog.
void restoreEdits(HWND dialog) {
    for (int row = 0; row < kRows; ++row)
        SetWindowLongPtrA(GetDlgItem(dialog, controlOf(row, IDC_ARG_VALUE)), GWLP_WNDPROC,
                          reinterpret_cast<LONG_PTR>(editProcedure));
}

bool command(HWND dialog, ArgumentDialog& data, int id, int notification, HWND from) {
    if (id == IDOK) {
        // If finish refuses, it has already shown the message and moved the focus, so nothing more
        // is done.
        if (finish(dialog, data)) {
            restoreEdits(dialog);
            EndDialog(dialog, IDOK);
        }
    } else if (id == IDCANCEL) {
        restoreEdits(dialog);
        EndDialog(dialog, IDCANCEL);
    } else if (id == IDC_ARG_HELP) {
        rvDialogHelp(data.view, data.view.help.retrieveArgument);
    } else if (const int row = rowOfEdit(dialog, from); row >= 0 && id == controlOf(row, IDC_ARG_VALUE)) {
        // Typing is stored at once under the argument now in this row, so scrolling can rewrite
        // the edits without losing it. Changes made by fill are left out.
        if (notification == EN_CHANGE && !data.filling && data.top + row < data.count())
            data.arguments[data.top + row].value = rvWindowText(from);
        else if (notification == kGotFocus)
            mark(dialog, data, row);
        else if (notification == kLostFocus)
            mark(dialog, data, -1);
    } else if (id == kLostFocus) {
        // The focus reached a value edit from outside the rows. The old mark is cleared here, and
        // the kGotFocus that follows sets the new one.
        mark(dialog, data, -1);
    } else {
        return false;
    }
    return true;
}

INT_PTR CALLBACK procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto start = [&](ArgumentDialog& data) -> INT_PTR {
        initialise(dialog, data);
        // FALSE tells the dialog manager that the focus has been set, so it does not move it to
        // the first control.
        return FALSE;
    };
    return rvDialogProcedure<ArgumentDialog>(dialog, message, lParam, start, [&](ArgumentDialog& data) -> INT_PTR {
        switch (message) {
        case WM_COMMAND: return command(dialog, data, LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
        case WM_VSCROLL: scroll(dialog, data, LOWORD(wParam), static_cast<short>(HIWORD(wParam))); return TRUE;
        case WM_DRAWITEM: drawMarker(data, *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)); return TRUE;
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSTATIC: return data.brush.paint(reinterpret_cast<HDC>(wParam));
        default: return FALSE;
        }
    });
}

// The keys that the value edits keep from the edit control.
std::optional<LRESULT> editKey(HWND dialog, int row, WPARAM key) {
    // Without the dialog's state the key is left to the edit control.
    ArgumentDialog* data = dialogData<ArgumentDialog>(dialog);
    if (!data)
        return std::nullopt;
    const bool shift = GetKeyState(VK_SHIFT) < 0, control = GetKeyState(VK_CONTROL) < 0;
    const auto focus = [&](int id) { SetFocus(GetDlgItem(dialog, id)); };
    // Goes to the next argument, by moving the focus or, from the bottom row, by scrolling one
    // line under it. False means that this was the last argument.
    const auto nextRow = [&] {
        if (row < kRows - 1 && IsWindowVisible(GetDlgItem(dialog, controlOf(row + 1, IDC_ARG_VALUE))))
            focusRow(dialog, row + 1);
        else if (row == kRows - 1 && data->top < data->count() - kRows)
            scroll(dialog, *data, SB_LINEDOWN, 0);
        else
            return false;
        return true;
    };
    // Sent as a message, so that the keys take the same path as the scroll bar.
    const auto vscroll = [&](int code) { SendMessageA(dialog, WM_VSCROLL, code, 0); };
    switch (key) {
    case VK_TAB:
        // Tab walks through the arguments rather than the controls: backwards it scrolls once it
        // is in the top row and leaves for Cancel from the first argument; forwards it leaves for
        // OK after the last.
        if (shift && row > 0)
            focusRow(dialog, row - 1);
        else if (shift && data->top > 0)
            scroll(dialog, *data, SB_LINEUP, 0);
        else if (shift)
            focus(IDCANCEL);
        else if (!nextRow())
            focus(IDOK);
        return 0;
    case VK_RETURN: SendMessageA(dialog, WM_COMMAND, IDOK, 0); return 0;
    case VK_ESCAPE: SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0); return 0;
    case VK_PRIOR: vscroll(SB_PAGEUP); return 0;
    case VK_NEXT: vscroll(SB_PAGEDOWN); return 0;
    case VK_UP:
        if (row > 0)
            focusRow(dialog, row - 1);
        else
            vscroll(SB_LINEUP);
        return 0;
    case VK_DOWN:
        // On the last argument nextRow does nothing and the focus stays, unlike with Tab.
        if (row < kRows - 1)
            nextRow();
        else
            vscroll(SB_LINEDOWN);
        return 0;
    case VK_HOME:
    case VK_END:
        // Without Ctrl these keys move the caret within the edit.
        if (!control)
            return std::nullopt;
        vscroll(key == VK_HOME ? SB_TOP : SB_BOTTOM);
        return 0;
    case VK_INSERT:
    // With Ctrl the key is swallowed; without it the edit handles it as usual.
    case VK_DELETE: return control ? std::optional<LRESULT>{0} : std::nullopt;
    default: return std::nullopt;
    }
}

// The keys that move between the rows and end the dialog, whose releases and characters the edit does not see either.
bool isKeptKey(UINT message, WPARAM key) {
    // WM_CHAR carries a character and not a key code, so the two need separate tests: VK_PRIOR has
    // the value of '!', and the test below would swallow that character when typed.
    if (message == WM_CHAR)
        return key == '\t' || key == '\r' || key == '\x1B';
    return key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE || key == VK_PRIOR || key == VK_NEXT;
}

}  // namespace

LRESULT CALLBACK RV_SubClassArgEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND dialog = GetParent(edit);
    const int row = rowOfEdit(dialog, edit);
    const auto tell = [&](WORD code, HWND window) {
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), code), reinterpret_cast<LPARAM>(window));
    };
    switch (message) {
    // Without this the dialog manager would act on Tab, Enter and Escape itself, and editKey would
    // not see them.
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS;
    case WM_SETFOCUS:
        // Windows sends WM_KILLFOCUS to the old window before WM_SETFOCUS to the new one. Between
        // two value edits the mark has therefore been cleared already, and the extra command is
        // needed just when the focus came from elsewhere.
        if (rowOfEdit(dialog, reinterpret_cast<HWND>(wParam)) < 0)
            SendMessageA(dialog, WM_COMMAND, kLostFocus, static_cast<LPARAM>(wParam));
        tell(kGotFocus, edit);
        break;
    case WM_KILLFOCUS:
        // Nothing is sent when the focus goes to a button or another window, so the marker stays
        // on the row last typed into.
        if (rowOfEdit(dialog, reinterpret_cast<HWND>(wParam)) >= 0)
            tell(kLostFocus, edit);
        break;
    case WM_KEYDOWN:
        if (row >= 0) {
            // A handled key returns here and does not reach the edit control.
            if (const std::optional<LRESULT> handled = editKey(dialog, row, wParam))
                return *handled;
        }
        break;
    case WM_KEYUP:
    case WM_CHAR:
        if (isKeptKey(message, wParam))
            return 0;
        break;
    default: break;
    }
    return editProcedure ? CallWindowProcA(editProcedure, edit, message, wParam, lParam)
                         : DefWindowProcA(edit, message, wParam, lParam);
}

INT_PTR CALLBACK rvSelectArgDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return procedure(dialog, message, wParam, lParam);
}

std::optional<RvArgumentValues> rvPromptArguments(RvInstance& view) {
    // A quiet view shows no dialog and gives the same answer as a cancelled one.
    if (view.isQuiet())
        return std::nullopt;
    // Must last until the dialog has closed, and provides its owner window.
    const RvModalScope modal{view};
    ArgumentDialog data{view, {}};
    for (const RvArgument& argument : view.table().arguments)
        data.arguments.push_back({argument.name, argument.type, argument.isList, std::nullopt});
    // The dialog works on `data` through this pointer. That is sound because the call returns only
    // after the dialog has ended.
    if (rvRunDialog(view, IDD_ARGUMENTS, modal.owner(), procedure, &data) != IDOK)
        return std::nullopt;
    return std::move(data.result);
}
