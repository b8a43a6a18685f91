// The preview: every letter laid out in pages as the printer gets them, each page drawn as a sheet of paper with its
// border and shadow, one under the other, and scrolled through.
#include <richedit.h>

#include <algorithm>
#include <functional>
#include <iterator>

#include "control.h"
#include "pages.h"

namespace {

// Pixels of the window: the gap lies above the first sheet and under each one, and is wider than
// the shadow that falls into it. It is also the room left at either side.
constexpr int kPageGap = 16;
constexpr int kShadow = 5;
constexpr int kLine = 40;
constexpr int kSmallestPercent = 10;
constexpr int kWholePercent = 100;

// Percent of the screen's size at which the pages are shown: whole, or as wide as the window has room for.
int percentOf(const RtcPreview& preview, int width) {
    if (preview.paper.cx <= 0)
        return kWholePercent;
    // A sheet 816 pixels wide in a window of 500 has 463 to fill, which gives 57 percent; in a
    // window of 900 the 106 percent worked out is cut to 100, as sheets are never enlarged.
    const int room = width - 2 * kPageGap - kShadow;
    return std::clamp(MulDiv(room, kWholePercent, preview.paper.cx), kSmallestPercent, kWholePercent);
}

// Where the sheets lie in the window, worked out afresh from its client area, so that painting,
// the scroll range and the page number agree after a resize.
struct Sheets {
    int percent = kWholePercent;
    int left = 0, width = 0, height = 0;
    int step() const { return height + kPageGap; }
};

Sheets sheetsOf(const RtcPreview& preview) {
    RECT client{};
    GetClientRect(preview.window, &client);
    Sheets sheets;
    sheets.percent = percentOf(preview, client.right);
    sheets.width = MulDiv(preview.paper.cx, sheets.percent, kWholePercent);
    sheets.height = MulDiv(preview.paper.cy, sheets.percent, kWholePercent);
    // Centred with its shadow, but never nearer the left edge than the gap: a sheet too wide at
    // the smallest percent runs off at the right instead.
    sheets.left = std::max(kPageGap, static_cast<int>(client.right - sheets.width - kShadow) / 2);
    return sheets;
}

int fullHeight(const RtcPreview& preview) {
    // Three sheets 600 high take 16 + 3 * 616 = 1864.
    return kPageGap + static_cast<int>(preview.pages.size()) * sheetsOf(preview).step();
}

SIZE textSize(const RtcPreview& preview) {
    return {preview.text.right - preview.text.left, preview.text.bottom - preview.text.top};
}

// The preview's editor with the row's letter laid out in it.
bool layOut(RtcControl& control, int row) {
    // The editor is made on first use and holds one letter at a time. Rows count from 1, so a
    // `laidOut` of 0 matches none and forces a new layout; it must be reset when the letters or
    // the paper change.
    RtcPreview& preview = control.pages;
    if (!preview.editor) {
        preview.editor = rtcLetterEditor(preview.window);
        if (!preview.editor)
            return false;
        rtcSetDefaultFormat(preview.editor);
    }
    if (preview.laidOut != row) {
        preview.layout = rtcLayOutLetter(preview.editor, rtcPaperLetter(control, row), textSize(preview));
        preview.laidOut = row;
    }
    return true;
}

// A page is drawn at the size at which it was laid out, and made smaller when it is shown smaller: the text of a
// letter drawn small runs wider than its places, its fonts coming only in whole pixel heights.
void drawPage(RtcControl& control, HDC dc, const RtcPage& page, const RECT& area) {
    RtcPreview& preview = control.pages;
    const SIZE whole = textSize(preview);
    // Laying out a row replaces the letter of another, so with the pages of two rows in view each
    // paint lays both out again.
    if (whole.cx <= 0 || whole.cy <= 0 || !layOut(control, page.row))
        return;
    const UniqueDc drawn{CreateCompatibleDC(dc)};
    // Made to match `dc`, since a new memory context holds a monochrome bitmap and would give a
    // monochrome one.
    const UniqueBitmap bitmap{CreateCompatibleBitmap(dc, whole.cx, whole.cy)};
    if (!drawn || !bitmap)
        return;
    {
        const SelectedObject selected{drawn.get(), bitmap.get()};
        const RECT full{0, 0, whole.cx, whole.cy};
        // The parts of a page need not cover it: the space between a short body and the footer
        // shows this white.
        FillRect(drawn.get(), &full, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        // The frames of the pictures are the screen's, drawn over the page as they are over the letter.
        const auto frames = [&](HDC part) {
            rtcFramePictures(preview.editor, reinterpret_cast<WNDPROC>(GetWindowLongPtrA(preview.editor, GWLP_WNDPROC)),
                             part);
        };
        rtcDrawPage(preview.editor, preview.layout, page.page, drawn.get(),
                    control.option(RTC_PICTUREFRAME) ? std::function<void(HDC)>{frames} : nullptr);
        const SIZE shown{area.right - area.left, area.bottom - area.top};
        // HALFTONE averages the pixels that are merged, which keeps small text legible, and
        // requires the brush origin to be set after it.
        SetStretchBltMode(dc, HALFTONE);
        SetBrushOrgEx(dc, 0, 0, nullptr);
        StretchBlt(dc, area.left, area.top, shown.cx, shown.cy, drawn.get(), 0, 0, whole.cx, whole.cy, SRCCOPY);
    }
}

}  // namespace

void rtcBuildPreview(RtcControl& control) {
    RtcPreview& preview = control.pages;
    preview.pages.clear();
    // The same row number may now stand for other text or another text area.
    preview.laidOut = 0;
    const WindowDc screen{nullptr};
    const RtcPaper paper = rtcPaperOf(rtcPrintInfo(control), control.unitsPerInch, GetDeviceCaps(screen, LOGPIXELSX),
                                      GetDeviceCaps(screen, LOGPIXELSY));
    preview.paper = paper.size;
    preview.text = paper.text;
    for (int row = 1, rows = control.rowCount(); row <= rows && preview.window; ++row) {
        if (!layOut(control, row))
            break;
        for (size_t page = 0; page < preview.layout.pageCount(); ++page)
            preview.pages.push_back({row, page});
    }
    rtcFitPreview(control);
    if (preview.window)
        InvalidateRect(preview.window, nullptr, FALSE);
}

int rtcPreviewPage(const RtcControl& control) {
    const RtcPreview& preview = control.pages;
    if (preview.pages.empty() || !preview.window)
        return 0;
    // With a step of 616, scrolling by 615 still gives page 1 and by 616 page 2, whose sheet then
    // begins one gap below the window's top.
    const int step = std::max(sheetsOf(preview).step(), 1);
    return std::min(static_cast<int>(preview.pages.size()), preview.scrolled / step + 1);
}

void rtcPaintPreview(RtcControl& control, HDC dc) {
    const RtcPreview& preview = control.pages;
    RECT client{};
    GetClientRect(preview.window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_APPWORKSPACE));
    const Sheets sheets = sheetsOf(preview);
    const auto scaled = [&](LONG value) { return MulDiv(value, sheets.percent, kWholePercent); };
    for (size_t at = 0; at < preview.pages.size(); ++at) {
        // Tops only grow, so the first sheet below the window ends the loop; those above it are
        // skipped before the costly layout and drawing.
        const int top = kPageGap + static_cast<int>(at) * sheets.step() - preview.scrolled;
        if (top >= client.bottom)
            break;
        if (top + sheets.height + kShadow <= 0)
            continue;
        const RECT sheet{sheets.left, top, sheets.left + sheets.width, top + sheets.height};
        // The right strip starts lower and takes the corner; the lower strip starts further in and
        // stops at the sheet's edge, so the two do not overlap.
        const RECT right{sheet.right, sheet.top + kShadow, sheet.right + kShadow, sheet.bottom + kShadow};
        const RECT below{sheet.left + kShadow, sheet.bottom, sheet.right, sheet.bottom + kShadow};
        FillRect(dc, &right, GetSysColorBrush(COLOR_3DDKSHADOW));
        FillRect(dc, &below, GetSysColorBrush(COLOR_3DDKSHADOW));
        FillRect(dc, &sheet, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        FrameRect(dc, &sheet, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        const RECT text{sheet.left + scaled(preview.text.left), sheet.top + scaled(preview.text.top),
                        sheet.left + scaled(preview.text.right), sheet.top + scaled(preview.text.bottom)};
        const SavedDc saved{dc};
        // Keeps the text off the border when the margins are zero. The clip must be undone for
        // each sheet, or the next would meet an empty region.
        IntersectClipRect(dc, sheet.left + 1, sheet.top + 1, sheet.right - 1, sheet.bottom - 1);
        drawPage(control, dc, preview.pages[at], text);
    }
}

void rtcFitPreview(RtcControl& control) {
    RtcPreview& preview = control.pages;
    if (!preview.window)
        return;
    RECT client{};
    GetClientRect(preview.window, &client);
    const int full = fullHeight(preview);
    // The inner maximum keeps the upper bound from falling below 0 when all sheets fit, as clamp
    // requires.
    preview.scrolled = std::clamp(preview.scrolled, 0, std::max(full - static_cast<int>(client.bottom), 0));
    // The bar stops at its maximum less the page plus 1: for 1864 in a window of 700 that is 1863
    // - 700 + 1 = 1164, the same limit as the clamp's.
    SCROLLINFO bar{
        sizeof bar, SIF_RANGE | SIF_PAGE | SIF_POS, 0, full - 1, static_cast<UINT>(client.bottom), preview.scrolled, 0};
    SetScrollInfo(preview.window, SB_VERT, &bar, TRUE);
}

void rtcScrollPreview(RtcControl& control, WORD code, int times) {
    RtcPreview& preview = control.pages;
    RECT client{};
    GetClientRect(preview.window, &client);
    // Asked of the bar because the scroll message carries only 16 bits of the thumb's position,
    // too few for a long run of pages.
    SCROLLINFO bar{sizeof bar, SIF_TRACKPOS, 0, 0, 0, 0, 0};
    GetScrollInfo(preview.window, SB_VERT, &bar);
    int target = preview.scrolled;
    switch (code) {
    case SB_LINEUP: target -= kLine * times; break;
    case SB_LINEDOWN: target += kLine * times; break;
    case SB_PAGEUP: target -= client.bottom; break;
    case SB_PAGEDOWN: target += client.bottom; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: target = bar.nTrackPos; break;
    case SB_TOP: target = 0; break;
    case SB_BOTTOM: target = fullHeight(preview); break;
    default: return;
    }
    // May lie outside the range, as SB_BOTTOM's does; rtcFitPreview brings it back and moves the
    // thumb.
    preview.scrolled = target;
    rtcFitPreview(control);
    InvalidateRect(preview.window, nullptr, FALSE);
}
