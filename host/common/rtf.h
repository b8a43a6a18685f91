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
