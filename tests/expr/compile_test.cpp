/*
 * Checks the path from expression text to a compiled tree: grouping, error messages, opcodes,
 * lists, sort keys, column roots and length estimates, and how the parser copes with extreme or
 * broken text. The tests either evaluate the text and compare the printed result, or parse it and
 * look at the root, its items or the error. A failed compile makes evaluate return the error
 * message in place of a value, so both outcomes can be compared as strings. Column values and
 * groups come from the fixture's view, which some tests change first.
 */
#include <gmock/gmock.h>

#include <random>

#include "expr/tree.h"
#include "fixture.h"
#include "support/message_boxes.h"

namespace {

using Compile = Expressions;

constexpr std::string_view kInvalid = "Expression is not valid.";

std::string repeated(std::string_view text, int count) {
    std::string result;
    while (count-- > 0)
        result += text;
    return result;
}

TEST_F(Compile, GroupsOperatorsByPrecedence) {
    // Powers group from the left, so 2 ^ 3 ^ 2 is 8 ^ 2 = 64, and a sign binds tighter, so -2 ^ 2
    // is 4. An or is applied before a following and: (true or true) and false is false. A not
    // covers the whole condition after it: not (1=1 and 1=0) is true. The upper bound of between
    // takes in 2 + 3 but stops at the next and.
    expectResults({
        {"1 + 2 * 3 ^ 2", "19"},
        {"2 ^ 3 ^ 2", "64"},
        {"-2 ^ 2", "4"},
        {"10 - 3 - 2", "5"},
        {"2 * -3", "-6"},
        {"1=1 or 1=1 and 1=0", "false"},
        {"not 1=1 and 1=0", "true"},
        {"1=1 AND NOT 1=0 or 1=1", "false"},
        {"n not < 10", "true"},
        {"n not in (1, 2) and n not between 1 and 2", "true"},
        {"5 between 1 and 2 + 3", "true"},
        {"1 between 1 and 2 + 3 and 1=1", "true"},
        {"(s not like 'x%') and n = 10", "true"},
    });
}

TEST_F(Compile, ReportsTheFirstError) {
    // This makes group level 1 exist, so that levels 0 and 2 below are the ones out of range.
    view.addGroup(0);
    expectAll(kInvalid, {"1 2", "1 +", "unknown", "f(1)", "n not + 1", "n in (1, 'a')", "n in ()", "n in 1", "s in (1)",
                         "d between 1 and 2", "n between 1", "sum(n distinct)", "sum(n for nothing)",
                         "case(n when is + 1 then 1)", "case(n when 1 to 'a' then 1)", "'open", "1e999", "n.other"});
    expectAll("Expecting TRUE/FALSE expression.", {"not n", "n and 1=1", "if(1, 2, 3)", "s like 'A%' and n = 1"});
    // Parsing stops at the first fault from the left: in 'a' * 2 + unknown the string operand is
    // reported and the unknown name is not reached.
    expectAll("Expecting NUMBER expression.", {"-s", "--1", "s * 2", "(1=1) + 1", "(1=1) = (1=1)", "abs('a')", "abs()",
                                               "sum(s)", "isrownew('a')", "'a' * 2 + unknown"});
    expectAll("Expecting STRING expression.", {"len(1)", "n like 'a'", "string(n, 1)"});
    expectAll("Expecting DATETIME expression.", {"year(now())", "daysafter(d, t)"});
    expectAll("Expecting TIME expression.", {"relativetime(d, 1)", "datetime(d, d)"});
    expectAll("Expecting BITMAP expression.", {"if(1=1, bitmap('a'), bitmap('b'))"});
    expectAll("Types of expressions must match.", {"n = s", "d < t"});
    // An index too large for an int must end in this message too, not wrap round to an existing
    // column. The column stamp exists but cannot be used in an expression.
    expectAll("Column number is not valid.", {"#0", "#15", "#99999999999", "stamp", "#1.other", "n[", "n[1", "n[a]"});
    expectAll("Comma missing.", {"left(s 1)", "if(1=1, 2)", "large(n, n)", "date(2001, 3)"});
    expectAll("Missing closing parenthesis.", {"(1 + 2"});
    expectAll("'(' expected after function name.", {"today", "abs 1"});
    expectAll("')' expected to close expression after function.",
              {"abs(1, 2)", "today(1)", "cumpct(n for all distinct)"});
    expectAll("Second and third arguments of IF must be same type.", {"if(1=1, 1, 'a')", "if(1=1, 1, )"});
    expectAll("Group level specified is not valid.", {"sum(n for group 2)", "sum(n for group 0)", "sum(n for group)"});
    expectAll("Aggregate functions cannot be nested with an aggregate function.",
              {"sum(1 + sum(n))", "max(percent(n))", "large(n, sum(n), 1)"});
    expectAll("Crosstab is not allowed with the percent function.", {"percent(n for crosstab)"});
    expectAll("Invalid argument to function.", {"previous(n)",
                                                "cumulativecount(n)",
                                                "cumavg(n)",
                                                "cummax(n)",
                                                "cummin(n)",
                                                "string(1=1)",
                                                "time(1)",
                                                "datetime(t)",
                                                "hour()",
                                                "count()",
                                                "lookupdisplay(1)",
                                                "sum(n for all other)",
                                                "count(n for all distinct 1=1)",
                                                "crosstabsum(n)",
                                                "crosstabsum(1, 2)",
                                                "case(n else 1)",
                                                "case(n when 'a' then 1)",
                                                "case(n when 1 then 1 when 2 then 'a')",
                                                "case(n when 1 then 1 else 'a')",
                                                "case(n when 1 then 1=1)",
                                                "if(1=1,,)"});
}

TEST_F(Compile, AsksForTheTypeOfTheAttribute) {
    // An if is refused as a condition even when both of its branches are TRUE/FALSE expressions.
    EXPECT_EQ(parse("if(1=1, 1=1, 1=0)", RvAttrKind::Boolean).error, "Expecting TRUE/FALSE expression.");
    EXPECT_EQ(parse("s", RvAttrKind::Integer).error, "Expecting NUMBER expression.");
    EXPECT_EQ(parse("d", RvAttrKind::Date).error, "Expecting DATETIME expression.");
    // Blank text gives neither a root nor an error, so a caller cannot take a null root alone as a
    // failure.
    const RvParsedExpr blank = parse("  ");
    EXPECT_FALSE(blank.root);
    EXPECT_EQ(blank.error, "");
}

TEST_F(Compile, BuildsTheOpcodesThatImagesStore) {
    view.addGroup(0);
    // The numbers are written out instead of the RvOp names, so that renumbering the enum fails
    // here. The operand types help to choose the opcode: large on a string is 210, while small on
    // a time is 216.
    const std::pair<const char*, int> cases[] = {{"s < s", 6},
                                                 {"t <= t", 13},
                                                 {"d <> dt", 20},
                                                 {"'a' = s", 271},
                                                 {"5 + 'a'", 94},
                                                 {"dt", 28},
                                                 {"10:20", 32},
                                                 {"count(t)", 58},
                                                 {"count(1=1)", 55},
                                                 {"first(s)", 72},
                                                 {"last(d)", 77},
                                                 {"max(t)", 86},
                                                 {"min(n)", 87},
                                                 {"cumsum(n)", 59},
                                                 {"varp(n)", 174},
                                                 {"large(s,n,1)", 210},
                                                 {"small(t,n,1)", 216},
                                                 {"median(n)", 217},
                                                 {"mode(n)", 218},
                                                 {"percent(n)", 51},
                                                 {"n in (1)", 249},
                                                 {"s in ('')", 251},
                                                 {"t in (t)", 253},
                                                 {"d between d and 1", 256},
                                                 {"crosstabmax(1)", 198},
                                                 {"crosstabmin(1,2,'a')", 231},
                                                 {"crosstabmax(1,2,'a')", 235},
                                                 {"case(n when 1 then d)", 260},
                                                 {"if(1=1,t,t)", 203},
                                                 {"string(t)", 141},
                                                 {"isnull(t)", 153},
                                                 {"stdev(n for group 1 distinct s, d)", 171},
                                                 {"pagecountacross()", 244},
                                                 {"lookupdisplay(s[1])", 189}};
    for (const auto& [text, opcode] : cases) {
        const RvAttr root = compile(text);
        ASSERT_TRUE(root);
        EXPECT_EQ(static_cast<int>(root->tree->op), opcode) << text;
        // Whatever the parser builds must pass the same check that refuses the handmade nodes of
        // the next test. The init capture is there because C++17 does not let a lambda capture a
        // structured binding directly.
        rvExprWalk(root, [&text = text](const RvExpr& node) { EXPECT_TRUE(rvExprNodeIsSound(*node)) << text; });
    }
}

TEST_F(Compile, TellsUnsoundNodes) {
    const RvExpr one = compile("1")->tree;
    // These nodes skip the parser and its checks. Among them are an Add with one operand, a
    // CaseNumber with a null child, a NumberColumn without a column and a LookupDisplay on the
    // constant 1.
    for (const RvExpr& node : {rvExprNode(RvOp{300}), rvExprNode(RvOp::Percent), rvExprNode(RvOp::Add, {one}),
                               rvExprNode(RvOp::NumberColumn), rvExprNode(RvOp::InNumbers, {one, one}),
                               rvExprNode(RvOp::CaseNumber, {one, nullptr, one, one}), rvExprNode(RvOp::Sum, {one}),
                               rvExprNode(RvOp::LookupDisplay, {one})}) {
        EXPECT_FALSE(rvExprNodeIsSound(*node)) << static_cast<int>(node->op);
    }
}

TEST_F(Compile, ReadsNumbersAlikeUnderEveryLocale) {
    const RegionalSettings german{RegionalSettings::kGermany};
    // Literals in expression text and in attribute defaults keep the decimal point under any
    // locale, while number() and string() follow the regional comma. Without this split, a stored
    // expression would change its meaning from one machine to another.
    expectResults({{"1.5 * 2", "3"}, {".5 + 1e1", "10.5"}, {"number('1,5')", "1.5"}, {"string(1.5)", "'1,5'"}});
    EXPECT_EQ(attribute("1.5\tn", RvAttrKind::Double)->defaultNumber, 1.5);
}

TEST_F(Compile, SplitsListsIntoItemsWithTheirOwnTexts) {
    // The comma between items is optional: the third item starts where the second can no longer
    // continue. Each source is the item's own text without the blanks around it, and the list as a
    // whole reports Char whatever its items are.
    const RvAttr list = compile("s ,  sum(n for graph) if(1=1, d, d)", RvAttrKind::List);
    ASSERT_EQ(list->items.size(), 3u);
    EXPECT_EQ(list->items[0]->source, "s");
    EXPECT_EQ(list->items[1]->source, "sum(n for graph)");
    EXPECT_EQ(list->items[2]->kind, RvAttrKind::DateTime);
    EXPECT_EQ(rvExprResultKind(list), RvColumnType::Char);
    EXPECT_EQ(parse("s, unknown", RvAttrKind::List).error, kInvalid);
    EXPECT_EQ(parse("bitmap(s)", RvAttrKind::List).error, "Expecting BITMAP expression.");
    EXPECT_FALSE(parse("", RvAttrKind::List).root);
}

TEST_F(Compile, KeepsTheOrderWordOutOfASortKey) {
    const auto keysOf = [&](std::string_view text) {
        std::string shown;
        // A failed parse and a blank text both end as an empty string here, so one bad key
        // discards the good ones beside it.
        for (const RvSortKey& key : rvExprParseSortList(RvViewScope{view}, text).value_or(RvSortKeyList{}))
            shown += key.expression->source + (key.descending ? "|D;" : "|A;");
        return shown;
    };
    EXPECT_EQ(keysOf("n + 1 a, s D"), "n + 1|A;s|D;");
    // After the plus sign, d is needed as an operand and stays a column, so that key is ascending.
    // In the final "d d" the first is the key and the second its order word.
    EXPECT_EQ(keysOf("s + d, n Descending d d"), "s + d|A;n|D;d|D;");
    EXPECT_EQ(keysOf("n a, unknown d"), "");
    EXPECT_EQ(keysOf(" "), "");
}

TEST_F(Compile, MakesColumnRoots) {
    // A name that starts with a digit cannot be written in an expression, so the root refers to
    // the column by number.
    view.table().columns[kS].name = "2nd";
    const RvViewScope scope{view};
    EXPECT_EQ(rvExprColumnRoot(scope, kS)->source, "#2");
    EXPECT_EQ(rvExprColumnRoot(scope, kT)->kind, RvAttrKind::DateTime);
    EXPECT_EQ(valueOf(rvExprColumnRoot(scope, kDec)), "1.25");
    EXPECT_FALSE(rvExprColumnRoot(scope, kStamp));
    EXPECT_FALSE(rvExprColumnRoot(scope, 0));
}

TEST_F(Compile, EstimatesTheLongestText) {
    // The estimates add up by operator: s counts 20, 'xy' 2 and a number 8, which makes 30.
    // Constant arguments sharpen them, as in 2 * 5 = 10 for the first fill, with 32000 as the
    // ceiling. Where the length depends on a value, as in left(s, n), the result is 255.
    const std::pair<const char*, int> cases[] = {{"n > 1", 6},
                                                 {"n + 1", 8},
                                                 {"today()", 12},
                                                 {"date(s)", 255},
                                                 {"s + 'xy' + n", 30},
                                                 {"fill('ab', 5)", 10},
                                                 {"fill(s, 1e9)", 32000},
                                                 {"left(s, n)", 255},
                                                 {"mid(s, 1, 3)", 3},
                                                 {"upper(max(s))", 20},
                                                 {"dayname(d)", 10},
                                                 {"if(1=1, 'a', s)", 20},
                                                 {"replace(s, 1, 1, 'abc')", 23},
                                                 {"case(n when 1 then 2)", 255}};
    for (const auto& [text, length] : cases)
        EXPECT_EQ(rvExprMaxTextLength(RvViewScope{view}, compile(text)), length) << text;
}

TEST_F(Compile, ShowsItsErrorOnlyWhereTheInstanceMay) {
    MessageBoxes boxes;
    view.messageTitle = "Orders";
    EXPECT_FALSE(rvExprCompile(view, "n +", RvAttrKind::Any));
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.shown[0].text, kInvalid);
    EXPECT_EQ(boxes.shown[0].caption, "Orders");
    EXPECT_EQ(boxes.shown[0].style, MB_TASKMODAL | MB_ICONEXCLAMATION);
    for (const RvMode mode : {RvMode::Quiet, RvMode::Nested}) {
        // The flag is set for one pass of the loop, so each mode has to silence the message by
        // itself.
        const ScopedFlag silent{view.modeFlags, mode};
        EXPECT_FALSE(rvExprCompile(view, "n +", RvAttrKind::Any));
    }
    EXPECT_EQ(boxes.count(), 1u);
}

TEST_F(Compile, RefusesExcessiveNestingButNotLongFilters) {
    // Without a limit, a recursive parser could exhaust the stack on such text. The limit counts
    // depth and not length: 20000 conditions joined by or are accepted, yet 20000 additions are
    // refused, while 500 additions and 95 nested pairs of if and upper still pass.
    constexpr int kMany = 20000;
    EXPECT_EQ(evaluate(repeated("(", kMany) + "1" + repeated(")", kMany)), kInvalid);
    EXPECT_EQ(evaluate(repeated("not ", kMany) + "1=1"), kInvalid);
    EXPECT_EQ(evaluate(repeated("abs(", kMany)), kInvalid);
    EXPECT_EQ(evaluate(repeated("1+", kMany) + "1"), kInvalid);
    EXPECT_EQ(evaluate(repeated("1+", 500) + "1"), "501");
    EXPECT_EQ(evaluate(repeated("if(n=0, '', upper(", 95) + "'a'" + repeated("))", 95)), "'A'");
    EXPECT_EQ(evaluate(repeated("n=1 or ", kMany) + "n=10"), "true");

    // Starting from an empty string makes each plus join text instead of adding, so the terms 0,
    // 1, 2 and so on become "012...".
    std::string sum = "''", digits;
    for (int term = 0; term < 2000; ++term) {
        sum += fmt::format("+{}", term);
        digits += std::to_string(term);
    }
    EXPECT_EQ(evaluate(sum), "'" + digits + "'");
}

TEST_F(Compile, SurvivesDamagedText) {
    const std::string text =
        "case(s when 'a' to 'b', is > 'x' then mid(s, n, 2) + d else if((s like 'a!%_' escape '!') and not #1.original "
        "between -1 and n[-1] * 2 or t in (10:20:30), string(large(n, l, 2 for all distinct s), '0.0'), fill(s, 9)))";
    ASSERT_TRUE(parse(text).root);
    // The fixed seed gives the same damaged texts on each run, so a failure can be repeated.
    std::mt19937 random{1};
    for (size_t at = 0; at < text.size(); ++at) {
        std::string changed = text;
        changed[at] = text[random() % text.size()];
        // For each position the text is cut off after it, has that character replaced, or loses
        // one to six characters from there; erase stops at the end of the string. Some results
        // still compile, so the check asks only for a value or a message. The main point is that
        // evaluate returns at all.
        for (const std::string& damaged :
             {text.substr(0, at + 1), changed, std::string{text}.erase(at, 1 + random() % 6)})
            EXPECT_NE(evaluate(damaged), "") << damaged;
    }
}

}  // namespace
