// Printing: one letter a row, each starting on a new page and going on over as many as it needs, into the device
// context that the RecordView gives.
#include <recordview/messages.h>
#include <richedit.h>

#include <algorithm>
#include <vector>

#include "control.h"

namespace {

constexpr int kHundredthsMmPerInch = 2540;

class HiddenEditor {
public:
    explicit HiddenEditor(HWND parent)
        : window_{CreateWindowExA(0, RICHEDIT_CLASSA, "", WS_CHILD | ES_MULTILINE, 0, 0, 0, 0, parent, nullptr, nullptr,
                                  nullptr)} {}
    HiddenEditor(const HiddenEditor&) = delete;
    HiddenEditor& operator=(const HiddenEditor&) = delete;
    ~HiddenEditor() {
        if (window_)
            DestroyWindow(window_);
    }
    HWND get() const { return window_; }

private:
    HWND window_;
};

int pixels(int32_t units, uint16_t unitsPerInch, int dpi) {
    return MulDiv(units, dpi, unitsPerInch);
}

// The part of the page inside the margins, in device pixels.
RECT pageArea(HDC dc, const RvRtePrintInfo& info, uint16_t unitsPerInch) {
    const int dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    const int width = GetDeviceCaps(dc, HORZRES), height = GetDeviceCaps(dc, VERTRES);
    RECT area{pixels(info.marginLeft, unitsPerInch, dpiX), pixels(info.marginTop, unitsPerInch, dpiY),
              width - pixels(info.marginRight, unitsPerInch, dpiX),
              height - pixels(info.marginBottom, unitsPerInch, dpiY)};
    if (area.right <= area.left || area.bottom <= area.top)
        area = {0, 0, width, height};
    return area;
}

int lineTop(HWND editor, int line) {
    const auto first = static_cast<LPARAM>(SendMessageA(editor, EM_LINEINDEX, line, 0));
    POINTL place{};
    SendMessageA(editor, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&place), first);
    return place.y;
}

// Where each page of the letter in the editor begins, in the editor's pixels from its top: a page ends before the
// first line that does not fit in its height. The last line is taken to be as high as the one before it.
std::vector<int> pageTops(HWND editor, int pageHeight) {
    std::vector<int> tops{0};
    const auto lines = static_cast<int>(SendMessageA(editor, EM_GETLINECOUNT, 0, 0));
    std::vector<int> lineTops;
    lineTops.reserve(static_cast<size_t>(std::max(lines, 0)));
    for (int line = 0; line < lines; ++line)
        lineTops.push_back(lineTop(editor, line));
    const int origin = lineTops.empty() ? 0 : lineTops.front();
    for (int& top : lineTops)
        top -= origin;
    for (size_t line = 0; line < lineTops.size(); ++line) {
        const int height = line + 1 < lineTops.size() ? lineTops[line + 1] - lineTops[line]
                           : line > 0                 ? lineTops[line] - lineTops[line - 1]
                                                      : 0;
        if (lineTops[line] > tops.back() && lineTops[line] + height > tops.back() + pageHeight)
            tops.push_back(lineTops[line]);
    }
    return tops;
}

// A page of the letter, from `top` to `bottom` of the editor, as a picture at the screen's resolution: the editor
// measures its fonts by the context that it draws into, and so must draw into one of the resolution at which it laid
// the text out.
HENHMETAFILE pagePicture(HWND editor, HDC screen, SIZE page, int top, int bottom) {
    const int dpiX = GetDeviceCaps(screen, LOGPIXELSX), dpiY = GetDeviceCaps(screen, LOGPIXELSY);
    const RECT frame{0, 0, MulDiv(page.cx, kHundredthsMmPerInch, dpiX), MulDiv(page.cy, kHundredthsMmPerInch, dpiY)};
    const HDC picture = CreateEnhMetaFileA(screen, nullptr, &frame, nullptr);
    if (!picture)
        return nullptr;
    SetViewportOrgEx(picture, 0, -top, nullptr);
    IntersectClipRect(picture, 0, top, page.cx, bottom);
    SendMessageA(editor, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(picture), PRF_CLIENT);
    return CloseEnhMetaFile(picture);
}

// Text goes out without the advances recorded with it, which the printer's driver misplaces glyphs by once the picture
// is scaled; the printer's font gives its own.
int CALLBACK playRecord(HDC dc, HANDLETABLE* handles, const ENHMETARECORD* record, int count, LPARAM) {
    if (record->iType != EMR_EXTTEXTOUTW)
        return PlayEnhMetaFileRecord(dc, handles, record, static_cast<UINT>(count));
    const auto& text = *reinterpret_cast<const EMREXTTEXTOUTW*>(record);
    const auto* chars =
        reinterpret_cast<const wchar_t*>(reinterpret_cast<const char*>(record) + text.emrtext.offString);
    const RECT clip{text.emrtext.rcl.left, text.emrtext.rcl.top, text.emrtext.rcl.right, text.emrtext.rcl.bottom};
    const UINT options = text.emrtext.fOptions & (ETO_OPAQUE | ETO_CLIPPED | ETO_GLYPH_INDEX);
    const bool clipped = (options & (ETO_OPAQUE | ETO_CLIPPED)) != 0;
    ExtTextOutW(dc, text.emrtext.ptlReference.x, text.emrtext.ptlReference.y, options, clipped ? &clip : nullptr, chars,
                text.emrtext.nChars, nullptr);
    return 1;
}

// The editor lays the letter out at the screen's resolution, over the width of the area, and its pages are drawn
// into the printer's context scaled to the printer's.
bool printLetter(HDC dc, HWND editor, const RECT& area) {
    const HDC screen = GetDC(nullptr);
    const int screenDpiX = GetDeviceCaps(screen, LOGPIXELSX), screenDpiY = GetDeviceCaps(screen, LOGPIXELSY);
    const int dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    const SIZE page{MulDiv(area.right - area.left, screenDpiX, dpiX), MulDiv(area.bottom - area.top, screenDpiY, dpiY)};
    MoveWindow(editor, 0, 0, page.cx, page.cy, FALSE);
    const std::vector<int> tops = pageTops(editor, page.cy);
    // Tall enough to hold every page, for the editor draws only what its window shows.
    MoveWindow(editor, 0, 0, page.cx, tops.back() + page.cy, FALSE);
    bool printed = true;
    for (size_t at = 0; at < tops.size() && printed; ++at) {
        const int bottom = at + 1 < tops.size() ? tops[at + 1] : tops[at] + page.cy;
        const HENHMETAFILE picture = pagePicture(editor, screen, page, tops[at], bottom);
        printed = picture && StartPage(dc) > 0;
        if (printed) {
            EnumEnhMetaFile(dc, picture, playRecord, nullptr, &area);
            printed = EndPage(dc) > 0;
        }
        if (picture)
            DeleteEnhMetaFile(picture);
    }
    ReleaseDC(nullptr, screen);
    return printed;
}

bool printLetters(RtcControl& control, HDC dc, const RvRtePrintInfo& info) {
    const HiddenEditor editor{control.window};
    if (!editor.get())
        return false;
    const RECT area = pageArea(dc, info, control.unitsPerInch);
    for (int row = 1, rows = control.rowCount(); row <= rows; ++row) {
        rtcShow(editor.get(), rtcLetter(control, row));
        if (!printLetter(dc, editor.get(), area))
            return false;
    }
    return true;
}

}  // namespace

LRESULT rtcPrint(RtcControl& control, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!control.bridge.complete())
        return -1;
    const LRESULT given = control.bridge.winProc(control.window, message, wParam, lParam);
    if (given == 0 || given == -1)
        return given;
    const auto dc = reinterpret_cast<HDC>(given);
    const bool ownsDocument = lParam == 0;
    RvRtePrintInfo info{};
    control.bridge.printInfo(control.window, &info);
    bool sent = true;
    if (ownsDocument) {
        const DOCINFOA document{sizeof(DOCINFOA), info.documentName ? info.documentName : "", nullptr, nullptr, 0};
        sent = StartDocA(dc, &document) > 0;
    }
    sent = sent && printLetters(control, dc, info);
    if (ownsDocument) {
        if (sent)
            sent = EndDoc(dc) > 0;
        else
            AbortDoc(dc);
        DeleteDC(dc);
    }
    control.bridge.printingMoreOff(control.window);
    control.bridge.printCleanup(control.window);
    return sent ? 0 : -1;
}
