/*
 * Turns the text of a database value into the type its column has, and a date or time back into
 * ISO text. readValue() picks the reader by type; numbers, whole numbers and dates first try a
 * short way for the usual form, then a general one that takes more forms. The readers written here
 * answer false for a text they cannot use to its end, apart from blanks around a number and the
 * zone after a time. Nothing is kept between calls.
 */
#include "vm/db/value_text.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <limits>

#include "common/text.h"
#include "vm/value/digits.h"

namespace vm {
namespace {

constexpr uint32_t kMicrosecondsPerMillisecond = 1000;
constexpr int kFractionDigits = 6;

template <class Number>
bool readWhole(std::string_view text, Number& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Both tests are needed: from_chars reads "12abc" as 12 without an error and only its end
    // tells of the rest. By then the value has been written, so after false it may hold such a
    // part.
    return error == std::errc{} && end == text.data() + text.size();
}

// Most stored numbers have so few digits that one exact division gives the nearest double.
bool readShortNumber(std::string_view text, double& value) {
    // With the point counted in, at most 15 digits remain, so the digits and the power of ten are
    // both exact doubles and the division rounds only once.
    constexpr size_t kExactDigits = std::numeric_limits<double>::digits10;
    const bool isNegative = text.starts_with('-');
    text.remove_prefix(isNegative);
    if (text.size() > kExactDigits || text.empty() || !isDigit(text.back()))
        return false;
    double digits = 0;
    // Zero means that no point has been seen. For "12.5" the digits grow to 125 while the divisor
    // becomes 1 at the point and 10 after it, giving 12.5. A second point finds it above zero and
    // is refused.
    double divisor = 0;
    for (const char c : text) {
        if (isDigit(c)) {
            digits = digits * 10 + (c - '0');
            divisor *= 10;
        } else if (c == '.' && divisor == 0) {
            divisor = 1;
        } else {
            return false;
        }
    }
    value = (isNegative ? -digits : digits) / std::max(divisor, 1.0);
    return true;
}

// A driver that shows doubles to 15 or 16 digits shows the largest one as a number just beyond it. A number too small
// for a double is out of range as well, and is none of these.
bool readRoundedLargest(std::string_view text, double& value) {
    constexpr double kLargestShown = 1.797693134862325;  // its first 15 digits, and half a unit of the last
    const size_t e = text.find_first_of("eE");
    if (e == std::string_view::npos)
        return false;
    std::string_view exponentText = text.substr(e + 1);
    // from_chars takes no plus sign, and "1.79769313486232e+308" has one.
    exponentText.remove_prefix(exponentText.starts_with('+'));
    double mantissa = 0;
    int exponent = 0;
    if (!readWhole(text.substr(0, e), mantissa) || !readWhole(exponentText, exponent))
        return false;
    // Brings the number down to the scale of the largest double, where it can be compared without
    // overflow. "1.79769313486232e+308" becomes 1.79769313486232 and is taken as the largest;
    // "1.8e308" is beyond the limit, and "1e-400" falls to zero, below 1.
    const double scaled = mantissa * std::pow(10.0, exponent - std::numeric_limits<double>::max_exponent10);
    if (!(std::abs(scaled) >= 1 && std::abs(scaled) <= kLargestShown))
        return false;
    value = std::copysign(std::numeric_limits<double>::max(), mantissa);
    return true;
}

bool readNumber(std::string_view text, double& value) {
    if (readShortNumber(text, value))
        return true;
    // Blanks make the short way fail, so they are cut off only here, where few texts come.
    text = trim(text);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range && end == text.data() + text.size())
        return readRoundedLargest(text, value);
    return error == std::errc{} && end == text.data() + text.size();
}

// A fraction is cut off.
template <class Integer>
bool readInteger(std::string_view text, Integer& value) {
    // "1e3" leaves 1 in the value and fails here; the way through a double then overwrites it with
    // 1000.
    if (readWhole(text, value))
        return true;
    double number = 0;
    if (!readNumber(text, number))
        return false;
    number = std::trunc(number);
    // Checked before the cast, which is undefined outside the range. The negated form refuses NaN
    // as well. For an unsigned type "-0.7" is cut to zero and passes, while "-1" fails.
    if (!(number >= std::numeric_limits<Integer>::min() && number <= std::numeric_limits<Integer>::max()))
        return false;
    value = static_cast<Integer>(number);
    return true;
}

// The usual text of a date, "2001-03-05", read as IsoReader reads it, without its steps.
bool readPlainDate(std::string_view text, VmDateTime& value) {
    constexpr size_t kSize = 10;
    if (text.size() != kSize || text[4] != '-' || text[7] != '-')
        return false;
    // Gives -1 at anything but a digit, which no run of digits can yield.
    const auto digits = [&text](size_t first, size_t count) {
        int number = 0;
        for (size_t at = first; at < first + count; ++at) {
            if (!isDigit(text[at]))
                return -1;
            number = number * 10 + (text[at] - '0');
        }
        return number;
    };
    const int year = digits(0, 4), month = digits(5, 2), day = digits(8, 2);
    if (year < 0 || month < 0 || day < 0 || vmDateTimeMake(&value, year, month, day, 0, 0, 0, 0) != 0)
        return false;
    value = {0, value.year, value.month, value.day, VM_NO_TIME, VM_NO_TIME, VM_NO_TIME, 0};
    return true;
}

// Reads from the front of text_ and shortens it at each step, so an object serves for one read.
// Fields that the text does not give keep their defaults.
class IsoReader {
public:
    explicit IsoReader(std::string_view text) : text_{text} {}

    // A missing date is the first day of the base year, and a missing time midnight.
    bool read(VmDbType type, VmDateTime& value) {
        // In a bare time the first colon stands at 1 or 2, as in "9:30" or "09:30"; after a date
        // it stands further on. Without a colon, find() gives npos, which counts as a date.
        const bool hasDate = text_.find(':') > 2;
        if (hasDate && !(number(year_) && accept('-') && number(month_) && accept('-') && number(day_)))
            return false;
        if ((!hasDate || accept(' ') || accept('T')) && !time())
            return false;
        // Whatever no step has taken, such as letters after the time, makes the text unreadable.
        if (!text_.empty() || vmDateTimeMake(&value, year_, month_, day_, hour_, minute_, second_, microsecond_) != 0)
            return false;
        if (type == VM_DB_DATE)
            value = {0, value.year, value.month, value.day, VM_NO_TIME, VM_NO_TIME, VM_NO_TIME, 0};
        else if (type == VM_DB_TIME)
            value = {value.microsecond, VM_NO_DATE, 0, 0, value.hour, value.minute, value.second, 0};
        // A time alone cannot fill a date, but a date alone gives the time midnight.
        return hasDate || type != VM_DB_DATE;
    }

private:
    bool time() {
        // Seconds may be missing, but a second colon must be followed by a number.
        if (!number(hour_) || !accept(':') || !number(minute_) || (accept(':') && !number(second_)))
            return false;
        if (accept('.')) {
            const std::string_view digits = text_.substr(0, text_.find_first_not_of("0123456789"));
            // Fills up or cuts to six digits without rounding: ".5" gives 500000 and ".1234567"
            // gives 123456.
            for (size_t place = 0; place < kFractionDigits; ++place)
                microsecond_ = microsecond_ * 10 + (place < digits.size() ? digits[place] - '0' : 0);
            text_.remove_prefix(digits.size());
        }
        // A zone is dropped: the value is the time on the clock there.
        text_ = trimRight(text_, " Z+-:0123456789");
        return true;
    }
    bool number(int& value) {
        const auto [end, error] = std::from_chars(text_.data(), text_.data() + text_.size(), value);
        text_.remove_prefix(static_cast<size_t>(end - text_.data()));
        return error == std::errc{};
    }
    bool accept(char symbol) {
        const bool matches = text_.starts_with(symbol);
        text_.remove_prefix(matches);
        return matches;
    }

    std::string_view text_;
    int year_ = VM_BASE_YEAR, month_ = 1, day_ = 1;
    int hour_ = 0, minute_ = 0, second_ = 0, microsecond_ = 0;
};

}  // namespace

// The stored year counts from VM_BASE_YEAR and the month from zero, so both are shifted here. A
// missing date or time is left out, and a fraction takes three digits where they suffice: 500000
// is written ".500" and 250 ".000250".
std::string isoText(const VmDateTime& value) {
    std::string text;
    if (value.year != VM_NO_DATE)
        text = fmt::format("{:04}-{:02}-{:02}", value.year + VM_BASE_YEAR, value.month + 1, value.day);
    if (value.hour == VM_NO_TIME)
        return text;
    text += fmt::format("{}{:02}:{:02}:{:02}", text.empty() ? "" : " ", value.hour, value.minute, value.second);
    if (value.microsecond % kMicrosecondsPerMillisecond != 0)
        text += fmt::format(".{:06}", value.microsecond);
    else if (value.microsecond != 0)
        text += fmt::format(".{:03}", value.microsecond / kMicrosecondsPerMillisecond);
    return text;
}

// False means that the text does not fit the type; the value may then be partly written and must
// not be used. The scale matters to decimals alone.
bool readValue(std::string_view text, int scale, VmDbValue& value) {
    // A database without fixed types may hold an empty text in any column, which stands for no value.
    value.isNull = text.empty();
    switch (value.type) {
    case VM_DB_DOUBLE: return value.isNull || readNumber(text, value.as.number);
    // Read as a float at once, since going through a double would round twice.
    case VM_DB_REAL: return value.isNull || readWhole(trim(text), value.as.real);
    case VM_DB_SMALLINT:
    case VM_DB_LONG: return value.isNull || readInteger(text, value.as.integer);
    case VM_DB_ULONG: return value.isNull || readInteger(text, value.as.unsignedInteger);
    case VM_DB_DECIMAL: return value.isNull || readDecimal(text, scale, value.as.decimal) == VM_DECIMAL_OK;
    case VM_DB_DATE:
        return value.isNull || readPlainDate(text, value.as.dateTime) ||
               IsoReader{text}.read(value.type, value.as.dateTime);
    case VM_DB_TIME:
    case VM_DB_DATETIME: return value.isNull || IsoReader{text}.read(value.type, value.as.dateTime);
    default:
        // For texts and blobs an empty value is a value, not null. The bytes point into the
        // caller's text, which must outlive them.
        value.isNull = false;
        value.as.bytes = {text.data(), text.size()};
        return true;
    }
}

}  // namespace vm
