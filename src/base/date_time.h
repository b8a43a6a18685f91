// The value of date, time and datetime columns and expressions.
#pragma once

#include <kfvm/datetime.h>

#include <optional>
#include <string>
#include <string_view>

enum class RvDateTimeKind { DateTime = VM_PARSE_DATETIME, Date = VM_PARSE_DATE, Time = VM_PARSE_TIME };

// The host's record with its operations. A new one is null: it has neither date nor time.
struct RvDateTime : VmDateTime {
    constexpr RvDateTime() : VmDateTime{0, VM_NO_DATE, 0, 0, VM_NO_TIME, VM_NO_TIME, VM_NO_TIME, 0} {}
    constexpr RvDateTime(const VmDateTime& record) : VmDateTime{record} {}

    static std::optional<RvDateTime> parse(std::string_view text, RvDateTimeKind kind);
    static RvDateTime now();
    // These take a full year and a month from 1. A part that does not exist, such as 30 February, is missing.
    static RvDateTime makeDate(int year, int month, int day);
    static RvDateTime makeTime(int hour, int minute, int second, int microsecond = 0);
    static RvDateTime make(int year, int month, int day, int hour, int minute, int second, int microsecond = 0);

    constexpr bool hasDate() const { return year != VM_NO_DATE; }
    constexpr bool hasTime() const { return hour != VM_NO_TIME; }
    constexpr bool isNull() const { return !hasDate() && !hasTime(); }
    // A value without a time counts as midnight.
    constexpr bool isMidnight() const { return !hasTime() || (hour | minute | second | microsecond) == 0; }
    constexpr int fullYear() const { return year + VM_BASE_YEAR; }
    constexpr int monthNumber() const { return month + 1; }

    RvDateTime datePart() const;
    RvDateTime timePart() const;
    RvDateTime withTimeOrMidnight() const;

    RvDateTime plusDays(int days) const;
    int daysAfter(const RvDateTime& other) const { return vmDaysAfter(this, &other); }
    // Compares the times of day only.
    int secondsAfter(const RvDateTime& other) const { return vmSecondsAfter(this, &other); }
    // 0 is Sunday.
    int dayOfWeek() const { return vmDayOfWeek(this); }

    // "2001-03-05", "10:20:30:000000" or both, as parse reads them under any locale.
    std::string literal(RvDateTimeKind kind) const;

    // Both parts agree; the bytes of a missing part do not count.
    bool operator==(const RvDateTime& other) const;
};

static_assert(sizeof(RvDateTime) == sizeof(VmDateTime));
