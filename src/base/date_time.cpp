/*
 * Builds, splits, compares and prints date and time values, leaving parsing and calendar work to
 * the host's functions. Each value starts as a null record that is then filled. The year alone
 * marks a missing date and the hour alone a missing time, so code must test these before it trusts
 * the other fields. Stored years count from VM_BASE_YEAR and stored months from 0, whereas make
 * takes them in full.
 */
#include "base/date_time.h"

#include <fmt/format.h>

std::optional<RvDateTime> RvDateTime::parse(std::string_view text, RvDateTimeKind kind) {
    RvDateTime value;
    if (vmDateTimeParse(&value, std::string{text}.c_str(), static_cast<int>(kind)) != 0)
        return std::nullopt;
    return value;
}

RvDateTime RvDateTime::now() {
    RvDateTime value;
    vmDateTimeNow(&value);
    return value;
}

RvDateTime RvDateTime::make(int year, int month, int day, int hour, int minute, int second, int microsecond) {
    RvDateTime value;
    vmDateTimeMake(&value, year, month, day, hour, minute, second, microsecond);
    return value;
}

RvDateTime RvDateTime::makeDate(int year, int month, int day) {
    return make(year, month, day, VM_NO_TIME, 0, 0);
}

RvDateTime RvDateTime::makeTime(int hour, int minute, int second, int microsecond) {
    // Month 0 and day 0 name no date, so the date part comes out missing.
    return make(0, 0, 0, hour, minute, second, microsecond);
}

RvDateTime RvDateTime::datePart() const {
    RvDateTime part;
    // The fields are copied in their stored form, so they must not go through make, which expects
    // a full year.
    if (hasDate()) {
        part.year = year;
        part.month = month;
        part.day = day;
    }
    return part;
}

RvDateTime RvDateTime::timePart() const {
    if (!hasTime())
        return {};
    return VmDateTime{microsecond, VM_NO_DATE, 0, 0, hour, minute, second, 0};
}

RvDateTime RvDateTime::withTimeOrMidnight() const {
    // Only the time is filled in; a missing date stays missing.
    return hasTime() ? *this : RvDateTime{{0, year, month, day, 0, 0, 0, 0}};
}

RvDateTime RvDateTime::plusDays(int days) const {
    RvDateTime moved;
    vmDateTimeAddInterval(&moved, this, days);
    return moved;
}

std::string RvDateTime::literal(RvDateTimeKind kind) const {
    if (kind == RvDateTimeKind::DateTime)
        return literal(RvDateTimeKind::Date) + ' ' + literal(RvDateTimeKind::Time);
    // A stored month of 2 prints as 03.
    if (kind == RvDateTimeKind::Date)
        return fmt::format("{:04}-{:02}-{:02}", fullYear(), monthNumber(), day);
    // Without this, a value that has no time would print its marker values instead of
    // 00:00:00:000000.
    const RvDateTime time = withTimeOrMidnight();
    return fmt::format("{:02}:{:02}:{:02}:{:06}", time.hour, time.minute, time.second, time.microsecond);
}

bool RvDateTime::operator==(const RvDateTime& other) const {
    // Testing this side alone is enough: once the years are equal, both sides have a date or both
    // lack one. The hour does the same for the time.
    const bool sameDate = year == other.year && (!hasDate() || (month == other.month && day == other.day));
    const bool sameTime =
        hour == other.hour &&
        (!hasTime() || (minute == other.minute && second == other.second && microsecond == other.microsecond));
    return sameDate && sameTime;
}
