// Display formats of numbers, dates and texts.
#include <gtest/gtest.h>
#include <kfvm/format.h>

#include <cfloat>
#include <cstring>
#include <random>

#include "support/regional.h"

namespace {

using Buffer = std::array<char, 512>;
constexpr int kSize = sizeof(Buffer);

// The three compile functions share one signature, so this serves them all. A failed compile is
// reported but does not stop the test; the caller then goes on with the zero-filled buffer.
Buffer compiled(decltype(&vmFormatCompileNumber) compile, const char* text) {
    Buffer format{};
    EXPECT_EQ(compile(format.data(), text, kSize), VM_FORMAT_OK) << text;
    return format;
}

// An empty optional becomes the null flag, with 0 as a placeholder for the value.
std::string number(const char* format, std::optional<double> value) {
    Buffer text;
    vmFormatNumber(text.data(), kSize, compiled(vmFormatCompileNumber, format).data(), value.value_or(0), !value);
    return text.data();
}

// A literal that does not parse is formatted as null, which is how "" reaches the null section of
// a format.
std::string moment(const Buffer& format, const char* literal, int kind = VM_PARSE_DATETIME) {
    VmDateTime value;
    const bool isNull = vmDateTimeParse(&value, literal, kind) != 0;
    Buffer text;
    vmFormatDateTime(text.data(), kSize, format.data(), &value, isNull);
    return text.data();
}

std::string moment(const char* format, const char* literal, int kind = VM_PARSE_DATETIME) {
    return moment(compiled(vmFormatCompileDateTime, format), literal, kind);
}

std::string string(const char* format, const char* value) {
    Buffer text;
    vmFormatString(text.data(), kSize, compiled(vmFormatCompileString, format).data(), value, !value);
    return text.data();
}

TEST(Format, Numbers) {
    const RegionalSettings us;
    // Sections stand in the order positive, negative, zero, null. The negative one supplies its
    // own marks: -2 gives "(2.0)" without a minus.
    const char* const sections = "0.0;(0.0);'zero';'none'";
    // Rounding follows the decimal digits: 2.675 gives 2.68 although the nearest double lies just
    // below it. A result that rounds to zero loses its sign. Each comma at the end of the digits
    // divides by 1000, so 1234567890 becomes 1,234.6 with two of them. 99990 rounds up to
    // 10.00E+04 and has to be renormalised to 1.00E+05. A section holding only a colour falls back
    // to the general form.
    const std::tuple<const char*, std::optional<double>, const char*> cases[] = {
        {"#,##0.00", -1234567.895, "-1,234,567.90"},
        {"0.00", 2.675, "2.68"},
        {"0.00", -0.001, "0.00"},
        {"0.00", 99.999, "100.00"},
        {"#.##", 0.5, ".5"},
        {"#.##", 5, "5"},
        {".0", 12, "12.0"},
        {"0,000", 7, "0,007"},
        {"000-00-0000", 12345678, "012-34-5678"},
        {"0.0%", 0.1235, "12.4%"},
        {"#,##0.0,,' M'", 1234567890, "1,234.6 M"},
        {"0.00E+00", 99990, "1.00E+05"},
        {"0.00e-0", 0.00123, "1.23e-3"},
        {"0.0##############e+##0", 3e10, "3.0e+10"},
        {"\\#0 \"a;b\"", 5, "#5 a;b"},
        {sections, -2, "(2.0)"},
        {sections, 0, "zero"},
        {sections, std::nullopt, "none"},
        {"0.0", std::nullopt, ""},
        {"0;[red]", -2.5, "-2.5"},
        {"[Currency]", -1234.5, "($1,234.50)"},
        {"[general]", 1234567.25, "1234567.25"},
        {"", -0.0, "0"},
        {"[GENERAL]", 1e21, "1e+21"},
    };
    for (const auto& [format, value, expected] : cases)
        EXPECT_EQ(number(format, value), expected) << format;
}

TEST(Format, FollowsADecimalComma) {
    // The format text keeps its point and comma in the same roles everywhere; only the output
    // takes the regional separators.
    const RegionalSettings germany{RegionalSettings::kGermany};
    EXPECT_EQ(number("#,##0.00", 1234.5), "1.234,50");
    EXPECT_EQ(number("[general]", 1234.5), "1234,5");
    EXPECT_EQ(number("[currency]", -3), "-3,00 EUR");
    EXPECT_EQ(moment("[shortdate] [time]", "2001-03-05 14:07:09"), "05.03.2001 14:07:09");
}

TEST(Format, GeneralLosesNothing) {
    const RegionalSettings us;
    // Values that need many digits or lie at the ends of the range. The general text, read back,
    // must give exactly the same double.
    for (const double value : {0.1 + 0.2, DBL_MAX, -DBL_MIN, 1 / 3e6, 4294967295.0, 123456789012345678.0}) {
        const std::string text = number("[general]", value);
        double read = 0;
        EXPECT_EQ(vmTextToDouble(text.c_str(), &read), VM_NUMBER_OK);
        EXPECT_EQ(read, value) << text;
    }
    Buffer text;
    // A null format means the general form. The float has to be shown by its own shortest digits;
    // widened to double, 0.1f would read 0.10000000149011612.
    vmFormatReal(text.data(), kSize, nullptr, 0.1f, false);
    EXPECT_STREQ(text.data(), "0.1");
    VmDecimal exact;
    // Too many digits for a double, so this shows that a decimal is not formatted by way of one.
    // The trailing zero of the fraction is dropped.
    vmDecimalFromText(&exact, "12345678901234567890123.450", 3);
    vmFormatDecimal(text.data(), kSize, nullptr, &exact, false);
    EXPECT_STREQ(text.data(), "12345678901234567890123.45");
}

TEST(Format, DatesAndTimes) {
    const RegionalSettings us;
    // "m" means minutes after an hour or before seconds and the month elsewhere, so "h:m a/p 'on'
    // m/d" uses it both ways. Fractions are cut, not rounded: .098765 under ff gives 09, not 10.
    const std::pair<const char*, const char*> cases[] = {
        {"yyyy-mm-dd hh:mm:ss.ffffff", "2001-03-05 14:07:09.098765"},
        {"ddd d mmm yy", "Mon 5 Mar 01"},
        {"mm:ss.ff", "07:09.09"},
        {"h:m a/p 'on' m/d", "2:7 p on 3/5"},
        {"[LongDate]", "Monday, March 5, 2001"},
        {"[general]", "3/5/2001 2:07:09 PM"},
    };
    for (const auto& [format, expected] : cases)
        EXPECT_EQ(moment(format, "2001-03-05 14:07:09:098765"), expected);
    EXPECT_EQ(moment("[general]", "2001-03-05"), "3/5/2001");
    // A value without a time loses the time part and the space before it; one without a date
    // likewise keeps only its time.
    EXPECT_EQ(moment("[shortdate] [time]", "2001-03-05", VM_PARSE_DATE), "3/5/2001");
    EXPECT_EQ(moment("[shortdate] [time]", "00:30", VM_PARSE_TIME), "12:30:00 AM");
    EXPECT_EQ(moment("yyyy;'never'", ""), "never");
}

// The edit form turns each part into digits of fixed width: "ddd, d-mmm-yy" loses its weekday, and
// 5-Mar-01 becomes 05-03-2001. The time goes to 24 hours, so no AM or PM is needed.
TEST(Format, EditFormHasFullDigitsOnly) {
    const RegionalSettings us;
    for (const auto& [format, expected] :
         {std::pair{"[shortdate] [time]", "03/05/2001 14:07:09"}, {"ddd, d-mmm-yy", "05-03-2001"}}) {
        Buffer edit;
        ASSERT_EQ(vmFormatToEditForm(edit.data(), compiled(vmFormatCompileDateTime, format).data(), kSize), 0);
        EXPECT_EQ(moment(edit, "2001-03-05 14:07:09"), expected);
    }
}

TEST(Format, Texts) {
    // Each @ takes one character and the last also takes what is left over, here "67".
    EXPECT_EQ(string("(@@@) @@-@", "1234567"), "(123) 45-67");
    EXPECT_EQ(string("[General]", " as it is "), " as it is ");
    EXPECT_EQ(string("@;'n/a'", nullptr), "n/a");
}

TEST(Format, AnswersTheColourOfTheSection) {
    const Buffer format = compiled(vmFormatCompileNumber, "0;[RED]0;[black]0;[65280]");
    const auto color = [&](double value, bool isNull) {
        // With no buffer and a size of 0 nothing is written and only the colour is answered.
        return vmFormatNumber(nullptr, 0, format.data(), value, isNull);
    };
    // A section without a colour answers 0, so an explicit black needs a value of its own to be
    // told apart. 65280 is 0x00FF00, whose middle byte is green in a COLORREF.
    EXPECT_EQ(color(1, false), 0u);
    EXPECT_EQ(color(-1, false), RGB(255, 0, 0));
    EXPECT_EQ(color(0, false), uint32_t{VM_FORMAT_BLACK});
    EXPECT_EQ(color(0, true), RGB(0, 255, 0));
}

TEST(Format, RefusesDamagedTextsAndSmallBuffers) {
    Buffer format;
    // [shortdate] is a good keyword for dates but not for numbers, and four sections are the
    // limit.
    for (const char* damaged : {"[red", "[what]", "[shortdate]", "'open", "0\\", "0;0;0;0;0"})
        EXPECT_EQ(vmFormatCompileNumber(format.data(), damaged, kSize), VM_FORMAT_INVALID) << damaged;
    EXPECT_EQ(vmFormatCompileNumber(format.data(), "#,##0.00", 8), VM_FORMAT_TOO_SMALL);

    char text[] = "xxxxx";
    // A size of 4 leaves room for three characters and the terminator; the fifth byte must still
    // be the "x" put there before. The explicit length in the comparison carries it past the
    // embedded null.
    vmFormatNumber(text, 4, nullptr, 123456, false);
    EXPECT_EQ(std::string(text, 5), std::string("123\0x", 5));
}

TEST(Format, SurvivesRandomTexts) {
    const char* const pieces[] = {"0", "#", ".", ",", "%",     "e+", "E-",    ";",         "'",      "\\",         "@",
                                  "d", "m", "y", "h", "am/pm", "s",  "[red]", "[general]", "[time]", "[currency]", "f"};
    std::minstd_rand random;
    VmDateTime damaged;
    // Fills every field with the same odd byte, so the formatter meets dates that no parser would
    // produce.
    std::memset(&damaged, 0xFE, sizeof damaged);
    for (int round = 0; round < 5000; ++round) {
        std::string text;
        // The count can be 0, so the empty format is tried too.
        for (auto count = random() % 10; count > 0; --count)
            text += pieces[random() % std::size(pieces)];
        Buffer format, out;
        // Whatever compiles goes to all three formatters, including those of another kind, since a
        // compiled format may be handed to the wrong one.
        for (const auto compile : {vmFormatCompileNumber, vmFormatCompileDateTime, vmFormatCompileString}) {
            if (compile(format.data(), text.c_str(), kSize) != VM_FORMAT_OK)
                continue;
            ASSERT_LE(vmFormatSize(format.data()), kSize);
            // The largest magnitude, with 309 integer digits, and the smallest positive double, in
            // turn.
            vmFormatNumber(out.data(), kSize, format.data(), round % 2 ? -DBL_MAX : 5e-324, false);
            vmFormatDateTime(out.data(), kSize, format.data(), &damaged, false);
            vmFormatString(out.data(), kSize, format.data(), "abc", false);
        }
    }
}

}  // namespace
