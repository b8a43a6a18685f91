// Collects what a host function writes into a caller's buffer, however long it turns out to be.
#pragma once

#include <array>
#include <string>

// Calls write(buffer, size) with ever larger buffers until the text leaves room to spare.
template <class Write>
std::string rvCollectText(Write write) {
    std::array<char, 128> small;
    write(small.data(), static_cast<int>(small.size()));
    std::string text = small.data();
    for (size_t size = small.size(); text.size() + 1 >= size;) {
        size *= 4;
        text.assign(size, '\0');
        write(text.data(), static_cast<int>(size));
        text.resize(text.find('\0'));
    }
    return text;
}

// Calls compile(buffer, size) with ever larger buffers while it answers that the buffer is too small.
template <class Compile>
int rvCollectCode(std::string& code, int tooSmall, Compile compile) {
    for (size_t size = 256;; size *= 4) {
        code.assign(size, '\0');
        if (const int result = compile(code.data(), static_cast<int>(size)); result != tooSmall)
            return result;
    }
}
