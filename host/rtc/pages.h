// Letters laid out in pages, as the printer receives them and the preview shows them, and the paper they are on.
#pragma once

#include <windows.h>

#include <recordview/rich_text.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/handles.h"

// A rich-edit window that is never shown, in which a letter is laid out in pages and drawn from them.
HWND rtcLetterEditor(HWND parent);

// A rich-edit window that is never shown, in which a document is laid out or measured.
class RtcHiddenEditor {
public:
    explicit RtcHiddenEditor(HWND parent);
    RtcHiddenEditor(const RtcHiddenEditor&) = delete;
    RtcHiddenEditor& operator=(const RtcHiddenEditor&) = delete;
    ~RtcHiddenEditor();

    HWND get() const { return window_; }
    explicit operator bool() const { return window_ != nullptr; }
    // The characters of the document as the editor counts them, a paragraph's end as one. The document replaces the
    // whole text, which drops the end of its last paragraph.
    LONG length(const std::string& rtf);
    // The characters that the document takes where it is shown among others, as `rtcShow` puts it: the end of its
    // last paragraph is kept.
    LONG shownLength(const std::string& rtf);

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

// A row's letter as it goes on paper: its body, and the header and footer that each of its pages repeats, empty for
// none.
struct RtcPaperLetter {
    std::string header, body, footer;
};

// A letter laid out in an editor for its pages, in the editor's pixels from its top. Each page shows the header at the
// top of its text area, the footer at the foot, and a part of the body between them; the body's part of a page ends
// before the first line that does not fit.
struct RtcLetterLayout {
    SIZE page{};  // The text area of a page.
    int headerTop = 0, bodyTop = 0, footerTop = 0, end = 0;
    int headerHeight = 0, footerHeight = 0;  // As they are drawn on each page.
    std::vector<int> bodyTops;               // Where each page's part of the body begins.

    size_t pageCount() const { return bodyTops.size(); }
    // The part of the body that a page shows, from its top to its bottom.
    std::pair<int, int> bodyOf(size_t page) const {
        return {bodyTops[page], page + 1 < bodyTops.size() ? bodyTops[page + 1] : footerTop};
    }
};

// Shows the letter in an editor of `rtcLetterEditor`, each of its parts from a line of its own, and lays it out in
// pages of the size of the text area; the editor is left as tall as a page, from which it draws each part of one. No
// pages for an empty area.
RtcLetterLayout rtcLayOutLetter(HWND editor, const RtcPaperLetter& letter, SIZE page);

// Draws a page of the letter laid out in the editor into a context of the screen's resolution, with the text area's
// top left corner at the context's origin. `over` draws what goes over each part, in the coordinates of the editor's
// window, which is scrolled to the part meanwhile.
void rtcDrawPage(HWND editor, const RtcLetterLayout& layout, size_t page, HDC dc,
                 const std::function<void(HDC)>& over = {});

// The pages of the letter laid out in the editor, each a picture of the text area at the screen's resolution.
std::vector<UniqueEnhMetafile> rtcLetterPages(HWND editor, const RtcLetterLayout& layout);

// Draws a page into the area of a context, scaled to it.
void rtcPlayPage(HDC dc, HENHMETAFILE page, const RECT& area);
