// A character format chosen on the tool bar goes into the documents that the letter is made of, so that it stays
// when the letter is shown for another row, is printed and is written out with the definition. Each section that the
// selection touches is laid out in a hidden editor with a mark of its own in place of each input field, given the
// format there, and read back, the marks turning into their fields again.
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "control.h"
#include "document.h"
#include "pages.h"

namespace {

// The marks are characters of the private use area, which no letter holds.
constexpr unsigned kFirstMark = 0xE000;
constexpr unsigned kLastMark = 0xF8FF;
constexpr int kWordSpan = 0x10000;

std::string markRtf(size_t index) {
    // The editor reads the number of a \u word as a signed 16-bit one.
    return fmt::format("{{\\uc1\\u{}?}}", static_cast<int>(kFirstMark + index) - kWordSpan);
}

DWORD CALLBACK collect(DWORD_PTR cookie, LPBYTE bytes, LONG count, LONG* taken) {
    reinterpret_cast<std::string*>(cookie)->append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
    *taken = count;
    return 0;
}

std::string documentOf(HWND editor) {
    std::string rtf;
    EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&rtf), 0, collect};
    SendMessageA(editor, EM_STREAMOUT, SF_RTF, reinterpret_cast<LPARAM>(&stream));
    return rtf;
}

std::wstring textOf(HWND editor) {
    GETTEXTLENGTHEX count{GTL_NUMCHARS | GTL_PRECISE, 1200};
    const auto length = SendMessageW(editor, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&count), 0);
    std::wstring text(static_cast<size_t>(std::max<LRESULT>(length, 0)) + 1, L'\0');
    GETTEXTEX get{static_cast<DWORD>(text.size() * sizeof(wchar_t)), GT_DEFAULT, 1200, nullptr, nullptr};
    text.resize(static_cast<size_t>(
        SendMessageW(editor, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&get), reinterpret_cast<LPARAM>(text.data()))));
    return text;
}

// The document read back from the editor, each mark replaced by the field group that it stood for.
std::string withFields(std::string_view rtf, std::string_view original, const std::vector<RtcFieldPlace>& places) {
    std::string result;
    size_t at = 0;
    while (at < rtf.size()) {
        if (rtf[at] != '\\' || at + 1 >= rtf.size()) {
            result += rtf[at++];
            continue;
        }
        if (rtf[at + 1] != 'u' || at + 2 >= rtf.size() ||
            !(rtf[at + 2] == '-' || std::isdigit(static_cast<unsigned char>(rtf[at + 2])))) {
            result.append(rtf.substr(at, 2));  // A control symbol or the start of another word.
            at += 2;
            continue;
        }
        size_t end = at + 3;
        while (end < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[end])))
            ++end;
        const int number = std::stoi(std::string{rtf.substr(at + 2, end - at - 2)});
        const unsigned character =
            number < 0 ? static_cast<unsigned>(number + kWordSpan) : static_cast<unsigned>(number);
        if (character < kFirstMark || character - kFirstMark >= places.size()) {
            result.append(rtf.substr(at, end - at));
            at = end;
            continue;
        }
        const RtcFieldPlace& place = places[character - kFirstMark];
        result.append(original.substr(place.begin, place.end - place.begin));
        // The word's delimiter, then the one character that stands in for it where \u is not read.
        if (end < rtf.size() && rtf[end] == ' ')
            ++end;
        if (end < rtf.size() && rtf[end] == '?')
            ++end;
        else if (rtf.substr(end, 2) == "\\'")
            end = std::min(end + 4, rtf.size());
        at = end;
    }
    return result;
}

// The place of the hidden editor's text that stands for a place of the shown letter's section: a field's mark takes
// as many characters there as its value. A start is moved back to the start of a field that it falls into, an end on
// to the field's end.
LONG hiddenPlace(const std::wstring& text, const std::vector<LONG>& widths, LONG shown, bool end) {
    LONG at = 0;
    for (size_t place = 0; place < text.size(); ++place) {
        const unsigned character = text[place];
        const bool mark = character >= kFirstMark && character - kFirstMark < widths.size();
        const LONG width = mark ? widths[character - kFirstMark] : 1;
        if (end ? at >= shown : at + width > shown)
            return static_cast<LONG>(place);
        at += width;
    }
    return static_cast<LONG>(text.size());
}

LONG shownLength(const std::string& value) {
    return static_cast<LONG>(std::ranges::count_if(value, [](char c) { return c != '\r'; }));
}

// The section with the format given to the part of its text between `from` and `to` of the shown letter.
std::string formatted(RtcControl& control, RtcHiddenEditor& editor, RtcSection section, LONG from, LONG to,
                      const CHARFORMAT2A& format) {
    const std::string whole = rtcWholeDocument(control.document(section));
    const std::vector<RtcFieldPlace> places = rtcFindFields(whole);
    if (places.size() > kLastMark - kFirstMark)
        return control.document(section);
    size_t index = 0;
    const std::string marked = rtcFillFields(whole, [&](std::string_view) { return markRtf(index++); });
    std::vector<LONG> widths;
    widths.reserve(places.size());
    for (const RtcFieldPlace& place : places)
        widths.push_back(shownLength(rtcShownValue(control, place.name, control.currentRow)));

    rtcSetDefaultFormat(editor.get());
    editor.length(marked);
    const std::wstring text = textOf(editor.get());
    CHARRANGE range{hiddenPlace(text, widths, from, false), hiddenPlace(text, widths, to, true)};
    if (range.cpMax <= range.cpMin)
        return control.document(section);
    SendMessageA(editor.get(), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    SendMessageA(editor.get(), EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
    return withFields(documentOf(editor.get()), whole, places);
}

}  // namespace

void rtcApplyFormat(RtcControl& control, const CHARFORMAT2A& format) {
    if (!control.editor || control.preview || control.currentRow < 1 || control.option(RTC_DISPLAYONLY))
        return;
    CHARRANGE selection{};
    SendMessageA(control.editor, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
    if (selection.cpMax <= selection.cpMin)
        return;
    RtcHiddenEditor editor{control.window};
    if (!editor)
        return;
    const std::vector<std::string> letter = rtcLetter(control, control.currentRow);
    const std::vector<RtcSection> sections = rtcLetterSections(control);
    std::vector<std::pair<RtcSection, std::string>> changed;
    const std::vector<LONG> starts = editor.starts(letter);
    for (size_t at = 0; at < letter.size() && at < sections.size(); ++at) {
        const LONG base = starts[at];
        const LONG from = std::max(selection.cpMin, base) - base;
        const LONG to = std::min(selection.cpMax, starts[at + 1]) - base;
        if (to > from)
            changed.emplace_back(sections[at], formatted(control, editor, sections[at], from, to, format));
    }
    for (auto& [section, document] : changed)
        control.document(section) = std::move(document);
    rtcRender(control);
    SendMessageA(control.editor, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&selection));
    rtcUpdateBars(control);
}
