// Letters laid out in pages, as the printer receives them and the preview shows them, and the paper they are on.
#pragma once

#include <windows.h>

#include <recordview/rich_text.h>

#include <string>
#include <vector>

#include "common/handles.h"

// A rich-edit window that is never shown, in which a document is laid out or measured.
class RtcHiddenEditor {
public:
    explicit RtcHiddenEditor(HWND parent);
    RtcHiddenEditor(const RtcHiddenEditor&) = delete;
    RtcHiddenEditor& operator=(const RtcHiddenEditor&) = delete;
    ~RtcHiddenEditor();

    HWND get() const { return window_; }
    explicit operator bool() const { return window_ != nullptr; }
    // The characters of the document as the editor counts them, a paragraph's end as one.
    LONG length(const std::string& rtf);

    // Where each document of the letter begins when the editor shows them one after the other, and where the last
    // one ends.
    std::vector<LONG> starts(const std::vector<std::string>& letter);

private:
    HWND window_;
};

// The sheet of paper that the print settings name, and the part of it inside the margins, in pixels of a resolution.
struct RtcPaper {
    SIZE size{};
    RECT text{};
};
RtcPaper rtcPaperOf(const RvRtePrintInfo& info, uint16_t unitsPerInch, int dpiX, int dpiY);
// The same for a sheet of a given size, in thousandths of an inch, as it lies.
RtcPaper rtcPaperOf(SIZE sheet, const RvRtePrintInfo& info, uint16_t unitsPerInch, int dpiX, int dpiY);

// Where each page of the letter in the editor begins, in the editor's pixels from its top: a page ends before the
// first line that does not fit in its height.
std::vector<int> rtcPageTops(HWND editor, int pageHeight);

// Lays the document in the editor out at the width of the page, and answers where its pages begin; the editor is
// left tall enough to draw each of them.
std::vector<int> rtcLayOutPages(HWND editor, SIZE page);

// The pages of the document in the editor, each a picture `page` big at the screen's resolution.
std::vector<UniqueEnhMetafile> rtcLetterPages(HWND editor, SIZE page);

// Draws a page into the area of a context, scaled to it.
void rtcPlayPage(HDC dc, HENHMETAFILE page, const RECT& area);
