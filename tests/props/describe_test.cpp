/*
 * Checks what a record view answers when it is asked for properties by path. Tests build a View
 * from definition text and mostly hand pairs of request and expected answer to one helper that
 * compares whole strings. A request may hold several paths parted by spaces, and a path that fails
 * ends the answer with an exclamation mark, while a question mark is an ordinary answer after
 * which the next paths still count. The later tests use the variant that returns a result
 * structure, walk the lists of objects and attributes, and read rows and evaluated expressions.
 */
#include "props/describe/describe.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <recordview/syntax.h>

#include <set>

#include "common/text.h"
#include "model/instance.h"
#include "support/definitions.h"
#include "support/message_boxes.h"
#include "support/regional.h"
#include "support/view.h"

namespace {

using Cases = std::initializer_list<std::pair<const char*, const char*>>;

void expectAnswers(const View& view, Cases cases) {
    // EXPECT rather than ASSERT lets the remaining pairs run after a mismatch, and the printed
    // request tells which one it was.
    for (const auto& [request, answer] : cases)
        EXPECT_EQ(view.describe(request), answer) << request;
}

constexpr char kRows[] = R"(release 6;
    detail(height=20)
    table(column=(type=number name=n dbname="n") column=(type=char(9) name=s dbname="s")
          column=(type=datetime name=t dbname="t"))
    column(id=1 x="0" y="0" height="9" width="9" format="0.00")
    data(1.5, "a~"b", 2001-03-05 10:20:30:000004, null null null -3, "c", 2001-03-06))";

TEST(Describe, AnswersEachPathUntilOneFails) {
    const View view{kEveryKindOfObject};
    expectAnswers(view, {
                            {"", ""},
                            {"RecordView.Units recordview.zoom ID.x", "1\n100\n0"},
                            {"id.x nothing.x id.y", "0!"},
                            {"id", "!"},
                            {"#2.x #7.x #7.coltype #7.visible born.name", "30\n?\ndate\n0\nborn"},
                            {"#0.x", "!"},
                            {"#10.x", "!"},
                            {"born.font.face", "!"},
                            {"recordview.table.procedure recordview.units", "!\n1"},
                        });
    // Through the parent's handle the call returns a null pointer, which callers must tell apart
    // from the string "!".
    EXPECT_EQ(rvDescribe(view.parent(), "recordview.units"), nullptr);
}

// An index may follow the band or the property, so header[2].height and header.height[2] both give
// 10, while header.1 is a band of its own with height 12. An answer puts a line break before
// itself only if there is text already, so the empty detail.text leaves just "9".
TEST(Describe, AnswersForTheRecordView) {
    const View view{kEveryKindOfObject};
    expectAnswers(
        view,
        {
            {"recordview.pointer recordview.footer.color", "\"Cross!\"\n\"0\tif(id > 1, 1, 2)\""},
            {"recordview.message.title recordview.label.name recordview.print.filename recordview.help.file",
             "T~\"~~\n?\n\n"},
            {"recordview.header.height recordview.header[2].height recordview.header.height[2]", "20\n10\n10"},
            {"recordview.header[3].height", "!"},
            {"recordview.header.1.height recordview.trailer.1.height recordview.header.1.color", "12\n14\n1"},
            {"recordview.trailer.2.height", "!"},
            {"recordview.detail.1.height", "!"},
            {"recordview.header", "!"},
            {"recordview.bands",
             "background\theader[1]\theader[2]\tdetail\tsummary\tfooter\theader.1\ttrailer.1\tforeground"},
            {"recordview.table.sort recordview.table.filter", "kind A, name + '\"' D\nname <> '~\"'"},
            {"recordview.table.select.attribute",
             "select * from t where id > :Low and name <> ':no\"~' and dept in (:depts)"},
            {"recordview.table.crosstabdata(3) recordview.table.gridcolumns recordview.htmltable.border", "?\n?\n1"},
            {"recordview.detail.text recordview.column.count", "9"},
            {"recordview.richtext.wordwrap", "!"},
            {"recordview.crosstab.rows", "!"},
            {"recordview.grid.color", "!"},
        });
}

// In size.values a tab parts shown text from data, a slash parts entries and a doubled slash is
// one slash: the list reads a/b with data 1, then "~ with data 2.
TEST(Describe, AnswersForObjectsAndColumns) {
    const View view{kEveryKindOfObject};
    expectAnswers(
        view,
        {
            {"title.text title.moveable title.slideleft title.slideup title.color",
             "A \"b\" ~ \\\n1\nyes\nallabove\n?"},
            {"rule.band pill.band disc.type sheet.type box.visible", "header[2]\ntrailer.1\nellipse\nole\n1"},
            {"rule.brush.color", "!"},
            {"go.defaultpicture total.coltype picture.table picture.id", "1\nnumber\nt~\"~~\n9"},
            {"total.multiline", "!"},
            {"chart.title.dispattr.font.face chart.values.label chart.range", "Arial\nV\n0"},
            {"name.coltype price.coltype name.initial id.initial price.updatewhereclause",
             "char(20)\ndecimal(2)\ni\"~\nnull\nno"},
            {"id.edit.style id.edit.case size.edit.case size.ddlb.case id.ddlb.limit", "edit\nupper\n?\nlower\n5"},
            {"size.values id.values", "a//b\t1/\"~\t2\n?"},
            {"ok.checkbox.threed ok.tabsequence ok.protect id.accelerator ok.accelerator", "yes\n0\n0\n\"\n?"},
            {"price.editmask.spinrange dept.ddrv.percentwidth", "1~~9\n100"},
            {"rule.attributes",
             "attributes\tband\tmoveable\tname\tpointer\tresizeable\tslideleft\tslideup\ttag\ttype\tvisible\tx1\tx2\ty1"
             "\ty2\t"
             "background.color\tbackground.mode\tpen.color\tpen.style\tpen.width"},
        });
    // The sums come to 267, 128 and 154 names, so an attribute added to or dropped from a list has
    // to be counted here too.
    EXPECT_EQ(split(view.describe("chart.attributes"), '\t').size(), 105u + 9 * 18);
    EXPECT_EQ(split(view.describe("id.attributes"), '\t').size(), 117u - 3 + 2 + 12);
    EXPECT_EQ(split(view.describe("recordview.attributes"), '\t').size(), 159u - 5);
}

TEST(Describe, EveryListedAttributeAnswers) {
    const View view{kEveryKindOfObject};
    const std::string subjects = "recordview\t" + view.describe("recordview.objects");
    // A set names an attribute once however many objects fail on it, and sorts the names for the
    // comparison at the end.
    std::set<std::string> unanswered;
    for (const std::string_view subject : split(subjects, '\t')) {
        const std::string names = view.describe(std::string{subject} + ".attributes");
        for (const std::string_view name : split(names, '\t')) {
            const bool needsAnotherStyle = name.starts_with("richtext.") || name.starts_with("crosstab.");
            // The failed flag is asked instead of the text, because "!" can also be a value.
            if (subject != "born" && subject != "photo" && !needsAnotherStyle &&
                rvDescribeWithCode(view.instance(), std::string{subject} + '.' + std::string{name}).failed)
                unanswered.emplace(name);
        }
    }
    EXPECT_EQ(join(unanswered, " "),
              "border header lineremove multiline righttoleft row_in_detail sizetodisplay trailer width.autosize");
}

TEST(Describe, TellsWhatAFailedPathNamed) {
    const View view{kEveryKindOfObject};
    const RvDescription description = rvDescribeWithCode(view.instance(), "price.nothing");
    EXPECT_TRUE(description.failed);
    // The path fails at its attribute, yet the result still carries the object and column that
    // were found before it.
    EXPECT_EQ(description.object, view.instance().findObject("price"));
    EXPECT_EQ(description.column, 3);
}

TEST(Describe, NamesUnnamedObjectsForGood) {
    const View view{R"(release 6; table(column=(type=long dbname="a") column=(type=long name=b dbname="b"))
        line(x1="0" y1="0" x2="1" y2="1") column(id=2 x="0" y="0" height="9" width="9"))"};
    // The names are views into this string, so it has to outlive them.
    const std::string list = view.describe("recordview.objects");
    const std::vector<std::string_view> names = split(list, '\t');
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(view.describe(fmt::format("{}.id {}.type {}.id", names[0], names[1], names[2])), "1\nline\n2");
    // Asking again must give the same names, since callers keep them to address the objects.
    EXPECT_EQ(view.describe("recordview.objects"), list);
}

TEST(Describe, WritesRowsAsTextAndAsAStatement) {
    const RegionalSettings german{RegionalSettings::kGermany};
    const View view{kRows};
    EXPECT_TRUE(view.describe("recordview.data").starts_with("1,50\ta\"b\t"));
    // Rows end in a carriage return and a line feed; splitting at the latter leaves the former
    // behind the two tabs of the null row.
    EXPECT_EQ(split(view.describe("recordview.data"), '\n')[1], "\t\t\r");
    const std::string statement = view.describe("recordview.syntax.data");
    // The statement keeps the decimal point under the German settings, writes no comma after a
    // null and completes the bare date with a zero time.
    EXPECT_EQ(statement,
              R"(data( 1.5,"a~"b",2001-03-05 10:20:30:000004,null null null  -3,"c",2001-03-06 00:00:00:000000,) )");
    // The statement must be readable as input again, not just look right.
    EXPECT_EQ(View{view.describe("recordview.syntax") + statement}.describe("recordview.syntax.data"), statement);
    EXPECT_EQ(View{"release 6;"}.describe("recordview.data recordview.units"), "0");
}

TEST(Describe, EvaluatesAnExpressionInARow) {
    const RegionalSettings settings;
    const View view{kRows};
    expectAnswers(view, {
                            {"evaluate('n * 2', 1) Evaluate('s', 1000)", "3\nc"},
                            {"evaluate('isnull(n)', 0) evaluate('sum(n for all)', 1)", "true\n-1.5"},
                            {"evaluate('n')", "!"},
                        });
    MessageBoxes boxes;
    EXPECT_EQ(view.describe("evaluate('n +', 1)"), "!");
    EXPECT_EQ(boxes.count(), 1u);
}

TEST(Describe, EvaluatedAggregatesDoNotPileUp) {
    const View view{kRows};
    // Each pass has a different constant and so a new aggregate; if they were kept, the table
    // would hold thousands at the end.
    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ(view.describe(fmt::format("evaluate('max(n * 0 + {} for all)', 1)", i)), std::to_string(i));
    EXPECT_LT(view.instance().table().aggregates.size(), 100u);
}

}  // namespace
