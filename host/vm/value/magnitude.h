// An unsigned integer wide enough for a decimal's digits at any scale.
#pragma once

#include <kfvm/decimal.h>

#include <algorithm>
#include <array>
#include <compare>
#include <cstdint>

namespace vm {

class Magnitude {
public:
    Magnitude() = default;
    explicit Magnitude(const VmDecimal& value) { std::ranges::copy(value.magnitude, words_.begin()); }

    // Drops the upper words, so the caller has to make sure that the number fits.
    void storeIn(VmDecimal& value) const { std::copy_n(words_.begin(), std::size(value.magnitude), value.magnitude); }

    bool isZero() const { return *this == Magnitude{}; }

    // Multiplies by ten and adds the digit, from the lowest word up. A carry out of the top word
    // is lost.
    void appendDigit(unsigned digit) {
        uint32_t carry = digit;
        for (uint16_t& word : words_) {
            carry += word * 10u;
            word = static_cast<uint16_t>(carry);
            carry >>= kWordBits;
        }
    }

    // Answers the remainder.
    unsigned divideByTen() {
        // Long division from the top word down. The rest is at most 9, so the largest dividend is
        // 9 * 65536 + 65535 = 655359, whose quotient still fits a word.
        uint32_t rest = 0;
        for (auto word = words_.rbegin(); word != words_.rend(); ++word) {
            rest = rest << kWordBits | *word;
            *word = static_cast<uint16_t>(rest / 10);
            rest %= 10;
        }
        return rest;
    }

    bool operator==(const Magnitude&) const = default;
    // Compares from the back, because the lowest word comes first in the array.
    std::strong_ordering operator<=>(const Magnitude& other) const {
        return std::lexicographical_compare_three_way(words_.rbegin(), words_.rend(), other.words_.rbegin(),
                                                      other.words_.rend());
    }

private:
    static constexpr int kWordBits = 16;

    std::array<uint16_t, 11> words_{};  // 2^112 * 10^18 < 2^176
};

}  // namespace vm
