// Dates, decimals, number texts and patterns.
#include <gtest/gtest.h>
#include <kfvm/datetime.h>
#include <kfvm/decimal.h>
#include <kfvm/pattern.h>

#include <fmt/format.h>

#include <cmath>

#include "support/regional.h"

namespace {

// Writes both halves of a value, with "-" for a half whose year or hour is the marker for none.
// The year is held as an offset from VM_BASE_YEAR and the month counts from 0, hence the two
// additions. Only the microseconds are padded: "2001-3-5 0:0:0.000000".
std::string describe(const VmDateTime& value) {
    const std::string date = fmt::format("{}-{}-{}", value.year + VM_BASE_YEAR, value.month + 1, value.day);
    const std::string time = fmt::format("{}:{}:{}.{:06}", value.hour, value.minute, value.second, value.microsecond);
    return (value.year == VM_NO_DATE ? "-" : date) + " " + (value.hour == VM_NO_TIME ? "-" : time);
}

// Parses and checks two promises at once: a refusal has to leave both halves empty, and a success
// has to fill at least one. The callers can therefore test for "- -" alone.
VmDateTime moment(const char* text, int kind = VM_PARSE_DATETIME) {
    VmDateTime value;
    const int answer = vmDateTimeParse(&value, text, kind);
    EXPECT_EQ(answer != 0, describe(value) == "- -") << text;
    return value;
}

struct ParseCase {
    int kind;
    const char* text;
    const char* expected;
};

void expectParsed(std::initializer_list<ParseCase> cases) {
    for (const auto& [kind, text, expected] : cases)
        EXPECT_EQ(describe(moment(text, kind)), expected) << text;
}

TEST(DateTime, ReadsLiteralsUnderEveryLocale) {
    for (const VmRegional& settings : {RegionalSettings::kUnitedStates, RegionalSettings::kGermany}) {
        const RegionalSettings regional{settings};
        // English month and day names and the am/pm marks have to read the same under German
        // settings. A date alone read as a datetime gets midnight, "12:05 am" is hour 0, and the
        // digits after "PM:" are a fraction, so 25 there means 250000 microseconds.
        expectParsed({{VM_PARSE_DATE, " 2001-03-05 ", "2001-3-5 -"},
                      {VM_PARSE_DATE, "0099-12-31", "99-12-31 -"},
                      {VM_PARSE_DATE, "Monday, March 5, 2001", "2001-3-5 -"},
                      {VM_PARSE_DATE, "5-mar-01", "2001-3-5 -"},
                      {VM_PARSE_TIME, "10:20:30:000250", "- 10:20:30.000250"},
                      {VM_PARSE_TIME, "10:20:30.5", "- 10:20:30.500000"},
                      {VM_PARSE_TIME, "12:05 am", "- 0:5:0.000000"},
                      {VM_PARSE_TIME, "1:02:03 PM:25", "- 13:2:3.250000"},
                      {VM_PARSE_DATETIME, "2001-03-05", "2001-3-5 0:0:0.000000"},
                      {VM_PARSE_DATETIME, "2000-02-29T23:59:59", "2000-2-29 23:59:59.000000"}});
    }
}

TEST(DateTime, ReadsTheRegionalOrder) {
    const RegionalSettings us;
    // Two-digit years turn over between 49 and 50: 49 is 2049 and 50 is 1950. The US order puts
    // the month first, while under the German settings below "3.5." is the third of May.
    expectParsed({{VM_PARSE_DATE, "3/5/49", "2049-3-5 -"}, {VM_PARSE_DATE, "3/5/50", "1950-3-5 -"}});
    const RegionalSettings germany{RegionalSettings::kGermany};
    expectParsed({{VM_PARSE_DATETIME, "3.5.2001 7:08", "2001-5-3 7:8:0.000000"}});
}

TEST(DateTime, RefusesWhatIsNotWhollyOfTheKind) {
    const RegionalSettings us;
    // 1900 is no leap year, so its 29 February is refused. A date followed by a time is refused
    // too, because the kind asked for has to cover the whole text.
    for (const char* text : {"", "1900-02-29", "2001-13-01", "2001-03-05x", "2001-03-05 10:00", "1 2 3", "3/5", "10:20",
                             "0000-01-01", "99999999999-01-01", "march march march"})
        EXPECT_EQ(describe(moment(text, VM_PARSE_DATE)), "- -") << text;
    for (const char* text : {"10", "24:00", "10:60", "13:00 pm", "10:", "10:20:30:", "10:20 x", "2001-03-05"})
        EXPECT_EQ(describe(moment(text, VM_PARSE_TIME)), "- -") << text;
}

TEST(DateTime, CountsDaysAndSeconds) {
    const RegionalSettings us;
    const VmDateTime leapEve = moment("2000-02-28 23:00:00");
    VmDateTime later;
    // 2000 has a 29 February, so 366 days lead from 28 February 2000 to 28 February 2001, and the
    // 367th to 1 March. The time of day is carried over unchanged.
    vmDateTimeAddInterval(&later, &leapEve, 367);
    EXPECT_EQ(describe(later), "2001-3-1 23:0:0.000000");
    // The count is the first argument less the second, so an earlier first argument gives a
    // negative number.
    EXPECT_EQ(vmDaysAfter(&leapEve, &later), -367);
    EXPECT_STREQ(vmDayName(vmDayOfWeek(&later)), "Thursday");

    const VmDateTime nextMorning = moment("2000-02-29 01:00:00");
    // Only the times of day count here: 01:00 less 23:00 is -22 hours, although the two moments
    // lie just two hours apart across midnight.
    EXPECT_EQ(vmSecondsAfter(&nextMorning, &leapEve), -22 * 3600);

    // A day count that runs past the range of dates leaves the result without a date instead of
    // wrapping round.
    vmDateTimeAddInterval(&later, &leapEve, INT_MAX);
    EXPECT_EQ(later.year, VM_NO_DATE);
    // 30 February fails the call, yet the valid time is still stored; the two halves are judged
    // separately.
    EXPECT_NE(vmDateTimeMake(&later, 2001, 2, 30, 1, 2, 3, 0), 0);
    EXPECT_EQ(describe(later), "- 1:2:3.000000");
}

VmDecimal decimal(const char* text, int scale = VM_DECIMAL_OWN_SCALE) {
    VmDecimal value;
    EXPECT_EQ(vmDecimalFromText(&value, text, scale), VM_DECIMAL_OK) << text;
    return value;
}

std::string textOfDecimal(const VmDecimal& value) {
    char text[VM_DECIMAL_TEXT_SIZE];
    vmDecimalToText(text, sizeof text, &value);
    return text;
}

TEST(Decimal, IsExactAndRoundsHalfAwayFromZero) {
    // A scale of -1 keeps the digits as written. A value that rounds to zero loses its minus sign,
    // as "-0.004" does. When whole digits and scale together need more than 33 digits, the scale
    // gives way: 30 whole digits with 18 asked for keep 3.
    const std::tuple<const char*, int, const char*> cases[] = {
        {"1.50", -1, "1.50"},
        {"-2.675", 2, "-2.68"},
        {"-0.004", 2, "0.00"},
        {"999.995", 2, "1000.00"},
        {".5", 0, "1"},
        {"12e-3", -1, "0.012"},
        {"1e-400", 3, "0.000"},
        {"999999999999999.999999999999999999", 18, "999999999999999.999999999999999999"},
        {"123456789012345678901234567890", 18, "123456789012345678901234567890.000"},
    };
    for (const auto& [text, scale, expected] : cases)
        EXPECT_EQ(textOfDecimal(decimal(text, scale)), expected) << text;

    VmDecimal value;
    // 1e33 has 34 whole digits, one too many even at scale 0. The next exponent does not fit in 32
    // bits and still has to be reported as an overflow.
    EXPECT_EQ(vmDecimalFromText(&value, "1e33", 0), VM_DECIMAL_OVERFLOW);
    EXPECT_EQ(vmDecimalFromText(&value, "1e99999999999", 0), VM_DECIMAL_OVERFLOW);
    EXPECT_EQ(vmDecimalFromText(&value, "1.2.3", 0), VM_DECIMAL_NOT_A_NUMBER);
    EXPECT_EQ(vmDecimalFromDouble(&value, NAN), VM_DECIMAL_NOT_A_NUMBER);
}

TEST(Decimal, ConvertsComparesAndAdds) {
    VmDecimal value;
    // Widened to a double, 0.1f is about 0.1000000015, so the conversion has to stop at the
    // precision of a float to give "0.1".
    vmDecimalFromReal(&value, 0.1f);
    EXPECT_EQ(textOfDecimal(value), "0.1");
    EXPECT_EQ(vmDecimalToDouble(&value), 0.1);
    value = decimal("-2147483646.999999999999999999");
    // The fraction is cut off, not rounded, or this would give -2147483647. A negative value
    // becomes 0 as an unsigned number.
    EXPECT_EQ(vmDecimalToLong(&value), -2147483646);
    EXPECT_EQ(vmDecimalToULong(&value), 0u);

    const VmDecimal rising[] = {decimal("-1e30"), decimal("-1.5"),  decimal("0.00"), decimal("0.000000000000000001"),
                                decimal("1.5"),   decimal("65536"), decimal("1e32")};
    // The array is in rising order, so comparing the addresses of two elements gives the expected
    // sign for all 49 pairs, each element against itself included.
    for (const VmDecimal& a : rising) {
        for (const VmDecimal& b : rising)
            EXPECT_EQ(vmDecimalCompare(&a, &b), (&a > &b) - (&a < &b));
    }
    value = decimal("1.500");
    EXPECT_EQ(vmDecimalCompare(&value, &rising[4]), 0);

    // The sum takes the larger scale of the two: 0.99 + 0.011 is 1.001, and -3 + 3.0 is "0.0",
    // with no minus sign on the zero.
    for (const auto& [first, second, sum] :
         {std::array{"0.99", "0.011", "1.001"}, {"1", "-100.5", "-99.5"}, {"-3", "3.0", "0.0"}, {"0", "-2", "-2"}}) {
        const VmDecimal a = decimal(first), b = decimal(second);
        vmDecimalAdd(&value, &a, &b);
        EXPECT_EQ(textOfDecimal(value), sum);
    }
}

std::string normalized(const char* text) {
    char plain[40];
    vmNumberTextNormalize(plain, sizeof plain, text);
    return plain;
}

TEST(NumberText, FollowsTheRegionalSeparators) {
    const RegionalSettings us;
    for (const char* text : {"1", " -1.5 ", "+.5", "5.", "1e-3"})
        EXPECT_TRUE(vmIsNumberText(text)) << text;
    for (const char* text : {"", "-", ".", "1,5", "1e", "1e999", "nan", "0x10", "1 2"})
        EXPECT_FALSE(vmIsNumberText(text)) << text;
    // Blanks, the currency sign and the grouping comma go. In "1,5" the comma stays, so the text
    // does not turn into 15.
    EXPECT_EQ(normalized(" -$1,234.50 "), "-1234.50");
    EXPECT_EQ(normalized("1,5"), "1,5");

    const RegionalSettings germany{RegionalSettings::kGermany};
    EXPECT_TRUE(vmIsNumberText("1,5"));
    // The comma is read as the decimal separator, but a decimal is written back with a point under
    // these settings too.
    EXPECT_EQ(textOfDecimal(decimal("1,5")), "1.5");
    EXPECT_EQ(normalized("1.234,5 EUR"), "1234.5");
    EXPECT_EQ(normalized("1.234"), "1.234");
}

TEST(Text, MakesLabelsOfNames) {
    // The label is made in place, so the name has to be a writable array. Underscores become
    // blanks, and a line break starts a new word just as they do.
    char name[] = "EMP\r\nfirst_name";
    vmNameToLabel(name);
    EXPECT_STREQ(name, "Emp\r\nFirst Name");
}

// The compiler's refusal is answered as a negative number.
int match(const std::string& text, const std::string& pattern) {
    std::vector<char> compiled(4096);
    const int answer = vmPatternCompile(compiled.data(), pattern.c_str(), static_cast<int>(compiled.size()));
    return answer == VM_PATTERN_OK ? vmPatternMatch(text.c_str(), compiled.data()) : -answer;
}

TEST(Pattern, MatchesTheUsualSubset) {
    // Some signs are plain characters by their position: "]" first in a set, "-" last in a set,
    // and "$" anywhere but at the end. Parentheses do not group.
    const std::tuple<const char*, const char*, int> cases[] = {
        {"abc", "b", 1},
        {"abc", "^b", 0},
        {"abc", "b$", 0},
        {"", "", 1},
        {"", "^$", 1},
        {"ac", "^ab*c$", 1},
        {"ac", "^ab+c$", 0},
        {"abbc", "^ab+c$", 1},
        {"abbc", "^ab?c$", 0},
        {"A1", "^[A-Z][^a-z]$", 1},
        {"a", "A", 0},
        {"]-", "^[]][a-]$", 1},
        {"a.c", "a\\.c", 1},
        {"abc", "a\\.c", 0},
        {"$(x)", "^$(x)\\$?$", 1},
    };
    for (const auto& [text, pattern, expected] : cases)
        EXPECT_EQ(match(text, pattern), expected) << text << " ~ " << pattern;
    for (const char* damaged : {"[a", "[z-a]", "*a", "a**", "a\\", "[a-", "[^"})
        EXPECT_EQ(match("a", damaged), -VM_PATTERN_INVALID) << damaged;
    EXPECT_EQ(match("a", std::string(1000, 'a')), -VM_PATTERN_TOO_SMALL);
}

TEST(Pattern, DoesNotBacktrack) {
    // With no "b" in the text, a matcher that tried each way of sharing 5000 letters among 50
    // stars would practically not return. The test passes by finishing at all.
    std::string pattern;
    for (int i = 0; i < 50; ++i)
        pattern += "a*";
    EXPECT_EQ(match(std::string(5000, 'a'), pattern + "b"), 0);
}

}  // namespace
