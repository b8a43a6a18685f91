// A compiled display format.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct RvDateTime;
struct RvDecimal;

enum class RvFormatKind { Number, DateTime, String };

struct RvFormattedText {
    std::string text;
    uint32_t color = 0;  // RGB; 0 when the format names none
    bool coded = false;  // a code table's display text in place of the value
};

// A new one is the general format, which serves every kind of value. Regional keywords such as [shortdate] follow the
// settings at the time of use, so a format never needs to be compiled again. Texts are never cut.
class RvDisplayFormat {
public:
    static std::optional<RvDisplayFormat> compile(std::string_view text, RvFormatKind kind);

    RvFormattedText number(double value, bool isNull = false) const;
    RvFormattedText real(float value, bool isNull = false) const;
    RvFormattedText decimal(const RvDecimal& value, bool isNull = false) const;
    RvFormattedText dateTime(const RvDateTime& value, bool isNull = false) const;
    RvFormattedText string(std::string_view value, bool isNull = false) const;

    // A date and time format as it is shown for typing: digits of full width, four-digit years, no names.
    RvDisplayFormat editForm() const;

    bool operator==(const RvDisplayFormat&) const = default;

private:
    const void* compiled() const { return code_.empty() ? nullptr : code_.data(); }

    std::string code_;
};
