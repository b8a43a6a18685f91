/*
 * Draws the plain shapes that painting is built from, with GDI objects made for the one call. A
 * printed line is first offered to the printer driver as a rule, and falls back to a pen.
 */
#include "window/paint/primitives.h"

#include "base/strings.h"
#include "common/handles.h"
#include "model/instance.h"
#include "window/art/art_ids.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Fits only horizontal and vertical lines, as the rule is a filled rectangle. From (10, 50) to
// (200, 50) the size is 190 by 0, widened to 190 by 1.
bool drawPrinterRule(HDC dc, POINT from, POINT to) {
    DRAWPATRECT rule{from, {to.x - from.x, to.y - from.y}, 0, 0};
    POINT& size = rule.ptSize;
    if (size.x == 0 && size.y != 0)
        size.x = 1;
    else if (size.y == 0 && size.x != 0)
        size.y = 1;
    const int escape = DRAWPATTERNRECT;
    return Escape(dc, QUERYESCSUPPORT, sizeof escape, reinterpret_cast<const char*>(&escape), nullptr) > 0 &&
           Escape(dc, escape, sizeof rule, reinterpret_cast<const char*>(&rule), nullptr) > 0;
}

}  // namespace

void rvFillRect(HDC dc, const RECT& rect, COLORREF color) {
    if (IsRectEmpty(&rect))
        return;
    // Declared before `selected` so that it is destroyed after it: GDI does not delete a brush
    // that is still selected.
    const UniqueBrush brush{CreateSolidBrush(color)};
    const SelectedObject selected{dc, brush.get()};
    PatBlt(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, PATCOPY);
}

void rvDrawLine(HDC dc, POINT from, POINT to, COLORREF color, bool printing) {
    if (printing && drawPrinterRule(dc, from, to))
        return;
    const UniquePen pen{CreatePen(PS_SOLID, 1, color)};
    const SelectedObject selected{dc, pen.get()};
    MoveToEx(dc, from.x, from.y, nullptr);
    LineTo(dc, to.x, to.y);
}

void rvDrawDottedLine(const RvInstance& view, HDC dc, POINT from, POINT to) {
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    const COLORREF dots = window == kBlack ? kWhite : kBlack;
    if (view.isPrinting())
        return rvDrawLine(dc, from, to, dots, false);

    const bool across = from.y == to.y;
    const UniqueBitmap pattern{static_cast<HBITMAP>(LoadImageA(
        rvModule(), MAKEINTRESOURCEA(across ? IDB_DOTS_ACROSS : IDB_DOTS_DOWN), IMAGE_BITMAP, 0, 0, LR_MONOCHROME))};
    const UniqueBrush brush{CreatePatternBrush(pattern.get())};
    const RECT line{from.x, from.y, across ? to.x : from.x + 1, across ? from.y + 1 : to.y};
    const SavedDc saved{dc};
    // A monochrome pattern has no colours of its own: its 0 bits take the text colour and its 1
    // bits the background colour.
    SetTextColor(dc, dots);
    SetBkColor(dc, window);
    FillRect(dc, &line, brush.get());
}

void rvDrawFocusRect(const RvInstance& view, HDC dc, const RECT& rect) {
    if (view.stateFlags.hasAny({RvState::Printing, RvState::Paged, RvState::ReadOnly}) ||
        view.modeFlags.has(RvMode::MetafileOutput))
        return;
    const SavedDc saved{dc};
    // DrawFocusRect works by XOR, so a second call with the same rectangle removes the first.
    // Fixed colours keep the result independent of what the context had set.
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, kWhite);
    SetTextColor(dc, kBlack);
    DrawFocusRect(dc, &rect);
}

HCURSOR rvArtCursor(int id) {
    // LoadCursor returns a shared cursor, which the caller must not destroy.
    return LoadCursorA(rvModule(), MAKEINTRESOURCEA(id));
}
