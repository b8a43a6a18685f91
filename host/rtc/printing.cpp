// Printing: one letter a row, each starting on a new page, into the device context that the RecordView gives.
#include <recordview/messages.h>
#include <richedit.h>

#include "control.h"

namespace {

constexpr int kTwipsPerInch = 1440;

class HiddenEditor {
public:
    explicit HiddenEditor(HWND parent)
        : window_{CreateWindowExA(0, RICHEDIT_CLASSA, "", WS_CHILD | ES_MULTILINE, 0, 0, 0, 0, parent, nullptr,
                                  nullptr, nullptr)} {}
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

int twips(int32_t units, uint16_t unitsPerInch) {
    return MulDiv(units, kTwipsPerInch, unitsPerInch);
}

// The page less the margins, in twips, as the rich-edit control lays text out on it.
RECT pageArea(HDC dc, const RvRtePrintInfo& info, uint16_t unitsPerInch) {
    const int width = MulDiv(GetDeviceCaps(dc, HORZRES), kTwipsPerInch, GetDeviceCaps(dc, LOGPIXELSX));
    const int height = MulDiv(GetDeviceCaps(dc, VERTRES), kTwipsPerInch, GetDeviceCaps(dc, LOGPIXELSY));
    RECT area{twips(info.marginLeft, unitsPerInch), twips(info.marginTop, unitsPerInch),
              width - twips(info.marginRight, unitsPerInch), height - twips(info.marginBottom, unitsPerInch)};
    if (area.right <= area.left || area.bottom <= area.top)
        area = {0, 0, width, height};
    return area;
}

// Sends the letter's pages; false when the device refused one.
bool printLetter(HDC dc, HWND editor, const RECT& area) {
    const LRESULT length = SendMessageA(editor, WM_GETTEXTLENGTH, 0, 0);
    FORMATRANGE range{dc, dc, area, area, {0, -1}};
    range.rcPage = {0, 0, area.right + area.left, area.bottom + area.top};
    LONG printed = 0;
    do {
        if (StartPage(dc) <= 0)
            return false;
        range.rc = area;
        range.chrg = {printed, -1};
        const LRESULT next = SendMessageA(editor, EM_FORMATRANGE, TRUE, reinterpret_cast<LPARAM>(&range));
        if (EndPage(dc) <= 0)
            return false;
        if (next <= printed)
            break;
        printed = static_cast<LONG>(next);
    } while (printed < length);
    SendMessageA(editor, EM_FORMATRANGE, FALSE, 0);
    return true;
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
