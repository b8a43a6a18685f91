/* Dates and times on the Gregorian calendar. */
#ifndef KFVM_DATETIME_H
#define KFVM_DATETIME_H

#include <kfvm/base.h>

VM_BEGIN_DECLS

enum {
    VM_BASE_YEAR = 1900,
    VM_MAX_YEAR = 32000,
    VM_NO_DATE = -32767, /* in year */
    VM_NO_TIME = 255     /* in hour */
};

/* A date has no time part, a time no date part, and the null value neither. */
typedef struct VmDateTime {
    uint32_t microsecond;
    int16_t year;  /* the year less VM_BASE_YEAR: 2024 is 124 */
    uint8_t month; /* 0..11: March is 2 */
    uint8_t day;   /* 1..31 */
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
    uint8_t spare;
} VmDateTime;

enum { VM_PARSE_DATETIME = 1, VM_PARSE_DATE = 2, VM_PARSE_TIME = 3 };

/* Reads a literal or regional form; 0 on success. A datetime without a time is midnight. A failure gives null. */
int VM_API vmDateTimeParse(VmDateTime* value, const char* text, int kind);

void VM_API vmDateTimeNow(VmDateTime* value);

/* Takes a full year and a month from 1; 0 on success. A part that does not exist is marked as missing. */
int VM_API vmDateTimeMake(VmDateTime* value, int year, int month, int day, int hour, int minute, int second,
                          int microsecond);

/* Moves the date and keeps the time. Outside the years 1..VM_MAX_YEAR the result has no date. */
void VM_API vmDateTimeAddInterval(VmDateTime* result, const VmDateTime* value, int days);

/* First minus second: in whole days, and in seconds between the times of day. 0 when a part is missing. */
int VM_API vmDaysAfter(const VmDateTime* first, const VmDateTime* second);
int VM_API vmSecondsAfter(const VmDateTime* first, const VmDateTime* second);

/* 0 is Sunday; -1 without a date. */
int VM_API vmDayOfWeek(const VmDateTime* value);

/* The regional name, valid until the regional settings change; null outside 0..6. */
const char* VM_API vmDayName(int dayOfWeek);

/* Takes a full year and a month from 1. */
int VM_API vmDaysInMonth(int year, int month);

void VM_API vmSwapDateTime(VmDateTime* value);

VM_STATIC_ASSERT(sizeof(VmDateTime) == 12 && offsetof(VmDateTime, year) == 4 && offsetof(VmDateTime, hour) == 8);

VM_END_DECLS

#endif
