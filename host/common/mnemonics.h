// The "&" that marks a caption's shortcut letter.
#pragma once

#include <string>
#include <string_view>

// The caption as it reads: "&x" becomes "x" and "&&" becomes "&".
inline std::string withoutMnemonics(std::string_view caption) {
    std::string shown;
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&')
            ++i;
        if (i < caption.size())
            shown += caption[i];
    }
    return shown;
}
