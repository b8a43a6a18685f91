// How the text getters of the C interface, and their Length twins, hand a text over.
#pragma once

#include <algorithm>
#include <string_view>

#include "common/numbers.h"

constexpr bool rvIsBuffer(const char* buffer, int size) {
    return buffer && size > 0;
}

// Fills the whole buffer, padding with NULs; a text that fills it gets no terminator. No text is a single NUL.
inline void rvCopyToCaller(char* buffer, int size, std::string_view text) {
    const size_t copied = text.copy(buffer, size);
    std::fill(buffer + copied, buffer + (text.empty() ? 1 : size), '\0');
}

constexpr short rvLengthForCaller(std::string_view text) {
    return saturate<short>(text.size());
}
