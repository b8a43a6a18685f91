// Calendar arithmetic.
#include <kfvm/datetime.h>
#include <windows.h>

#include <chrono>

#include "vm/value/date_time.h"
#include "vm/value/regional.h"

namespace vm {
namespace {

namespace chrono = std::chrono;

// The record stores the year relative to VM_BASE_YEAR and the month from 0, but the day from 1.
// The value must have a date.
chrono::sys_days dayOf(const VmDateTime& value) {
    return chrono::year{value.year + VM_BASE_YEAR} / chrono::month{value.month + 1u} / chrono::day{value.day};
}

int secondOfDay(const VmDateTime& value) {
    return (value.hour * 60 + value.minute) * 60 + value.second;
}

bool inRange(int value, int lowest, int highest) {
    return value >= lowest && value <= highest;
}

}  // namespace

bool setDate(VmDateTime& value, int year, int month, int day) {
    // A month outside 1 to 12 has 0 days, so the range for the day is empty and the date fails
    // without a separate check.
    const bool exists = inRange(year, 1, VM_MAX_YEAR) && inRange(day, 1, vmDaysInMonth(year, month));
    value.year = static_cast<int16_t>(exists ? year - VM_BASE_YEAR : VM_NO_DATE);
    value.month = static_cast<uint8_t>(exists ? month - 1 : 0);
    value.day = static_cast<uint8_t>(exists ? day : 0);
    return exists;
}

bool setTime(VmDateTime& value, int hour, int minute, int second, int microsecond) {
    // One bad part makes the whole time missing; hours, minutes and seconds are marked together.
    // The date is not touched.
    const bool exists = inRange(hour, 0, 23) && inRange(minute, 0, 59) && inRange(second, 0, 59) &&
                        inRange(microsecond, 0, kMicrosecondsPerSecond - 1);
    value.hour = static_cast<uint8_t>(exists ? hour : VM_NO_TIME);
    value.minute = static_cast<uint8_t>(exists ? minute : VM_NO_TIME);
    value.second = static_cast<uint8_t>(exists ? second : VM_NO_TIME);
    value.microsecond = exists ? static_cast<uint32_t>(microsecond) : 0;
    return exists;
}

}  // namespace vm

using namespace vm;

void VM_API vmDateTimeNow(VmDateTime* value) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    vmDateTimeMake(value, now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond,
                   now.wMilliseconds * 1000);
}

int VM_API vmDateTimeMake(VmDateTime* value, int year, int month, int day, int hour, int minute, int second,
                          int microsecond) {
    *value = kNullDateTime;
    // Both parts are set before the results are combined, so a valid time survives an invalid date
    // and the other way round, though the answer is 1.
    const bool dateExists = setDate(*value, year, month, day);
    const bool timeExists = setTime(*value, hour, minute, second, microsecond);
    return dateExists && timeExists ? 0 : 1;
}

void VM_API vmDateTimeAddInterval(VmDateTime* result, const VmDateTime* value, int days) {
    *result = *value;
    // Without a date there is nothing to move, and the result is a plain copy.
    if (!hasDate(*result))
        return;
    constexpr chrono::sys_days kFirst = chrono::year{1} / 1 / 1;
    constexpr chrono::sys_days kLast = chrono::year{VM_MAX_YEAR} / 12 / 31;
    const chrono::sys_days moved = dayOf(*result) + chrono::days{days};
    // Leaving the supported years marks the date as missing but keeps the time of day.
    if (moved < kFirst || moved > kLast) {
        setDate(*result, 0, 0, 0);
        return;
    }
    const chrono::year_month_day date{moved};
    setDate(*result, int{date.year()}, static_cast<int>(unsigned{date.month()}),
            static_cast<int>(unsigned{date.day()}));
}

int VM_API vmDaysAfter(const VmDateTime* first, const VmDateTime* second) {
    // Counts calendar days and ignores the time. A 0 can mean the same day or a missing date.
    return hasDate(*first) && hasDate(*second) ? static_cast<int>((dayOf(*first) - dayOf(*second)).count()) : 0;
}

int VM_API vmSecondsAfter(const VmDateTime* first, const VmDateTime* second) {
    // Compares times of day without their dates: 00:10 against 23:50 gives 600 - 85800 = -85200.
    // Microseconds do not count.
    return hasTime(*first) && hasTime(*second) ? secondOfDay(*first) - secondOfDay(*second) : 0;
}

int VM_API vmDayOfWeek(const VmDateTime* value) {
    // Sunday is 0 and Saturday 6, the numbering that vmDayName expects; its answer to -1 is null.
    return hasDate(*value) ? static_cast<int>(chrono::weekday{dayOf(*value)}.c_encoding()) : -1;
}

const char* VM_API vmDayName(int dayOfWeek) {
    return inRange(dayOfWeek, 0, kDaysPerWeek - 1) ? regional().names.days[dayOfWeek].full.c_str() : nullptr;
}

int VM_API vmDaysInMonth(int year, int month) {
    if (!inRange(month, 1, kMonthsPerYear))
        return 0;
    // The year decides about February: 29 days in 2024, 28 in 2023.
    return static_cast<int>(unsigned{(chrono::year{year} / month / chrono::last).day()});
}

void VM_API vmSwapDateTime(VmDateTime* value) {
    // The remaining fields are single bytes and have no byte order. A second call restores the
    // record.
    value->microsecond = __builtin_bswap32(value->microsecond);
    value->year = static_cast<int16_t>(__builtin_bswap16(static_cast<uint16_t>(value->year)));
}
