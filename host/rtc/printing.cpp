// Printing: one letter a row, each starting on a new page and going on over as many as it needs, into the device
// context that the RecordView gives; the pages and copies that the print settings choose.
#include <recordview/messages.h>
#include <richedit.h>

#include <algorithm>
#include <vector>

#include "common/page_range.h"
#include "control.h"
#include "pages.h"

namespace {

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

// Which of the job's pages go out, and how often: pages count from the first letter's first page on.
class PageChoice {
public:
    explicit PageChoice(const RvRtePrintInfo& info)
        : range_{rvParsePageRange(info.pageRange ? info.pageRange : "")},
          parity_{info.pageParity},
          copies_{std::max<int>(info.copies, 1)},
          collated_{info.collate != 0 && info.copies > 1} {}

    // Collated copies are the whole job again; others repeat each page.
    int rounds() const { return collated_ ? copies_ : 1; }
    int sheetsOf(int page) const { return rvPageSelected(range_, parity_, page) ? (collated_ ? 1 : copies_) : 0; }

private:
    RvPageRange range_;
    int parity_;
    int copies_;
    bool collated_;
};

// The editor lays the letter out at the screen's resolution, over the width of the area, and its pages are drawn
// into the printer's context scaled to the printer's.
bool printLetter(HDC dc, HWND editor, const RECT& area, const PageChoice& choice, int& page) {
    const WindowDc screen{nullptr};
    const int screenDpiX = GetDeviceCaps(screen, LOGPIXELSX), screenDpiY = GetDeviceCaps(screen, LOGPIXELSY);
    const int dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    const SIZE size{MulDiv(area.right - area.left, screenDpiX, dpiX), MulDiv(area.bottom - area.top, screenDpiY, dpiY)};
    const std::vector<UniqueEnhMetafile> pages = rtcLetterPages(editor, size);
    for (const UniqueEnhMetafile& picture : pages) {
        for (int sheet = choice.sheetsOf(++page); sheet > 0; --sheet) {
            if (StartPage(dc) <= 0)
                return false;
            rtcPlayPage(dc, picture.get(), area);
            if (EndPage(dc) <= 0)
                return false;
        }
    }
    return !pages.empty();
}

bool printLetters(RtcControl& control, HDC dc, const RvRtePrintInfo& info) {
    const RtcHiddenEditor editor{control.window};
    if (!editor.get())
        return false;
    rtcSetDefaultFormat(editor.get());
    const RECT area = pageArea(dc, info, control.unitsPerInch);
    const PageChoice choice{info};
    for (int round = 0; round < choice.rounds(); ++round) {
        int page = 0;
        for (int row = 1, rows = control.rowCount(); row <= rows; ++row) {
            rtcShow(editor.get(), rtcLetter(control, row, RtcLook::Paper));
            if (!printLetter(dc, editor.get(), area, choice, page))
                return false;
        }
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
