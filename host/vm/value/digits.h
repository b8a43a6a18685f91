// A number as its decimal digits: the form in which doubles, decimals and texts meet and are rounded.
#pragma once

#include <kfvm/decimal.h>

#include <array>
#include <optional>
#include <string_view>

namespace vm {

class Digits {
public:
    Digits() = default;
    // A finite value, by the shortest digits that read back as it: 2.675 is rounded as it is written.
    explicit Digits(double value);
    explicit Digits(float value);
    explicit Digits(const VmDecimal& value);

    // Takes a number off the text: a sign, digits around "." or the separator, an exponent.
    static std::optional<Digits> take(std::string_view& text, char separator);

    bool isZero() const { return count_ == 0; }
    bool isNegative() const { return negative_ && !isZero(); }
    // The digits before the point; 0 or less for a number below 1.
    int wholeDigits() const { return point_; }
    int fractionDigits() const { return count_ > point_ ? count_ - point_ : 0; }
    // The digit that counts 10^power.
    char at(int power) const;

    void dropSign() { negative_ = false; }
    void multiplyByPowerOfTen(int power) { point_ += isZero() ? 0 : power; }
    // Half away from zero.
    void round(int places);

    // Infinite or 0 when out of range.
    double toDouble() const;

    // The places that the text or decimal had, trailing zeros included.
    int writtenPlaces() const { return writtenPlaces_; }

private:
    void append(char digit);
    void dropTrailingZeros();

    // More than a decimal or a double can tell apart; further digits are dropped.
    static constexpr int kCapacity = 64;

    std::array<char, kCapacity> digits_{};
    int count_ = 0;
    int point_ = 0;
    int writtenPlaces_ = 0;
    bool negative_ = false;
};

// The text, which need not be followed by a NUL, as a decimal at the scale; a VM_DECIMAL_ code, as vmDecimalFromText.
int readDecimal(std::string_view text, int scale, VmDecimal& value);

}  // namespace vm
