#include "pages.h"

#include <richedit.h>
#include <usp10.h>

#include <algorithm>
#include <array>

#include "common/rtf.h"
#include "control.h"

namespace {

constexpr int kHundredthsMmPerInch = 2540;
constexpr int kThousandthsPerInch = 1000;
// Of the RecordView's orientation settings: 2 is portrait, and 0 and 3 leave it to the printer or the user, whose
// sheet is taken to be upright.
constexpr uint16_t kLandscape = 1;

// Width and height in thousandths of an inch of the paper sizes that a form letter is printed on.
SIZE paperSize(uint16_t code) {
    switch (code) {
    case DMPAPER_LEGAL: return {8500, 14000};
    case DMPAPER_EXECUTIVE: return {7250, 10500};
    case DMPAPER_A3: return {11693, 16535};
    case DMPAPER_A4: return {8268, 11693};
    case DMPAPER_A5: return {5827, 8268};
    case DMPAPER_B5: return {7165, 10118};
    default: return {8500, 11000};  // Letter, which the printer takes when nothing is said.
    }
}

int lineTop(HWND editor, int line) {
    const auto first = static_cast<LPARAM>(SendMessageA(editor, EM_LINEINDEX, line, 0));
    POINTL place{};
    SendMessageA(editor, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&place), first);
    return place.y;
}

// Where the script engine places a run of glyphs in the font selected into `screen`, kerning included, as the editor
// placed them when it laid the run out. The record keeps the glyphs but not their script: that of the Latin letters is
// taken, whose positioning the others share or do without.
bool placeGlyphs(HDC screen, const WORD* glyphs, std::vector<INT>& advances) {
    std::array<SCRIPT_ITEM, 3> items{};
    int itemCount = 0;
    if (FAILED(ScriptItemize(L"a", 1, static_cast<int>(items.size()) - 1, nullptr, nullptr, items.data(), &itemCount)))
        return false;
    const int count = static_cast<int>(advances.size());
    std::vector<SCRIPT_VISATTR> attributes(advances.size());
    for (SCRIPT_VISATTR& attribute : attributes)
        attribute.fClusterStart = 1;
    std::vector<GOFFSET> offsets(advances.size());
    ABC extent{};
    SCRIPT_CACHE cache = nullptr;
    const HRESULT placed = ScriptPlace(screen, &cache, glyphs, count, attributes.data(), &items[0].a, advances.data(),
                                       offsets.data(), &extent);
    ScriptFreeCache(&cache);
    return SUCCEEDED(placed);
}

// The advance of each glyph of a run in the font that the editor laid the run out with: the picture's font, realised
// in a context of the screen's resolution.
std::vector<INT> screenAdvances(HDC screen, HDC dc, const wchar_t* chars, UINT length, bool glyphs) {
    std::vector<INT> advances(length);
    const SelectedObject font{screen, GetCurrentObject(dc, OBJ_FONT)};
    if (glyphs && placeGlyphs(screen, reinterpret_cast<const WORD*>(chars), advances))
        return advances;
    std::vector<INT> ends(length);
    SIZE size{};
    const int count = static_cast<int>(length);
    const bool measured = glyphs
                              ? GetTextExtentExPointI(screen, const_cast<WORD*>(reinterpret_cast<const WORD*>(chars)),
                                                      count, 0, nullptr, ends.data(), &size)
                              : GetTextExtentExPointW(screen, chars, count, 0, nullptr, ends.data(), &size);
    if (!measured)
        return {};
    for (UINT at = 0; at < length; ++at)
        advances[at] = ends[at] - (at > 0 ? ends[at - 1] : 0);
    return advances;
}

// The picture was drawn at the screen's resolution, where each run of text begins where the one before ends. The
// printer's fonts are narrower than the screen's, so a run drawn with their own advances would end short of the next,
// leaving a gap before a field or a stop; the advances recorded with the text cannot be relied on either, for some
// recorders keep only half of those that come in pairs. Each run is drawn with the advances that it has in the screen's
// font, kerned as the editor kerned it, which the context scales as it scales the places.
int CALLBACK playRecord(HDC dc, HANDLETABLE* handles, const ENHMETARECORD* record, int count, LPARAM screen) {
    if (record->iType != EMR_EXTTEXTOUTW)
        return PlayEnhMetaFileRecord(dc, handles, record, static_cast<UINT>(count));
    const auto& text = *reinterpret_cast<const EMREXTTEXTOUTW*>(record);
    const auto* chars =
        reinterpret_cast<const wchar_t*>(reinterpret_cast<const char*>(record) + text.emrtext.offString);
    const RECT clip{text.emrtext.rcl.left, text.emrtext.rcl.top, text.emrtext.rcl.right, text.emrtext.rcl.bottom};
    const UINT options = text.emrtext.fOptions & (ETO_OPAQUE | ETO_CLIPPED | ETO_GLYPH_INDEX);
    const bool clipped = (options & (ETO_OPAQUE | ETO_CLIPPED)) != 0;
    const auto length = static_cast<UINT>(text.emrtext.nChars);
    const std::vector<INT> advances =
        screenAdvances(reinterpret_cast<HDC>(screen), dc, chars, length, (options & ETO_GLYPH_INDEX) != 0);
    ExtTextOutW(dc, text.emrtext.ptlReference.x, text.emrtext.ptlReference.y, options, clipped ? &clip : nullptr, chars,
                length, advances.empty() ? nullptr : advances.data());
    return 1;
}

}  // namespace

void rtcPlayPage(HDC dc, HENHMETAFILE page, const RECT& area) {
    const UniqueDc screen{CreateCompatibleDC(nullptr)};
    EnumEnhMetaFile(dc, page, playRecord, screen.get(), &area);
}

HWND rtcLetterEditor(HWND parent) {
    // Scrolled to each part of a page as it is drawn, which it allows only when it may scroll itself.
    return CreateWindowExA(0, RICHEDIT_CLASSA, "", WS_CHILD | ES_MULTILINE | ES_AUTOVSCROLL, 0, 0, 0, 0, parent,
                           nullptr, nullptr, nullptr);
}

RtcHiddenEditor::RtcHiddenEditor(HWND parent) : window_{rtcLetterEditor(parent)} {}

RtcHiddenEditor::~RtcHiddenEditor() {
    if (window_)
        DestroyWindow(window_);
}

LONG RtcHiddenEditor::length(const std::string& rtf) {
    SetWindowTextA(window_, "");
    if (!rtfGroupsWellFormed(rtf))
        return 0;
    SETTEXTEX replace{ST_DEFAULT, CP_ACP};
    SendMessageA(window_, EM_SETTEXTEX, reinterpret_cast<WPARAM>(&replace), reinterpret_cast<LPARAM>(rtf.c_str()));
    GETTEXTLENGTHEX count{GTL_NUMCHARS | GTL_PRECISE, CP_ACP};
    return static_cast<LONG>(SendMessageA(window_, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&count), 0));
}

LONG RtcHiddenEditor::shownLength(const std::string& rtf) {
    return starts({rtf}).back();
}

std::vector<LONG> RtcHiddenEditor::starts(const std::vector<std::string>& letter) {
    std::vector<LONG> starts{0};
    GETTEXTLENGTHEX count{GTL_NUMCHARS | GTL_PRECISE, CP_ACP};
    for (size_t shown = 1; shown <= letter.size(); ++shown) {
        rtcShow(window_, {letter.begin(), letter.begin() + static_cast<std::ptrdiff_t>(shown)});
        starts.push_back(
            static_cast<LONG>(SendMessageA(window_, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&count), 0)));
    }
    return starts;
}

RtcPaper rtcPaperOf(const RvRtePrintInfo& info, uint16_t unitsPerInch, int dpiX, int dpiY) {
    // The record is packed: its fields are copied, never referred to.
    const uint16_t size = info.paperSize, orientation = info.orientation;
    SIZE inches = paperSize(size);
    if (orientation == kLandscape)
        std::swap(inches.cx, inches.cy);
    return rtcPaperOf(inches, info, unitsPerInch, dpiX, dpiY);
}

RtcPaper rtcPaperOf(SIZE sheet, const RvRtePrintInfo& info, uint16_t unitsPerInch, int dpiX, int dpiY) {
    const int32_t left = info.marginLeft, top = info.marginTop, right = info.marginRight, bottom = info.marginBottom;
    const uint16_t units = unitsPerInch ? unitsPerInch : kThousandthsPerInch;
    RtcPaper paper;
    paper.size = {MulDiv(sheet.cx, dpiX, kThousandthsPerInch), MulDiv(sheet.cy, dpiY, kThousandthsPerInch)};
    paper.text = {MulDiv(std::max(left, 0), dpiX, units), MulDiv(std::max(top, 0), dpiY, units),
                  paper.size.cx - MulDiv(std::max(right, 0), dpiX, units),
                  paper.size.cy - MulDiv(std::max(bottom, 0), dpiY, units)};
    // Margins that leave nothing between them are not kept.
    if (paper.text.right - paper.text.left < dpiX / 2 || paper.text.bottom - paper.text.top < dpiY / 2)
        paper.text = {0, 0, paper.size.cx, paper.size.cy};
    return paper;
}

namespace {

LONG textLength(HWND editor) {
    GETTEXTLENGTHEX count{GTL_NUMCHARS | GTL_PRECISE, CP_ACP};
    return static_cast<LONG>(SendMessageA(editor, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&count), 0));
}

int lineOf(HWND editor, LONG character) {
    return static_cast<int>(SendMessageA(editor, EM_EXLINEFROMCHAR, 0, character));
}

// Puts a part of the letter at the end of the editor's text, and ends its paragraph when it did not, so that the next
// part begins on a line of its own: where the part begins.
LONG appendPart(HWND editor, const std::string& rtf) {
    const LONG start = textLength(editor);
    if (!rtf.empty())
        rtcAppend(editor, rtf);
    const LONG end = textLength(editor);
    if (SendMessageA(editor, EM_LINEINDEX, lineOf(editor, end), 0) != end) {
        SendMessageA(editor, EM_SETSEL, -1, -1);
        SendMessageA(editor, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("\r"));
    }
    return start;
}

// Where each page's part of the body begins: before the first line that does not fit in the room that the header and
// footer leave, each line reaching down to the next.
std::vector<int> bodyTops(HWND editor, int firstLine, int footerLine, int room) {
    std::vector<int> lineTops;
    for (int line = firstLine; line <= footerLine; ++line)
        lineTops.push_back(lineTop(editor, line));
    std::vector<int> tops{lineTops.front()};
    for (size_t line = 0; line + 1 < lineTops.size(); ++line) {
        if (lineTops[line] > tops.back() && lineTops[line + 1] > tops.back() + room)
            tops.push_back(lineTops[line]);
    }
    return tops;
}

// The height of the lines from the first to the last, or of as many of them as fit in `most`; `most` when not even
// the first fits, which is then cut.
int wholeLines(HWND editor, int first, int last, int most) {
    const int top = lineTop(editor, first);
    int kept = 0;
    for (int line = first + 1; line <= last; ++line) {
        const int height = lineTop(editor, line) - top;
        if (height > most)
            return line == first + 1 ? most : kept;
        kept = height;
    }
    return kept;
}

// Scrolls the editor so that its window shows the letter from `top` down, as far as the letter's end allows: where
// its window then begins.
int scrollTo(HWND editor, int top) {
    POINT place{0, top};
    SendMessageA(editor, EM_SETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&place));
    SendMessageA(editor, EM_GETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&place));
    return place.y;
}

// A page of the letter as a picture at the screen's resolution: the editor measures its fonts by the context that it
// draws into, and so must draw into one of the resolution at which it laid the text out.
HENHMETAFILE pagePicture(HWND editor, HDC screen, const RtcLetterLayout& layout, size_t page) {
    const int dpiX = GetDeviceCaps(screen, LOGPIXELSX), dpiY = GetDeviceCaps(screen, LOGPIXELSY);
    const RECT frame{0, 0, MulDiv(layout.page.cx, kHundredthsMmPerInch, dpiX),
                     MulDiv(layout.page.cy, kHundredthsMmPerInch, dpiY)};
    const HDC picture = CreateEnhMetaFileA(screen, nullptr, &frame, nullptr);
    if (!picture)
        return nullptr;
    rtcDrawPage(editor, layout, page, picture);
    return CloseEnhMetaFile(picture);
}

}  // namespace

RtcLetterLayout rtcLayOutLetter(HWND editor, const RtcPaperLetter& letter, SIZE page) {
    RtcLetterLayout layout;
    layout.page = page;
    if (page.cx <= 0 || page.cy <= 0)
        return layout;
    MoveWindow(editor, 0, 0, page.cx, page.cy, FALSE);
    SetWindowTextA(editor, "");
    const LONG headerStart = appendPart(editor, letter.header);
    const LONG bodyStart = appendPart(editor, letter.body);
    const LONG footerStart = appendPart(editor, letter.footer);
    const LONG end = textLength(editor);
    SendMessageA(editor, EM_SETSEL, 0, 0);
    scrollTo(editor, 0);
    layout.headerTop = lineTop(editor, lineOf(editor, headerStart));
    layout.bodyTop = lineTop(editor, lineOf(editor, bodyStart));
    layout.footerTop = lineTop(editor, lineOf(editor, footerStart));
    layout.end = lineTop(editor, lineOf(editor, end));
    // The header and footer leave at least half of the page to the body. Each keeps a quarter of the page, or more when
    // the other leaves it room, and is cut after its last line that fits.
    const int header = layout.bodyTop - layout.headerTop, footer = layout.end - layout.footerTop;
    const int half = page.cy / 2, quarter = page.cy / 4;
    layout.headerHeight =
        wholeLines(editor, lineOf(editor, headerStart), lineOf(editor, bodyStart), std::max(quarter, half - footer));
    layout.footerHeight =
        wholeLines(editor, lineOf(editor, footerStart), lineOf(editor, end), std::max(quarter, half - header));
    layout.bodyTops = bodyTops(editor, lineOf(editor, bodyStart), lineOf(editor, footerStart),
                               page.cy - layout.headerHeight - layout.footerHeight);
    return layout;
}

void rtcDrawPage(HWND editor, const RtcLetterLayout& layout, size_t page, HDC dc,
                 const std::function<void(HDC)>& over) {
    if (page >= layout.pageCount())
        return;
    const auto [bodyTop, bodyBottom] = layout.bodyOf(page);
    const int room = layout.page.cy - layout.headerHeight - layout.footerHeight;
    // Each part: where it is in the editor, how much of it is shown, and where on the page.
    const struct {
        int from, height, at;
    } parts[] = {{layout.headerTop, layout.headerHeight, 0},
                 {bodyTop, std::min(bodyBottom - bodyTop, room), layout.headerHeight},
                 {layout.footerTop, layout.footerHeight, layout.page.cy - layout.footerHeight}};
    // The editor draws what its window shows, a page of the letter, and so each part from a window scrolled to it.
    for (const auto& [from, height, at] : parts) {
        if (height <= 0)
            continue;
        const int shown = from - scrollTo(editor, from);
        const SavedDc saved{dc};
        POINT origin{};
        GetViewportOrgEx(dc, &origin);
        SetViewportOrgEx(dc, origin.x, origin.y + at - shown, nullptr);
        IntersectClipRect(dc, 0, shown, layout.page.cx, shown + height);
        SendMessageA(editor, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
        if (over)
            over(dc);
    }
    scrollTo(editor, 0);
}

std::vector<UniqueEnhMetafile> rtcLetterPages(HWND editor, const RtcLetterLayout& layout) {
    std::vector<UniqueEnhMetafile> pages;
    const WindowDc screen{nullptr};
    for (size_t page = 0; page < layout.pageCount(); ++page) {
        UniqueEnhMetafile picture{pagePicture(editor, screen, layout, page)};
        if (!picture)
            return {};
        pages.push_back(std::move(picture));
    }
    return pages;
}
