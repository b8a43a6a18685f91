// The regional settings in force, in the form that the formatters and parsers use.
#pragma once

#include <array>
#include <string>

#include "vm/format/codes.h"
#include "vm/value/date_time.h"

namespace vm {

enum class DateOrder { MonthDayYear, DayMonthYear, YearMonthDay };

struct CalendarName {
    std::string full;
    std::string abbreviated;
};

struct CalendarNames {
    std::array<CalendarName, kDaysPerWeek> days;  // from Sunday
    std::array<CalendarName, kMonthsPerYear> months;
};

struct RegionalFormat {
    std::string text;
    Program program;
};

struct Regional {
    char decimalSeparator;
    char groupSeparator;
    std::string timeSeparator;
    std::string currencySymbol;
    RegionalFormat currency;
    RegionalFormat shortDate;
    RegionalFormat longDate;
    RegionalFormat time;
    CalendarNames names;
    DateOrder dateOrder;
};

const Regional& regional();
const CalendarNames& englishNames();

}  // namespace vm
