#include "message_boxes.h"

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <string_view>

namespace {

HHOOK boxHook = nullptr;
HWND boxOwner = nullptr;

// A system message box holds its text (id 0xFFFF), an icon and buttons, and no control that takes input, unlike the
// library's dialogs, whose labels may have that id too and which place themselves.
BOOL CALLBACK takesNoInput(HWND control, LPARAM answer) {
    char name[16] = {};
    GetClassNameA(control, name, sizeof name);
    if (lstrcmpiA(name, "Static") == 0 || lstrcmpiA(name, "Button") == 0)
        return TRUE;
    *reinterpret_cast<bool*>(answer) = false;
    return FALSE;
}

bool isMessageBox(HWND window) {
    constexpr int kMessageBoxText = 0xFFFF;
    char name[16] = {};
    if (!GetClassNameA(window, name, sizeof name) || std::string_view{name} != "#32770" ||
        !GetDlgItem(window, kMessageBoxText))
        return false;
    bool answer = true;
    EnumChildWindows(window, takesNoInput, reinterpret_cast<LPARAM>(&answer));
    return answer;
}

void placeOverOwner(HWND box) {
    RECT frame, own;
    if (!boxOwner || !GetWindowRect(boxOwner, &frame) || !GetWindowRect(box, &own))
        return;
    MONITORINFO monitor{sizeof monitor};
    GetMonitorInfoA(MonitorFromWindow(boxOwner, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& screen = monitor.rcWork;
    const LONG width = own.right - own.left, height = own.bottom - own.top;
    // Within the screen, though the frame may not be.
    const LONG x =
        std::clamp((frame.left + frame.right - width) / 2, screen.left, std::max(screen.right - width, screen.left));
    const LONG y =
        std::clamp((frame.top + frame.bottom - height) / 2, screen.top, std::max(screen.bottom - height, screen.top));
    SetWindowPos(box, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The rightmost column of ink, plus one, of the text as a static control of that width draws it, and the height that
// its lines take. It is drawn unclipped into a bitmap of its own, so that what lies beyond the width shows.
struct DrawnText {
    int inkWidth = 0;
    int height = 0;
};

DrawnText drawnText(HDC screen, HFONT font, const std::wstring& text, UINT format, int width) {
    const HDC memory = CreateCompatibleDC(screen);
    const HGDIOBJ oldFont = SelectObject(memory, font);
    RECT room{0, 0, width, 0};
    DrawTextW(memory, text.c_str(), -1, &room, format | DT_CALCRECT);
    DrawnText drawn{0, static_cast<int>(room.bottom)};
    // A line overruns by a few pixels at most; twice the width leaves room for any.
    const int bitmapWidth = std::max(room.right, static_cast<LONG>(width)) * 2 + 16;
    BITMAPINFO info{};
    info.bmiHeader = {sizeof info.bmiHeader, bitmapWidth, -std::max(drawn.height, 1), 1, 32, BI_RGB};
    void* bits = nullptr;
    if (const HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0)) {
        const HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
        const RECT all{0, 0, bitmapWidth, drawn.height};
        FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        SetTextColor(memory, RGB(0, 0, 0));
        SetBkMode(memory, TRANSPARENT);
        RECT lines{0, 0, width, drawn.height};
        DrawTextW(memory, text.c_str(), -1, &lines, format | DT_NOCLIP);
        GdiFlush();
        const auto* pixels = static_cast<const DWORD*>(bits);
        for (int y = 0; y < drawn.height; ++y) {
            for (int x = bitmapWidth - 1; x >= drawn.inkWidth; --x) {
                if ((pixels[static_cast<size_t>(y) * bitmapWidth + x] & 0xFFFFFF) != 0xFFFFFF) {
                    drawn.inkWidth = x + 1;
                    break;
                }
            }
        }
        SelectObject(memory, oldBitmap);
        DeleteObject(bitmap);
    }
    SelectObject(memory, oldFont);
    DeleteDC(memory);
    return drawn;
}

// The buttons stay centred below the text, which has grown by the given width and height.
BOOL CALLBACK moveButton(HWND control, LPARAM grown) {
    const auto& by = *reinterpret_cast<const POINT*>(grown);
    char name[16] = {};
    GetClassNameA(control, name, sizeof name);
    if (lstrcmpiA(name, "Button") != 0)
        return TRUE;
    RECT place;
    GetWindowRect(control, &place);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&place), 2);
    SetWindowPos(control, nullptr, place.left + by.x / 2, place.top + by.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

// A system message box measures its text and then draws it in a room of that width. Where the two disagree, as under
// Wine, whose glyphs come out a little wider than measured, the end of the longest line is cut off at the right edge
// ("anothe" for another). So the text is drawn as the box lays it out, and the box grows until its room holds all of
// the ink, with a little to spare, but never past the width of the screen; where measuring and drawing agree, the
// box is left as it is.
void fitText(HWND box) {
    constexpr int kMessageBoxText = 0xFFFF;
    constexpr int kSpare = 2;  // pixels of background that the ink keeps from the edge
    const HWND label = GetDlgItem(box, kMessageBoxText);
    RECT room, frame;
    if (!label || !GetClientRect(label, &room) || !GetWindowRect(box, &frame))
        return;
    MONITORINFO monitor{sizeof monitor};
    if (!GetMonitorInfoW(MonitorFromWindow(box, MONITOR_DEFAULTTONEAREST), &monitor))
        return;
    const int widest =
        static_cast<int>(room.right + (monitor.rcWork.right - monitor.rcWork.left) - (frame.right - frame.left));
    // Read and drawn in UTF-16, as the box holds it, so that no character is measured as a stand-in.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(label)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(label, text.data(), static_cast<int>(text.size()))));
    UINT format = DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS;
    if (GetWindowLongW(label, GWL_STYLE) & SS_NOPREFIX)
        format |= DT_NOPREFIX;
    const auto font = reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0));
    const HDC screen = GetDC(label);
    int width = room.right;
    DrawnText drawn = drawnText(screen, font, text, format, width);
    // A wider room may take a word up into the line before; each round only widens it, and few are ever needed.
    for (int round = 0; round < 8 && drawn.inkWidth + kSpare > width && width < widest; ++round)
        drawn = drawnText(screen, font, text, format, width = std::min(drawn.inkWidth + kSpare, widest));
    ReleaseDC(label, screen);
    if (width <= room.right)
        return;
    const POINT grown{width - room.right, std::max(drawn.height - static_cast<int>(room.bottom), 0)};
    SetWindowPos(label, nullptr, 0, 0, width, room.bottom + grown.y, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EnumChildWindows(box, moveButton, reinterpret_cast<LPARAM>(&grown));
    SetWindowPos(box, nullptr, 0, 0, frame.right - frame.left + grown.x, frame.bottom - frame.top + grown.y,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A message box lays out its text and buttons, and places itself, as it starts (WM_INITDIALOG); it may be made active
// before that, as the library's box of a refused typed text is under Wine. So it is fitted and placed once that is
// done, before it shows, and once only: the user may move it afterwards.
LRESULT CALLBACK fitOnceLaidOut(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR) {
    const LRESULT result = DefSubclassProc(box, message, wParam, lParam);
    if (message == WM_INITDIALOG || message == WM_NCDESTROY)
        RemoveWindowSubclass(box, fitOnceLaidOut, id);
    if (message == WM_INITDIALOG && isMessageBox(box)) {
        fitText(box);
        placeOverOwner(box);
    }
    return result;
}

// Only the making of a window is watched, which is rare, rather than every message sent.
LRESULT CALLBACK watchBoxes(int code, WPARAM wParam, LPARAM lParam) {
    const auto window = reinterpret_cast<HWND>(wParam);
    char name[16] = {};
    if (code == HCBT_CREATEWND && !(reinterpret_cast<CBT_CREATEWNDA*>(lParam)->lpcs->style & WS_CHILD) &&
        GetClassNameA(window, name, sizeof name) && std::string_view{name} == "#32770")
        SetWindowSubclass(window, fitOnceLaidOut, 0, 0);
    return CallNextHookEx(boxHook, code, wParam, lParam);
}

}  // namespace

void placeMessageBoxesOver(HWND frame) {
    boxOwner = frame;
    boxHook = SetWindowsHookExA(WH_CBT, watchBoxes, nullptr, GetCurrentThreadId());
}

void stopPlacingMessageBoxes() {
    if (boxHook)
        UnhookWindowsHookEx(boxHook);
    boxHook = nullptr;
    boxOwner = nullptr;
}
