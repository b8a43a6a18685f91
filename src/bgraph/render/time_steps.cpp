/*
 * Picks the step of a date or time axis, rounds its bounds and converts between records and
 * moments. A moment is a count of microseconds, from the start of 1970 when there is a date and
 * from midnight when there is only a time. Choosing the steps comes first: it fixes the earliest
 * moment, the unit and the count from which the position of every later step is worked out. Months
 * and years go through the calendar because their lengths vary, while days and smaller units are
 * plain multiples.
 */
#include "bgraph/render/time_steps.h"

#include <algorithm>
#include <chrono>

#include "common/numbers.h"

namespace {

namespace chrono = std::chrono;

constexpr int64_t kSecond = 1'000'000;
constexpr int64_t kMinute = 60 * kSecond;
constexpr int64_t kHour = 60 * kMinute;
constexpr int64_t kDay = 24 * kHour;
// The rough lengths serve to estimate how many steps fit a range; the steps themselves follow the
// calendar.
constexpr int64_t kRoughMonth = 30 * kDay;
constexpr int64_t kRoughYear = 365 * kDay;
constexpr int kMonthsPerYear = 12;

constexpr int64_t kAimedSteps = 10;
constexpr int64_t kMostSteps = 10'000;
constexpr int64_t kLongestStep = 400 * kRoughYear;
constexpr int64_t kEmptyTimeRange = 10 * kHour;
constexpr int kEmptyRangeMonths = 6;

struct Step {
    int unit;
    int64_t count;
};

// The table follows the order of the unit codes, from years down to microseconds, which must be
// consecutive.
int64_t lengthOf(int unit) {
    static constexpr int64_t kLengths[] = {kRoughYear, kRoughMonth, kDay, kHour, kMinute, kSecond, 1};
    return kLengths[unit - BGR_UNIT_YEARS];
}

// Rounds down for moments before 1970 too, where % gives a negative remainder: -1 with a step of
// 10 becomes -10, not 0.
int64_t floorTo(int64_t value, int64_t step) {
    return value - (value % step + step) % step;
}

int64_t ceilTo(int64_t value, int64_t step) {
    return floorTo(value + step - 1, step);
}

chrono::year_month_day dateOf(int64_t moment) {
    return chrono::sys_days{chrono::days{floorTo(moment, kDay) / kDay}};
}

// Months count from January of the year 0.
int monthOf(int64_t moment) {
    const chrono::year_month_day date = dateOf(moment);
    return static_cast<int>(date.year()) * kMonthsPerYear + static_cast<int>(static_cast<unsigned>(date.month())) - 1;
}

int64_t startOfMonth(int64_t month) {
    const auto january = chrono::year{0} / chrono::January / 1;
    return chrono::sys_days{january + chrono::months{month}}.time_since_epoch().count() * kDay;
}

// Keeps the day and the time of day, but stops at the last day of a shorter month: 31 January at
// 10:00 plus one month is 28 February at 10:00, or the 29th in a leap year.
int64_t plusMonths(int64_t moment, int64_t months) {
    const int64_t target = monthOf(moment) + months;
    const int64_t midnight = floorTo(moment, kDay);
    const int64_t day = startOfMonth(target) + midnight - startOfMonth(monthOf(moment));
    return std::min(day, startOfMonth(target + 1) - kDay) + moment - midnight;
}

// The fraction is the share of the month's days that have passed, without the time of day: 16
// January is 15 / 31 beyond the start of its month.
double monthsAt(int64_t moment) {
    const int month = monthOf(moment);
    const int64_t start = startOfMonth(month);
    return month +
           static_cast<double>(floorTo(moment, kDay) - start) / static_cast<double>(startOfMonth(month + 1) - start);
}

// The fewest units with which the range has no more whole steps than aimed at.
Step fewestOf(int unit, int64_t range) {
    // 10 days give a step of 1, 11 days a step of 2, and 25 days 25 / 11 + 1 = 3, which makes 8
    // whole steps.
    return {unit, range / lengthOf(unit) / (kAimedSteps + 1) + 1};
}

Step clockStepOf(int unit, int64_t range) {
    static constexpr int64_t kCounts[] = {1, 5, 10, 20};
    const auto suits = [&](int64_t count) { return range / (count * lengthOf(unit)) <= kAimedSteps; };
    // The search leaves out the last count, so 20 is what remains when none of the others suits.
    // 45 minutes make 45 steps of 1 but 9 of 5, so 5 is taken.
    return {unit, *std::find_if(std::begin(kCounts), std::end(kCounts) - 1, suits)};
}

Step automaticStep(int64_t earliest, int64_t latest, BgrDataType type) {
    constexpr int64_t kWeek = 7 * kDay;
    // Counts the midnights passed, so 23:00 to 01:00 is one day. The tests run from long ranges to
    // short ones, and each relies on those before it having failed.
    const int64_t days = floorTo(latest, kDay) - floorTo(earliest, kDay);
    if (days > kRoughYear)
        return fewestOf(BGR_UNIT_YEARS, days);
    if (days > kRoughMonth)
        return fewestOf(BGR_UNIT_MONTHS, days);
    if (days > kWeek || type == BgrDataType::Date)
        return fewestOf(BGR_UNIT_DAYS, days);

    const int64_t seconds = floorTo(latest, kSecond) - floorTo(earliest, kSecond);
    if (seconds > 2 * kDay)
        return fewestOf(BGR_UNIT_DAYS, seconds);
    // Up to 6 hours are divided by single hours, up to 12 by twos and longer ranges by fours.
    if (seconds > kHour)
        return {BGR_UNIT_HOURS, seconds > kDay / 2 ? 4 : seconds > kDay / 4 ? 2 : 1};
    if (seconds >= 5 * kSecond)
        return clockStepOf(seconds > kMinute ? BGR_UNIT_MINUTES : BGR_UNIT_SECONDS, seconds);
    Step step{BGR_UNIT_MICROSECONDS, 1};
    // Half a second ends at 100,000 microseconds, which makes 5 steps.
    while ((latest - earliest) / step.count > kAimedSteps)
        step.count *= 10;
    return step;
}

// A step that is asked for must advance, and must not bury the axis in labels.
std::optional<Step> askedStep(const BgrAxis& axis, int64_t range) {
    // Written as a negation so that a value that is not a number is refused as well.
    if (!(axis.roundTo >= 1) || axis.roundToUnit < BGR_UNIT_YEARS || axis.roundToUnit > BGR_UNIT_MICROSECONDS)
        return std::nullopt;
    const int64_t length = lengthOf(axis.roundToUnit);
    // The cap keeps the product of count and length, here and later, far from overflowing.
    const Step step{axis.roundToUnit, std::min(saturate<int64_t>(axis.roundTo), kLongestStep / length)};
    return range / (step.count * length) <= kMostSteps ? std::optional{step} : std::nullopt;
}

// Raises a field of the moment to a multiple of the step, counted from the start of the next larger unit.
int64_t ceilWithin(int64_t moment, int64_t unit, int64_t count, int64_t largerUnit) {
    // For 10:37:20 and steps of 15 minutes, the minute is raised to 38 and then, counted from
    // 10:00, to 45. With a count that does not divide the larger unit the result may pass it:
    // 10:58 and steps of 7 give 11:03.
    const int64_t whole = ceilTo(moment, unit);
    const int64_t start = floorTo(whole, largerUnit);
    return start + ceilTo(whole - start, count * unit);
}

void roundOutwards(BgrTimeSteps& steps) {
    // For units below days only the upper bound moves, and the lower one stays where it is.
    if (steps.unit > BGR_UNIT_DAYS) {
        steps.latest = ceilWithin(steps.latest, lengthOf(steps.unit), steps.count, lengthOf(steps.unit - 1));
        return;
    }
    if (steps.unit == BGR_UNIT_DAYS) {
        // Counted from the lower bound, so that the upper one falls on a step: 7 days in steps of
        // 3 become 9.
        steps.latest = steps.earliest + ceilTo(steps.latest - steps.earliest, steps.count * kDay);
        return;
    }
    // Years are rounded to January whatever their count. Months are aligned within their year:
    // with steps of 3, a lower bound in May goes back to April.
    const int64_t months = steps.unit == BGR_UNIT_YEARS ? kMonthsPerYear : steps.count;
    const int first = monthOf(steps.earliest);
    steps.earliest = startOfMonth(first - first % kMonthsPerYear % months);
    int last = monthOf(steps.latest);
    last += steps.latest > startOfMonth(last);
    // Ends at the next January at the latest, since its remainder is 0 for any count.
    while (last % kMonthsPerYear % months != 0)
        ++last;
    steps.latest = startOfMonth(last);
}

}  // namespace

// Works from the earliest moment each time and not from the previous step, so a shortened month
// does not affect those after it: from 31 January, one month leads to the end of February and two
// to 31 March.
int64_t BgrTimeSteps::at(int steps) const {
    if (unit > BGR_UNIT_MONTHS)
        return earliest + steps * count * lengthOf(unit);
    return plusMonths(earliest, steps * count * (unit == BGR_UNIT_YEARS ? kMonthsPerYear : 1));
}

BgrTimeSteps bgrChooseTimeSteps(const BgrAxis& axis, const RvDateTime& first, const RvDateTime& last, bool fixed) {
    int64_t earliest = bgrMicrosecondsOf(first);
    int64_t latest = bgrMicrosecondsOf(last);
    if (!fixed)
        earliest = floorTo(earliest, kDay);
    // An empty or reversed range gets a length here, so the steps are chosen for a range above
    // zero.
    if (latest <= earliest)
        latest =
            axis.dataType == BgrDataType::Time ? earliest + kEmptyTimeRange : plusMonths(earliest, kEmptyRangeMonths);
    const Step step = askedStep(axis, latest - earliest).value_or(automaticStep(earliest, latest, axis.dataType));
    BgrTimeSteps steps{earliest, latest, step.unit, step.count};
    // Other axes keep their bounds, so their upper one need not fall on a step.
    if (axis.autoScale)
        roundOutwards(steps);
    return steps;
}

int64_t bgrMicrosecondsOf(const RvDateTime& record) {
    int64_t moment = 0;
    if (record.hasDate()) {
        constexpr int kLastYear = 20'000;  // Leaves room to round up within the calendar.
        const int year = std::clamp(record.fullYear(), 1, kLastYear);
        moment = startOfMonth(year * kMonthsPerYear + record.month) + (record.day - 1) * kDay;
    }
    // Without a date this is the time since midnight, and a record with neither part gives 0.
    if (record.hasTime())
        moment += record.hour * kHour + record.minute * kMinute + record.second * kSecond + record.microsecond;
    return moment;
}

RvDateTime bgrMomentAt(int64_t microseconds, BgrDataType type) {
    const chrono::year_month_day date = dateOf(microseconds);
    // Measured from the midnight before, so the time of day is positive for moments before 1970
    // too.
    const chrono::hh_mm_ss time{chrono::microseconds{microseconds - floorTo(microseconds, kDay)}};
    const auto whole = [](auto part) { return static_cast<int>(part.count()); };
    const RvDateTime moment =
        RvDateTime::make(static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
                         static_cast<int>(static_cast<unsigned>(date.day())), whole(time.hours()),
                         whole(time.minutes()), whole(time.seconds()), whole(time.subseconds()));
    return type == BgrDataType::Date ? moment.datePart() : type == BgrDataType::Time ? moment.timePart() : moment;
}

double bgrUnitsBetween(int64_t from, int64_t to, int unit) {
    // Months are counted as such, which makes them equally wide despite their lengths. Other
    // units, years included, give microseconds, so results compare only within one unit. For years
    // the time of day is dropped.
    if (unit == BGR_UNIT_MONTHS)
        return monthsAt(to) - monthsAt(from);
    return static_cast<double>(unit == BGR_UNIT_YEARS ? floorTo(to, kDay) - floorTo(from, kDay) : to - from);
}
