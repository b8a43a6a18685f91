// The tool bar, the ruler and the tab bar above the document. The ruler shows the sheet of paper that the print
// settings name, its margins and the indents of the paragraph at the insertion point, at the scale of the editor's
// text; the tab bar shows that paragraph's tab stops; the tool bar gives the selection a character format.
#include <windowsx.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <string>

#include "control.h"
#include "pages.h"

namespace {

// Four child windows of one panel class (tool bar, ruler, tab bar and print preview) share a
// window procedure that finds the control through the parent window and picks a painter by
// comparing handles. rtcCreateBars() makes them hidden and without size; rtcLayout() then stacks
// and shows them and ends in rtcUpdateBars(), which copies the selection's format into the tools.
// In the other direction a click travels from the tool panel through rtcBarCommand() to
// rtcApplyFormat(). The painters keep no state: each paint asks the editor again for its scroll
// position and paragraph. rtcReleaseBars() drops the fonts and the use of the class.
constexpr const char* kPanelClass = "KfRtcPanel";
constexpr int kToolBarHeight = 30;
constexpr int kRulerHeight = 24;
constexpr int kTabBarHeight = 16;
constexpr int kButtonSize = 24;
constexpr int kSpacing = 3;
constexpr int kFaceWidth = 150;
constexpr int kSizeWidth = 52;
constexpr int kListHeight = 240;
constexpr int kTwipsPerInch = 1440;
// An inch is 25.4 mm; counting in tenths keeps the ruler's arithmetic in integers.
constexpr int kTenthsMmPerInch = 254;
constexpr int kTwipsPerPoint = 20;
constexpr int kDefaultTabTwips = 720;
constexpr int kMarker = 4;  // Half the width of an indent or tab marker.
constexpr int kButtonFontHeight = -14;
// The rich-edit control packs a tab stop into one LONG: the position in twips in the low 24 bits,
// the alignment in the four bits above.
constexpr LONG kTabPlace = 0x00FFFFFF;

constexpr const char* kFaces[] = {"Arial", "Courier New", "Times New Roman"};
// In points; rtcBarCommand() multiplies by kTwipsPerPoint, so 12 becomes a height of 240.
constexpr int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 36};

// The first three must stay consecutive and in this order: makeToolBar() numbers its buttons from
// kBoldId, and rtcPopMenu() subtracts kBoldId to index its table of effects.
enum ToolId { kBoldId = 101, kItalicId, kUnderlineId, kFaceId, kSizeId, kEditFieldId };

// How many holders the window class has. Its address also serves thisModule() as a place known to
// lie in this module.
int panelClassUsers = 0;

LRESULT CALLBACK panelProcedure(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);

// Finds the module that contains this code, which in a DLL differs from the program's own.
// Registering, creating and unregistering must all name the same instance, or the class is not
// found. The load count is left alone, so nothing has to be freed.
HINSTANCE thisModule() {
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&panelClassUsers), &module);
    return module;
}

bool registerPanelClass() {
    // The first user registers the class and later ones just count. The count goes up before the
    // outcome is known, so a failed call is also balanced by unregisterPanelClass().
    if (panelClassUsers++ > 0)
        return true;
    WNDCLASSA panel{};
    // A change of size repaints the whole panel, since the painters place things relative to the
    // client area's edges.
    panel.style = CS_HREDRAW | CS_VREDRAW;
    panel.lpfnWndProc = panelProcedure;
    panel.hInstance = thisModule();
    panel.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    panel.lpszClassName = kPanelClass;
    return RegisterClassA(&panel) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

void unregisterPanelClass() {
    // A release without a matching registration leaves the count at zero instead of making it
    // negative.
    if (panelClassUsers == 0)
        return;
    // Windows refuses to unregister a class while a window of it exists, so the last release has
    // to come after the last panel is destroyed.
    --panelClassUsers;
    if (panelClassUsers == 0)
        UnregisterClassA(kPanelClass, thisModule());
}

// Created empty and hidden; rtcLayout() gives it a place and shows it. WS_CLIPCHILDREN keeps the
// background fill of paintTools() off the buttons and lists.
HWND panel(HWND parent, DWORD style = 0) {
    return CreateWindowExA(0, kPanelClass, "", WS_CHILD | WS_CLIPCHILDREN | style, 0, 0, 0, 0, parent, nullptr,
                           thisModule(), nullptr);
}

// Centres a row of kButtonSize in the tool bar: (30 - 24) / 2 puts the top at 3. For a combo box
// the height includes the dropped list, which is why callers pass kListHeight there. For a child
// window the menu argument carries the id.
HWND child(HWND parent, const char* kind, const char* text, DWORD style, int id, int x, int width, int height) {
    return CreateWindowExA(0, kind, text, WS_CHILD | WS_VISIBLE | style, x, (kToolBarHeight - kButtonSize) / 2, width,
                           height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
}

UniqueFont buttonFont(LONG weight, bool italic, bool underline) {
    LOGFONTA font{};
    // A negative height asks for characters of that size, without the internal leading that a
    // positive height would include.
    font.lfHeight = kButtonFontHeight;
    font.lfWeight = weight;
    font.lfItalic = italic ? TRUE : FALSE;
    font.lfUnderline = underline ? TRUE : FALSE;
    lstrcpynA(font.lfFaceName, "Times New Roman", LF_FACESIZE);
    return UniqueFont{CreateFontIndirectA(&font)};
}

// Lays the tools out from left to right with x as the running edge: the face list at 6, the size
// list at 159, then the buttons at 220, 245 and 270.
void makeToolBar(RtcControl& control) {
    RtcBars& bars = control.bars;
    const auto guiFont = reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT));
    int x = kSpacing * 2;
    bars.face = child(bars.tools, "COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, kFaceId, x, kFaceWidth,
                      kListHeight);
    x += kFaceWidth + kSpacing;
    bars.size = child(bars.tools, "COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, kSizeId, x, kSizeWidth,
                      kListHeight);
    x += kSizeWidth + kSpacing * 3;
    for (const char* face : kFaces)
        SendMessageA(bars.face, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(face));
    // The list copies the string during the call, so the temporary may die at the end of the
    // statement. Without CBS_SORT the sizes stay in numeric order.
    for (const int size : kSizes)
        SendMessageA(bars.size, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_string(size).c_str()));
    SendMessageA(bars.face, WM_SETFONT, guiFont, FALSE);
    SendMessageA(bars.size, WM_SETFONT, guiFont, FALSE);

    // WM_SETFONT does not hand over ownership, so the control's bars hold these fonts for as long
    // as the buttons use them. Their order is that of the buttons below.
    bars.buttonFonts[0] = buttonFont(FW_BOLD, false, false);
    bars.buttonFonts[1] = buttonFont(FW_NORMAL, true, false);
    bars.buttonFonts[2] = buttonFont(FW_NORMAL, false, true);
    const std::array<std::pair<HWND*, const char*>, 3> buttons{
        {{&bars.bold, "B"}, {&bars.italic, "I"}, {&bars.underline, "U"}}};
    for (size_t at = 0; at < buttons.size(); ++at) {
        *buttons[at].first = child(bars.tools, "BUTTON", buttons[at].second, BS_AUTOCHECKBOX | BS_PUSHLIKE,
                                   kBoldId + static_cast<int>(at), x, kButtonSize, kButtonSize);
        SendMessageA(*buttons[at].first, WM_SETFONT, reinterpret_cast<WPARAM>(bars.buttonFonts[at].get()), FALSE);
        x += kButtonSize + 1;
    }
}

// Where the ruler and the tab bar put the paper, its text and the paragraph's indents, in their pixels.
struct Scale {
    int dpiX = 96;
    int textLeft = 0;  // The left margin, where the editor's text begins.
    int pageLeft = 0, pageRight = 0, textRight = 0;
    bool metric = false;

    // From twips right of the margin to a pixel of the panel: at 96 dpi, 720 twips lie 48 pixels
    // right of textLeft. MulDiv rounds and uses a 64-bit intermediate.
    int twips(LONG value) const { return textLeft + MulDiv(value, dpiX, kTwipsPerInch); }
};

// Works out all positions from the left margin. The editor's text starts kRtcTextMargin from its
// edge, as rtcLayout() sets it, and moves left as the editor scrolls; the paper's edges follow
// from there. With the editor scrolled by 40 pixels everything shifts left by 40, so pageLeft can
// be negative.
Scale scaleOf(RtcControl& control, HDC dc) {
    Scale scale;
    scale.dpiX = GetDeviceCaps(dc, LOGPIXELSX);
    const RtcPaper paper = rtcPaperOf(rtcPrintInfo(control), control.unitsPerInch, scale.dpiX, scale.dpiX);
    POINT scrolled{};
    if (control.editor)
        SendMessageA(control.editor, EM_GETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&scrolled));
    scale.textLeft = kRtcTextMargin - scrolled.x;
    scale.pageLeft = scale.textLeft - paper.text.left;
    scale.pageRight = scale.pageLeft + paper.size.cx;
    scale.textRight = scale.pageLeft + paper.text.right;
    scale.metric = control.unitsPerInch != 1000;
    return scale;
}

// Without an editor the structure stays zeroed, which draws the indents on the margins and no set
// tabs. The editor reads cbSize to learn which version of the structure it is given, so it must be
// set first.
PARAFORMAT2 paragraphOf(const RtcControl& control) {
    PARAFORMAT2 paragraph{};
    paragraph.cbSize = sizeof paragraph;
    if (control.editor)
        SendMessageA(control.editor, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&paragraph));
    return paragraph;
}

// Takes the rectangle by value so that callers can pass a braced list, while FillRect() wants an
// address.
void fill(HDC dc, RECT area, HBRUSH brush) {
    FillRect(dc, &area, brush);
}

// A marker that points up from the bottom edge, or down from the top edge.
void marker(HDC dc, int x, int edge, bool up) {
    const int tip = up ? edge - kMarker - 1 : edge + kMarker + 1;
    const POINT corners[] = {{x - kMarker, edge}, {x + kMarker, edge}, {x, tip}};
    // Neither the system colour brush nor the stock pen is owned here, so they are selected and
    // put back but not deleted.
    const SelectedObject brush{dc, GetSysColorBrush(COLOR_BTNFACE)};
    const SelectedObject pen{dc, GetStockObject(BLACK_PEN)};
    Polygon(dc, corners, static_cast<int>(std::size(corners)));
}

void paintRuler(RtcControl& control, HWND ruler, HDC dc) {
    RECT client{};
    GetClientRect(ruler, &client);
    fill(dc, client, GetSysColorBrush(COLOR_BTNFACE));
    const Scale scale = scaleOf(control, dc);
    const RECT strip{scale.pageLeft, 3, scale.pageRight, client.bottom - 5};
    // The order matters: the whole sheet is shaded, the part between the margins is painted white
    // over it, and the frame comes last so that neither fill covers it.
    fill(dc, strip, GetSysColorBrush(COLOR_BTNSHADOW));
    fill(dc, {scale.textLeft, strip.top, scale.textRight, strip.bottom},
         static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    FrameRect(dc, &strip, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));

    // Eighths of an inch or millimetres from the left margin, numbered at each inch or centimetre.
    const int steps = scale.metric ? 10 : 8;
    // The pixel of a step counted from the left margin. At 96 dpi eighths are 12 pixels apart; in
    // millimetres step 10 gives 9600 / 254, rounded to 38. Scaling each step from zero keeps
    // rounding errors from adding up.
    const auto stepX = [&](int step) {
        return scale.textLeft +
               (scale.metric ? MulDiv(step, scale.dpiX * 10, kTenthsMmPerInch) : MulDiv(step, scale.dpiX, steps));
    };
    const SelectedObject font{dc, GetStockObject(DEFAULT_GUI_FONT)};
    const SelectedObject pen{dc, GetStockObject(BLACK_PEN)};
    SetBkMode(dc, TRANSPARENT);
    const int middle = (strip.top + strip.bottom) / 2;
    // Steps left of the margin are negative. This walks back to the first one at or beyond the
    // paper's left edge, which the loop below then skips.
    int first = 0;
    while (stepX(first) > scale.pageLeft)
        --first;
    for (int step = first; stepX(step) < scale.pageRight; ++step) {
        const int x = stepX(step);
        if (x <= scale.pageLeft)
            continue;
        // Numbers count outwards on both sides of the margin, hence the absolute value. Step 0
        // gets a tick instead of a number.
        if (step % steps == 0 && step != 0) {
            const std::string number = std::to_string(std::abs(step / steps));
            RECT label{x - 12, strip.top, x + 12, strip.bottom};
            DrawTextA(dc, number.c_str(), -1, &label, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            continue;
        }
        // Half units get the longer tick: every 4th eighth or every 5th millimetre. LineTo()
        // leaves out its end point, so the extra 1 makes the tick symmetric: a reach of 3 draws 7
        // pixels.
        const int reach = step % (steps / 2) == 0 ? 3 : 1;
        MoveToEx(dc, x, middle - reach, nullptr);
        LineTo(dc, x, middle + reach + 1);
    }

    const PARAFORMAT2 paragraph = paragraphOf(control);
    // The upper marker shows the first line's indent. The offset of the later lines is relative to
    // that first line, so a start of 720 with an offset of -720 puts the lower marker back on the
    // margin. The right indent is measured inwards from the right margin.
    marker(dc, scale.twips(paragraph.dxStartIndent), strip.top, false);
    marker(dc, scale.twips(paragraph.dxStartIndent + paragraph.dxOffset), strip.bottom, true);
    marker(dc, scale.textRight - MulDiv(paragraph.dxRightIndent, scale.dpiX, kTwipsPerInch), strip.bottom, true);
}

void paintTabs(RtcControl& control, HWND tabs, HDC dc) {
    RECT client{};
    GetClientRect(tabs, &client);
    fill(dc, client, GetSysColorBrush(COLOR_BTNFACE));
    const Scale scale = scaleOf(control, dc);
    const int base = client.bottom - 3;
    {
        const SelectedObject pen{dc, GetStockObject(BLACK_PEN)};
        MoveToEx(dc, std::max(scale.pageLeft, 0), base, nullptr);
        LineTo(dc, scale.pageRight, base);
    }
    const PARAFORMAT2 paragraph = paragraphOf(control);
    LONG last = 0;
    const SelectedObject pen{dc, GetStockObject(BLACK_PEN)};
    // The cap keeps the loop inside the fixed array whatever count the structure reports.
    for (int at = 0; at < std::min<int>(paragraph.cTabCount, MAX_TAB_STOPS); ++at) {
        const LONG place = paragraph.rgxTabs[at] & kTabPlace;
        const int kind = static_cast<int>(paragraph.rgxTabs[at] >> 24 & 0xF);
        // Taking the maximum means that the stops need not arrive in order.
        last = std::max(last, place);
        const int x = scale.twips(place);
        // A stem at the stop, and a foot towards where its text runs: right for left tabs, left for right ones,
        // both ways for centred and decimal ones.
        MoveToEx(dc, x, base - 9, nullptr);
        LineTo(dc, x, base);
        // The right end is one past the last pixel drawn, so a right tab's foot covers x - 5 to x
        // and still joins the stem.
        const int left = kind == 0 ? x : x - 5, right = kind == 2 ? x + 1 : x + 6;
        MoveToEx(dc, left, base - 1, nullptr);
        LineTo(dc, right, base - 1);
        if (kind == 3)
            SetPixel(dc, x + 3, base - 5, RGB(0, 0, 0));
    }
    // The stops that the editor keeps every half inch after the last one that is set.
    const SelectedObject grey{dc, GetStockObject(DC_PEN)};
    SetDCPenColor(dc, GetSysColor(COLOR_BTNSHADOW));
    // Rounds up to the next multiple strictly after the last stop: 1000 gives 1440, and 720 also
    // gives 1440. With no stop set the first one is at 720.
    for (LONG place = (last / kDefaultTabTwips + 1) * kDefaultTabTwips; scale.twips(place) < scale.textRight;
         place += kDefaultTabTwips) {
        MoveToEx(dc, scale.twips(place), base - 3, nullptr);
        LineTo(dc, scale.twips(place), base);
    }
}

void paintTools(HWND tools, HDC dc) {
    RECT client{};
    GetClientRect(tools, &client);
    fill(dc, client, GetSysColorBrush(COLOR_BTNFACE));
    fill(dc, {0, client.bottom - 1, client.right, client.bottom}, GetSysColorBrush(COLOR_BTNSHADOW));
}

// The tool panel is the fallback, so a panel whose handle is not yet stored in the control is
// drawn as a tool bar too.
void paintPanel(RtcControl& control, HWND window, HDC dc) {
    if (window == control.pages.window)
        rtcPaintPreview(control, dc);
    else if (window == control.bars.ruler)
        paintRuler(control, window, dc);
    else if (window == control.bars.tabs)
        paintTabs(control, window, dc);
    else
        paintTools(window, dc);
}

LRESULT CALLBACK panelProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The panel holds no pointer of its own. When the parent has no control, or its window is
    // already gone, the message gets default handling and no control state is touched.
    RtcControl* control = rtcControlOf(GetParent(window));
    if (!control || control->windowGone)
        return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        const HDC dc = BeginPaint(window, &paint);
        paintPanel(*control, window, dc);
        EndPaint(window, &paint);
        return 0;
    }
    // The caller supplies the device context here, so the same painter runs without BeginPaint()
    // and EndPaint().
    case WM_PRINTCLIENT: paintPanel(*control, window, reinterpret_cast<HDC>(wParam)); return 0;
    // Claims the background as erased; the bars' painters fill their whole client area themselves,
    // and erasing first would flicker.
    case WM_ERASEBKGND: return 1;
    // Buttons and lists notify their direct parent, which is the tool panel and not the control's
    // window.
    case WM_COMMAND:
        if (rtcBarCommand(*control, reinterpret_cast<HWND>(lParam), HIWORD(wParam)))
            return 0;
        break;
    case WM_VSCROLL:
        if (window == control->pages.window) {
            rtcScrollPreview(*control, LOWORD(wParam));
            return 0;
        }
        break;
    case WM_MOUSEWHEEL:
        if (window == control->pages.window) {
            // Three lines for each notch, and a positive delta scrolls up: a delta of 240 is two
            // notches, so six lines up.
            const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
            rtcScrollPreview(*control, notches > 0 ? SB_LINEUP : SB_LINEDOWN, 3 * std::abs(notches));
            return 0;
        }
        break;
    case WM_SIZE:
        if (window == control->pages.window)
            rtcFitPreview(*control);
        break;
    default: break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void check(HWND button, bool on) {
    if (button)
        SendMessageA(button, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

}  // namespace

// On failure, panels that were already made and the use of the class remain. The panels are
// children of the control's window and go with it; rtcReleaseBars() gives back the class.
bool rtcCreateBars(RtcControl& control) {
    if (!registerPanelClass())
        return false;
    RtcBars& bars = control.bars;
    bars.tools = panel(control.window);
    bars.ruler = panel(control.window);
    bars.tabs = panel(control.window);
    control.pages.window = panel(control.window, WS_VSCROLL);
    if (!bars.tools || !bars.ruler || !bars.tabs || !control.pages.window)
        return false;
    makeToolBar(control);
    return bars.face && bars.size && bars.bold && bars.italic && bars.underline;
}

// Destroys no windows; it frees the pages and fonts and gives up one use of the window class.
void rtcReleaseBars(RtcControl& control) {
    control.pages.pages.clear();
    for (UniqueFont& font : control.bars.buttonFonts)
        font.reset();
    unregisterPanelClass();
}

// Stacks the visible bars from the top and gives the editor what is left. With all three shown the
// editor starts at 30 + 24 + 16 = 70; in preview no bar takes any height and the preview window
// covers the whole client area.
void rtcLayout(RtcControl& control) {
    RECT client{};
    GetClientRect(control.window, &client);
    const bool editing = !control.preview;
    int top = 0;
    // Moves the shared top down past each bar that is shown, so the order of the calls below is
    // the order on screen. A hidden bar keeps its old place and takes no height.
    const auto place = [&](HWND bar, bool shown, int height) {
        if (!bar)
            return;
        if (shown) {
            MoveWindow(bar, 0, top, client.right, height, TRUE);
            top += height;
        }
        ShowWindow(bar, shown ? SW_SHOWNA : SW_HIDE);
    };
    place(control.bars.tools, editing && control.option(RTC_TOOLBAR), kToolBarHeight);
    place(control.bars.ruler, editing && control.option(RTC_RULERBAR), kRulerHeight);
    place(control.bars.tabs, editing && control.option(RTC_TABBAR), kTabBarHeight);
    if (control.editor) {
        // In a very low window the bars may need more than the whole height; the height is then
        // held at zero instead of going negative.
        MoveWindow(control.editor, 0, top, client.right, std::max<LONG>(client.bottom - top, 0), TRUE);
        RECT text{};
        GetClientRect(control.editor, &text);
        // The side margin must match the one that scaleOf() assumes, or the ruler and the text
        // drift apart. It is set after the move because resizing the editor changes its formatting
        // rectangle.
        InflateRect(&text, -kRtcTextMargin, -kRtcTextMargin / 2);
        SendMessageA(control.editor, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&text));
        ShowWindow(control.editor, editing ? SW_SHOWNA : SW_HIDE);
        InvalidateRect(control.editor, nullptr, TRUE);
    }
    if (control.pages.window) {
        MoveWindow(control.pages.window, 0, 0, client.right, client.bottom, TRUE);
        ShowWindow(control.pages.window, editing ? SW_HIDE : SW_SHOWNA);
        // MoveWindow() sends WM_SIZE only when the size changes, so the preview is also fitted
        // here.
        rtcFitPreview(control);
    }
    // Has to come last, since it skips bars that are not visible and visibility is settled above.
    rtcUpdateBars(control);
}

void rtcUpdateBars(RtcControl& control) {
    RtcBars& bars = control.bars;
    if (!control.editor)
        return;
    if (bars.tools && IsWindowVisible(bars.tools)) {
        CHARFORMAT2A format{};
        format.cbSize = sizeof format;
        // The editor sets a mask bit only where the whole selection agrees. A mixed selection
        // therefore shows an unpressed button and an empty list entry.
        SendMessageA(control.editor, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
        check(bars.bold, (format.dwMask & CFM_BOLD) && (format.dwEffects & CFE_BOLD));
        check(bars.italic, (format.dwMask & CFM_ITALIC) && (format.dwEffects & CFE_ITALIC));
        check(bars.underline, (format.dwMask & CFM_UNDERLINE) && (format.dwEffects & CFE_UNDERLINE));
        const auto face = (format.dwMask & CFM_FACE)
                              ? SendMessageA(bars.face, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                             reinterpret_cast<LPARAM>(format.szFaceName))
                              : CB_ERR;
        // CB_ERR is -1, which as an index clears the selection. Setting the lists and buttons by
        // message sends no CBN_SELCHANGE or BN_CLICKED, so this update does not come back as a
        // command.
        SendMessageA(bars.face, CB_SETCURSEL, static_cast<WPARAM>(face), 0);
        const std::string points = std::to_string(format.yHeight / kTwipsPerPoint);
        const auto size = (format.dwMask & CFM_SIZE)
                              ? SendMessageA(bars.size, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                             reinterpret_cast<LPARAM>(points.c_str()))
                              : CB_ERR;
        SendMessageA(bars.size, CB_SETCURSEL, static_cast<WPARAM>(size), 0);
        const bool enabled = !control.option(RTC_DISPLAYONLY) && control.currentRow > 0;
        for (HWND tool : {bars.face, bars.size, bars.bold, bars.italic, bars.underline})
            EnableWindow(tool, enabled ? TRUE : FALSE);
    }
    for (HWND bar : {bars.ruler, bars.tabs}) {
        if (bar && IsWindowVisible(bar))
            InvalidateRect(bar, nullptr, FALSE);
    }
}

// True means that the notification was one of the tools', even if no format was applied; false
// leaves it to default handling. Only the attribute named in dwMask is changed, so the rest of the
// selection's format stays.
bool rtcBarCommand(RtcControl& control, HWND from, WORD code) {
    RtcBars& bars = control.bars;
    CHARFORMAT2A format{};
    format.cbSize = sizeof format;
    // An automatic check box toggles before it notifies, so this reads the state that the user has
    // just asked for.
    const bool on = SendMessageA(from, BM_GETCHECK, 0, 0) == BST_CHECKED;
    if (code == BN_CLICKED && from == bars.bold) {
        format.dwMask = CFM_BOLD;
        format.dwEffects = on ? CFE_BOLD : 0;
    } else if (code == BN_CLICKED && from == bars.italic) {
        format.dwMask = CFM_ITALIC;
        format.dwEffects = on ? CFE_ITALIC : 0;
    } else if (code == BN_CLICKED && from == bars.underline) {
        format.dwMask = CFM_UNDERLINE;
        format.dwEffects = on ? CFE_UNDERLINE : 0;
    } else if (code == CBN_SELCHANGE && (from == bars.face || from == bars.size)) {
        const auto chosen = SendMessageA(from, CB_GETCURSEL, 0, 0);
        if (chosen == CB_ERR)
            return true;
        std::array<char, LF_FACESIZE> text{};
        // CB_GETLBTEXT takes no buffer size, so the length is checked first, leaving room for the
        // terminator.
        if (SendMessageA(from, CB_GETLBTEXTLEN, static_cast<WPARAM>(chosen), 0) >= static_cast<LRESULT>(text.size()))
            return true;
        SendMessageA(from, CB_GETLBTEXT, static_cast<WPARAM>(chosen), reinterpret_cast<LPARAM>(text.data()));
        if (from == bars.face) {
            format.dwMask = CFM_FACE;
            lstrcpynA(format.szFaceName, text.data(), LF_FACESIZE);
        } else {
            format.dwMask = CFM_SIZE;
            format.yHeight = std::atoi(text.data()) * kTwipsPerPoint;
        }
    } else {
        return false;
    }
    rtcApplyFormat(control, format);
    // The click took the keyboard focus; giving it back lets the user go on typing in the text.
    if (control.editor)
        SetFocus(control.editor);
    return true;
}

// Takes a point in the editor's client coordinates. False means that no menu was shown; a menu
// that the user dismisses still gives true.
bool rtcPopMenu(RtcControl& control, POINT point) {
    if (!control.editor || !control.option(RTC_POPMENU) || control.preview)
        return false;
    const HMENU menu = CreatePopupMenu();
    if (!menu)
        return false;
    CHARFORMAT2A format{};
    format.cbSize = sizeof format;
    SendMessageA(control.editor, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
    CHARRANGE selection{};
    SendMessageA(control.editor, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
    // Unlike the tool bar, the menu also needs a selection that is not empty before its formats
    // are enabled.
    const bool formats =
        !control.option(RTC_DISPLAYONLY) && control.currentRow > 0 && selection.cpMax > selection.cpMin;
    const auto item = [&](int id, const char* text, DWORD mask, DWORD effect) {
        const bool on = (format.dwMask & mask) && (format.dwEffects & effect);
        AppendMenuA(menu, MF_STRING | (on ? MF_CHECKED : 0) | (formats ? 0 : MF_GRAYED), static_cast<UINT_PTR>(id),
                    text);
    };
    item(kBoldId, "&Bold", CFM_BOLD, CFE_BOLD);
    item(kItalicId, "&Italic", CFM_ITALIC, CFE_ITALIC);
    item(kUnderlineId, "&Underline", CFM_UNDERLINE, CFE_UNDERLINE);
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    const int field = rtcFieldAt(control, point);
    // The test for a negative index must stand first, since it guards the two lookups after it.
    const bool editable =
        field >= 0 && control.fields[field].column > 0 && (control.fields[field].flags & RV_RTE_TAB_STOP) != 0;
    AppendMenuA(menu, MF_STRING | (editable ? 0 : MF_GRAYED), kEditFieldId, "&Edit Field");
    POINT screen = point;
    ClientToScreen(control.editor, &screen);
    // TPM_RETURNCMD hands back the chosen id instead of sending WM_COMMAND. A dismissed menu gives
    // 0, which matches neither branch below.
    const auto chosen = static_cast<int>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, screen.x,
                                                        screen.y, 0, control.window, nullptr));
    DestroyMenu(menu);
    if (chosen == kEditFieldId) {
        rtcEditFieldAt(control, point);
    } else if (chosen >= kBoldId && chosen <= kUnderlineId) {
        constexpr std::array<std::pair<DWORD, DWORD>, 3> kEffects{
            {{CFM_BOLD, CFE_BOLD}, {CFM_ITALIC, CFE_ITALIC}, {CFM_UNDERLINE, CFE_UNDERLINE}}};
        const auto [mask, effect] = kEffects[static_cast<size_t>(chosen - kBoldId)];
        CHARFORMAT2A change{};
        change.cbSize = sizeof change;
        change.dwMask = mask;
        // Clears the effect if the whole selection had it when the menu opened, and sets it
        // otherwise, so a partly bold selection becomes bold throughout.
        change.dwEffects = (format.dwMask & mask) && (format.dwEffects & effect) ? 0 : effect;
        rtcApplyFormat(control, change);
    }
    return true;
}
