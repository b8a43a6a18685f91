// Makes outside text safe inside RTF.
#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>

inline std::string rtfQuote(std::string_view text) {
    std::string result;
    for (const char c : text) {
        switch (c) {
        case '\\':
        case '{':
        case '}': result += {'\\', c}; break;
        case '\t': result += "\\tab "; break;
        case '\n': result += "\\line "; break;
        case '\r': break;
        default:
            result +=
                c >= ' ' && c <= '~' ? std::string(1, c) : fmt::format("\\'{:02x}", static_cast<unsigned char>(c));
        }
    }
    return result;
}

// Whether the groups of an RTF text close in order and nest no deeper than the limit. The system's rich-edit control
// is not safe against a text of groups that never close, nor against groups nested more than 32 deep.
inline bool rtfGroupsWellFormed(std::string_view text, int deepest = 32) {
    int depth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\')
            ++i;
        else if (text[i] == '{' && ++depth > deepest)
            return false;
        else if (text[i] == '}' && --depth < 0)
            return false;
    }
    return depth == 0;
}
