// The value of decimal columns.
#pragma once

#include <kfvm/decimal.h>

#include <compare>
#include <optional>
#include <string>
#include <string_view>

// The host's record with its operations. A new one is 0. "None" means not a number, or too large.
struct RvDecimal : VmDecimal {
    constexpr RvDecimal() : VmDecimal{} {}
    constexpr RvDecimal(const VmDecimal& record) : VmDecimal{record} {}

    // Takes "." or the regional decimal separator.
    static std::optional<RvDecimal> parse(std::string_view text, int places = VM_DECIMAL_OWN_SCALE);
    static std::optional<RvDecimal> fromDouble(double value);
    static std::optional<RvDecimal> fromReal(float value);
    static RvDecimal fromLong(int32_t value);
    static RvDecimal fromULong(uint32_t value);

    // Rounded half away from zero, or padded with as many places as fit.
    RvDecimal scaled(int places) const;

    double toDouble() const { return vmDecimalToDouble(this); }
    float toReal() const { return vmDecimalToReal(this); }
    int32_t toLong() const { return vmDecimalToLong(this); }
    uint32_t toULong() const { return vmDecimalToULong(this); }
    // Every place, with "." under any locale.
    std::string text() const;

    bool operator==(const RvDecimal& other) const { return vmDecimalCompare(this, &other) == 0; }
    std::weak_ordering operator<=>(const RvDecimal& other) const { return vmDecimalCompare(this, &other) <=> 0; }
};

static_assert(sizeof(RvDecimal) == sizeof(VmDecimal));
