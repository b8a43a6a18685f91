/*
 * Turns texts and numbers into the form that a column type holds, and tells beforehand whether a
 * text fits. rvIsValueText refuses what the type cannot hold, whereas rvValueFromText clamps
 * numbers or takes what the text begins with, so a caller that must not lose input asks the first
 * before the second. Number texts are normalized from their regional form before they are parsed.
 */
#include "data/values/conversion.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/regional.h"
#include "common/numbers.h"

namespace {

// Kept as a double, so that range tests and clamping can happen before a value is narrowed to
// float.
constexpr double kLargestReal = std::numeric_limits<float>::max();

template <class T>
std::optional<RvValue> valueIfAny(const std::optional<T>& value) {
    return value ? std::optional<RvValue>{*value} : std::nullopt;
}

std::optional<RvDecimal> toDecimal(const RvValueView& number, int decimals) {
    if (const auto* decimal = std::get_if<RvDecimal>(&number))
        return decimals == VM_DECIMAL_OWN_SCALE ? *decimal : decimal->scaled(decimals);
    if (const auto* real = std::get_if<float>(&number))
        return RvDecimal::fromReal(*real);
    if (const auto* whole = std::get_if<int32_t>(&number))
        return RvDecimal::fromLong(*whole);
    if (const auto* whole = std::get_if<uint32_t>(&number))
        return RvDecimal::fromULong(*whole);
    // std::get throws unless the value is a double, so the caller must have turned away whatever
    // is no number.
    return RvDecimal::fromDouble(std::get<double>(number));
}

RvDateTimeKind kindOf(RvColumnType type) {
    switch (type) {
    case RvColumnType::Date: return RvDateTimeKind::Date;
    case RvColumnType::Time: return RvDateTimeKind::Time;
    default: return RvDateTimeKind::DateTime;
    }
}

// The whole parts are compared, so a fraction does not matter: 2.7 fits as 2, while 3000000000
// saturates to 2147483647 as int32_t and does not fit.
template <class Whole>
bool fitsWhole(double number) {
    return saturate<Whole>(number) == std::trunc(number);
}

}  // namespace

std::optional<RvValue> rvConvertNumber(const RvValueView& number, RvColumnType type, int decimals) {
    const std::optional<double> wide = rvNumberOf(number);
    if (!wide)
        return std::nullopt;
    const auto* decimal = std::get_if<RvDecimal>(&number);
    // The detour through int64_t lets larger numbers wrap instead of saturating at 32 bits:
    // 4294967297 leaves 1, and -1 leaves 4294967295.
    const auto lowBits = static_cast<uint32_t>(saturate<int64_t>(*wide));
    switch (type) {
    case RvColumnType::Number: return *wide;
    case RvColumnType::Decimal: return valueIfAny(toDecimal(number, decimals));
    case RvColumnType::Real:
        // Tested before the cast, because converting a double beyond float's range is undefined.
        if (std::abs(*wide) > kLargestReal)
            return std::nullopt;
        return decimal ? decimal->toReal() : static_cast<float>(*wide);
    case RvColumnType::Long: return decimal ? decimal->toLong() : static_cast<int32_t>(lowBits);
    case RvColumnType::UnsignedLong: return decimal ? decimal->toULong() : lowBits;
    default: return std::nullopt;
    }
}

RvDateTime rvFitDateTime(RvDateTime value, RvColumnType type) {
    if (type == RvColumnType::Date) {
        value.hour = VM_NO_TIME;
    } else if (type == RvColumnType::Time) {
        value.year = VM_NO_DATE;
    } else if (!value.hasTime()) {
        // Only the hour tells that the time is missing, so the other parts may hold leftovers and
        // are zeroed too.
        value.hour = value.minute = value.second = 0;
        value.microsecond = 0;
    }
    return value;
}

// Builds the date and the time anew from their parts; parts out of range give a result without a
// date or time. A part that the value lacks is not tested.
bool rvHasPartsInRange(const RvDateTime& value) {
    const bool dateFits =
        !value.hasDate() || RvDateTime::makeDate(value.fullYear(), value.monthNumber(), value.day).hasDate();
    // A count of microseconds beyond the range of an int becomes negative, and is refused as such.
    const bool timeFits =
        !value.hasTime() ||
        RvDateTime::makeTime(value.hour, value.minute, value.second, static_cast<int>(value.microsecond)).hasTime();
    return dateFits && timeFits;
}

bool rvIsValueText(std::string_view text, RvColumnType type, int decimals) {
    if (rvIsDateOrTime(type))
        return RvDateTime::parse(text, kindOf(type)).has_value();
    if (!rvIsNumeric(type))
        return true;
    const std::optional<double> number =
        rvIsNumberText(text) ? parseNumber<double>(rvNumberTextNormalize(text)) : std::nullopt;
    if (!number)
        return false;
    switch (type) {
    case RvColumnType::Decimal: return rvValueFromText(text, type, decimals).has_value();
    case RvColumnType::Real: return std::abs(*number) <= kLargestReal;
    case RvColumnType::Long: return fitsWhole<int32_t>(*number);
    // The sign needs its own test: -0.5 is cut to zero and would otherwise pass as fitting.
    case RvColumnType::UnsignedLong: return *number >= 0 && fitsWhole<uint32_t>(*number);
    default: return true;
    }
}

std::optional<RvValue> rvValueFromText(std::string_view text, RvColumnType type, int decimals) {
    if (rvIsText(type))
        return std::string{text};
    if (rvIsDateOrTime(type))
        return valueIfAny(RvDateTime::parse(text, kindOf(type)));
    const std::string plain = rvNumberTextNormalize(text);
    // This is a plain double with no sign of failure, so an unreadable text goes unnoticed here.
    const auto number = leadingNumber<double>(plain);
    switch (type) {
    case RvColumnType::Number: return number;
    case RvColumnType::Decimal: return valueIfAny(RvDecimal::parse(plain, decimals));
    case RvColumnType::Real: return static_cast<float>(std::clamp(number, -kLargestReal, kLargestReal));
    case RvColumnType::Long: return saturate<int32_t>(number);
    case RvColumnType::UnsignedLong: return saturate<uint32_t>(number);
    default: return std::nullopt;
    }
}
