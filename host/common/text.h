// Small operations on ANSI text, shared by the host libraries and the product.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Names and keywords fold as ASCII, so that a definition means the same under every locale.
constexpr char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr char upperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
constexpr bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
constexpr bool isLetter(char c) {
    return lowerAscii(c) >= 'a' && lowerAscii(c) <= 'z';
}
constexpr bool isSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
// Plain ASCII is the same in every code page and encoding.
constexpr bool isAscii(std::string_view text) {
    return std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

inline std::string toLower(std::string_view text) {
    std::string result{text};
    for (char& c : result)
        c = lowerAscii(c);
    return result;
}

inline std::string toUpper(std::string_view text) {
    std::string result{text};
    for (char& c : result)
        c = upperAscii(c);
    return result;
}

// Negative, zero or positive, in the order of the lower-cased bytes.
constexpr int compareNoCase(std::string_view a, std::string_view b) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const int order = static_cast<unsigned char>(lowerAscii(a[i])) - static_cast<unsigned char>(lowerAscii(b[i]));
        if (order != 0)
            return order;
    }
    return (a.size() > b.size()) - (a.size() < b.size());
}

constexpr bool equalsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && compareNoCase(a, b) == 0;
}

constexpr bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return equalsNoCase(text.substr(0, prefix.size()), prefix);
}

constexpr bool endsWithNoCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && equalsNoCase(text.substr(text.size() - suffix.size()), suffix);
}

constexpr size_t findNoCase(std::string_view text, std::string_view wanted, size_t from = 0) {
    for (; from + wanted.size() <= text.size(); ++from) {
        if (startsWithNoCase(text.substr(from), wanted))
            return from;
    }
    return std::string_view::npos;
}

inline constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";

constexpr std::string_view trimLeft(std::string_view text, std::string_view blanks = kWhiteSpace) {
    return text.substr(std::min(text.find_first_not_of(blanks), text.size()));
}

constexpr std::string_view trimRight(std::string_view text, std::string_view blanks = kWhiteSpace) {
    return text.substr(0, text.find_last_not_of(blanks) + 1);
}

constexpr std::string_view trim(std::string_view text, std::string_view blanks = kWhiteSpace) {
    return trimRight(trimLeft(text, blanks), blanks);
}

// Keeps empty fields; an empty text is one empty field.
inline std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> fields;
    for (size_t end; (end = text.find(separator)) != std::string_view::npos; text.remove_prefix(end + 1)) {
        fields.push_back(text.substr(0, end));
    }
    fields.push_back(text);
    return fields;
}

template <class Range>
std::string join(const Range& parts, std::string_view separator) {
    std::string result;
    std::string_view before;
    for (const auto& part : parts) {
        result.append(before).append(part);
        before = separator;
    }
    return result;
}

inline std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string result;
    for (size_t at; !from.empty() && (at = text.find(from)) != std::string_view::npos;) {
        result.append(text.substr(0, at)).append(to);
        text.remove_prefix(at + from.size());
    }
    return result.append(text);
}

// Every line break, whether CR LF or a CR or LF alone, becomes `by`.
inline std::string replaceLineBreaks(std::string_view text, std::string_view by) {
    std::string result;
    for (size_t at; (at = text.find_first_of("\r\n")) != std::string_view::npos;) {
        result.append(text.substr(0, at)).append(by);
        text.remove_prefix(at + (text.substr(at, 2) == "\r\n" ? 2 : 1));
    }
    return result.append(text);
}

// Encloses the text in a quote character and doubles that character inside, as SQL and CSV do.
inline std::string quoteDoubling(std::string_view text, char quote) {
    const std::string mark(1, quote);
    return mark + replaceAll(text, mark, mark + mark) + mark;
}

// A caller's text, where null means empty.
constexpr std::string_view textOf(const char* text) {
    return text ? text : "";
}

// The text of a fixed-size field, which need not be terminated.
constexpr std::string_view textOf(const char* field, size_t size) {
    const std::string_view all{field, size};
    return all.substr(0, all.find('\0'));
}

// Fills a caller's buffer with as much as fits, always terminated. Answers the characters copied.
inline size_t copyText(char* buffer, size_t size, std::string_view text) {
    if (!buffer || size == 0)
        return 0;
    const size_t copied = text.copy(buffer, size - 1);
    buffer[copied] = '\0';
    return copied;
}

// Hash and equality for unordered containers keyed by a name, with lookup by string_view.
struct NoCaseHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const {
        size_t hash = 2166136261u;  // FNV-1a
        for (const char c : text)
            hash = (hash ^ static_cast<unsigned char>(lowerAscii(c))) * 16777619u;
        return hash;
    }
};

struct NoCaseEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return equalsNoCase(a, b); }
};
