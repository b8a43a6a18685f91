/*
 * Holds a number as up to 64 decimal digits with a sign and the position of its point, and
 * converts it from and to other forms. Texts are read by take; a double or float is first written
 * in its shortest scientific form and then goes through take as well, while a decimal is unpacked
 * by repeated division by ten. Reading and rounding leave no leading or trailing zeros among the
 * stored digits, so zero is the state with no digits and its point at 0.
 */
#include "vm/value/digits.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "common/text.h"
#include "vm/value/magnitude.h"

namespace vm {
namespace {

// Far outside every range, and far from overflowing an int.
constexpr int kExponentLimit = 100'000'000;

template <class Float>
Digits shortestDigits(Float value) {
    std::array<char, 32> buffer;
    const char* end = std::to_chars(buffer.begin(), buffer.end(), value, std::chars_format::scientific).ptr;
    std::string_view text{buffer.data(), end};
    return Digits::take(text, '.').value_or(Digits{});
}

bool takeSign(std::string_view& text) {
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+'))
        text.remove_prefix(1);
    return negative;
}

// An "e" without digits is not part of the number.
int takeExponent(std::string_view& text) {
    if (text.empty() || lowerAscii(text.front()) != 'e')
        return 0;
    std::string_view rest = text.substr(1);
    const bool negative = takeSign(rest);
    if (rest.empty() || !isDigit(rest.front()))
        return 0;
    int exponent = 0;
    // The limit applies at each step, so the largest intermediate value is 100000000 * 10 + 9,
    // which still fits an int. Further digits are consumed all the same.
    for (; !rest.empty() && isDigit(rest.front()); rest.remove_prefix(1))
        exponent = std::min(exponent * 10 + (rest.front() - '0'), kExponentLimit);
    text = rest;
    return negative ? -exponent : exponent;
}

}  // namespace

Digits::Digits(double value) : Digits{shortestDigits(value)} {
    writtenPlaces_ = fractionDigits();
}

Digits::Digits(float value) : Digits{shortestDigits(value)} {
    writtenPlaces_ = fractionDigits();
}

Digits::Digits(const VmDecimal& value) : writtenPlaces_{value.scale}, negative_{value.negative != 0} {
    // Division yields the last digit first, hence the reversal below. 150 at scale 2 then has its
    // point after the first of three digits, which reads 1.50.
    for (Magnitude rest{value}; !rest.isZero();)
        append(static_cast<char>('0' + rest.divideByTen()));
    std::reverse(digits_.begin(), digits_.begin() + count_);
    point_ = count_ - value.scale;
    dropTrailingZeros();
}

std::optional<Digits> Digits::take(std::string_view& text, char separator) {
    std::string_view rest = text;
    Digits number;
    number.negative_ = takeSign(rest);
    bool inFraction = false;
    bool anyDigit = false;
    for (; !rest.empty(); rest.remove_prefix(1)) {
        const char c = rest.front();
        // A second point ends the number: 1.2.3 leaves .3 in the text.
        if (!inFraction && (c == '.' || c == separator)) {
            inFraction = true;
            continue;
        }
        if (!isDigit(c))
            break;
        anyDigit = true;
        number.writtenPlaces_ += inFraction;
        // Leading zeros are not stored, but after the point they move it: 0.05 keeps the digit 5
        // with the point at -1.
        if (c == '0' && number.isZero()) {
            number.point_ -= inFraction;
        } else {
            // The point moves even if append has no room left, so extra digits cost precision but
            // not size.
            number.append(c);
            number.point_ += !inFraction;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    const int exponent = takeExponent(rest);
    number.point_ += exponent;
    // 1.50e1 counts as written with one place, like 15.0.
    number.writtenPlaces_ = std::max(number.writtenPlaces_ - exponent, 0);
    number.dropTrailingZeros();
    // The caller's text advances only here, so it is untouched when no number was found.
    text = rest;
    return number;
}

char Digits::at(int power) const {
    const int index = point_ - 1 - power;
    return index >= 0 && index < count_ ? digits_[index] : '0';
}

void Digits::round(int places) {
    const int kept = point_ + places;
    if (kept >= count_)
        return;
    // 2.675 at two places keeps three digits, and the 5 after them rounds it up to 2.68. If kept
    // is negative, the number is below a tenth of the last place and becomes 0.
    const bool up = kept >= 0 && digits_[kept] >= '5';
    count_ = std::max(kept, 0);
    if (up) {
        // Nines that would turn into zeros are dropped. 9.96 at one place loses both of its nines
        // and becomes a 1 with the point moved up, which is 10.
        while (count_ > 0 && digits_[count_ - 1] == '9')
            --count_;
        if (count_ > 0) {
            ++digits_[count_ - 1];
        } else {
            append('1');
            ++point_;
        }
    }
    dropTrailingZeros();
}

double Digits::toDouble() const {
    if (isZero())
        return 0;
    std::array<char, kCapacity + 16> text;
    char* end = std::copy_n(digits_.begin(), count_, text.begin());
    *end++ = 'e';
    end = std::to_chars(end, text.end(), point_ - count_).ptr;
    double value = 0;
    // The text has the form 125e-1 for 12.5. Out of range, from_chars leaves value alone, so the
    // position of the point decides between infinity and 0.
    if (std::from_chars(text.data(), end, value).ec != std::errc{})
        value = point_ > 0 ? std::numeric_limits<double>::infinity() : 0;
    return negative_ ? -value : value;
}

void Digits::append(char digit) {
    if (count_ < kCapacity)
        digits_[count_++] = digit;
}

void Digits::dropTrailingZeros() {
    while (count_ > 0 && digits_[count_ - 1] == '0')
        --count_;
    if (count_ == 0)
        point_ = 0;
}

}  // namespace vm
