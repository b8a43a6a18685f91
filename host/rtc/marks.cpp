// The marks that show where the letter on the screen has its paragraph ends, blanks and tabs, when the options ask for
// them. They are drawn over the editor after it has painted, and are never part of the text.
#include <richedit.h>

#include <algorithm>
#include <string>

#include "control.h"

namespace {

constexpr wchar_t kParagraphEnd = L'\r';
constexpr COLORREF kMarkColor = RGB(0, 128, 192);
constexpr UINT kUnicode = 1200;

// The editor's text from the first character that it shows to the last, and where that first one stands.
std::wstring visibleText(HWND editor, LONG& first) {
    RECT client{};
    GetClientRect(editor, &client);
    POINTL corner{client.left, client.top};
    first = static_cast<LONG>(SendMessageA(editor, EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&corner)));
    POINTL end{client.right, client.bottom};
    const auto last = static_cast<LONG>(SendMessageA(editor, EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&end)));
    GETTEXTLENGTHEX count{GTL_NUMCHARS | GTL_PRECISE, kUnicode};
    const auto length = SendMessageA(editor, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&count), 0);
    std::wstring text(static_cast<size_t>(std::max<LRESULT>(length, 0)) + 1, L'\0');
    GETTEXTEX get{static_cast<DWORD>(text.size() * sizeof(wchar_t)), GT_DEFAULT, kUnicode, nullptr, nullptr};
    text.resize(static_cast<size_t>(
        SendMessageA(editor, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&get), reinterpret_cast<LPARAM>(text.data()))));
    if (first < 0 || first >= static_cast<LONG>(text.size()) || last < first)
        return {};
    return text.substr(static_cast<size_t>(first), static_cast<size_t>(last - first) + 1);
}

POINT placeOf(HWND editor, LONG character) {
    POINTL place{};
    SendMessageA(editor, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&place), character);
    return {place.x, place.y};
}

void drawMarks(const RtcControl& control, HDC dc) {
    const bool returns = control.option(RTC_RETURNSVISIBLE), spaces = control.option(RTC_SPACESVISIBLE),
               tabs = control.option(RTC_TABSVISIBLE);
    if (!returns && !spaces && !tabs)
        return;
    LONG first = 0;
    const std::wstring text = visibleText(control.editor, first);
    const SavedDc saved{dc};
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetTextColor(dc, kMarkColor);
    SetBkMode(dc, TRANSPARENT);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    for (size_t at = 0; at < text.size(); ++at) {
        const wchar_t character = text[at];
        const auto index = first + static_cast<LONG>(at);
        const bool wanted =
            (character == kParagraphEnd && returns) || (character == L' ' && spaces) || (character == L'\t' && tabs);
        if (!wanted)
            continue;
        const POINT here = placeOf(control.editor, index);
        const POINT next = placeOf(control.editor, index + 1);
        // The mark sits on the line's base, in the middle of a blank or at the start of a tab or paragraph end.
        const int lineHeight = next.y > here.y ? static_cast<int>(next.y - here.y) : static_cast<int>(metrics.tmHeight);
        const int width = next.y == here.y ? static_cast<int>(next.x - here.x) : 0;
        const wchar_t mark = character == L' ' ? L'\u00b7' : character == L'\t' ? L'\u2192' : L'\u00b6';
        SIZE size{};
        GetTextExtentPoint32W(dc, &mark, 1, &size);
        const int x = character == L' ' ? here.x + (width - size.cx) / 2 : here.x + 1;
        const int y = here.y + std::max(lineHeight - static_cast<int>(size.cy), 0) / 2;
        TextOutW(dc, x, y, &mark, 1);
    }
}

// What the options ask to be drawn over the letter: the marks, and the frames of its pictures.
void drawOver(const RtcControl& control, HDC dc) {
    drawMarks(control, dc);
    if (control.option(RTC_PICTUREFRAME))
        rtcFramePictures(control.editor, control.editorProcedure, dc);
}

LRESULT CALLBACK editorProcedure(HWND editor, UINT message, WPARAM wParam, LPARAM lParam) {
    RtcControl* control = rtcControlOf(GetParent(editor));
    const WNDPROC original = control ? control->editorProcedure : nullptr;
    if (!original || control->windowGone)
        return DefWindowProcA(editor, message, wParam, lParam);
    // The box in which a field is typed is the editor's child, and tells it of every change.
    if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE && control->fieldEditor &&
        reinterpret_cast<HWND>(lParam) == control->fieldEditor) {
        rtcTellFieldTyped(*control);
        return 0;
    }
    const LRESULT result = CallWindowProcA(original, editor, message, wParam, lParam);
    if (message == WM_PAINT) {
        const WindowDc dc{editor};
        drawOver(*control, dc);
    } else if (message == WM_PRINTCLIENT) {
        drawOver(*control, reinterpret_cast<HDC>(wParam));
    }
    return result;
}

}  // namespace

void rtcDrawMarksOver(RtcControl& control) {
    control.editorProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(control.editor, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(editorProcedure)));
}
