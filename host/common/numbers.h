// Locale-free number parsing, and conversions that cannot overflow.
#pragma once

#include <array>
#include <charconv>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

// Takes a leading number, with an optional sign, off the text. Leaves the text alone when none is there or it is
// out of range. "inf" and "nan" are words, not numbers.
template <class Number>
std::optional<Number> takeNumber(std::string_view& text) {
    const size_t digit = text.starts_with('+') || text.starts_with('-');
    if (digit >= text.size() || (text[digit] != '.' && (text[digit] < '0' || text[digit] > '9')))
        return std::nullopt;
    Number value{};
    const auto [end, error] = std::from_chars(text.data() + text.starts_with('+'), text.data() + text.size(), value);
    if (error != std::errc{})
        return std::nullopt;
    text.remove_prefix(static_cast<size_t>(end - text.data()));
    return value;
}

// The whole text as a number.
template <class Number>
std::optional<Number> parseNumber(std::string_view text) {
    const std::optional<Number> value = takeNumber<Number>(text);
    return text.empty() ? value : std::nullopt;
}

// The number that the text begins with after blanks, or 0.
template <class Number>
Number leadingNumber(std::string_view text) {
    while (text.starts_with(' ') || text.starts_with('\t'))
        text.remove_prefix(1);
    return takeNumber<Number>(text).value_or(0);
}

// The double with the shortest digits that read back as the float: 0.1, not 0.100000001490116. It narrows to the same
// float again, so a value written this way and read back into a float column is unchanged.
inline double widenedReal(float value) {
    std::array<char, 32> digits{};
    const char* end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    double widened = value;
    std::from_chars(digits.data(), end, widened);
    return static_cast<float>(widened) == value ? widened : value;
}

// The nearest value that the target type holds. Fractions are cut off; NaN gives 0.
template <std::integral To, class From>
constexpr To saturate(From value) {
    using Limits = std::numeric_limits<To>;
    if constexpr (std::floating_point<From>) {
        if (std::isnan(value))
            return 0;
        if (value <= static_cast<From>(Limits::min()))
            return Limits::min();
        if (value >= static_cast<From>(Limits::max()))
            return Limits::max();
    } else {
        if (std::cmp_less(value, Limits::min()))
            return Limits::min();
        if (std::cmp_greater(value, Limits::max()))
            return Limits::max();
    }
    return static_cast<To>(value);
}

// value * numerator / denominator, truncated, with a wide intermediate; 0 for a zero denominator.
constexpr int scaleBy(int value, int numerator, int denominator) {
    return denominator == 0 ? 0 : saturate<int>(int64_t{value} * numerator / denominator);
}
