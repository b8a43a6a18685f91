// Writes into a caller's buffer: as much as fits, always terminated, and without allocating.
#pragma once

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

namespace vm {

class TextSink {
public:
    TextSink(char* buffer, int size) : buffer_{buffer}, size_{buffer ? size : 0} {
        if (size_ > 0)
            *buffer_ = '\0';
    }

    void put(char c) {
        if (length_ + 1 < size_) {
            buffer_[length_] = c;
            buffer_[length_ + 1] = '\0';
        }
        ++length_;
    }

    void put(std::string_view text) {
        for (const char c : text)
            put(c);
    }

    // Padded with zeros to the width.
    void putNumber(int value, int width = 1) {
        std::array<char, 12> digits;
        const char* end = std::to_chars(digits.begin(), digits.end(), value).ptr;
        for (auto length = end - digits.data(); length < width; ++length)
            put('0');
        put({digits.data(), end});
    }

    // Of the whole text, whether or not it fits.
    int length() const { return length_; }
    int written() const { return std::max(std::min(length_, size_ - 1), 0); }

private:
    char* buffer_;
    int size_;
    int length_ = 0;
};

}  // namespace vm
