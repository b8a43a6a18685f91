// Reads dates and times: the literal forms, and what people type under their regional settings.
#include <kfvm/text.h>

#include <optional>
#include <span>

#include "common/numbers.h"
#include "common/text.h"
#include "vm/value/date_time.h"
#include "vm/value/regional.h"

namespace vm {
namespace {

// Nine digits always fit an int: 999999999 is below 2147483647.
constexpr size_t kMaxFieldDigits = 9;

std::string_view takeWhile(std::string_view& text, bool (*wanted)(char)) {
    const auto end = std::ranges::find_if_not(text, wanted);
    const std::string_view taken{text.begin(), end};
    text.remove_prefix(taken.size());
    return taken;
}

bool takePrefix(std::string_view& text, std::string_view prefix) {
    // An empty prefix counts as no match, so an empty regional setting is never taken for a
    // separator that was found.
    if (prefix.empty() || !startsWithNoCase(text, prefix))
        return false;
    text.remove_prefix(prefix.size());
    return true;
}

bool takeOneOf(std::string_view& text, std::string_view characters) {
    return !text.empty() && characters.find(text.front()) != std::string_view::npos &&
           takePrefix(text, text.substr(0, 1));
}

bool isNameCharacter(char c) {
    return isLetter(c) || static_cast<unsigned char>(c) > 127;
}

std::optional<int> findName(std::span<const CalendarName> names, std::string_view word) {
    const auto matches = [&](std::string_view name) {
        // The word consists of letters alone, so the dots that end a name such as "Jan." are
        // dropped before comparing. Case is ignored.
        return std::ranges::equal(trimRight(name, "."), word, {}, vmCharFold, vmCharFold);
    };
    for (size_t i = 0; i < names.size(); ++i) {
        if (matches(names[i].full) || matches(names[i].abbreviated))
            return static_cast<int>(i);
    }
    return std::nullopt;
}

// Regional names come first; the English ones are read everywhere.
template <class Names>
std::optional<int> takeName(std::string_view& text, Names CalendarNames::*names) {
    // Works on a copy, so the text moves only when the whole run of letters is a known name.
    std::string_view rest = text;
    const std::string_view word = takeWhile(rest, isNameCharacter);
    if (word.empty())
        return std::nullopt;
    std::optional<int> index = findName(regional().names.*names, word);
    if (!index)
        index = findName(englishNames().*names, word);
    if (index)
        text = rest;
    return index;
}

struct Field {
    int value = 0;
    size_t digits = 0;  // 0 for a month's name

    bool isName() const { return digits == 0; }
    // Three digits or more are a year as written; one or two still need their century.
    bool isFullYear() const { return digits > 2; }
};

std::optional<Field> takeDigits(std::string_view& text) {
    const std::string_view digits = takeWhile(text, isDigit);
    // The digits are gone from the text even on failure, so a caller that wants another try must
    // have kept the text.
    if (digits.empty() || digits.size() > kMaxFieldDigits)
        return std::nullopt;
    return Field{leadingNumber<int>(digits), digits.size()};
}

std::optional<Field> takeDateField(std::string_view& text) {
    // Names are indexed from 0, while month numbers start at 1.
    if (const std::optional<int> month = takeName(text, &CalendarNames::months))
        return Field{*month + 1};
    return takeDigits(text);
}

struct DateFields {
    Field year, month, day;
};

DateFields arrange(const std::array<Field, 3>& fields) {
    const auto& [first, second, third] = fields;
    // "Jan 5 2024": a name in front is the month, followed by day and year.
    if (first.isName())
        return {third, first, second};
    if (first.isFullYear())
        return {first, second, third};
    const DateOrder order = regional().dateOrder;
    // Under this order "24-01-05" starts with the year. With a full year at the end, as in
    // "05.01.2024", the first field is read as the day below.
    if (order == DateOrder::YearMonthDay && !third.isFullYear())
        return {first, second, third};
    // "5 Jan 2024" is day, month, year under every regional order; only three numbers depend on
    // the setting here.
    if (second.isName() || order != DateOrder::MonthDayYear)
        return {third, second, first};
    return {third, first, second};
}

// Three numbers need a mark between them; next to a name, blanks and commas are enough.
bool takeDateFields(std::string_view& text, VmDateTime& value) {
    std::array<Field, 3> fields;
    bool marked = true;
    for (Field& field : fields) {
        if (&field != &fields.front()) {
            // Stays true only if both gaps have a mark. The blanks and commas around it are
            // dropped either way.
            marked &= takeOneOf(text, "/-.");
            text = trimLeft(text, " ,");
        }
        const std::optional<Field> taken = takeDateField(text);
        if (!taken)
            return false;
        field = *taken;
    }
    const auto [year, month, day] = arrange(fields);
    // "1/2/2024" and "5 Jan 2024" pass, but "1 2 2024" has neither marks nor a name. A name
    // arranged as year or day is refused.
    if (year.isName() || day.isName() || !(marked || month.isName()))
        return false;
    takePrefix(text, ".");
    // Short years get a century: 24 becomes 2024 and 75 becomes 1975. setDate then rejects days
    // and months that do not exist.
    return setDate(value, year.isFullYear() ? year.value : yearOfTwoDigits(year.value), month.value, day.value);
}

// A word may abbreviate both a day and a month, so the day's name is only skipped when the date fails with it.
bool takeDate(std::string_view& text, VmDateTime& value) {
    const std::string_view whole = text;
    if (takeDateFields(text, value))
        return true;
    // The failed attempt may have consumed part of the text, so the second starts from the
    // beginning: "Mon, 5 Jan 2024" passes this way.
    text = whole;
    if (!takeName(text, &CalendarNames::days))
        return false;
    text = trimLeft(text, " ,.");
    return takeDateFields(text, value);
}

bool takeTimeSeparator(std::string_view& text) {
    // A colon is accepted under every regional setting, next to the configured separator.
    return takePrefix(text, ":") || takePrefix(text, regional().timeSeparator);
}

// The digits are a fraction of the second whatever the separator: ":5" is half a second.
std::optional<int> takeFraction(std::string_view& text) {
    std::string_view rest = text;
    if (!takeTimeSeparator(rest) && !takeOneOf(rest, ".,"))
        return std::nullopt;
    const std::string_view digits = takeWhile(rest, isDigit);
    if (digits.empty())
        return std::nullopt;
    int microsecond = 0;
    // Scales to six digits: "5" becomes 500000, and "1234567" is cut to 123456.
    for (size_t i = 0; i < kFractionDigits; ++i)
        microsecond = microsecond * 10 + (i < digits.size() ? digits[i] - '0' : 0);
    text = rest;
    return microsecond;
}

// Answers whether it is the afternoon.
std::optional<bool> takeHalfDay(std::string_view& text) {
    std::string_view rest = trimLeft(text);
    const bool afternoon = takePrefix(rest, "p");
    if (!afternoon && !takePrefix(rest, "a"))
        return std::nullopt;
    // The "m" is optional, so "10p" and "10 PM" read alike.
    takePrefix(rest, "m");
    text = rest;
    return afternoon;
}

bool takeTime(std::string_view& text, VmDateTime& value) {
    std::array<int, 3> parts{};
    size_t count = 0;
    do {
        const std::optional<Field> field = takeDigits(text);
        // Fields of a time have one or two digits; a separator without digits after it fails here
        // as well.
        if (!field || field->digits > 2)
            return false;
        parts[count++] = field->value;
    } while (count < parts.size() && takeTimeSeparator(text));

    auto& [hour, minute, second] = parts;
    // The loop leaves the separator after the third field alone, so it is still there to introduce
    // the fraction.
    std::optional<int> fraction = count == parts.size() ? takeFraction(text) : std::nullopt;
    if (const std::optional<bool> afternoon = takeHalfDay(text)) {
        // With a half-day mark the hour may not exceed 12. hourOfDay then turns 12 AM into 0 and
        // 12 PM into 12.
        if (hour > kHoursPerHalfDay)
            return false;
        hour = hourOfDay(hour, *afternoon);
        // An item's text is the regional time with the fraction appended: "10:20:30 AM:5".
        if (!fraction)
            fraction = takeFraction(text);
    } else if (count == 1) {
        // A lone number is no time: "10" fails, "10 pm" passes.
        return false;
    }
    return setTime(value, hour, minute, second, fraction.value_or(0));
}

bool takeDateTime(std::string_view& text, VmDateTime& value) {
    if (!takeDate(text, value))
        return false;
    // A date without a time means midnight, not a missing time.
    if (text.empty())
        return setTime(value, 0, 0, 0, 0);
    if (!takeOneOf(text, " T,"))
        return false;
    text = trimLeft(text);
    return takeTime(text, value);
}

bool take(std::string_view& text, VmDateTime& value, int kind) {
    switch (kind) {
    case VM_PARSE_DATETIME: return takeDateTime(text, value);
    case VM_PARSE_DATE: return takeDate(text, value);
    case VM_PARSE_TIME: return takeTime(text, value);
    default: return false;
    }
}

}  // namespace
}  // namespace vm

int VM_API vmDateTimeParse(VmDateTime* value, const char* text, int kind) {
    std::string_view rest = trim(textOf(text));
    VmDateTime parsed = vm::kNullDateTime;
    // Text left over after a valid beginning makes the input invalid. Parsing fills a local
    // record, so the caller gets a complete value or the null one, never a half-read one.
    const bool valid = vm::take(rest, parsed, kind) && rest.empty();
    *value = valid ? parsed : vm::kNullDateTime;
    return valid ? 0 : 1;
}
