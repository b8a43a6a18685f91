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

namespace {

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigitOrSign(char c) {
    return (c >= '0' && c <= '9') || c == '-';
}

// A group whose text is not shown: the tables of the header and the starred destinations.
bool isHidden(std::string_view group) {
    for (const std::string_view word : {"{\\fonttbl", "{\\colortbl", "{\\stylesheet", "{\\info", "{\\*"}) {
        if (group.starts_with(word))
            return true;
    }
    return false;
}

}  // namespace

size_t rtcOffsetOf(std::string_view document, int line, int character) {
    const size_t end = closingBrace(document);
    int atLine = 1, atCharacter = 0;
    const auto reached = [&] { return atLine == line && atCharacter >= character; };
    size_t at = document.starts_with("{") ? 1 : 0;
    while (at < end) {
        if (atLine > line || reached())
            return at;
        const char c = document[at];
        if (c == '{') {
            const size_t after = groupEnd(document, at);
            if (after == std::string_view::npos || after > end)
                return end;
            const std::string_view group = document.substr(at, after - at);
            if (group.starts_with(kFieldStart))
                ++atCharacter;
            else if (!isHidden(group))
                ++at;  // Its text is counted as it comes.
            if (group.starts_with(kFieldStart) || isHidden(group))
                at = after;
            continue;
        }
        if (c == '}' || c == '\r' || c == '\n') {
            ++at;
            continue;
        }
        if (c != '\\') {
            ++atCharacter;
            ++at;
            continue;
        }
        // A control word or symbol.
        size_t word = at + 1;
        if (word < end && document[word] == '\'') {
            ++atCharacter;
            at = std::min(word + 3, end);
            continue;
        }
        if (word >= end || !isLetter(document[word])) {
            ++atCharacter;  // An escaped character.
            at = std::min(word + 1, end);
            continue;
        }
        while (word < end && isLetter(document[word]))
            ++word;
        const std::string_view name = document.substr(at + 1, word - at - 1);
        while (word < end && isDigitOrSign(document[word]))
            ++word;
        if (word < end && document[word] == ' ')
            ++word;
        if (name == "par" || name == "line") {
            // The end of a line is a place on it, past its last character.
            if (atLine == line)
                return at;
            ++atLine;
            atCharacter = 0;
        } else if (name == "tab") {
            ++atCharacter;
        }
        at = word;
    }
    return end;
}

std::string rtcFieldRtf(std::string_view name) {
    return RTC_FIELD_OPEN + rtfQuote(name) + RTC_FIELD_CLOSE;
}

std::string rtcTextRtf(std::string_view text) {
    std::string quoted;
    for (const char c : text) {
        if (c == '\n')
            quoted += "\\par ";
        else if (c != '\r')
            quoted += rtfQuote(std::string_view{&c, 1});
    }
    return quoted;
}

size_t rtcEndOf(std::string_view document) {
    return closingBrace(document);
}
