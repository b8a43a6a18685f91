// The decimal type's conversions and comparison.
#include <kfvm/decimal.h>

#include <cmath>
#include <compare>

#include "common/numbers.h"
#include "common/text.h"
#include "vm/value/digits.h"
#include "vm/value/magnitude.h"
#include "vm/value/regional.h"
#include "vm/value/text_sink.h"

namespace vm {
namespace {

// The digits arrive by value, made before the target is cleared, so the target may be the very
// decimal they came from. On overflow the target stays zero.
int store(VmDecimal& value, Digits number, int scale) {
    value = {};
    // Asked again after rounding, because rounding can add a whole digit: 9.99 at one place
    // becomes 10.0, which leaves room for one place fewer.
    const auto placesLeft = [&] { return VM_DECIMAL_MAX_DIGITS - std::max(number.wholeDigits(), 0); };
    scale = std::min<int>(scale < 0 ? number.writtenPlaces() : scale, VM_DECIMAL_MAX_SCALE);
    // Rounds once, to the scale or to the room that the whole digits leave, whichever is smaller.
    // Rounding to one and then to the other could carry a 5 up twice.
    number.round(std::clamp(placesLeft(), 0, scale));
    if (placesLeft() < 0)
        return VM_DECIMAL_OVERFLOW;
    scale = std::min(scale, placesLeft());

    Magnitude magnitude;
    // Digits beyond the stored ones read as 0, so 1.5 at scale 2 appends 1, 5, 0 and gives the
    // magnitude 150.
    for (int power = number.wholeDigits() - 1; power >= -scale; --power)
        magnitude.appendDigit(static_cast<unsigned>(number.at(power) - '0'));
    magnitude.storeIn(value);
    value.scale = static_cast<uint8_t>(scale);
    // A number rounded to zero no longer counts as negative, so -0.001 at scale 2 is stored as
    // plain 0.
    value.negative = number.isNegative();
    return VM_DECIMAL_OK;
}

template <class Float>
int storeFloat(VmDecimal& value, Float source) {
    // The constructor for the source's own type is used, so 0.1f arrives as 0.1 and not with the
    // longer digits of its double.
    if (std::isfinite(source))
        return store(value, Digits{source}, VM_DECIMAL_OWN_SCALE);
    value = {};
    return std::isnan(source) ? VM_DECIMAL_NOT_A_NUMBER : VM_DECIMAL_OVERFLOW;
}

// Exact for every value that a 32-bit integer holds, where the nearest double might round up.
double wholePart(const VmDecimal& value) {
    const Digits number{value};
    double whole = 0;
    // Stops at the units, which cuts the fraction off: 2.9 gives 2 and -2.9 gives -2.
    for (int power = number.wholeDigits() - 1; power >= 0; --power)
        whole = whole * 10 + (number.at(power) - '0');
    return number.isNegative() ? -whole : whole;
}

// 1.5 has the magnitude 15 at scale 1 and 1500 at scale 3. A scale below the value's own changes
// nothing.
Magnitude magnitudeAtScale(const VmDecimal& value, int scale) {
    Magnitude magnitude{value};
    for (int places = value.scale; places < scale; ++places)
        magnitude.appendDigit(0);
    return magnitude;
}

int signOf(const VmDecimal& value) {
    // A zero answers 0 even with its negative flag set, so that both zeros compare equal.
    if (Magnitude{value}.isZero())
        return 0;
    return value.negative ? -1 : 1;
}

// Adds or subtracts digit by digit; the first operand has the larger magnitude and gives the sign.
int storeSum(VmDecimal& sum, const Digits& larger, const Digits& smaller, int scale) {
    const int direction = larger.isNegative() == smaller.isNegative() ? 1 : -1;
    std::array<char, 2 * VM_DECIMAL_TEXT_SIZE> text;
    auto first = text.end();
    int carry = 0;
    // Runs one position past the top digit to take the last carry; with the larger magnitude
    // first, no borrow is left there. For 5.00 - 0.37 the digits come out as 3, 6, 4, 0, so the
    // text is +0463 and the scaling below makes it 4.63.
    for (int power = -scale; power <= std::max(larger.wholeDigits(), 0); ++power) {
        const int digit = (larger.at(power) - '0') + direction * (smaller.at(power) - '0') + carry;
        carry = (digit >= 10) - (digit < 0);
        *--first = static_cast<char>('0' + digit - 10 * carry);
    }
    *--first = larger.isNegative() ? '-' : '+';
    std::string_view written{first, text.end()};
    Digits result = Digits::take(written, '.').value_or(Digits{});
    result.multiplyByPowerOfTen(-scale);
    return store(sum, result, scale);
}

// The limit also bounds the zeros that magnitudeAtScale appends, so that a Magnitude has room for
// them.
int commonScale(const VmDecimal& first, const VmDecimal& second) {
    return std::min<int>(std::max(first.scale, second.scale), VM_DECIMAL_MAX_SCALE);
}

}  // namespace

int readDecimal(std::string_view text, int scale, VmDecimal& value) {
    std::string_view rest = trim(text);
    const std::optional<Digits> number = Digits::take(rest, regional().decimalSeparator);
    if (number && rest.empty())
        return store(value, *number, scale);
    value = {};
    return VM_DECIMAL_NOT_A_NUMBER;
}

}  // namespace vm

using namespace vm;

void VM_API vmDecimalClear(VmDecimal* value) {
    *value = {};
}

int VM_API vmDecimalFromText(VmDecimal* value, const char* text, int scale) {
    return readDecimal(textOf(text), scale, *value);
}

int VM_API vmDecimalCopyScaled(VmDecimal* value, const VmDecimal* source, int scale) {
    return store(*value, Digits{*source}, scale);
}

int VM_API vmDecimalFromDouble(VmDecimal* value, double source) {
    return storeFloat(*value, source);
}

int VM_API vmDecimalFromReal(VmDecimal* value, float source) {
    return storeFloat(*value, source);
}

void VM_API vmDecimalFromLong(VmDecimal* value, int32_t source) {
    storeFloat(*value, static_cast<double>(source));
}

void VM_API vmDecimalFromULong(VmDecimal* value, uint32_t source) {
    storeFloat(*value, static_cast<double>(source));
}

int VM_API vmDecimalAdd(VmDecimal* sum, const VmDecimal* first, const VmDecimal* second) {
    const int scale = commonScale(*first, *second);
    if (magnitudeAtScale(*first, scale) < magnitudeAtScale(*second, scale))
        std::swap(first, second);
    // Both operands become digits before the sum is written, so sum may point to one of them.
    return storeSum(*sum, Digits{*first}, Digits{*second}, scale);
}

double VM_API vmDecimalToDouble(const VmDecimal* value) {
    return Digits{*value}.toDouble();
}

float VM_API vmDecimalToReal(const VmDecimal* value) {
    return static_cast<float>(vmDecimalToDouble(value));
}

int32_t VM_API vmDecimalToLong(const VmDecimal* value) {
    return saturate<int32_t>(wholePart(*value));
}

uint32_t VM_API vmDecimalToULong(const VmDecimal* value) {
    return saturate<uint32_t>(wholePart(*value));
}

int VM_API vmDecimalToText(char* buffer, int size, const VmDecimal* value) {
    const Digits number{*value};
    TextSink out{buffer, size};
    if (number.isNegative())
        out.put('-');
    // Starting no lower than the units gives 0.05 its leading 0, and going down to the scale keeps
    // the zeros of 1.50. At scale 0 the point is not reached.
    for (int power = std::max(number.wholeDigits() - 1, 0); power >= -value->scale; --power) {
        if (power == -1)
            out.put('.');
        out.put(number.at(power));
    }
    return out.written();
}

int VM_API vmDecimalCompare(const VmDecimal* first, const VmDecimal* second) {
    const int sign = signOf(*first);
    if (const int otherSign = signOf(*second); sign != otherSign)
        return sign < otherSign ? -1 : 1;
    const int scale = commonScale(*first, *second);
    const auto order = magnitudeAtScale(*first, scale) <=> magnitudeAtScale(*second, scale);
    // Between two negatives the larger magnitude is the smaller number: -2 against -1.5 compares
    // 20 with 15 and gives -1. Two zeros give 0 through the sign.
    return sign * (std::is_gt(order) - std::is_lt(order));
}

void VM_API vmSwapDecimal(VmDecimal* value) {
    // The order of the words stays the same, and a second call undoes the first.
    for (uint16_t& word : value->magnitude)
        word = __builtin_bswap16(word);
}
