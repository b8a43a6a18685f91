/*
 * Runs modify statements against small views and checks the result through describe, the rows or
 * the painted pixels. An empty answer from modify means success, and a fault is reported as text.
 * The fixture builds a fresh view from kOrders for each of its tests, while tests needing another
 * layout build their own. Inside one test the statements add up, so later checks rest on earlier
 * changes. Several tests also build a second view from the described syntax, which shows that a
 * change reaches the saved text as well as the live view.
 */
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <recordview/items.h>
#include <recordview/rows.h>
#include <recordview/syntax.h>

#include "common/text.h"
#include "model/attributes/tables.h"
#include "model/composite_objects.h"
#include "model/instance.h"
#include "support/canvas.h"
#include "support/definitions.h"
#include "support/regional.h"
#include "support/view.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// The table has three columns, but only id and item have an object to show them; amount stays
// without one until a test creates it. The rectangle mark is filled with 255, pure red, which the
// painting test searches for. The single argument low is what makes a select with :LOW acceptable
// and one with :high faulty.
constexpr char kOrders[] = R"(release 6; recordview(units=1 color=16777215)
    detail(height=20) summary(height=20)
    table(column=(type=long key=yes name=id dbname="id") column=(type=char(9) name=item dbname="item")
          column=(type=number name=amount dbname="amount") retrieve="select id, item, amount from t"
          arguments=(("low", number)))
    column(id=1 x="0" y="0" height="16" width="30" tabsequence=10 font.height="-8")
    column(id=2 x="40" y="0" height="16" width="50" tabsequence=20 font.height="-8")
    rectangle(name=mark x="100" y="2" height="10" width="10" pen.style="5" brush.hatch="6" brush.color="255")
    data(1 "a" 10  2 "b" 20  3 "c" 30))";

// A macro, because it is joined to neighbouring string literals at compile time, which a constant
// could not be. The blanks at both ends keep it apart from the attributes around it.
#define BOX " x='200' y='0' height='16' width='40' "

class Modify : public testing::Test {
protected:
    // A failed expectation prints the statements and lets the test go on, so the checks that
    // follow still run against whatever was applied.
    void apply(const View& target, std::string_view statements) {
        EXPECT_EQ(target.modify(statements), "") << statements;
    }
    void apply(std::string_view statements) { apply(view, statements); }

    // Must stay above view: members are built in the order of declaration and destroyed in
    // reverse, so the settings exist for the view's whole life.
    const RegionalSettings settings;
    const View view{kOrders, {.style = WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL}};
};

TEST_F(Modify, StopsAtTheFirstFaultyStatement) {
    // Statements before the fault stay applied and those after it are not run: id.color becomes
    // 255, id.x stays 0. The position counts from one, and column 5 of the second line is the
    // blank just after foo.
    EXPECT_EQ(view.describe("recordview.syntax.modified"), "no");
    EXPECT_EQ(view.modify("id.color=255\n foo id.x=10"), "Line 2  Column 5: incorrect syntax.");
    EXPECT_EQ(view.describe("id.color id.x recordview.syntax.modified"), "255\n0\nyes");
    // Given the parent instead of the view, the result is a null pointer, which is distinct from
    // the empty text of success and from an error message.
    EXPECT_EQ(rvModify(view.parent(), "foo"), nullptr);
}

TEST_F(Modify, ReadsEveryFormOfValue) {
    // Each row holds the statements, the names to describe and the answer, with one line per name.
    // The rows share one view and their order matters: item.ddlb.allowedit turns item into a ddlb,
    // item.edit.case turns it back into an edit, and item.ddlb.limit then leaves it an edit with
    // limit 4. In the same way querysort switches querymode on, and the last row switches it off
    // and finds the three rows again.
    const std::array<const char*, 3> cases[] = {
        {"id.x = -10", "id.x", "-10"},
        {"id.x = +10 id.y = '-3'", "id.x id.y", "10\n-3"},
        {"ID.Visible=yes", "id.visible", "1"},
        {"id.color='0~tif(id > 1, 255, 0)'", "id.color", "\"0\tif(id > 1, 255, 0)\""},
        {"recordview.grid.lines=+2 recordview.row.resize='-0'", "recordview.grid.lines recordview.row.resize", "2\n0"},
        {"recordview.timer_interval=''", "recordview.timer_interval", "60000"},
        {"mark.slideup=DirectlyAbove", "mark.slideup", "directlyabove"},
        {"#3.key=yes amount.dbname='t.a'", "#3.key #3.dbname", "yes\nt.a"},
        {"id.validation='id > 0' id.validation=''", "id.validation", "?"},
        {"item.values='x~t1'", "item.values", "x\t1"},
        {"item.ddlb.allowedit=yes", "item.edit.style item.ddlb.allowedit item.edit.autoselect", "ddlb\nyes\n?"},
        {"item.edit.case=UPPER", "item.edit.style item.edit.case item.edit.autoselect", "edit\nupper\nno"},
        {"item.ddlb.limit=4", "item.edit.style item.edit.limit", "edit\n4"},
        {"id.editmask.mask='###'", "id.edit.style id.editmask.mask", "editmask\n###"},
        {"id.tabsequence=0", "id.tabsequence", "0"},
        {"recordview.header[1].height=3 recordview.header.color[1]=5",
         "recordview.header.height recordview.header.color", "3\n5"},
        {"recordview.table.crosstabdata(2)='x'", "recordview.table.crosstabdata(1) recordview.table.crosstabdata(2)",
         "\nx"},
        {"recordview.table.select='select 1, 2, :LOW'", "recordview.table.select.attribute", "select 1, 2, :LOW"},
        {"recordview.table.sort='amount d' recordview.table.filter='id > 1'",
         "recordview.table.sort recordview.table.filter", "amount D\nid > 1"},
        {"recordview.table.data.storage=disk", "recordview.table.data.storage evaluate('item', 2)", "disk\nb"},
        {"recordview.storagepagesize='large'", "recordview.storagepagesize", "Storage Pagesize = 65535"},
        {"recordview.htmltable.border=2", "recordview.htmltable.border", "2"},
        {"recordview.querysort=name", "recordview.querymode recordview.querysort", "yes\nname"},
        {"recordview.querymode=no", "recordview.querymode evaluate('rowcount()', 1)", "no\n3"},
    };
    for (const auto& [statements, request, answer] : cases) {
        apply(statements);
        EXPECT_EQ(view.describe(request), answer) << statements;
    }
}

TEST_F(Modify, ARefusedStatementChangesNothing) {
    // The expression of b is a, so the later a.expression='b' would close a circle, and
    // a.expression='a + 1' would make a refer to itself.
    apply("create compute(name=a expression='1'" BOX ") create compute(name=b expression='a'" BOX ")");
    // Taken after the two creations, so that it holds them too. Syntax and data together reveal a
    // change to the definition as well as to the rows.
    const std::string before = view.describe("recordview.syntax recordview.data");
    // Each statement is sent in a call of its own, since a batch keeps what ran before its fault.
    // With three columns, #0 and #4 lie just outside the valid numbers. The parentheses around
    // entries with BOX show that the literals are joined on purpose and no comma is missing.
    for (const char* statement : {
             "nothing.x=1",
             "#0.x=1",
             "#4.key=yes",
             "amount.x=1",
             "#3.updatewhereclause=no",
             "id.name=other",
             "id.x 1",
             "id.visible=maybe",
             "id.moveable='1a'",
             "id.color='0~tnothing('",
             "id.slideup=1",
             "id.edit.case=title",
             "id.ddlb.sorted=perhaps",
             "id.validation='id + 1'",
             "id.multiline=yes",
             "a.expression='a + 1'",
             "a.expression='b'",
             "mark.font.height=1",
             "recordview.units=1",
             "recordview.zoom=0",
             "recordview.print.orientation=4",
             "recordview.processing=7",
             "recordview.richtext.wordwrap=no",
             "recordview.header[9].height=1",
             "recordview.detail.1.height=1",
             "recordview.queryclear=no",
             "recordview.table.crosstabdata(-1)='x'",
             "recordview.table.select='select :high'",
             "recordview.crosstab.rows='id'",
             "destroy nothing",
             ("create ole(band=detail" BOX ")"),
             "create header()",
             ("create text(" BOX ")"),
             "table(column=(type=long dbname='a') retrieve='select :a')",
             "table(column=(type=long dbname='a')",
             "* .x=1",
         }) {
        EXPECT_THAT(view.modify(statement), HasSubstr("incorrect syntax")) << statement;
        EXPECT_EQ(view.describe("recordview.syntax recordview.data"), before) << statement;
    }
}

TEST_F(Modify, BroadcastsToEveryNamedObject) {
    // This line is given no name, and the broadcasts below must succeed while it is there.
    apply("create line(x1='0' y1='0' x2='1' y2='1')");
    std::string statements = "*.color=7";
    // Together with the colour, one call carries 41 broadcasts, each of which reaches several
    // objects.
    for (int i = 0; i < 40; ++i)
        statements += " *.tag='t'";
    apply(statements);
    EXPECT_EQ(view.describe("id.color item.color mark.tag"), "7\n7\nt");
}

// A value that Modify takes, as it is written and as Describe answers it.
std::pair<std::string, std::string> sampleFor(const RvAttribute& attribute) {
    using enum RvValueForm;
    switch (attribute.form) {
    case Text:
    // In the written form ~~ stands for one tilde, so a"~~ is stored as a"~ and described that
    // way. A mask gets a plain pattern instead.
    case String: return attribute.name == "mask" ? std::pair{"'##'", "##"} : std::pair{"'a\"~~'", "a\"~"};
    // Same input as for a plain string, but the answer is escaped again: the stored a"~ comes back
    // as a~"~~.
    case EscapedString: return {"'a\"~~'", "a~\"~~"};
    case Word: return {"other", "other"};
    case YesNo: return {"yes", attribute.has(RvRule::DescribedAsDigit) ? "1" : "yes"};
    case DateTime: return {"'2001-03-05'", "2001-03-05"};
    case SlideUp: return {"allabove", "allabove"};
    case LetterCase: return {"lower", "lower"};
    default: return {"'1'", "1"};
    }
}

TEST_F(Modify, EveryWritableObjectAttributeReadsBackAndSurvivesTheSyntax) {
    const View all{kEveryKindOfObject, {.style = WS_CHILD}};
    std::vector<std::pair<std::string, std::string>> expected;
    for (RvObject* object : all.instance().objects()) {
        const auto* column = object->as<RvColumn>();
        std::string statements;
        for (const RvAttribute& attribute : rvAttributesOf(*object)) {
            // Leaves out what cannot be written or read back here. Attributes of another edit
            // style are skipped because setting one can switch the column to that style, as
            // item.ddlb.allowedit does above, and the answers already expected would no longer
            // hold. The column is dereferenced only for attributes tied to a style.
            if (attribute.rules.hasAny({RvRule::NotModified, RvRule::NotDescribed, RvRule::RichTextOnly}) ||
                attribute.form == RvValueForm::Special || (attribute.style && attribute.style != column->style.kind))
                continue;
            const auto [written, described] = sampleFor(attribute);
            // The path must be stored before the statement is put together, because the next line
            // reads it back from the last entry.
            expected.emplace_back(object->name + '.' + attribute.fullName(), described);
            statements += fmt::format("{}={}\n", expected.back().first, written);
        }
        apply(all, statements);
    }
    // Guards against a filter that skips too much, which would leave the loop below with little or
    // nothing to check.
    ASSERT_GT(expected.size(), 800u);
    // Built after the last change, so the loop compares both views with the final state and also
    // notices an attribute that a later statement disturbed.
    const View copy{all.describe("recordview.syntax"), {.style = WS_CHILD}};
    for (const auto& [path, answer] : expected) {
        EXPECT_EQ(all.describe(path), answer) << path;
        EXPECT_EQ(copy.describe(path), answer) << path;
    }
}

TEST_F(Modify, AHalfSetEditStyleStillCompiles) {
    // The name is set without a datacolumn. The syntax written from this state must compile again,
    // with the blank in the name kept and the datacolumn described as empty.
    apply("id.ddrv.name='two words' item.checkbox.other='x'");
    const View copy{view.describe("recordview.syntax")};
    EXPECT_EQ(copy.describe("id.ddrv.name id.ddrv.datacolumn item.checkbox.other"), "two words\n\nx");
}

TEST_F(Modify, ShowsAtOnce) {
    constexpr COLORREF kRed = RGB(255, 0, 0);
    constexpr COLORREF kBlue = RGB(0, 0, 255);
    // Lets pending messages be handled before the first measurement.
    pumpMessages();
    const RECT marks = Canvas{view}.boundsOf(kRed);
    // If no red were found, the rectangles compared below would mean nothing. The mark starts at x
    // 100 and is 10 wide, so its right edge must lie beyond 100.
    ASSERT_GT(marks.right, 100);

    // A COLORREF keeps blue in its high byte, so 16711680, or 0xFF0000, is kBlue. Moving x from
    // 100 to 150 gives the shift of 50 expected below.
    apply("mark.brush.color=16711680 mark.x=150 id.font.height=-12");
    const RECT moved{marks.left + 50, marks.top, marks.right + 50, marks.bottom};
    EXPECT_EQ(Canvas{view}.boundsOf(kBlue), moved);
    // No red may be left, so the old place has been painted over too.
    EXPECT_EQ(Canvas{view}.boundsOf(kRed), RECT{});
    EXPECT_EQ(view.describe("item.font.height"), "-8");

    apply("recordview.detail.height=30");
    // Each row grows by 10. The mark of the third row has two rows above it and so ends 20 lower.
    EXPECT_EQ(Canvas{view}.boundsOf(kBlue).bottom, marks.bottom + 20);
    apply("recordview.zoom=200");
    EXPECT_NEAR(Canvas{view}.boundsOf(kBlue).left, 2 * moved.left, 2);
    apply("mark.visible=0");
    EXPECT_EQ(Canvas{view}.boundsOf(kBlue), RECT{});
}

TEST_F(Modify, ChangesWhatCanBeScrolledTo) {
    EXPECT_EQ(view.describe("recordview.horizontalscrollmaximum"), "0");
    apply("mark.x=5000");
    EXPECT_GT(std::stoi(view.describe("recordview.horizontalscrollmaximum")), 4000);
    // The order counts: at the old height of 20, three rows and the summary fill just 80, too
    // little for a position of 200. With rows 200 high, that position skips exactly one row and
    // row 2 comes first.
    apply("recordview.horizontalscrollposition=700 recordview.detail.height=200 recordview.verticalscrollposition=200");
    EXPECT_EQ(view.describe("recordview.horizontalscrollposition recordview.firstrowonpage"), "700\n2");
}

TEST_F(Modify, CreatesAndDestroysOnLiveRows) {
    // The column gets no name here and is later found as amount, the name of table column 3. The
    // total starts at 10 + 20 + 30 = 60.
    apply("create column(id=3 tabsequence=30" BOX ") create compute(band=summary name=total" BOX
          "expression='sum(amount for all)') total.format='0.0'");
    EXPECT_EQ(view.describe("evaluate('total', 1)"), "60");
    ASSERT_GE(rvSetCurrentRowCol(view, 2, 3), 0);
    rvSetCurrentText(view, "25");
    // Once the text is accepted, row 2 holds 25 instead of 20 and the total rises to 65.
    view.send(RVM_ACCEPTTEXT);
    EXPECT_EQ(view.describe("evaluate('total', 1)"), "65");

    // Plants references to the columns in the sort, the filter and two expressions, to see what
    // becomes of them when id goes.
    apply("recordview.table.sort='id, amount' recordview.table.filter='id > 0' amount.color='0~t#3' mark.x='7~tid'");
    // Destroying a column that is not there succeeds silently: after id has gone, neither #1 nor
    // nothing matches, and item keeps its data. A plain destroy of a missing object is an error,
    // as the end of this test shows.
    apply("destroy column id destroy column #1 destroy column nothing");
    // The sort loses just its id part, the filter goes entirely, and mark.x falls back to the 7
    // before its expression. The live view keeps the old numbers, so amount is still #3.
    EXPECT_EQ(view.describe("recordview.objects recordview.table.sort recordview.table.filter mark.x #3.name"),
              "item\tmark\tamount\ttotal\namount A\n?\n7\namount");
    EXPECT_EQ(view.describe("recordview.data"), "a\t10\r\nb\t25\r\nc\t30");
    // The written syntax numbers the columns afresh: amount becomes 2, and the reference inside
    // its colour follows from #3 to #2.
    EXPECT_EQ(View{view.describe("recordview.syntax")}.describe("amount.id amount.color"), "2\n\"0\t#2\"");

    // The compute total sums amount, so it disappears along with the column.
    apply("DESTROY COLUMN amount");
    EXPECT_EQ(view.describe("recordview.objects"), "item\tmark");
    EXPECT_EQ(view.send(RVM_GETCOLUMN), 2);
    // Without the word column, just the object goes; the values of item stay in the rows.
    apply("destroy item");
    EXPECT_NE(view.modify("destroy item"), "");
    EXPECT_THAT(view.column("item"), ElementsAre("a", "b", "c"));
}

// The rows saved for a nested report are filed under its band's kind and its number, so no two reports in bands of
// one kind may share a number, whichever of them goes.
TEST(ModifyReports, KeepEveryNumberOfABandKindItsOwn) {
    const View view{R"(release 6; recordview(units=1) header(height=20) detail(height=20)
        table(column=(type=long name=id dbname="id") column=(type=long name=kind dbname="kind"))
        group(level=1 by=("kind") header.height=20) group(level=2 by=("id") header.height=20)
        report(band=header.1 name=a)" BOX R"() report(band=header.2 name=b)" BOX R"()
        report(band=header.2 name=c)" BOX R"())"};
    // Gives one digit per report, or a dash for one that no longer exists.
    const auto numbers = [&] {
        std::string text;
        for (const char* name : {"a", "b", "c"}) {
            const auto* report = view.instance().findObject(name);
            text += report ? std::to_string(report->as<RvReport>()->nestIndex) : "-";
        }
        return text;
    };
    EXPECT_EQ(numbers(), "123");
    EXPECT_EQ(view.modify("destroy b"), "");
    // The gap is closed: c moves from 3 to 2, and a keeps 1.
    EXPECT_EQ(numbers(), "1-2");
}

TEST_F(Modify, CreateWithoutItsParenthesisKeepsTheObject) {
    // The closing parenthesis is missing after BOX. The error is reported, yet the object has been
    // created by then.
    EXPECT_NE(view.modify("create text(name=t text='a'" BOX), "");
    EXPECT_EQ(view.describe("t.text"), "a");
}

TEST_F(Modify, TableRebindsObjectsByName) {
    const View grouped{R"(release 6; detail(height=20)
        table(column=(type=long name=a dbname="a") column=(type=long name=b dbname="b"))
        group(level=1 by=("a")) group(level=2 by=("b") header.color="0~tb")
        column(id=1 x="0" y="0" height="16" width="30") column(id=2 x="40" y="0" height="16" width="30" tabsequence=1)
        compute(name=later expression="same" x="0" y="0" height="9" width="9")
        compute(name=same expression="b" x="0" y="0" height="9" width="9")
        compute(name=gone expression="a" x="0" y="0" height="9" width="9") data(1 2))"};
    // The new table drops a, moves b from second to first place with another type, and adds c. The
    // compute gone depends on a and goes with it, and the old rows are discarded.
    apply(grouped, "table(column=(type=char(5) name=b dbname='b') column=(type=date name=c dbname='c'))");
    EXPECT_EQ(grouped.rowCount(), 0);
    // The type of later is found through same and b, although later stands before same in the
    // definition; it now answers char.
    EXPECT_EQ(grouped.describe("recordview.objects b.id later.coltype recordview.header.2.color"),
              "c\tb\tlater\tsame\n1\nchar\n?");
    grouped.insertRow();
    rvSetItemString(grouped, 1, 1, "text");
    EXPECT_EQ(grouped.describe("evaluate('later', 1)"), "text");
    EXPECT_EQ(View{grouped.describe("recordview.syntax")}.describe("b.coltype"), "char(5)");
}

TEST_F(Modify, KeepsAGridsColumnsTogether) {
    const View grid{replaceAll(kOrders, "units=1", "units=1 processing=1")};
    const int before = std::stoi(grid.describe("item.x"));
    // The width grows from 30 to 80, so the neighbour to the right moves by the same 50.
    apply(grid, "id.width=80");
    EXPECT_EQ(std::stoi(grid.describe("item.x")), before + 50);
    // Dragging id beyond item swaps the order of the columns instead of leaving a hole.
    apply(grid, "id.x=500");
    EXPECT_EQ(grid.describe("recordview.table.gridcolumns"), "2\t1");
    apply(grid, "destroy item");
    EXPECT_EQ(grid.describe("recordview.table.gridcolumns"), "1");
}

}  // namespace
