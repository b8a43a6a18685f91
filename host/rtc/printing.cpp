// Printing: one letter a row, each starting on a new page and going on over as many as it needs, with its header and
// footer on each, into the device context that the RecordView gives; the pages and copies that the print settings
// choose.
#include <recordview/messages.h>
#include <richedit.h>

#include <algorithm>
#include <vector>

#include "common/page_range.h"
#include "control.h"
#include "pages.h"

namespace {

// Where the letter goes on the printer's sheets: its text is laid out at the screen's resolution over the part of the
// sheet inside the margins, which count from the sheet's edges as they do in the window, the preview and the ruler,
// and is drawn into that part in the printer's pixels, from the corner that the printer can reach. Margins narrower
// than the strips that the printer cannot reach end at those strips, and the text is laid out over what is left.
struct PrintedPage {
    SIZE layout{};
    RECT area{};
};

PrintedPage printedPage(HDC dc, const RvRtePrintInfo& info, uint16_t unitsPerInch) {
    constexpr int kThousandthsPerInch = 1000;
    const int dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    const RECT reached{0, 0, GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES)};
    const bool physical = GetDeviceCaps(dc, PHYSICALWIDTH) > 0 && GetDeviceCaps(dc, PHYSICALHEIGHT) > 0;
    const POINT offset =
        physical ? POINT{GetDeviceCaps(dc, PHYSICALOFFSETX), GetDeviceCaps(dc, PHYSICALOFFSETY)} : POINT{};
    const SIZE sheet{MulDiv(physical ? GetDeviceCaps(dc, PHYSICALWIDTH) : reached.right, kThousandthsPerInch, dpiX),
                     MulDiv(physical ? GetDeviceCaps(dc, PHYSICALHEIGHT) : reached.bottom, kThousandthsPerInch, dpiY)};
    const WindowDc screen{nullptr};
    const int screenX = GetDeviceCaps(screen, LOGPIXELSX), screenY = GetDeviceCaps(screen, LOGPIXELSY);
    const RECT shown = rtcPaperOf(sheet, info, unitsPerInch, screenX, screenY).text;
    RECT placed = rtcPaperOf(sheet, info, unitsPerInch, dpiX, dpiY).text;
    OffsetRect(&placed, -offset.x, -offset.y);
    RECT area{};
    IntersectRect(&area, &reached, &placed);
    if (EqualRect(&area, &placed))
        return {{shown.right - shown.left, shown.bottom - shown.top}, area};
    return {{MulDiv(area.right - area.left, screenX, dpiX), MulDiv(area.bottom - area.top, screenY, dpiY)}, area};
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

// The editor lays the letter out at the screen's resolution, as it does for the window and the preview, and its pages
// are drawn into the printer's context scaled to the printer's.
bool printLetter(HDC dc, HWND editor, const RtcPaperLetter& letter, const PrintedPage& printed,
                 const PageChoice& choice, int& page, int& sheets) {
    const std::vector<UniqueEnhMetafile> pages =
        rtcLetterPages(editor, rtcLayOutLetter(editor, letter, printed.layout));
    for (const UniqueEnhMetafile& picture : pages) {
        for (int sheet = choice.sheetsOf(++page); sheet > 0; --sheet) {
            if (StartPage(dc) <= 0)
                return false;
            rtcPlayPage(dc, picture.get(), printed.area);
            if (EndPage(dc) <= 0)
                return false;
            ++sheets;
        }
    }
    return !pages.empty();
}

bool printLetters(RtcControl& control, HDC dc, const RvRtePrintInfo& info, int& sheets) {
    const RtcHiddenEditor editor{control.window};
    if (!editor.get())
        return false;
    rtcSetDefaultFormat(editor.get());
    const PrintedPage printed = printedPage(dc, info, control.unitsPerInch);
    const PageChoice choice{info};
    for (int round = 0; round < choice.rounds(); ++round) {
        int page = 0;
        for (int row = 1, rows = control.rowCount(); row <= rows; ++row) {
            if (!printLetter(dc, editor.get(), rtcPaperLetter(control, row), printed, choice, page, sheets))
                return false;
        }
    }
    return true;
}

}  // namespace

LRESULT rtcPrint(RtcControl& control, UINT message, WPARAM wParam, LPARAM lParam, int& sheets) {
    if (!control.bridge.complete())
        return -1;
    const LRESULT given = control.bridge.winProc(control.window, message, wParam, lParam);
    if (given == 0 || given == -1)
        return given;
    const auto dc = reinterpret_cast<HDC>(given);
    sheets = 0;
    const bool ownsDocument = lParam == 0;
    RvRtePrintInfo info{};
    control.bridge.printInfo(control.window, &info);
    bool sent = true;
    if (ownsDocument) {
        const DOCINFOA document{sizeof(DOCINFOA), info.documentName ? info.documentName : "", nullptr, nullptr, 0};
        sent = StartDocA(dc, &document) > 0;
    }
    sent = sent && printLetters(control, dc, info, sheets);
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
