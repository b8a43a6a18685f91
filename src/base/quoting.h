// Makes outside text safe inside the double quotes of definition syntax, Modify statements and expressions.
#pragma once

#include <string>
#include <string_view>

// The text with a tilde before every double quote, backslash and tilde. The enclosing quotes are not added.
inline std::string rvSyntaxQuote(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        if (c == '"' || c == '\\' || c == '~')
            result += '~';
        result += c;
    }
    return result;
}

// A complete string literal that reads back as the text.
inline std::string rvSyntaxString(std::string_view text) {
    return '"' + rvSyntaxQuote(text) + '"';
}

// The same for generated definitions, which keep each clause on one line and leave backslashes alone.
inline std::string rvSyntaxTildeEscape(std::string_view text) {
    std::string result;
    for (const char c : text) {
        if (c == '"' || c == '~' || c == '\n' || c == '\r')
            result += '~';
        result += c == '\n' ? 'n' : c == '\r' ? 'r' : c;
    }
    return result;
}
