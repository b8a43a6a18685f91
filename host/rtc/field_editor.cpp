// Typing a field's new value: the field under a double click is found by measuring the letter up to each field, and
// an edit box over it takes the text, which Enter or leaving the box stores and Escape drops. The box keeps to its
// field as the letter scrolls or is shown again, and what was typed is stored before its row moves or the rows change.
#include <recordview/messages.h>
#include <richedit.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "control.h"
#include "document.h"
#include "pages.h"

namespace {

// Opens, places and closes one edit box over a field, and shades the fields, all from positions
// that spotsOf measures anew in a hidden editor. The open box is described by fieldEditor,
// fieldEditorRow, fieldEditorPlace, fieldEditorAt and currentField in the control, so there is one
// box at a time and rtcEditFieldAt first stores the earlier one. Storing may end with the control
// gone, which is why the code looks it up again by its window before going on.
constexpr int kSmallestBoxWidth = 160;
constexpr int kBoxMargin = 8;

// Positions count characters of the editor's text. A field of -1 is a name that the control has no
// field for; its spot stays in the list, so that an index into the list still counts the field
// groups in order.
struct FieldSpot {
    int field = -1;
    LONG start = 0, length = 0;
};

// The prefix of a document as a document of its own, its open groups closed.
std::string closed(std::string prefix) {
    // For example, "{\rtf1 {\b Dear " leaves two groups open and gets "}}". A backslash skips the
    // character after it, so the escaped braces \{ and \} do not count.
    int depth = 0;
    for (size_t at = 0; at < prefix.size(); ++at) {
        if (prefix[at] == '\\')
            ++at;
        else if (prefix[at] == '{')
            ++depth;
        else if (prefix[at] == '}')
            --depth;
    }
    // A negative depth would turn into a huge count when cast to size_t.
    return prefix.append(static_cast<size_t>(std::max(depth, 0)), '}');
}

// A line break is one character in the editor, so "a\r\nb" counts as 3.
LONG plainLength(const std::string& value) {
    return static_cast<LONG>(std::count_if(value.begin(), value.end(), [](char c) { return c != '\r'; }));
}

// Where each field of the current letter stands in the editor's text.
std::vector<FieldSpot> spotsOf(RtcControl& control) {
    std::vector<FieldSpot> spots;
    RtcHiddenEditor probe{control.window};
    if (!probe)
        return spots;
    const std::vector<std::string> letter = rtcLetter(control, control.currentRow);
    const std::vector<RtcSection> sections = rtcLetterSections(control);
    const std::vector<LONG> starts = probe.starts(letter);
    for (size_t at = 0; at < letter.size() && at < sections.size(); ++at) {
        const LONG base = starts[at];
        const std::string whole = rtcWholeDocument(control.document(sections[at]));
        // With a section that starts at 100 and reads "Dear ", a field showing "Ann", ", " and a
        // second field, the first field starts at 105 with length 3 and the second at 110, since
        // its prefix shows 5 + 3 + 2 characters.
        for (const RtcFieldPlace& place : rtcFindFields(whole)) {
            // The filled document up to this field: the same text with the fields before it filled.
            const std::string prefix = rtcFillFields(whole.substr(0, place.begin), [&](std::string_view name) {
                return rtcFieldRtfOf(control, name, control.currentRow);
            });
            const std::string value = rtcShownValue(control, place.name, control.currentRow);
            spots.push_back(
                {rtcFieldNamed(control, place.name), base + probe.shownLength(closed(prefix)), plainLength(value)});
        }
    }
    return spots;
}

LRESULT CALLBACK boxProcedure(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    // The box is a child of the editor, which is a child of the control's window.
    RtcControl* control = rtcControlOf(GetParent(GetParent(box)));
    if (!control || control->fieldEditor != box)
        return DefWindowProcA(box, message, wParam, lParam);
    // Taken before anything can close the box, as the control may not be there to ask afterwards.
    const WNDPROC original = control->fieldEditorProcedure;
    if (message == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
        rtcEndFieldEdit(*control, wParam == VK_RETURN);
        return 0;
    }
    // The key press also brings a character message, which would make a single-line edit box beep
    // if the box is still open.
    if (message == WM_CHAR && (wParam == '\r' || wParam == '\x1b'))
        return 0;
    if (message == WM_KILLFOCUS) {
        // The box's own handling comes first, because ending the edit may destroy the box.
        const LRESULT result = CallWindowProcA(original, box, message, wParam, lParam);
        rtcEndFieldEdit(*control, true);
        return result;
    }
    return CallWindowProcA(original, box, message, wParam, lParam);
}

// The field under the point, and which of the letter's fields it is.
std::optional<std::pair<FieldSpot, size_t>> spotAt(RtcControl& control, POINT point) {
    RECT client{};
    GetClientRect(control.editor, &client);
    // The editor answers with the nearest character even for a point outside it, so such points
    // are turned away first.
    if (control.preview || control.currentRow < 1 || !PtInRect(&client, point))
        return std::nullopt;
    POINTL at{point.x, point.y};
    const auto index =
        static_cast<LONG>(SendMessageA(control.editor, EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&at)));
    const std::vector<FieldSpot> spots = spotsOf(control);
    for (size_t place = 0; place < spots.size(); ++place) {
        const FieldSpot& spot = spots[place];
        // Both ends count, so a field with an empty value can still be hit at its one position.
        // Where two fields touch, as 10 to 13 and 13 to 15, index 13 goes to the first.
        if (spot.field >= 0 && index >= spot.start && index <= spot.start + spot.length)
            return std::pair{spot, place};
    }
    return std::nullopt;
}

}  // namespace

int rtcFieldAt(RtcControl& control, POINT point) {
    const auto found = spotAt(control, point);
    return found ? found->first.field : -1;
}

bool rtcEditFieldAt(RtcControl& control, POINT point) {
    // Stored before measuring, since a new value can shift the fields after it. On false the old
    // box may still be open or the control gone, so nothing more is touched.
    if (!rtcStoreFieldEdit(control))
        return false;
    if (const auto found = spotAt(control, point)) {
        const FieldSpot& spot = found->first;
        const RtcField& field = control.fields[spot.field];
        if (field.column <= 0 || !(field.flags & RV_RTE_TAB_STOP))
            return false;
        // The RecordView takes the row too, as the current one, for its host to ask about what is typed.
        const RtcBridge& bridge = control.bridge;
        // Skipped when the bridge lacks either function or the RecordView is already on this row;
        // a nonzero answer to the move gives up the edit.
        if (bridge.winProc && bridge.setCurrentRowCol &&
            bridge.winProc(control.window, RVM_GETROW, 0, 0) != control.currentRow &&
            (bridge.setCurrentRowCol(control.window, control.currentRow, static_cast<short>(field.column)) != 0 ||
             !rtcControlOf(control.window)))
            return false;
        control.currentField = spot.field;
        const std::string value = rtcShownValue(control, field.name, control.currentRow);
        // Created hidden, to be placed before it is seen. The width grows by 8 for each byte of
        // the value: 5 bytes give 160 + 40 = 200.
        HWND box = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", value.c_str(), WS_CHILD | ES_AUTOHSCROLL, 0, 0,
                                   kSmallestBoxWidth + kBoxMargin * static_cast<int>(value.size()),
                                   GetSystemMetrics(SM_CYMENU) + kBoxMargin, control.editor, nullptr, nullptr, nullptr);
        if (!box)
            return false;
        // rtcPlaceFieldEditor reads fieldEditor and fieldEditorAt, so both are set before it is
        // called.
        control.fieldEditor = box;
        control.fieldEditorRow = control.currentRow;
        control.fieldEditorPlace = found->second;
        control.fieldEditorAt = spot.start;
        rtcPlaceFieldEditor(control);
        ShowWindow(box, SW_SHOWNA);
        control.fieldEditorProcedure =
            reinterpret_cast<WNDPROC>(SetWindowLongPtrA(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(boxProcedure)));
        SendMessageA(box, WM_SETFONT, SendMessageA(control.editor, WM_GETFONT, 0, 0), FALSE);
        // The whole value is selected, so that typing replaces it.
        SendMessageA(box, EM_SETSEL, 0, -1);
        SetFocus(box);
        return true;
    }
    return false;
}

void rtcPlaceFieldEditor(RtcControl& control) {
    if (!control.fieldEditor)
        return;
    POINTL corner{};
    SendMessageA(control.editor, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&corner), control.fieldEditorAt);
    SetWindowPos(control.fieldEditor, nullptr, corner.x, corner.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void rtcKeepFieldEditor(RtcControl& control) {
    if (!control.fieldEditor)
        return;
    // A preview gives no spots, which closes the box below.
    const std::vector<FieldSpot> spots = control.preview ? std::vector<FieldSpot>{} : spotsOf(control);
    const size_t place = control.fieldEditorPlace;
    // The box survives only if the same row is shown and the same place in the letter still names
    // the same field; otherwise the typed text is dropped, not stored.
    if (control.currentRow != control.fieldEditorRow || place >= spots.size() ||
        spots[place].field != control.currentField) {
        rtcEndFieldEdit(control, false);
        return;
    }
    control.fieldEditorAt = spots[place].start;
    rtcPlaceFieldEditor(control);
}

void rtcShadeFields(RtcControl& control) {
    const std::optional<COLORREF> color = rtcColorOf(control.options[RTC_INPUTFIELDBACKCOLOR]);
    if (!color || !control.editor || control.currentRow < 1)
        return;
    CHARFORMAT2A format{};
    format.cbSize = sizeof format;
    // Only the background is in the mask, so fonts and other formats of the value stay as they
    // are.
    format.dwMask = CFM_BACKCOLOR;
    format.crBackColor = *color;
    for (const FieldSpot& spot : spotsOf(control)) {
        if (spot.field < 0 || spot.length <= 0)
            continue;
        CHARRANGE range{spot.start, spot.start + spot.length};
        // The format goes to the selection, so each field is selected in turn; formatting moves no
        // characters, and the measured spots hold throughout the loop.
        SendMessageA(control.editor, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
        SendMessageA(control.editor, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
    }
    SendMessageA(control.editor, EM_SETSEL, 0, 0);
}

// True means that no box is open and the control still exists. After false the caller must not
// assume either.
bool rtcStoreFieldEdit(RtcControl& control) {
    if (!control.fieldEditor)
        return true;
    const HWND window = control.window;
    rtcEndFieldEdit(control, true);
    return rtcControlOf(window) == &control && !control.fieldEditor;
}

void rtcEndFieldEdit(RtcControl& control, bool store) {
    HWND box = control.fieldEditor;
    // While a value is being stored, a nested call, such as one from the box losing its focus,
    // does nothing.
    if (!box || control.fieldStoring)
        return;
    // One byte more for the closing null, cut off again by the count that GetWindowTextA returns:
    // "Ann" takes 4 bytes and ends as 3.
    std::string text(static_cast<size_t>(GetWindowTextLengthA(box)) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(box, text.data(), static_cast<int>(text.size()))));
    if (store) {
        const HWND window = control.window;
        control.fieldStoring = true;
        const bool stored = rtcSetFieldText(control, text.c_str()) == 0;
        // The control went away during the store, so not even fieldStoring may be written.
        if (rtcControlOf(window) != &control)
            return;
        control.fieldStoring = false;
        // A refused value keeps the box open with its text, and the focus goes back to it.
        if (!stored && control.fieldEditor == box) {
            SetFocus(box);
            return;
        }
    }
    // Cleared, and the box's own procedure put back, before the window is destroyed, so that the
    // loss of focus this causes does not store the text a second time.
    control.fieldEditor = nullptr;
    SetWindowLongPtrA(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(control.fieldEditorProcedure));
    DestroyWindow(box);
}
