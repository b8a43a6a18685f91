#include "document.h"

#include <kfrtc/messages.h>

#include "common/rtf.h"

namespace {

constexpr std::string_view kFieldStart = "{\\field";
constexpr std::string_view kFieldKeyword = "INPUTFIELD";
constexpr std::string_view kEmptyDocument = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\fs20 }";

// The position after the group that opens at `open`, or npos when it is not closed.
size_t groupEnd(std::string_view text, size_t open) {
    int depth = 0;
    for (size_t at = open; at < text.size(); ++at) {
        if (text[at] == '\\') {
            ++at;
        } else if (text[at] == '{') {
            ++depth;
        } else if (text[at] == '}' && --depth == 0) {
            return at + 1;
        }
    }
    return std::string_view::npos;
}

std::string nameIn(std::string_view group) {
    const size_t keyword = group.find(kFieldKeyword);
    if (keyword == std::string_view::npos)
        return {};
    size_t at = keyword + kFieldKeyword.size();
    while (at < group.size() && group[at] == ' ')
        ++at;
    const size_t end = group.find_first_of(" }\\", at);
    return std::string{group.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at)};
}

size_t closingBrace(std::string_view document) {
    const size_t last = document.find_last_of('}');
    return last == std::string_view::npos ? document.size() : last;
}

}  // namespace

std::vector<RtcFieldPlace> rtcFindFields(std::string_view document) {
    std::vector<RtcFieldPlace> places;
    for (size_t at = document.find(kFieldStart); at != std::string_view::npos; at = document.find(kFieldStart, at)) {
        const size_t end = groupEnd(document, at);
        if (end == std::string_view::npos)
            break;
        std::string name = nameIn(document.substr(at, end - at));
        if (!name.empty())
            places.push_back({at, end, std::move(name)});
        at = end;
    }
    return places;
}

std::string rtcWholeDocument(std::string_view text) {
    if (text.starts_with("{\\rtf"))
        return std::string{text};
    if (text.empty())
        return std::string{kEmptyDocument};
    const std::string_view empty = kEmptyDocument;
    return std::string{empty.substr(0, empty.size() - 1)} + rtfQuote(text) + "}";
}

std::string rtcFillFields(std::string_view document, const std::function<std::string(std::string_view)>& value) {
    std::string filled;
    size_t copied = 0;
    for (const RtcFieldPlace& place : rtcFindFields(document)) {
        filled.append(document.substr(copied, place.begin - copied));
        filled += value(place.name);
        copied = place.end;
    }
    filled.append(document.substr(copied));
    return filled;
}

std::string rtcAppendField(std::string_view document, std::string_view name) {
    const std::string whole = rtcWholeDocument(document);
    const size_t at = closingBrace(whole);
    return whole.substr(0, at) + RTC_FIELD_OPEN + rtfQuote(name) + RTC_FIELD_CLOSE + whole.substr(at);
}

std::string rtcAppendText(std::string_view document, std::string_view text) {
    const std::string whole = rtcWholeDocument(document);
    const size_t at = closingBrace(whole);
    std::string quoted;
    for (const char c : text) {
        if (c == '\n')
            quoted += "\\par ";
        else if (c != '\r')
            quoted += rtfQuote(std::string_view{&c, 1});
    }
    return whole.substr(0, at) + quoted + whole.substr(at);
}
