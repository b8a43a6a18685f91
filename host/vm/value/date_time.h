// What the calendar, the parser, the formats and the edit mask share about the date and time record.
#pragma once

#include <kfvm/datetime.h>

namespace vm {

inline constexpr int kDaysPerWeek = 7;
inline constexpr int kMonthsPerYear = 12;
inline constexpr int kHoursPerHalfDay = 12;
inline constexpr int kFractionDigits = 6;
inline constexpr int kMicrosecondsPerSecond = 1'000'000;

inline constexpr VmDateTime kNullDateTime{0, VM_NO_DATE, 0, 0, VM_NO_TIME, VM_NO_TIME, VM_NO_TIME, 0};

constexpr bool hasDate(const VmDateTime& value) {
    return value.year != VM_NO_DATE;
}

constexpr bool hasTime(const VmDateTime& value) {
    return value.hour != VM_NO_TIME;
}

// A year written with two digits lies in 1950..2049.
constexpr int yearOfTwoDigits(int digits) {
    return digits + (digits < 50 ? 2000 : 1900);
}

constexpr int hourOfHalfDay(int hour) {
    return (hour + kHoursPerHalfDay - 1) % kHoursPerHalfDay + 1;
}

constexpr int hourOfDay(int hourOfHalfDay, bool afternoon) {
    return hourOfHalfDay % kHoursPerHalfDay + (afternoon ? kHoursPerHalfDay : 0);
}

// Each marks its part as missing, and answers false, when there is no such date or time.
bool setDate(VmDateTime& value, int year, int month, int day);
bool setTime(VmDateTime& value, int hour, int minute, int second, int microsecond);

}  // namespace vm
