/*
 * Compiles short definition texts and checks the instance that comes back, or the message when
 * there is none. Many tests write bare statements, which expand() completes with a release line, a
 * table and a position; compile() then throws the compiler's message if there is no instance, and
 * objectOf() finds an object by name and type. Tests of faulty text call rvCompileQuietly directly
 * and read its error, and one calls rvCompile to see where the message goes. Columns are numbered
 * from 1, so entry 0 of an inline row belongs to no column.
 */
#include "compiler/compile.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <kfvm/context.h>
#include <recordview/syntax.h>
#include <recordview/window.h>

#include <random>

#include "base/strings.h"
#include "compiler/crosstab_names.h"
#include "expr/evaluate.h"
#include "model/instance.h"
#include "model/objects.h"
#include "support/definitions.h"
#include "support/message_boxes.h"
#include "support/regional.h"

namespace {

constexpr std::string_view kTable = R"(table(column=(type=number name=n dbname="n")
    column=(type=char(9) name=s dbname="s") column=(type=blob name=b dbname="b")))";
// The blanks at both ends keep these attributes apart from whatever stands next to the mark.
constexpr std::string_view kBox = R"( x="1" y="2" height="3" width="4" )";

// "@" stands for a position and size, "$" for a table.
std::string expand(std::string_view statements) {
    return "release 6;" + replaceAll(replaceAll(statements, "@", kBox), "$", kTable);
}

std::shared_ptr<RvInstance> compileText(std::string_view text) {
    RvCompiled compiled = rvCompileQuietly(text);
    // The exception ends the test with the compiler's message instead of a read through a null
    // pointer further on.
    if (!compiled.view)
        throw std::runtime_error{compiled.error};
    return compiled.view;
}

std::shared_ptr<RvInstance> compile(std::string_view statements) {
    return compileText(expand(statements));
}

template <class Record>
Record& objectOf(const RvInstance& view, std::string_view name) {
    RvObject* object = view.findObject(name);
    // A missing object and one of another type give the same exception. The reference returned
    // below points into the view, so the caller has to keep the instance for as long as it uses
    // the object.
    if (!object || !object->as<Record>())
        throw std::runtime_error{fmt::format("no such {}", name)};
    return *object->as<Record>();
}

TEST(Compile, BuildsTheTable) {
    const auto view = compileText(kEveryKindOfObject);
    const RvTableDesc& table = view->table();
    ASSERT_EQ(table.columnCount(), 9);
    EXPECT_EQ(table.columns[2].length, 21);
    EXPECT_EQ(table.columns[3].decimals, 2);
    EXPECT_EQ(table.columns[3].flags, RvColumnFlag::NotInWhereClause);
    EXPECT_EQ(table.keyColumns(), std::vector{1});
    EXPECT_EQ(table.columns[4].values, "a//\"~\ty/a//\"~\tn/a//\"~\t?");
    // A \x01 stands where the text had a reference to an argument, and hostVariables lists the
    // references: two marks, two entries. The ":no" inside the literal is left as it was.
    EXPECT_EQ(table.selectText, "select * from t where id > \x01 and name <> ':no\"~' and dept in (\x01)");
    ASSERT_EQ(table.hostVariables.size(), 2u);
    EXPECT_EQ(table.hostVariables[0].name, ":Low");
    // This index counts from 0, unlike column numbers: 1 is the second entry of table.arguments,
    // the list.
    EXPECT_EQ(table.hostVariables[1].argument, 1);
    EXPECT_TRUE(table.arguments[1].isList);
    ASSERT_EQ(table.sort.size(), 2u);
    EXPECT_TRUE(table.sort[1].descending);
    EXPECT_EQ(table.oleClientName, "n\"~");

    ASSERT_EQ(table.inlineRows.size(), 2u);
    // A row is indexed by column number, so [0][7] is column 7 of the first row.
    EXPECT_EQ(table.inlineRows[0][7], RvValue{RvDateTime::makeDate(2001, 3, 5)});
    EXPECT_EQ(table.inlineRows[1][3], RvValue{RvDecimal::parse("-2.25").value()});
    EXPECT_EQ(table.inlineRows[1][4], RvValue{});
    EXPECT_EQ(table.inlineRows[1][8], RvValue{8u});
}

// A reference names an argument only where the select would read a value there: not in a literal, a quoted name, a
// comment or a dollar quote, nor in PostgreSQL's cast "::". The database is not known yet, so only what every database
// reads as a reference is one here; a retrieve finds them again as its own database reads the select.
TEST(Compile, TakesReferencesOnlyWhereTheSelectReadsAValue) {
    struct Case {
        const char* select;
        // When this repeats select unchanged, no reference is expected, and the last check in the
        // loop then wants no host variable.
        const char* marked;
    };
    const Case cases[] = {
        {"select id::text from t where id = :n", "select id::text from t where id = \x01"},
        {"select id from t /* :n */ where id = :n -- :n", "select id from t /* :n */ where id = \x01 -- :n"},
        {"select \"a:n\", 'b:n', $q$:n$q$ from t where id=:n", "select \"a:n\", 'b:n', $q$:n$q$ from t where id=\x01"},
        {"select a$b, x from t where y = :n", "select a$b, x from t where y = \x01"},
        // Elsewhere than on PostgreSQL E'c\' ends at its backslash, and the rest would be a literal.
        {"select E'c\\':n' from t where id=:n", "select E'c\\':n' from t where id=:n"},
        {"select [a:n] from t where id=:n", "select [a:n] from t where id=\x01"},
    };
    for (const auto& [select, marked] : cases) {
        SCOPED_TRACE(select);
        // The select sits inside a quoted attribute, so its own double quotes need a tilde in
        // front. The compiler takes the tildes off again, which is why selectText is compared with
        // a form that has none.
        const RvCompiled compiled = rvCompileQuietly(fmt::format(R"rv(release 6;
table(column=(type=long name=id dbname="t.id") retrieve="{}" arguments=(("n", number))))rv",
                                                                 replaceAll(select, "\"", "~\"")));
        // A case that does not compile is recorded and left, so that the remaining cases still
        // run.
        if (!compiled.view) {
            ADD_FAILURE() << compiled.error;
            continue;
        }
        EXPECT_EQ(compiled.view->table().selectText, marked) << select;
        // The string_view makes this compare characters; two char pointers would compare
        // addresses.
        EXPECT_EQ(compiled.view->table().hostVariables.size(), marked == std::string_view{select} ? 0u : 1u) << select;
    }
}

TEST(Compile, BuildsBandsAndObjects) {
    const auto view = compileText(kEveryKindOfObject);
    EXPECT_EQ(view->objects().size(), 20u);
    EXPECT_EQ(objectOf<RvLine>(*view, "rule").band, view->findHeader(2));
    EXPECT_EQ(objectOf<RvRoundRectangle>(*view, "pill").band, &view->groups[0]->trailer);
    EXPECT_EQ(objectOf<RvRoundRectangle>(*view, "pill").ellipseHeight->unit, RvUnitKind::Vertical);
    EXPECT_EQ(objectOf<RvText>(*view, "title").flags.word(), 0x6340);
    EXPECT_EQ(rvSourceOf(objectOf<RvGraph>(*view, "chart").titleText.font.face), "Arial");
    // The table's column 9 leads to the same object that a search by name finds.
    EXPECT_EQ(view->table().columns[9].object.get(), view->findObject("picture"));
    EXPECT_EQ(view->groups[0]->sort.size(), 1u);
    EXPECT_EQ(view->reportWidth, 390);
    EXPECT_TRUE(view->stateFlags.hasAll({RvState::HasGraphs, RvState::TracksMouse, RvState::HasAttributeExpressions}));

    // Both name something that comes later in the text.
    EXPECT_TRUE(view->footer->color->tree);
    const RvCompute& twice = objectOf<RvCompute>(*view, "twice");
    EXPECT_EQ(twice.expression->kind, RvAttrKind::Double);
    EXPECT_EQ(twice.format->formatType, RvColumnType::Number);
    EXPECT_EQ(twice.id, 1001);
}

// The whole style is compared as one 32-bit word, so an option left over from a style that was not
// chosen would show as well. The row with no attribute and the row with editmask.useformat alone
// expect the same word: that attribute by itself does not change the edit style.
TEST(Compile, ChoosesOneEditStyle) {
    const std::pair<const char*, uint32_t> cases[] = {
        {"", 0x20000001},
        {"edit.autoselect=no edit.validatecode=yes edit.codetable=no edit.case=lower", 0x40C00001},
        {"editmask.useformat=yes", 0x20000001},
        {"edit.password=yes editmask.spinincr=2 editmask.useformat=yes", 0x04000020},
        {"ddlb.sorted=yes ddlb.imemode=1 edit.imemode=2", 0x80000002},
        {"ddrv.name=a ddrv.datacolumn=b ddrv.displaycolumn=c ddrv.case=upper", 0x08200010},
        {"checkbox.text='' checkbox.on='1' checkbox.off='0' checkbox.other=''", 0x50000004},
        {"radiobuttons.3d=yes", 0x60000008},
    };
    for (const auto& [attributes, word] : cases) {
        const auto view = compile(fmt::format("$ column(id=1 @ {})", attributes));
        EXPECT_EQ(objectOf<RvColumn>(*view, "n").style.word(), word) << attributes;
    }
    // The format stands before the id in the text, so the type it gets below, Number, can be
    // settled only when the column is known to be n.
    const auto view = compile("$ column(format='0' id=1 @ ddlb.limit=40000 tabsequence=0)");
    const RvColumn& column = objectOf<RvColumn>(*view, "n");
    // 40000 is cut to 32000 without an error.
    EXPECT_EQ(column.style.limit, 32000);
    EXPECT_EQ(column.tabSequence, kNoTabStop);
    EXPECT_EQ(column.format->formatType, RvColumnType::Number);
}

// Several of these have a near twin in ReportsWhereItStopped that fails. row_in_detail=3 passes
// together with rows_per_detail=2 but not without it, and a second table() passes after a compute
// but not after a column.
TEST(Compile, AcceptsLenientForms) {
    // Under processing=7 the detail takes a text, and the column and the compute pass without a
    // position. Without that processing, detail(text='x') stops at the value.
    for (const char* statements : {
             "combine()",
             "HEADER[2](HEIGHT=(+5)) Detail;(height=1)",
             "text(@ text='a' color='0~tif(1 = 1, 1, 2)' tag='~tbroken(')",
             // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one statement over two lines
             "recordview(processing=7) $ detail(height=1 text='x') summary(color='1') column(id=1) "
             "compute(expression='1')",
             "recordview(rows_per_detail=2) $ column(id=1 row_in_detail=3 @)",
             "$ compute(@ expression='n') table()",
             "$ data() sparse(names='') crosstab()",
             "$ report(band=detail @ nest_arguments=(('n'), ('s')))",
         })
        EXPECT_EQ(rvCompileQuietly(expand(statements)).error, "") << statements;
}

// "^" is where the error is reported.
TEST(Compile, ReportsWhereItStopped) {
    // The mark often stands behind the faulty value, since a value is read before it is judged:
    // by=(4^) fails after the 4, as the table has three columns. A missing attribute shows at the
    // closing parenthesis, as for the rectangle that has no height.
    for (const char* statements : {
             "nothing^()",
             "detail[2](^)",
             "header[2^()",
             "tablecolumn(^)",
             "combine(^a=1)",
             "detail(height^ 1)",
             "detail(height=1^",
             "detail(text=^'x')",
             "recordview(processing=7) detail(color=^'1')",
             "recordview(processing=8^)",
             "recordview(print.preview.zoom=^1)",
             "recordview(label.shape=star^)",
             "recordview(print.columns.width=0^)",
             "table(column=(type=number name=a)^)",
             "table(column=(type=char(-1^) dbname='a'))",
             "table(crosstabdata(40000^)='x')",
             "table(updatewhere=3^)",
             "table(retrieve='select :a'^)",
             "table(arguments=(('a', blob^)))",
             "group(^level=1 by=(1))",
             "$ group(level=1 by=(4^))",
             "$ group(level=1^)",
             "column(id=1^ @)",
             "$ column(edit.format=^'0' id=1 @)",
             "$ column(id=1 ddlb.sorted=yes edit.limit=^1 @)",
             "$ column(id=1 @ checkbox.text='a'^)",
             "$ column(id=1 @ accelerator='ab'^)",
             "$ column(id=1 @ row_in_detail=3^)",
             "$ column(id=1 @) table(^)",
             "rectangle(x='1' y='1' width='1'^)",
             "text(@ type=^'a')",
             "text(@ band=header.1^)",
             "line(brush.color^='1')",
             "graph(@ title=''^)",
             "graph(values.dispattr.colour^='1')",
             "sparse(^)",
             "data(^1)",
             "$ data('a'^)",
             "$ data(1 2^)",
             "$ data(-^)",
             "$ data(nil^)",
             "$ data(1e999^)",
             "$ tableblob(band=detail @ id=2 table='t' keyclause='k' clientname='c' oleclass='o'^)",
         }) {
        // Expanding comes first because the release statement and the table count towards the
        // position.
        const std::string marked = expand(statements);
        const std::string before = marked.substr(0, marked.find('^'));
        const std::string expected =
            fmt::format("Line {}  Column {}: incorrect syntax.", 1 + std::ranges::count(before, '\n'),
                        before.size() - (before.rfind('\n') + 1) + 1);
        // Taking the mark out moves nothing that stands before it, so the position counted above
        // holds for the text that is compiled.
        EXPECT_EQ(rvCompileQuietly(replaceAll(marked, "^", "")).error, expected) << statements;
    }
}

TEST(Compile, ErrorGoesToTheBufferOrElseAMessageBox) {
    // Stands before the first compile so that the count below covers the whole test.
    MessageBoxes boxes;
    char error[RV_COMPILE_ERROR_SIZE] = "";
    // A wrong number, a missing semicolon and a missing release statement share one message.
    for (const char* text : {"release 7;", "release 6", "recordview()"}) {
        EXPECT_EQ(rvCompile(text, error, nullptr, 0), nullptr);
        EXPECT_STREQ(error, "RecordView syntax has incorrect release number.");
    }
    VmContext quiet{};
    quiet.quiet = 1;
    // Of the next three calls, none of which has a buffer, one shows a box: the quiet context
    // holds its message back, and a null text gives null without a message.
    EXPECT_EQ(rvCompile("release 6; (", nullptr, &quiet, 0), nullptr);
    EXPECT_EQ(rvCompile(nullptr, nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(rvCompile("release 6; (", nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(boxes.count(), 1u);
    // Column 11 is the blank right after the semicolon, where reading stopped; the parenthesis is
    // in column 12.
    EXPECT_EQ(boxes.lastText(), "Line 1  Column 11: incorrect syntax.");
    // A release statement alone makes a definition, and its letter case does not matter. The
    // handle belongs to the caller, who gives it back with rvFree.
    EXPECT_EQ(rvFree(rvCompile("RELEASE 2;", error, nullptr, 0)), 1);
    EXPECT_EQ(rvMessageLoad(RvString{999}), "Message 999 not in resource file.");
}

TEST(Compile, ComputedColumnsBecomeFieldsWhereverTheyStand) {
    // The text numbers a, c and b as 1, 2 and 3. Since c is computed, it leaves the table and
    // becomes a compute object, b moves from 3 to 2, and references written with the old numbers
    // have to follow.
    const auto view = compile(R"(
        table(column=(type=number name=a dbname="a") column=(compute="a + #3" key=yes name=c)
              column=(type=number key=yes name=b dbname="b") sort="3 D, 2 A")
        group(level=1 by=(3))
        column(id=2 @) column(id=3 @ color="0~t#3 + #2") compute(name=own expression="c" @)
        data(1 2))");
    const RvTableDesc& table = view->table();
    ASSERT_EQ(table.columnCount(), 2);
    // c is marked as a key too, but b alone stays in the list, under its new number.
    EXPECT_EQ(table.keyColumns(), std::vector{2});
    // The inline data has values for a and b and none for c, so the second value lands in b.
    EXPECT_EQ(table.inlineRows[0][2], RvValue{2.0});
    EXPECT_EQ(objectOf<RvColumn>(*view, "b").column, 2);
    // #3 meant b and is now #2; #2 meant c, which has lost its column number and is named instead.
    EXPECT_EQ(rvSourceOf(objectOf<RvColumn>(*view, "b").color), "0\t#2 + c ");
    EXPECT_EQ(rvSourceOf(objectOf<RvCompute>(*view, "c").expression), "a + #2");
    EXPECT_EQ(objectOf<RvCompute>(*view, "c").id, 1002);
    EXPECT_FALSE(objectOf<RvCompute>(*view, "own").expression->deferred);
    EXPECT_EQ(table.sort.size(), 2u);
}

TEST(Compile, ComputedFieldsReadFieldsDefinedLater) {
    // d needs e and e needs f, so the chain runs against the order of the text. broken has a
    // syntax error, and a and b read each other, yet the definition compiles; these three turn to
    // null when they are evaluated.
    const auto view = compile(R"($
        compute(band=detail name=d @ expression="e * 2") compute(band=detail name=e @ expression="f + 1")
        compute(band=detail name=f @ expression="n + 1") compute(band=detail name=broken @ expression="f(")
        compute(band=detail name=a @ expression="b + 1") compute(band=detail name=b @ expression="a + 1")
        data(1, "x"))");
    RvRowStore& rows = *view->table().rows;
    // Expressions are evaluated on a stored row, so the inline row is put into the store by hand.
    // Entry 0 belongs to no column and is cut off first.
    rows.append(rows.makeRow(std::span{view->table().inlineRows[0]}.subspan(1)));
    const auto valueOf = [&](std::string_view name) {
        const double value = rvExprEvalNumber(objectOf<RvCompute>(*view, name).expression, {*view, 0});
        return rvIsNull(value) ? "null" : fmt::format("{}", value);
    };
    // With n = 1, f is 1 + 1 = 2, e is 2 + 1 = 3 and d is 3 * 2 = 6, joined as "6", "3", "2".
    EXPECT_EQ(valueOf("d") + valueOf("e") + valueOf("f"), "632");
    EXPECT_EQ(valueOf("broken") + valueOf("a") + valueOf("b"), "nullnullnull");
}

TEST(Compile, OrdersGroupsAndNumbersReports) {
    // Groups are put in the order of their levels, not of the text: level 2, with two entries in
    // by, comes first. The stored level is the place in that order, counted from 0, so level 5
    // becomes 1.
    const auto view = compile(R"($ group(level=5 by=(2)) group(level=2 by=("n", 2))
        report(band=detail name=a @) report(band=header.5 name=b @ trail_footer=no) report(band=header.2 name=c @))");
    EXPECT_EQ(view->groups[0]->by.size(), 2u);
    EXPECT_EQ(view->groups[1]->level, 1);
    // header.5 is matched by the level as written, although that group is now numbered 1.
    EXPECT_EQ(objectOf<RvReport>(*view, "b").band, &view->groups[1]->header);
    EXPECT_EQ(objectOf<RvReport>(*view, "b").reportFlags, RvReportFlag::TrailFooter);
    // Reports are numbered from 0 as they come in the text: c is the third and gets 2, though
    // header.2 belongs to the first group.
    EXPECT_EQ(objectOf<RvReport>(*view, "c").nestIndex, 2);
}

TEST(Compile, BuildsCompositeObjects) {
    // The rv delimiter is needed because the parenthesis and quote that close "sum(n for
    // crosstab)" would end a plain raw string.
    const auto view = compile(R"rv(recordview(processing=4 crosstab.dynamic=yes) $
        crosstab(band=foreground columns="s" rows="n, s" values="sum(n for crosstab)" sourcenames="n~ts"
                 crosstabonly=yes)
        ole(band=detail name=sheet @ groupby="s" target="n, s" binaryindex=3 type=2 range=1 clientname="c"))rv");
    const RvCrosstabDef* crosstab = view->crosstabObject();
    ASSERT_TRUE(crosstab);
    EXPECT_EQ(crosstab->rows->items.size(), 2u);
    EXPECT_EQ(crosstab->values->items[0]->source, "sum(n for crosstab)");
    EXPECT_EQ(crosstab->sourceNames, "n\ts");
    EXPECT_TRUE(crosstab->crosstabOnly);
    EXPECT_TRUE(crosstab->dynamic);
    // The instance is a temporary that lives to the end of this full expression, long enough to
    // read the flag through it.
    EXPECT_FALSE(compile("recordview(crosstab.dynamic=yes crosstab.ignorenew=yes) crosstab()")
                     ->objectsOf<RvCrosstabDef>()[0]
                     ->dynamic);

    const RvOle& sheet = objectOf<RvOle>(*view, "sheet");
    EXPECT_EQ(sheet.target->items.size(), 2u);
    EXPECT_EQ(rvSourceOf(sheet.groupBy), "s");
    // The text does not give activation, displayType or contentsAllowed, so 1, 1 and 2 are their
    // defaults; 3, 2 and 1 repeat binaryindex, type and range.
    EXPECT_EQ(std::tuple(sheet.activation, sheet.displayType, sheet.contentsAllowed, sheet.binaryIndex, sheet.type,
                         sheet.range),
              std::tuple(1, 1, 2, 3, 2, 1));
    EXPECT_EQ(sheet.clientName, "c");
    EXPECT_TRUE(view->modeFlags.has(RvMode::HasOle));
}

TEST(Compile, ReadsInlineValuesUnderADecimalComma) {
    // Held while the definition is compiled: the point in 1.5 has to be read as a decimal point
    // whatever the regional settings say.
    const RegionalSettings comma{RegionalSettings::kGermany};
    const auto view = compile(R"(table(column=(type=real dbname="a") column=(type=long dbname="b")
        column=(type=ulong dbname="c") column=(type=timestamp dbname="d")) data(1.5 -9999999999 -1 "x" 2))");
    // Four columns and five values: the fifth value starts a second row, and the rest of that row
    // is null. -9999999999 does not fit 32 bits and stops at INT32_MIN, while -1 in the unsigned
    // column becomes UINT32_MAX. The empty value at the front is entry 0.
    const std::vector<std::vector<RvValue>> expected{{{}, 1.5f, INT32_MIN, UINT32_MAX, "x"}, {{}, 2.0f, {}, {}, {}}};
    EXPECT_EQ(view->table().inlineRows, expected);
}

TEST(Compile, ChecksCrosstabSourceNames) {
    // A comma at the end does no harm, but one bad name empties the whole list: "a,,b" gives 0 and
    // not 2, and "a,A" gives 0 because names that differ in case alone count as duplicates. The
    // definition itself still compiles.
    const std::pair<const char*, size_t> cases[] = {{"a, x1$_y,", 2}, {"a,,b", 0}, {"Data", 0},
                                                    {"1x", 0},        {"a,A", 0},  {"", 0}};
    for (const auto& [names, count] : cases)
        EXPECT_EQ(
            rvCrosstabSourceNameList(*compileText(fmt::format("release 6; crosstab(sourcenames='{}')", names))).size(),
            count)
            << names;
}

TEST(Compile, NamesTheColumnsOfACrosstabBySource) {
    const auto namesAfter = [](std::string_view settings) {
        const auto view = compile(fmt::format(R"(recordview(processing=4) $ crosstab({}))", settings));
        // Columns 1 and 3 are the first and the last of the table, enough to tell whether the
        // renaming took place.
        return view->table().columns[1].name + "," + view->table().columns[3].name;
    };
    EXPECT_EQ(namesAfter("sourcenames='Region, x, y'"), "region,y");
    // Two names for three columns rename nothing, not even the first two. crosstabonly=yes in the
    // next case also keeps the table's own names.
    EXPECT_EQ(namesAfter("sourcenames='region, x'"), "n,b");
    EXPECT_EQ(namesAfter("sourcenames='region, x, y' crosstabonly=yes"), "n,b");
}

TEST(Compile, DamagedTextGivesAnInstanceOrAnError) {
    const std::string whole = kEveryKindOfObject;
    const auto check = [](std::string_view text) {
        const RvCompiled compiled = rvCompileQuietly(text);
        // Passes when exactly one of the two is there: an instance without a message, or a message
        // without an instance.
        EXPECT_NE(compiled.view == nullptr, compiled.error.empty()) << text;
    };
    for (size_t length = 1; length < whole.size(); length += 23)
        check(whole.substr(0, length));
    // A fixed seed gives the same 400 texts on each run, so a failure can be repeated.
    std::mt19937 random{1};
    for (int round = 0; round < 400; ++round) {
        std::string text = whole;
        // The first ten characters stay whole, and the damage falls somewhere from index 10 to the
        // last. The new character comes from the same text and may equal the old one, so some
        // rounds can still compile.
        text[10 + random() % (text.size() - 10)] = whole[random() % whole.size()];
        check(text);
    }
}

}  // namespace
