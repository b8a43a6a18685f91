#include <fmt/format.h>
#include <gtest/gtest.h>
#include <kfvm/token.h>

#include <memory>
#include <string>
#include <string_view>

#include "support/regional.h"

namespace {

class Stream {
public:
    explicit Stream(std::string_view text) : stream_{vmTokOpen(text.data(), text.size())} {}
    ~Stream() { vmTokClose(stream_); }
    // A copy would close the same stream twice.
    Stream(const Stream&) = delete;
    operator VmTokenStream*() const { return stream_; }

private:
    VmTokenStream* stream_;
};

std::string textOf(const VmToken& token) {
    return {token.text, token.length};
}

std::string tokensOf(std::string_view text) {
    const Stream stream{text};
    std::string result;
    for (VmToken token; vmTokNext(stream, VM_TOKEN_ANY, &token);)
        result += fmt::format("{}<{}>", token.kind, textOf(token));
    return result;
}

TEST(Tokenizer, SplitsText) {
    // One blank joins a date and a time into one token, two do not. 2001-300-5 is no date and
    // falls apart into numbers and signs. In quotes ~065 is the character with decimal code 65,
    // "A", while ~999 is too large and leaves its digits.
    const std::pair<const char*, const char*> cases[] = {
        {" \r\n/* note */ ", ""},
        {"header.1.height checkbox.3d date$ _a \xE9t\xE9", "0<header.1.height>0<checkbox.3d>0<date$>0<_a>0<\xE9t\xE9>"},
        {"header[2].height", "0<header>1<[>3<2>1<]>6<.>0<height>"},
        {"#3.x # a.", "14<3>6<.>0<x>1<#>0<a>6<.>"},
        {"x[-1]<=>=<>=-12", "0<x>1<[->3<1>1<]>1<<=>1<>=>1<<>>1<=>1<->3<12>"},
        {"\"1\"font.italic=0#2.dbname", "5<1>0<font.italic>1<=>3<0>14<2>6<.>0<dbname>"},
        {"1.5 .5 2. 1e10 1.5E-3 0edit 1.x", "4<1.5>4<.5>4<2.>4<1e10>4<1.5E-3>3<0>0<edit>3<1>6<.>0<x>"},
        {"2001-03-05,10:20:30:000000,10:20", "15<2001-03-05>1<,>16<10:20:30:000000>1<,>16<10:20>"},
        {"2001-03-05 10:20:30.5", "17<2001-03-05 10:20:30.5>"},
        {"2001-03-05  10:20 2001-03-05 7", "15<2001-03-05>16<10:20>15<2001-03-05>3<7>"},
        {"2001-300-5", "3<2001>1<->3<300>1<->3<5>"},
        {"f1: AFONT(a/b);", "0<f1>7<:>0<AFONT>8<(>0<a>1</>0<b>9<)>1<;>"},
        {"'a\"b' \"c'\t\r\n\" '/* */'", "5<a\"b>5<c'\t\r\n>5</* */>"},
        {R"("~"~'~~~\~n~r~t~065~q~999~000~06")", "5<\"'~\\\n\r\tAq99906>"},
        {"a 'open~'", "0<a>12<'open~'>"},
        {"'open~", "12<'open~>"},
        {"a /*/", "0<a>12</*/>"},
    };
    // Texts are written alike under every locale.
    for (const VmRegional& settings : {RegionalSettings::kUnitedStates, RegionalSettings::kGermany}) {
        // Germany writes a decimal comma, yet "1.5" must stay one number.
        const RegionalSettings regional{settings};
        for (const auto& [text, tokens] : cases)
            EXPECT_EQ(tokensOf(text), tokens) << text;
    }
}

TEST(Tokenizer, PositionFollowsWhatWasTaken) {
    const Stream stream{"one\r\n  two three "};
    const auto place = [&] { return std::pair{vmTokLine(stream), vmTokColumn(stream)}; };
    VmToken two;
    // A token of another kind is refused and nothing is taken.
    EXPECT_FALSE(vmTokNext(stream, VM_TOKEN_STRING, nullptr));
    EXPECT_EQ(place(), std::pair(1, 1));
    EXPECT_TRUE(vmTokNext(stream, VM_TOKEN_WORD, nullptr));
    EXPECT_TRUE(vmTokNext(stream, VM_TOKEN_WORD, &two));
    EXPECT_EQ(std::pair(two.begin, two.end), std::pair(7u, 10u));
    EXPECT_EQ(vmTokLook(stream, nullptr), VM_TOKEN_WORD);
    EXPECT_EQ(place(), std::pair(2, 6));

    EXPECT_TRUE(vmTokNext(stream, VM_TOKEN_WORD, nullptr));
    vmTokUnget(stream, &two);
    // The stream returns to where it stood before "two" was taken, right behind "one", although
    // "three" has been taken since.
    EXPECT_EQ(place(), std::pair(1, 4));

    VmToken rest;
    ASSERT_TRUE(vmTokNext(stream, VM_TOKEN_REST, &rest));
    // The blanks around the rest are dropped.
    EXPECT_EQ(textOf(rest), "two three");
    EXPECT_FALSE(vmTokNext(stream, VM_TOKEN_REST, nullptr));
    EXPECT_TRUE(vmTokNext(stream, VM_TOKEN_END, nullptr));
}

}  // namespace
