/*
 * Evaluates expression texts against two small fixture rows and compares each result, rendered as
 * text, with an expected string. Most tests pass tables of expression and result to the fixture,
 * which parses, evaluates and renders in one step, by default for row index 0. Other tests keep a
 * compiled expression and evaluate it again after the view has changed, to show what is looked up
 * at evaluation time. The EvaluateInAWindow tests go through Describe on a window's view instead,
 * where rows count from 1. Edits to rows, fields or arguments last for one test, because a new
 * instance is built for each.
 */
#include <fstream>

#include <recordview/items.h>

#include "fixture.h"
#include "support/allocation_failure.h"
#include "support/view.h"

namespace {

using Evaluate = Expressions;

TEST_F(Evaluate, ReadsCellsInMemoryAndOnDisk) {
    rows().change(rows().row(0), kN, 11.0, false);
    rows().change(rows().row(0), kS, std::string_view{"new"}, false);
    rows().change(rows().row(0), kD, RvNull{}, false);
    // The edits are made once, before either mode is set, so both the current and the original
    // values must survive the move from memory to disk.
    for (const RvStorageMode mode : {RvStorageMode::Memory, RvStorageMode::Disk}) {
        rows().setStorageMode(mode);
        ASSERT_EQ(rows().storageMode(), mode);
        // Row 0 reads its edited value under the plain name and the loaded one under ".original".
        // An offset in brackets is relative to the row: n[1] is 20 from the second row, while
        // n[-1] and s[2] fall outside the two rows and give null. The value of u would come out
        // negative if it were read as a signed 32-bit number.
        expectResults({{"N", "11"},
                       {"n.original", "10"},
                       {"#1.Original", "10"},
                       {"s.original", "'abc  '"},
                       {"d", "null"},
                       {"d.original", "2001-03-05"},
                       {"l.original", "-7"},
                       {"dec + r", "1.75"},
                       {"u", "4294967295"},
                       {"n[1]", "20"},
                       {"n[-1]", "null"},
                       {"s[2]", "null"},
                       {"s > s[1]", "true"},
                       {"s.original = 'abc'", "true"}});
        // Index 2 is one past the last row: its own cells are null, but n[-1] still reaches the
        // second row, and getrow() answers 3 because it counts from 1.
        expectResults({{"n[-1]", "20"}, {"n", "null"}, {"getrow()", "3"}, {"rowcount()", "2"}}, 2);
    }
}

TEST_F(Evaluate, ComparesByType) {
    // Equality ignores trailing blanks, so 'abc  ' equals 'abc'. Ordering puts 'a' before 'B',
    // although the character code of 'a' is the higher one. A date compared with a date and time
    // counts as midnight: d equals 00:00:00 and is less than 00:00:01 of the same day.
    expectAll("true", {"n >= 10", "n <= 10", "n <> 1", "not (nn = 1)", "'abc  ' = 'abc'", "s = 'abc'", "'abc ' = s",
                       "'a' < 'B'", "'' < 'a'", "t > 10:20:30", "t < 10:20:31", "d = 2001-03-05 00:00:00",
                       "d < 2001-03-05 00:00:01", "d > 1899-12-31", "dt > d"});
    // A comparison with null is false for every operator tried here, <> included. That is why "nn
    // not = 1" is false while "not (nn = 1)" above is true: the outer not turns a finished false
    // around. Equality does tell 'a' from 'A', and null is not the empty text.
    expectAll("false", {"n > 10", "nn > 10", "nn <= 10", "nn <> 1", "nn not = 1", "s = 'ABC'", "'a' = 'A'", "ns = ''",
                        "ns <> 'a'", "nd < d", "nt <> t", "log(-1) <> 1"});
}

TEST_F(Evaluate, TestsMembership) {
    // A null in the list is passed over, so 10 is still found after nn. "nn not in (1)" is true,
    // unlike "nn <> 1", because it negates a failed search. Both ends of between belong to the
    // range. Texts are ordered by character code here, which puts 'B' (66) between 'A' (65) and
    // 'a' (97), unlike the < operator.
    expectAll("true",
              {"n in (1, nn, 10)", "s in ('abc  ')", "d in (2001-03-05 00:00:00)", "date(2001,3,5) in (d)",
               "date(dt) in (d)", "t in (nt, 10:20:30.5)", "n between 10 and 10", "'B' between 'A' and 'a'",
               "d between 2001-03-04 00:00:00 and 2001-03-05 23:59:59", "t between 10:00 and 11:00", "nn not in (1)"});
    // In counts trailing blanks, so s, which holds 'abc  ', is not in ('abc') although s = 'abc'
    // is true. Reversed bounds are not swapped, a null bound matches nothing, and bounds of
    // different types compile but give false.
    expectAll("false", {"nn in (nn)", "s in ('abc')", "5 between 7 and 3", "n between nn and 20", "n between 1 and nn",
                        "'b' between 'A' and 'Z'", "n between 1 and 'z'"});
}

TEST_F(Evaluate, MatchesPatterns) {
    // Several patterns fail at the first candidate and need the matcher to go back: in 'abab' like
    // '%ab' the first "ab" leaves text over, so % must take two characters more. An empty escape
    // text means that there is no escape character.
    expectAll("true",
              {"'' like '%'", "'abc' like 'a%'", "'xay' like '%a%'", "'aab' like '%a_'", "'abab' like '%ab'",
               "'abcabd' like '%ab_%'", "'ab' like '_%_'", "'10%' like '10!%' escape '!'", "'%x' like '!%%' escape '!'",
               "'a' like 'a' escape ''", "match(s, '^ab')", "match('x1', '[0-9]$')"});
    // The pattern must cover the whole text, so 'ab' does not match 'abc', and '_%_' needs at
    // least two characters. An escape character at the end of a pattern, with nothing after it,
    // matches nothing. Null as text, pattern or escape gives false, and so does a malformed
    // regular expression such as '['.
    expectAll("false", {"'ab' like '%a'", "'a' like 'A'", "'' like '_'", "'a' like '_%_'", "'abc' like 'ab'",
                        "'50' like '50%%'", "'a!' like 'a!' escape '!'", "'10x' like '10!_' escape '!'", "ns like '%'",
                        "s like ns", "s like '%' escape ns", "match(s, '^b')", "match(ns, 'a')", "match(s, '[')"});
}

TEST_F(Evaluate, TestsValuesAndRows) {
    // The two rows get different flags, so a function that looked at the wrong row would give the
    // wrong answer: the first is modified, the second is new and selected.
    rows().row(0).flags.set(RvRowFlag::Modified);
    rows().row(1).flags.set(RvRowFlag::New);
    rows().row(1).layout(0).selected = true;
    // Without an argument the row functions look at the row being evaluated, and a null argument
    // gives the same answer here. Row numbers lose their fraction: 2.9 means row 2.
    expectAll("true", {"isnull(nn)", "isnull(ns)", "isnull(nd)", "isnull(nt)", "isnull(log(-1))", "isnull(bitmap(ns))",
                       "isnumber('1.5')", "isdate('2001-03-05')", "istime('10:20')", "isrowmodified()",
                       "isrowmodified(nn)", "isrownew(2.9)", "isselected(2)"});
    // log(0) is minus infinity, which is a value, so it is not null, whereas log(-1) is. Row
    // numbers far outside the rows, such as 1e30, must answer false and not wrap round to an
    // existing row.
    expectAll("false", {"isnull(n)", "isnull('')", "isnull(now())", "isnull(log(0))", "isnull(1=1)",
                        "isnull(bitmap('a'))", "isnumber('a')", "isnumber(ns)", "isdate('abc')", "istime('25:00')",
                        "isrownew()", "isrownew(0)", "isrowmodified(-1e30)", "isrownew(1e30)", "isselected()"});
}

TEST_F(Evaluate, Calculates) {
    // A negative base has a real power for an exponent of 1/3, but not for 0.4 or 0.5, which are
    // null below. Halves round away from zero, int rounds down and mod keeps the sign of the
    // dividend. truncate(4.35, 2) must stay 4.35 although 4.35 * 100 is slightly below 435 in
    // binary. Each part of rgb keeps its low byte: 256 becomes 0 and -1 becomes 255, giving 255 *
    // 65536 = 16711680.
    expectResults({
        {"0 / 5", "0"},
        {"(-8) ^ (1/3)", "-2"},
        {"(-2) ^ 3", "-8"},
        {"abs(-2)", "2"},
        {"ceiling(-1.5)", "-1"},
        {"int(-0.5)", "-1"},
        {"cos(0) + sin(0) + tan(0)", "1"},
        {"log(exp(2))", "2"},
        {"log(0)", "-inf"},
        {"logten(1000)", "3"},
        {"pi(1)", "3.14159265358979"},
        {"sqrt(16)", "4"},
        {"sign(-3) + 10 * sign(0)", "-1"},
        {"fact(5)", "120"},
        {"fact(170)", "7.25741561530799e+306"},
        {"mod(-7, 3)", "-1"},
        {"round(2.5, 0)", "3"},
        {"round(-2.5, 0)", "-3"},
        {"round(1.005, 2)", "1.01"},
        {"round(1.004, 2)", "1"},
        {"round(1234, -2)", "1200"},
        {"round(260000, -5) - 300000", "0"},
        {"round(1.5, 400)", "1.5"},
        {"truncate(1.999, 2)", "1.99"},
        {"truncate(-1.999, 2)", "-1.99"},
        {"truncate(4.35, 2)", "4.35"},
        {"truncate(1299, -2)", "1200"},
        {"rgb(1, 2, 3)", "197121"},
        {"rgb(256, 0, -1)", "16711680"},
    });
    // Null spreads through arithmetic, and results without a real value become null too. 171 is
    // the first whole number whose factorial overflows a double; 170 still works above.
    expectAll("null",
              {"1 / 0", "nn + 1", "1 - nn", "-nn", "2 ^ nn", "(-4) ^ 0.5", "(-8) ^ 0.4", "sqrt(-1)", "fact(0)",
               "fact(171)", "fact(2.5)", "log(-1) + 1", "mod(1, 0)", "round(1, nn)", "rand(0)", "rgb(1, nn, 1)"});
    // The draw is random, so one pass would prove little. Fifty draws must each give a whole
    // number from 0 to 3.
    for (int draw = 0; draw < 50; ++draw)
        EXPECT_EQ(evaluate("rand(3) in (0, 1, 2, 3)"), "true");
}

TEST_F(Evaluate, MakesNumbersOfTexts) {
    // number() accepts leading digits and drops the rest, so '1.5x' gives 1.5, while real() below
    // gives 0 for '2x'. The third argument of pos is where the search starts, but the answer still
    // counts from the beginning of the text: 6, not 3. Codes above 127 must come back positive, as
    // with 200.
    expectResults({{"asc(char(200))", "200"},
                   {"len(s)", "5"},
                   {"number('1.5x')", "1.5"},
                   {"real('2.5')", "2.5"},
                   {"long(' 12 ')", "12"},
                   {"integer('-32768')", "-32768"},
                   {"pos('abcabc', 'c', 4)", "6"},
                   {"pos('abc', 'b')", "2"},
                   {"pos(fill('a', 50000), 'a', 40000)", "40000"}});
    // Zero stands for text that is not a number and for whole numbers out of range: 3000000000
    // exceeds 2147483647 and 40000 exceeds 32767. pos gives 0 for an empty search text and for a
    // start outside the text.
    expectAll("0", {"asc('')", "number('abc')", "real('2x')", "long('abc')", "long('3000000000')", "integer('40000')",
                    "pos('abc', 'x')", "pos('abc', '')", "pos('abc', 'a', 0)", "pos('abc', 'a', 9)"});
    // A fraction or an exponent makes long() and integer() answer null, not 0, so callers can tell
    // '1.5' from 'abc'.
    expectAll("null", {"asc(ns)", "len(ns)", "number(ns)", "real(ns)", "long('1.5')", "integer('1e2')", "pos(s, ns)",
                       "pos(s, s, nn)"});
}

TEST_F(Evaluate, WorksOnTexts) {
    // Counts lose their fraction, and positions outside the text are pulled to its ends: replace
    // at 9 appends, and at -1 with length -1 it inserts in front. char keeps the low byte, so 321
    // - 256 = 65 gives 'A'. The trim functions take blanks but leave the tab, and wordcap starts a
    // word after a blank but not after a hyphen.
    expectResults({
        {"left('abc', 5)", "'abc'"},
        {"left('abc', 1.9)", "'a'"},
        {"right('abc', 2)", "'bc'"},
        {"right('abc', 9)", "'abc'"},
        {"mid('abc', 0)", "'abc'"},
        {"mid('abc', 2, 1)", "'b'"},
        {"replace('abcdef', 2, 3, 'X')", "'aXef'"},
        {"replace('abc', 9, 1, 'X')", "'abcX'"},
        {"replace('abc', -1, -1, 'X')", "'Xabc'"},
        {"fill('ab', 5)", "'ababa'"},
        {"space(0)", "' '"},
        {"space(2)", "'  '"},
        {"char(321)", "'A'"},
        {"trim(' a~t ')", "'a\t'"},
        {"lefttrim(' a ')", "'a '"},
        {"righttrim(' a ')", "' a'"},
        {"upper('a\xe4')", "'A\xc4'"},
        {"lower('AB')", "'ab'"},
        {"wordcap('hELLO wORLD a-b')", "'Hello World A-b'"},
        {"bitmap('a.bmp')", "'a.bmp'"},
        {"len(fill('a', 32000) + space(32000))", "64000"},
    });
    // char(256) has a low byte of 0, which gives an empty text and not a text holding a zero
    // character.
    expectAll("''", {"left(s, 0)", "left(s, -1)", "right(s, 0.5)", "mid(s, 2, 0)", "mid(s, 1e30)", "fill('', 3)",
                     "char(256)"});
    // A text may hold up to 64000 characters. One more gives null, whichever function or operator
    // would build it: 32000 + 32001 is already too long.
    expectAll("null",
              {"left(ns, 1)", "left(s, nn)", "mid(s, 1, nn)", "replace(s, 1, 1, ns)", "upper(ns)", "char(nn)",
               "fill('ab', 64001)", "space(64001)", "replace(space(64000), 1, 0, 'a')", "space(32000) + space(32001)"});
}

TEST_F(Evaluate, FormatsValues) {
    // A plus with a text on one side joins texts, and a number or a truth value is converted
    // first. The second section of the format, after the semicolon, is used for null, so
    // string(ns, ...) can give 'none' where string(ns) is null.
    expectResults({
        {"'ab' + 5", "'ab5'"},
        {"1.5 + 'x' + (1 > 2)", "'1.5xfalse'"},
        {"string(n, '0.00')", "'10.00'"},
        {"string(d, 'yyyy/mm/dd')", "'2001/03/05'"},
        {"string(t, 'hh:mm')", "'10:20'"},
        {"string('ab', '@-@')", "'a-b'"},
        {"string(s)", "'abc  '"},
        {"string(ns, '@;~'none~'')", "'none'"},
        {"dayname(d)", "'Monday'"},
    });
    expectAll("true", {"'' + d = string(d, '[shortdate]')", "'' + dt = string(dt, '[shortdate] [time]')",
                       "'' + t = string(t, '[time]')", "string(dt) = '' + dt", "string(t) = '' + t",
                       "string(datetime(d)) = string(datetime(d), '[general]')"});
    // One null operand makes the whole joined text null, and a null format does the same to
    // string().
    expectAll("null", {"'x' + nn", "ns + 'x'", "'x' + nd", "'x' + nt", "'x' + bitmap('a')", "string(nn)",
                       "string(5, ns)", "string(nd)", "string(nt)", "string(ns)", "dayname(nd)"});
}

TEST_F(Evaluate, WorksOnDatesAndTimes) {
    // Several parts are packed into one number to check them together: 14, 20 and 30 give 142030.
    // daysafter counts from its first argument to its second, hence -4. secondsafter drops the
    // half second of t: 20 minutes and 30 seconds are 1230. relativedate cuts -5.9 to -5, which
    // leads from 5 March to 28 February.
    expectResults({
        {"year(d) * 10000 + month(d) * 100 + day(d)", "20010305"},
        {"daynumber(d)", "2"},
        {"hour(dt) * 10000 + minute(t) * 100 + second(t)", "142030"},
        {"daysafter(d, 2001-03-01)", "-4"},
        {"secondsafter(10:00, t)", "1230"},
        {"relativedate(d, -5.9)", "2001-02-28"},
        {"relativetime(00:00:10, -10)", "00:00:00:000000"},
        {"date('2001-03-05')", "2001-03-05"},
        {"date(dt)", "2001-03-05"},
        {"date(2001, 3.9, 5)", "2001-03-05"},
        {"time(dt)", "14:07:09:000000"},
        {"time('10:20')", "10:20:00:000000"},
        {"datetime(d)", "2001-03-05 00:00:00:000000"},
        {"datetime(dt, t)", "2001-03-05 10:20:30:500000"},
        {"datetime('2001-03-05 01:02')", "2001-03-05 01:02:00:000000"},
    });
    // relativetime does not wrap at midnight: one second after 23:59:59 is null. A part that the
    // value lacks is null as well, such as the hour of a date or the time of d, and impossible
    // dates are not carried over into the next month.
    expectAll("null",
              {"year(nd)", "hour(d)", "hour(s)", "daysafter(d, nd)", "secondsafter(nt, t)", "relativedate(d, nn)",
               "relativedate(dt, 1e30)", "relativetime(23:59:59, 1)", "relativetime(00:00:10, -11)", "date('')",
               "time('abc')", "date(nd)", "time(d)", "date(2001, 13, 1)", "date(0, 1, 1)", "date(2001, 2, 30)",
               "date(nn, 1, 1)", "datetime(d, nt)", "datetime(nd)"});
}

TEST_F(Evaluate, StopsTheClockWhilePrinting) {
    view.printTime = RvDateTime::make(2001, 3, 5, 1, 2, 3);
    // The print time is set but the view is not printing yet, so today() must still follow the
    // running clock, whose year is later than 2001.
    EXPECT_EQ(evaluate("year(today()) > 2001 and not isnull(hour(today()))"), "true");
    view.stateFlags.set(RvState::Printing);
    expectResults({{"today()", "2001-03-05 01:02:03:000000"}, {"now()", "01:02:03:000000"}});
}

TEST_F(Evaluate, Chooses) {
    // Wraps a value in the same case expression each time. The quotes added by the fixture keep
    // the joined answers apart.
    const auto grade = [&](std::string_view x) {
        return evaluate(fmt::format("case({} when 1 to 5 then 'low' when nn, is > 5 then 'high' else 'none')", x));
    };
    // 5 is still low because the upper end of a range counts, and 7 is high through "is > 5". nn
    // ends in else even though nn is listed, because null does not match null.
    EXPECT_EQ(grade("5") + grade("7") + grade("0") + grade("nn"), "'low''high''none''none'");
    // Case compares texts with their trailing blanks, so 'abc' does not match s and the second
    // branch gives 2. With n = 10 the tests < 10, <> 10 and >= 11 fail in turn and <= 10 gives 4.
    // A range with a null end matches nothing, and null is the result when no branch matches and
    // there is no else.
    expectResults({
        {"if(nn = 1, 1, 2)", "2"},
        {"if(n = 10, s, 'b')", "'abc  '"},
        {"if(1=0, nd, d)", "2001-03-05"},
        {"case(s when 'abc' then 1 when ns, 'abc  ' then 2)", "2"},
        {"case(n when 1 then 1)", "null"},
        {"case(n when is < 10 then 1 when is <> 10 then 2 when is >= 11 then 3 when is <= 10 then 4)", "4"},
        {"case(date(dt) when is = 2001-03-05 00:00 then t)", "10:20:30:500000"},
        {"case(t when 10:00 to nt then nd when 10:00 to 11:00 then d)", "2001-03-05"},
    });
}

// Rows as a window lays them out; Describe numbers them from 1, and 0 is before the first.
TEST(EvaluateInAWindow, ReadsRowsAsTheyAreShown) {
    const View view{R"(release 6; recordview(units=1)
        table(column=(type=long name=kind dbname="kind" values="One~t1/Two~t2") column=(type=char(9) name=s dbname="s"))
        header(height=0) detail(height=20) column(band=detail id=1 x="0" y="0" width="50" height="20"))"};
    view.insertRow();
    view.insertRow();
    const LONG two = 2;
    // Row 1 gets the code 2, displayed as "Two", while row 2 keeps no value. That makes kind[-1]
    // give "Two" in row 2 and an empty text in row 1.
    ASSERT_EQ(rvSetItemLong(view, 1, 1, &two), RV_OK);
    // The position in inRows is the row number sent to evaluate. An empty text is how Describe
    // shows null, as for rowheight() in row 0.
    const struct {
        std::string_view expression;
        std::string_view inRows[3];
    } cases[] = {
        {"lookupdisplay(kind)", {"", "Two", ""}},
        {"lookupdisplay(kind[-1])", {"", "", "Two"}},
        {"rowheight()", {"", "20", "20"}},
        {"currentrow()", {"1", "1", "1"}},
        {"isnull(gettext())", {"true", "true", "true"}},
        {"string(page()) + string(pagecount()) + string(pageacross()) + string(pagecountacross())",
         {"1111", "1111", "1111"}},
        {"string(crosstabcount(1)) + ~\"/~\" + string(crosstabsum(1))", {"", "0/0", "0/0"}},
        {"isnull(crosstabavg(1)) and isnull(crosstabmax(1)) and isnull(crosstabmin(1, 2, ~\"a~\"))",
         {"true", "true", "true"}},
    };
    for (const auto& [expression, inRows] : cases) {
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(view.describe(fmt::format("evaluate('{}', {})", expression, row)), inRows[row])
                << expression << " in row " << row;
    }
}

TEST(EvaluateInAWindow, AggregatesOverAllRows) {
    const View view{R"(release 6; table(column=(type=long name=n dbname="n") column=(type=char(9) name=s dbname="s"))
        detail(height=20))"};
    // The last row is null in both columns, to show that the aggregates skip it: avg(n) is 10 / 4
    // = 2.5, not 10 / 5, and last(n) is 5.
    const std::pair<std::optional<LONG>, const char*> rows[] = {{1, "b"}, {2, "a"}, {2, "c"}, {5, "a"}, {{}, nullptr}};
    for (const auto& [number, text] : rows) {
        const int row = view.insertRow();
        ASSERT_EQ(rvSetItemLong(view, row, 1, number ? &*number : nullptr), RV_OK);
        ASSERT_EQ(rvSetItemString(view, row, 2, text), RV_OK);
    }
    // Some cases pack several results into digits: min 1, max 5, first 1 and last 5 give 1515. The
    // squared distances from 2.5 add up to 9, so var is 9 / 3 = 3 and varp is 9 / 4 = 2.25,
    // together 302.25. large(s, n, 1) gives the text beside the largest n, which is "a" beside 5.
    // Distinct leaves 1, 2 and 5 with the sum 8, and three texts.
    const std::pair<const char*, const char*> cases[] = {
        {"sum(n)", "10"},
        {"avg(n)", "2.5"},
        {"count(n) * 10 + count(s)", "44"},
        {"min(n) * 1000 + max(n) * 100 + first(n) * 10 + last(n)", "1515"},
        {"min(s) + max(s) + first(s) + last(s)", "acba"},
        {"median(n) * 10 + mode(n)", "22"},
        {"var(n) * 100 + varp(n)", "302.25"},
        {"round(stdev(n), 4)", "1.7321"},
        {"stdevp(n)", "1.5"},
        {"large(n, n, 1) * 10 + small(n, n, 1)", "51"},
        {"large(s, n, 1) + small(s, n, 1)", "ab"},
        {"sum(n for all distinct) * 10 + count(s for all distinct)", "83"},
    };
    for (const auto& [expression, expected] : cases)
        EXPECT_EQ(view.describe(fmt::format("evaluate('{}', 1)", expression)), expected) << expression;
    // One Describe request may hold several properties, answered on a line each. Up to row 3 the
    // sum is 1 + 2 + 2 = 5, half of the total of 10, and the null in row 5 adds nothing.
    EXPECT_EQ(view.describe("evaluate('percent(n)', 4) evaluate('cumsum(n)', 3) evaluate('cumpct(n)', 3)"
                            " evaluate('cumsum(n)', 5)"),
              "0.5\n5\n0.5\n10");
}

TEST_F(Evaluate, ReadsRetrievalArguments) {
    view.table().arguments = {{"Least", RvColumnType::Number},
                              {"ids", RvColumnType::Number, true},
                              {"who", RvColumnType::Char},
                              {"since", RvColumnType::Date},
                              {"at", RvColumnType::Time}};
    // Declared arguments compile before they have values, and read as null until then.
    expectAll("null", {"least", "who", "since", "at"});
    // Values belong to arguments by position. The last one is a number where a time is declared,
    // so "at" must read as null and not be converted.
    view.table().argumentValues = {5.0, RvNull{}, std::string{"me"}, RvDateTime::makeDate(2001, 1, 2), 1.0};
    expectResults({{"LEAST + n", "15"},
                   {"who", "'me'"},
                   {"since", "2001-01-02"},
                   {"at", "null"},
                   {"ids", "Expression is not valid."}});
}

TEST_F(Evaluate, ReadsProfileFiles) {
    // The stream is a temporary, so it is closed and the file fully written at the end of this
    // statement, before the first read.
    std::ofstream{"expr_settings.ini"} << "[a]\nname=Ann\ncount=-4\n";
    // The default is used for a missing file or key and loses its fraction, 7.9 becoming 7. A null
    // argument makes the result null even when the key exists.
    expectResults({{"profilestring('expr_settings.ini', 'a', 'name', '?')", "'Ann'"},
                   {"profilestring('missing.ini', 'a', 'name', '?')", "'?'"},
                   {"profileint('expr_settings.ini', 'a', 'count', 0)", "-4"},
                   {"profileint('expr_settings.ini', 'a', 'other', 7.9)", "7"},
                   {"profileint('expr_settings.ini', 'a', 'count', nn)", "null"},
                   {"profilestring('expr_settings.ini', ns, 'name', '?')", "null"}});
    // No file has a longer name: the default comes back, as for a missing file.
    const std::string longName = std::string(1200, 'x') + ".ini";
    expectResults({{fmt::format("profilestring('{}', 'a', 'name', '?')", longName), "'?'"},
                   {fmt::format("profileint('{}', 'a', 'count', 3)", longName), "3"}});
}

TEST_F(Evaluate, FollowsComputedFieldsByName) {
    RvCompute& twice = addField("twice", "n * 2");
    addField("label", "s + twice");
    addField("next", "relativedate(d, twice)");
    // Compiled once and kept through the changes below, to show that the field is found and read
    // at each evaluation.
    const RvAttr reader = compile("twice + 1");
    expectResults({{"label", "'abc  20'"}, {"NEXT.any", "2001-03-25"}});
    EXPECT_EQ(valueOf(reader, 1), "41");

    // The reader was compiled when the field was a number. The new text '7' is converted as it is
    // read, giving 7 + 1 = 8.
    twice.expression = compile("'7'");
    EXPECT_EQ(valueOf(reader), "8");
    // The reference twice dangles from here on.
    view.destroyObject(twice);
    EXPECT_EQ(valueOf(reader), "null");
    // The field enters the name table as "twice", and its name is then changed behind the table's
    // back. The reader still finds it, 100 + 1, until the names are rebuilt.
    addField("twice", "100").name = "other";
    EXPECT_EQ(valueOf(reader), "101");
    view.rebuildNames();
    EXPECT_EQ(valueOf(reader), "null");
}

TEST_F(Evaluate, AllocatesNothingForATest) {
    // The text has 35 characters, too many for the buffer inside a std::string, so copying it
    // would need the heap.
    rows().change(rows().row(0), kS, std::string_view{"longer than any short-string buffer"}, false);
    addField("twice", "n * 2");
    const RvAttr test =
        compile("twice > round(dec, 1) and (s like '%any%') and s > 'a' and len(s) in (1, 35) and d < dt");
    // The terms are joined by and, so true proves that each of them was evaluated, the text
    // functions included.
    ASSERT_EQ(valueOf(test), "true");
    EXPECT_FALSE(withFailingAllocation(1, [&] { rvExprEvalBool(test, {view, 0}); }));
}

TEST_F(Evaluate, GivesNullForACycleOrAnEndlessChain) {
    RvCompute& first = addField("a", "1");
    addField("b", "a + a");
    // The cycle can only be closed afterwards, because b needs a to exist when it is compiled. In
    // row 0, n is 10, so a asks for b again and the result is null. In row 1 the other branch is
    // taken, a is 3 and b is 6, so the unused branch must not count as a cycle.
    first.expression = compile("if(n = 10, b + b, 3)");
    EXPECT_EQ(evaluate("b", 0), "null");
    EXPECT_EQ(evaluate("b", 1), "6");

    // This cycle runs through a text that is interpreted during evaluation, so it does not show in
    // the compiled expressions.
    addField("echo", "describe(\"evaluate('echo + 1', 1)\")");
    addField("twice", "describe(\"evaluate('n * 2', 1)\")");
    // The innermost repeat of the request is null, which Describe answers as an empty text.
    expectResults({{"echo", "''"}, {"twice", "'20'"}});

    // Nothing here is a cycle, but each field calls the one before it. A depth of 200 must work,
    // and a depth of 5000 must end in null and not exhaust the stack.
    addField("c0", "'x'");
    for (int link = 1; link <= 5000; ++link)
        addField(fmt::format("c{}", link), fmt::format("upper(c{})", link - 1));
    expectResults({{"c200", "'X'"}, {"c5000", "null"}});
}

}  // namespace
