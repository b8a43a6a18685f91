/*
 * Runs crosstab definitions end to end: a script fills a database, a view built from definition
 * text retrieves through that database's transaction, and describe, modify and item calls read
 * back what was generated. The tests share one retrieved crosstab of sums by region and year, and
 * build others from text where the layout matters. Static and dynamic presentations are then
 * generated from a source view, as windows of their own that a small owner destroys. A static one
 * needs the source to have rows, so the retrieve comes first, while a dynamic one works from the
 * definition alone. The model tests first map new expression lists onto the existing result
 * columns, then hand that model to one modify call.
 */
#include <recordview/crosstab.h>
#include <recordview/database.h>
#include <recordview/syntax.h>

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <optional>
#include <string>
#include <vector>

#include "model/composite_objects.h"
#include "model/instance.h"
#include "model/names.h"
#include "model/objects.h"
#include "support/database.h"
#include "support/view.h"

namespace {

// The four amounts differ, so a value in the wrong cell shows. By region and year the result is
// North 10 and 5, South 20 and 4; by year alone the sums are 30 for 1998 and 9 for 1999.
constexpr const char* kSales = R"(
    create table sales(region varchar(10), yr integer, amount integer);
    insert into sales values ('North', 1998, 10);
    insert into sales values ('North', 1999, 5);
    insert into sales values ('South', 1998, 20);
    insert into sales values ('South', 1999, 4))";

// A dynamic crosstab of the sums by region and year, with the look its columns are generated with.
constexpr const char* kByYear = R"x(release 6;
recordview(units=1 processing=4 crosstab.dynamic=yes)
header(height=20) detail(height=20) summary(height=20) footer(height=0)
table(column=(type=char(10) name=region dbname="region") column=(type=number name=amount dbname="amount")
      retrieve="select region, yr, amount from sales")
column(band=detail id=1 x="0" y="0" width="80" height="18" name=region)
column(band=detail id=2 x="82" y="0" width="60" height="18" color="65280" format="#,##0.00" name=amount)
crosstab(band=foreground crosstabonly=yes columns="yr" rows="region" values="sum(amount for crosstab)"
         sourcenames="region, yr, amount"))x";

// Holds a view on kByYear that has already retrieved. The database is not kept here, so a test
// declares it first; locals are destroyed in reverse order, and the database then outlives the
// view that was given its transaction.
struct Retrieved {
    // The rows argument is the number of result rows expected, one per region, not the number of
    // source rows. A fatal assertion cannot be used in a constructor, so a wrong count is recorded
    // and the test carries on.
    explicit Retrieved(const Database& db, int rows = 2) : view{kByYear} {
        rvSetTrans(view, db.transaction());
        EXPECT_EQ(view.send(RVM_RETRIEVE, 0, 0), rows);
    }
    const RvObject* object(std::string_view name) const { return view.instance().findObject(name); }

    View view;
};

// The definition names just one value column, amount, which shows 1998. The column for 1999 is
// generated as amount_1, so describing that name has to look at the generated presentation.
TEST(CrosstabDescribe, AnswersForGeneratedObjectsBesideTheDefinition) {
    const Database db{kSales};
    const Retrieved crosstab{db};
    const View& view = crosstab.view;
    ASSERT_TRUE(crosstab.object("amount_1"));
    EXPECT_EQ(view.describe("amount_1.color"), "65280");
    // Requests separated by a space are answered in order, with a newline between the answers.
    EXPECT_EQ(view.describe("amount_1.format amount.format"), "#,##0.00\n#,##0.00");
    // What the definition holds still answers from it, and unknown names still fail.
    EXPECT_EQ(view.describe("recordview.crosstab.values"), "sum(amount for crosstab)");
    // The failing request ends the answer with an exclamation mark straight after what was already
    // answered, with no newline between: 65280 and then the mark.
    EXPECT_EQ(view.describe("amount_1.color nothing.color"), "65280!");
}

TEST(CrosstabModify, AColourReachesEveryGeneratedCopyWithoutRecomputing) {
    const Database db{kSales};
    const Retrieved crosstab{db};
    const View& view = crosstab.view;
    // The addresses are kept from before the change. Generating the presentation anew would put
    // other objects behind the same names, which the pointer comparisons below are there to
    // notice.
    const RvObject* first = crosstab.object("amount");
    const RvObject* second = crosstab.object("amount_1");
    ASSERT_TRUE(first && second);
    // Rows changed in the database would show if the crosstab were calculated again.
    db.run("update sales set amount = 1000");
    // An empty string is how modify reports success; a failure gives some text instead.
    EXPECT_EQ(view.modify("amount.color='255'"), "");
    EXPECT_EQ(crosstab.object("amount"), first);
    EXPECT_EQ(crosstab.object("amount_1"), second);
    EXPECT_EQ(view.describe("amount.color amount_1.color"), "255\n255");
    // A fresh calculation from the database would give 1000 here, since every amount was just set
    // to that.
    EXPECT_EQ(view.item(1, "amount_1"), "5");
}

// The heading amount_t belongs to the value column by its name, and the heading generated for the
// second year is amount_1_t. Colours must carry from one to the other both when generating and
// when modifying later, while the texts stay apart.
TEST(CrosstabModify, TheHeadingOfEveryValueColumnFollowsTheDefinitionsHeading) {
    const Database db{kSales};
    std::string definition = kByYear;
    // The heading goes in just ahead of the crosstab object, because kByYear has no texts of its
    // own. Retrieved is tied to kByYear, so this test builds its view and retrieves by hand.
    definition.insert(definition.find("crosstab(band"),
                      "text(band=header x=\"82\" y=\"0\" width=\"60\" height=\"18\" text=\"Amount\" "
                      "color=\"255\" name=amount_t)\n");
    View view{definition};
    rvSetTrans(view, db.transaction());
    ASSERT_EQ(view.send(RVM_RETRIEVE, 0, 0), 2);
    EXPECT_EQ(view.describe("amount_t.color amount_1_t.color"), "255\n255");
    EXPECT_EQ(view.modify("amount_t.color='65280'"), "");
    EXPECT_EQ(view.describe("amount_1_t.color"), "65280");
    // Each keeps its own text.
    EXPECT_EQ(view.describe("amount_1_t.text"), "1999");
}

TEST(CrosstabModify, AnObjectThatOnlyTheCrosstabHasChangesInPlace) {
    const Database db{kSales};
    const Retrieved crosstab{db};
    const View& view = crosstab.view;
    // The heading and the second year's column are generated; the definition has neither.
    EXPECT_EQ(view.modify("amount_1.color='255' amount_1_t.text='Later'"), "");
    // The change stays with the copy it names: amount keeps 65280 although amount_1, generated
    // from it, is now 255. In the other direction a change to amount would reach both.
    EXPECT_EQ(view.describe("amount_1.color amount.color amount_1_t.text"), "255\n65280\nLater");
    EXPECT_EQ(view.item(1, "amount_1"), "5");
    EXPECT_NE(view.modify("nothing.color='255'"), "");
    // The next generation starts from the definition again.
    ASSERT_EQ(view.send(RVM_RETRIEVE, 0, 0), 2);
    // The colour set on the generated column is gone after the second retrieve, because amount_1
    // is made again from amount, which still has 65280.
    EXPECT_EQ(view.describe("amount_1.color"), "65280");
}

TEST(CrosstabModify, RowsRecalculateFromTheKeptRowsWithoutADatabase) {
    const Database db{kSales};
    const Retrieved crosstab{db};
    const View& view = crosstab.view;
    // Set before the rebuild so that the last check can tell whether a changed look survives it.
    ASSERT_EQ(view.modify("amount.format='0.0'"), "");
    // With no transaction and an emptied table, correct sums after this point can come from
    // nowhere but the source rows kept by the retrieve.
    rvSetTrans(view, nullptr);
    db.run("delete from sales");
    // The years now stand both down the rows and across the columns, so just the diagonal has
    // values: 10 + 20 = 30 for 1998 and 5 + 4 = 9 for 1999. The cell for row 1998 under column
    // 1999 has no source rows and is null, not 0.
    EXPECT_EQ(view.modify("recordview.crosstab.rows='yr'"), "");
    ASSERT_EQ(view.rowCount(), 2);
    // Columns are counted from 1, so this is the first one, which held region before the change.
    EXPECT_EQ(view.instance().table().columns[1].name, "yr");
    // A row per year, over the columns of the years: the rows deleted above still count.
    EXPECT_EQ(view.item(1, "amount"), "30");
    EXPECT_EQ(view.item(1, "amount_1"), "null");
    EXPECT_EQ(view.item(2, "amount_1"), "9");
    EXPECT_EQ(view.describe("amount_1.format"), "0.0");
}

TEST(CrosstabModify, ListsThatCannotBeUsedLeaveTheCrosstabAsItWas) {
    const Database db{kSales};
    const Retrieved crosstab{db};
    const View& view = crosstab.view;
    // The displayed data is part of the snapshot as well as the lists, so a change that is refused
    // but has already rebuilt or emptied the result would be noticed too.
    const std::string before = view.describe("recordview.data recordview.crosstab.rows recordview.crosstab.values");
    // The three changes fail in different ways: a row expression naming an unknown column, a value
    // expression cut off inside its parentheses, and a column expression that ends in an operator.
    for (const char* change : {"recordview.crosstab.rows='nosuch'", "recordview.crosstab.values='sum(amount for'",
                               "recordview.crosstab.columns='yr +'"}) {
        EXPECT_NE(view.modify(change), "") << change;
        EXPECT_EQ(view.describe("recordview.data recordview.crosstab.rows recordview.crosstab.values"), before)
            << change;
    }
    // A valid change afterwards shows that the refused ones left the crosstab able to rebuild.
    EXPECT_EQ(view.modify("recordview.crosstab.rows='yr'"), "");
    EXPECT_EQ(view.instance().table().columns[1].name, "yr");
}

TEST(CrosstabModify, NewValuesRebuildItAndDescribeAnswersForWhatShows) {
    const Database db{kSales};
    const Retrieved crosstab{db};
    const View& view = crosstab.view;
    EXPECT_EQ(view.modify("recordview.crosstab.values='sum(amount for crosstab), count(amount for crosstab)'"), "");
    ASSERT_EQ(view.rowCount(), 2);
    // One row column, and two values for each of the two years, gives 5 columns.
    EXPECT_EQ(view.instance().table().columnCount(), 1 + 2 * 2);
    // The sum keeps its look; the count is new.
    EXPECT_EQ(view.describe("amount.color amount_2.color"), "65280\n65280");
    // The argument picks the second value, the count, and adds it up across the years of row 1:
    // North has one sale in each year, 1 + 1 = 2.
    EXPECT_EQ(view.describe("evaluate('crosstabsum(2)', 1)"), "2");
    // The rows as they show, not the source rows.
    EXPECT_EQ(view.describe("recordview.data"), "North\t10.00\t1\t5.00\t1\r\nSouth\t20.00\t1\t4.00\t1");
}

}  // namespace

namespace {

// The rows of a crosstab's source, with the crosstab object that the presentation is generated from.
constexpr const char* kSource = R"x(release 6; recordview(units=1 processing=4) detail(height=20)
table(column=(type=char(10) name=region dbname="region") column=(type=number name=yr dbname="yr")
      column=(type=number name=amount dbname="amount") retrieve="select region, yr, amount from sales")
column(band=detail id=1 x="0" y="0" width="80" height="18" name=region)
crosstab(band=foreground crosstabonly=yes columns="yr" rows="region" values="sum(amount for crosstab)"
         sourcenames="region, yr, amount"))x";

// Owns the window that a definition or modify call returned and destroys it at the end of the
// test. The instance pointer is looked up from the handle and is not released here.
struct Generated {
    // Callers write the generating call and the handle it fills in one braced list. Braces
    // evaluate their elements from left to right, so the handle is read after the call has set it;
    // parentheses would not promise that order.
    explicit Generated(HWND made, RvHandle handle) : window{made}, view{RvInstance::fromHandle(handle)} {}
    ~Generated() {
        if (window)
            DestroyWindow(window);
    }
    // Lists the result columns in display order. The index runs from 1 up to and including the
    // count, as the entry at 0 is not a result column.
    std::vector<std::string> names() const {
        std::vector<std::string> all;
        for (int c = 1; c <= view->table().columnCount(); ++c)
            all.push_back(view->table().columns[c].name);
        return all;
    }

    HWND window;
    RvInstance* view;
};

TEST(CrosstabDefinition, AStaticOneTakesTheColumnValuesOfTheRows) {
    const View unretrieved{kSource};
    RvHandle handle = nullptr;
    // A static definition fixes its columns from the values found in the rows, so a view that has
    // not retrieved gives neither a window nor a handle.
    EXPECT_EQ(rvCrosstabDef(unretrieved.instance().handle(), &handle), nullptr);  // No rows.
    EXPECT_EQ(handle, nullptr);

    // Over the source rows that a retrieve kept.
    const Database db{kSales};
    const Retrieved crosstab{db};
    const Generated made{rvCrosstabDef(crosstab.view.instance().handle(), &handle), handle};
    ASSERT_TRUE(made.window && made.view);
    // The window and the handle come back by separate ways and must lead to the same instance.
    EXPECT_EQ(RvInstance::fromWindow(made.window), made.view);
    EXPECT_EQ(made.names(), (std::vector<std::string>{"region", "amount", "amount_1"}));
    // The column values that the static crosstab was fixed to are kept as one string joined by
    // tabs, in column order: amount stands for 1998 and amount_1 for 1999.
    EXPECT_EQ(made.view->table().crosstabData.front(), "1998\t1999");
    EXPECT_FALSE(rvFindCrosstabObject(*made.view)->dynamic);
    // Each year's column looks like the definition's.
    const auto* later = made.view->findObject("amount_1")->as<RvColumn>();
    ASSERT_TRUE(later);
    EXPECT_EQ(rvSourceOf(later->color), "65280");
    EXPECT_EQ(rvSourceOf(later->format), "#,##0.00");
    // The crosstab it was made from still shows its own result.
    EXPECT_EQ(crosstab.view.item(1, "amount_1"), "5");
}

// Each region has one sale per year, so every sum by region and year is a single amount. There are
// three years but four quarters, so the number of generated value columns tells which of two
// crosstab objects was used.
constexpr const char* kSixColumns = R"(
    create table sales(region varchar(10), year integer, qtr varchar(2), amount integer, qty integer, d date);
    insert into sales values ('North', 1998, 'Q1', 10, 1, '1998-01-05');
    insert into sales values ('North', 1999, 'Q2', 5, 2, '1999-04-05');
    insert into sales values ('North', 2000, 'Q3', 7, 3, '2000-07-05');
    insert into sales values ('South', 1998, 'Q4', 20, 4, '1998-10-05');
    insert into sales values ('South', 1999, 'Q1', 4, 5, '1999-01-05');
    insert into sales values ('South', 2000, 'Q2', 8, 6, '2000-04-05'))";

// A definition in the default style over kSixColumns, whose foreground band holds a crosstab object after `before`.
std::string plainWithCrosstab(std::string_view before) {
    // The text put in for the braces lands ahead of the crosstab object, so whatever it contains
    // comes first in the foreground band. With an empty string the crosstab over year is the first
    // and only one.
    return fmt::format(R"x(release 6; recordview(units=1 processing=0) detail(height=20)
table(column=(type=char(10) name=region dbname="region") column=(type=number name=year dbname="year")
      column=(type=char(2) name=qtr dbname="qtr") column=(type=number name=amount dbname="amount")
      column=(type=number name=qty dbname="qty") column=(type=date name=d dbname="d")
      retrieve="select region, year, qtr, amount, qty, d from sales")
column(band=detail id=1 x="0" y="0" width="80" height="18" name=region)
{}
crosstab(band=foreground crosstabonly=yes columns="year" rows="region" values="sum(amount for crosstab)"
         sourcenames="region, year, qtr, amount, qty, d"))x",
                       before);
}

// Another object, and a crosstab object that is not crosstab-only.
constexpr const char* kAheadOfTheCrosstab =
    "text(band=foreground x=\"0\" y=\"0\" width=\"10\" height=\"10\" text=\"t\" name=t)\n"
    "crosstab(band=foreground crosstabonly=no columns=\"qtr\" rows=\"region\" values=\"sum(qty for crosstab)\" "
    "sourcenames=\"region, year, qtr, amount, qty, d\")";

// Any definition whose foreground band holds a crosstab object can be defined from, whatever its style: the first
// such object is the one used.
TEST(CrosstabDefinition, EitherKindIsDefinedFromTheFirstCrosstabObjectOfAnyDefinition) {
    // The definition is a plain one, so its own retrieve gives the 6 source rows and not a
    // crosstab. The generated presentations are what turn them into 2 rows by region.
    const Database db{kSixColumns};
    // Ahead of the crosstab object: nothing, or other objects.
    for (const char* before : {"", kAheadOfTheCrosstab}) {
        const std::string text = plainWithCrosstab(before);
        const View view{text};
        RvHandle handle = nullptr;
        // Only over rows.
        EXPECT_EQ(rvCrosstabDef(view.instance().handle(), &handle), nullptr) << text;
        rvSetTrans(view, db.transaction());
        ASSERT_EQ(view.send(RVM_RETRIEVE, 0, 0), 6);
        const Generated made{rvCrosstabDef(view.instance().handle(), &handle), handle};
        ASSERT_TRUE(made.window && made.view) << text;
        if (*before) {
            // The first crosstab object sums qty by qtr, and its four quarters give qty to qty_3.
            // The amounts by year, which the later crosstab object asks for, must not appear.
            EXPECT_EQ(made.names(), (std::vector<std::string>{"region", "qty", "qty_1", "qty_2", "qty_3"}));
            EXPECT_EQ(made.view->table().crosstabData.front(), "Q1\tQ2\tQ3\tQ4");
        } else {
            EXPECT_EQ(made.names(), (std::vector<std::string>{"region", "amount", "amount_1", "amount_2"})) << text;
            EXPECT_EQ(made.view->table().crosstabData.front(), "1998\t1999\t2000") << text;
            // And it shows the sums when it retrieves.
            rvSetTrans(made.window, db.transaction());
            ASSERT_EQ(rvSendMessage(made.window, RVM_RETRIEVE, 0, 0), 2);
            // The answer is a string that the caller releases through the same window, so it is
            // compared before the free, and the free comes before the window is destroyed.
            char* data = rvDescribe(made.window, "recordview.data");
            EXPECT_STREQ(data, "North\t10\t5\t7\r\nSouth\t20\t4\t8");
            rvStgFree(made.window, data);
        }
    }
    // A dynamic one needs no rows, and its presentation retrieves by the definition's select.
    const View plain{plainWithCrosstab("")};
    RvHandle handle = nullptr;
    const Generated dynamic{rvCrosstabDefDynamic(plain.instance().handle(), &handle), handle};
    ASSERT_TRUE(dynamic.window && dynamic.view);
    // Defining from the source also marks the source's own crosstab object as dynamic, although
    // its text does not say so.
    EXPECT_TRUE(rvFirstCrosstabObject(plain.instance())->dynamic);
    // Before a retrieve there is one value column standing for all years, and the crosstab data
    // holds the column expression behind an at sign in place of values. The retrieve below
    // replaces it with one column each for 1998, 1999 and 2000.
    EXPECT_EQ(dynamic.names(), (std::vector<std::string>{"region", "amount"}));
    EXPECT_EQ(dynamic.view->table().crosstabData.front(), "@year");
    rvSetTrans(dynamic.window, db.transaction());
    ASSERT_EQ(rvSendMessage(dynamic.window, RVM_RETRIEVE, 0, 0), 2);
    char* data = rvDescribe(dynamic.window, "recordview.data");
    EXPECT_STREQ(data, "North\t10\t5\t7\r\nSouth\t20\t4\t8");
    rvStgFree(dynamic.window, data);
}

// The static presentation is written out as syntax and a second view is built from that text, so
// the fixed years have to be part of the syntax. The data is then changed to show that a retrieve
// fills those years and adds none.
TEST(CrosstabDefinition, AStaticOneSurvivesItsSyntaxAndFillsOnlyTheValuesItKnows) {
    const Database db{kSales};
    const Retrieved crosstab{db};
    RvHandle handle = nullptr;
    const Generated made{rvCrosstabDef(crosstab.view.instance().handle(), &handle), handle};
    ASSERT_TRUE(made.window);
    char* syntax = rvDescribe(made.window, "recordview.syntax");
    ASSERT_TRUE(syntax);
    const View again{syntax};
    rvStgFree(made.window, syntax);
    // 1998 goes; 2000 comes, and has no column.
    db.run("delete from sales where yr = 1998; insert into sales values ('North', 2000, 99)");
    rvSetTrans(again, db.transaction());
    ASSERT_EQ(again.send(RVM_RETRIEVE, 0, 0), 2);
    // Still region, 1998 and 1999. The new sale for 2000 has no place among them.
    EXPECT_EQ(again.instance().table().columnCount(), 3);
    // The 1998 column stays in the layout with no rows behind it, so its cell is null.
    EXPECT_EQ(again.item(1, "amount"), "null");
    EXPECT_EQ(again.item(1, "amount_1"), "5");
    EXPECT_EQ(again.item(2, "amount_1"), "4");
    // The row total adds the columns that exist: the null for 1998 contributes nothing and 1999
    // gives 5. The 99 for the year 2000 is not in it.
    EXPECT_EQ(again.describe("evaluate('crosstabsum(1)', 1)"), "5");
}

TEST(CrosstabDefinition, ADynamicOneNeedsNoRowsAndStandsForEachCombination) {
    const View source{kSource};
    RvHandle handle = nullptr;
    const Generated made{rvCrosstabDefDynamic(source.instance().handle(), &handle), handle};
    ASSERT_TRUE(made.window && made.view);
    // The row column and one value column: with one value and no years known yet, a single column
    // stands for every year.
    EXPECT_EQ(made.names().size(), 2u);
    EXPECT_EQ(made.view->table().crosstabData.front(), "@yr");
    const RvCrosstabDef* crosstab = rvFindCrosstabObject(*made.view);
    ASSERT_TRUE(crosstab);
    EXPECT_TRUE(crosstab->dynamic);
    // The flag is set on the source's crosstab object as well as on the generated one.
    EXPECT_TRUE(rvFindCrosstabObject(source.instance())->dynamic);
    EXPECT_EQ(made.view->table().selectText, "select region, yr, amount from sales");

    // The handle still holds the earlier result at this point, so the check after this call shows
    // that a failing call clears it.
    EXPECT_EQ(rvCrosstabDefDynamic(nullptr, &handle), nullptr);
    EXPECT_EQ(handle, nullptr);
}

// A dynamic crosstab of the sums by region and quarter, over the years, whose kept rows static ones are defined from.
std::string byQuarter(std::string_view columns, std::string_view rows, std::string_view values) {
    // The three pairs of braces are filled in order with the column, row and value expressions.
    // The row and value lists vary between tests, while the table and its select stay the same.
    return fmt::format(R"x(release 6; recordview(units=1 processing=4 crosstab.dynamic=yes)
header(height=20) detail(height=20)
table(column=(type=char(10) name=region dbname="region") column=(type=number name=amount dbname="amount")
      retrieve="select region, yr, qtr, amount from sales")
column(band=detail id=1 x="0" y="0" width="80" height="18" name=region)
column(band=detail id=2 x="82" y="0" width="60" height="18" name=amount)
crosstab(band=foreground crosstabonly=yes columns="{}" rows="{}" values="{}" sourcenames="region, yr, qtr, amount"))x",
                       columns, rows, values);
}

// The rows go in out of order, South before North and 1999 before 1998, so the sorted rows and
// headings that the tests expect cannot come from the order of insertion.
constexpr const char* kQuarters = R"(
    create table sales(region varchar(10), yr integer, qtr varchar(2), amount integer);
    insert into sales values ('South', 1998, 'Q2', 20);
    insert into sales values ('North', 1999, 'Q1', 5);
    insert into sales values ('North', 1998, 'Q1', 10))";

// A static crosstab defined from the rows that the crosstab kept.
struct DefinedFrom {
    // The steps depend on each other: the transaction lets the view retrieve, and the retrieve
    // supplies the rows whose values the static definition turns into columns.
    DefinedFrom(const Database& db, const std::string& definition) : crosstab{definition} {
        rvSetTrans(crosstab, db.transaction());
        EXPECT_GT(crosstab.send(RVM_RETRIEVE, 0, 0), 0);
        // Building in place matters because Generated destroys its window when it goes; a
        // temporary copied in would take the window with it. The handle is passed on by reference,
        // so the constructor reads it after the call has filled it in.
        made.emplace(rvCrosstabDef(crosstab.instance().handle(), &handle), handle);
    }
    // Copies the answer into a string before releasing it, so callers have nothing to free. A null
    // answer becomes an empty string.
    std::string describe(const char* request) const {
        char* answer = rvDescribe(made->window, request);
        std::string text = answer ? answer : "";
        rvStgFree(made->window, answer);
        return text;
    }
    // Each text of the header band (from 1) with its x and width.
    std::vector<std::string> headings(int band) const {
        std::vector<std::string> texts;
        // A band that does not exist gives an empty list, which then fails the comparison in the
        // test instead of following a null pointer.
        if (const RvBand* header = made->view->findHeader(band)) {
            for (const auto& object : header->objects) {
                if (const auto* text = object->as<RvText>())
                    texts.push_back(placed(text->text->source, *text));
            }
        }
        return texts;
    }
    // The text placed from the left edge of one object to the right edge of another, and a pixel.
    std::string over(std::string_view text, std::string_view from, std::string_view to) const {
        const auto* first = made->view->findObject(from)->as<RvBoxObject>();
        const auto* last = made->view->findObject(to)->as<RvBoxObject>();
        // The width runs from the left edge of the first object to the right edge of the last,
        // plus one. With objects at x 0, width 80, and x 82, width 60, it is 82 + 60 - 0 + 1 =
        // 143. Naming one object twice gives its own width plus one.
        return fmt::format("{}@{}+{}", text, first->x->defaultNumber,
                           last->x->defaultNumber + last->width->defaultNumber - first->x->defaultNumber + 1);
    }
    // Writes text, x and width as one string, such as 1998@82+60, in the form that over uses, so a
    // wrong position shows in the failure message along with the text.
    static std::string placed(std::string_view text, const RvBoxObject& box) {
        return fmt::format("{}@{}+{}", text, box.x->defaultNumber, box.width->defaultNumber);
    }

    View crosstab;
    RvHandle handle = nullptr;
    // Optional because it can be made only after the retrieve in the constructor body. Being the
    // last member it is destroyed first, so the generated window goes before the crosstab it came
    // from.
    std::optional<Generated> made;
};

TEST(CrosstabDefinition, AStaticOneIsSortedByItsRowsAndShowsOuterRowValuesOnce) {
    const Database db{kQuarters};
    struct Case {
        const char* rows;
        const char* sortAndSparse;
    };
    // The sort lists every row column in ascending order, and the sparse list holds all but the
    // last. With region alone that list is empty, which leaves the bare newline between the two
    // answers. The expression amount * 2 is no plain name, so its column is called row_column.
    for (const Case test : {Case{"region, qtr", "region A, qtr A\nregion"}, Case{"region", "region A\n"},
                            Case{"region, qtr, amount * 2", "region A, qtr A, row_column A\nregion\tqtr"}}) {
        const DefinedFrom defined{db, byQuarter("yr", test.rows, "sum(amount for crosstab)")};
        ASSERT_TRUE(defined.made->window) << test.rows;
        EXPECT_EQ(defined.describe("recordview.table.sort recordview.sparse"), test.sortAndSparse);
        // A dynamic one is ordered alike.
        RvHandle handle = nullptr;
        const Generated dynamic{rvCrosstabDefDynamic(defined.crosstab.instance().handle(), &handle), handle};
        ASSERT_TRUE(dynamic.window) << test.rows;
        char* answer = rvDescribe(dynamic.window, "recordview.table.sort recordview.sparse");
        EXPECT_STREQ(answer, test.sortAndSparse);
        rvStgFree(dynamic.window, answer);
    }
}

TEST(CrosstabDefinition, AStaticOneHeadsItsLevelsAboveTheColumnHeadings) {
    const Database db{kQuarters};
    const DefinedFrom one{db, byQuarter("yr", "region", "sum(amount for crosstab)")};
    ASSERT_TRUE(one.made->window);
    // One band for the level heading and one for the column headings. With a single value per
    // year, the years need no band of their own.
    ASSERT_EQ(one.made->view->headers.size(), 2u);
    // The value's label over the row column, the column expression's heading over the next; the years head their
    // own columns.
    EXPECT_EQ(one.headings(1), (std::vector<std::string>{one.over("Sum Of Amount", "region", "region"),
                                                         one.over("Yr", "amount", "amount")}));
    // Index 1 is the second text of the band, after the heading of the row column. It must lie
    // exactly where amount_t does, without the extra pixel that headings over a span get.
    EXPECT_EQ(one.headings(2).at(1),
              DefinedFrom::placed("1998", *one.made->view->findObject("amount_t")->as<RvText>()));

    // With two values each year spans its columns in a band of its own; a column expression that is no name is headed
    // by a name of its own.
    const DefinedFrom two{db,
                          byQuarter("string(yr)", "region", "sum(amount for crosstab), count(amount for crosstab)")};
    ASSERT_TRUE(two.made->window);
    // Two values per year add a band: the column expression's heading, then the years, then the
    // headings of the single columns.
    ASSERT_EQ(two.made->view->headers.size(), 3u);
    EXPECT_EQ(two.headings(1), (std::vector<std::string>{two.over("obj_1", "amount", "amount")}));
    // The first year covers amount and amount_1, its sum and count, and the second covers amount_2
    // and amount_3.
    EXPECT_EQ(two.headings(2), (std::vector<std::string>{two.over("1998", "amount", "amount_1"),
                                                         two.over("1999", "amount_2", "amount_3")}));
    // They stay through the syntax.
    const View again{two.describe("recordview.syntax")};
    std::vector<std::string> kept;
    for (const auto& object : again.instance().findHeader(2)->objects)
        kept.push_back(std::string{rvSourceOf(object->as<RvText>()->text)});
    EXPECT_EQ(kept, (std::vector<std::string>{"1998", "1999"}));
}

// Double quotes delimit attribute texts in the syntax, so a heading that contains one has to be
// written so that it reads back unchanged. The tilde is tested the same way.
TEST(CrosstabDefinition, LevelHeadingsKeepQuotesAndTildesThroughTheSyntax) {
    const Database db{R"(
        create table sales(region varchar(10), yr integer, qtr varchar(4), amount integer);
        insert into sales values ('North', 1998, 'Q"1', 10);
        insert into sales values ('North', 1999, 'a~b', 5))"};
    const DefinedFrom made{db, byQuarter("qtr, yr", "region", "sum(amount for crosstab), count(amount for crosstab)")};
    ASSERT_TRUE(made.made->window);
    const View again{made.describe("recordview.syntax")};
    std::vector<std::string> kept;
    for (const auto& object : again.instance().findHeader(2)->objects)
        kept.emplace_back(rvSourceOf(object->as<RvText>()->text));
    // The order shows that case does not decide it: by character code the capital Q, 81, would
    // come before the small a, 97. Each quarter occurs in one year, so each has one heading here.
    EXPECT_EQ(kept, (std::vector<std::string>{"a~b", "Q\"1"}));
}

TEST(CrosstabDefinition, ADynamicOneHeadsItsPlaceholdersAndEachRetrieveHeadsItsValuesOnce) {
    std::string definition = kSource;
    // Skips the 7 characters of the attribute name with its equals sign and the opening quote, 8
    // in all, then replaces the 24 characters of the old expression. The closing quote stays in
    // place, so a change to the expression in kSource needs a new length here.
    definition.replace(definition.find("values=") + 8, 24, "sum(amount for crosstab), count(amount for crosstab)");
    const View source{definition};
    RvHandle handle = nullptr;
    const Generated made{rvCrosstabDefDynamic(source.instance().handle(), &handle), handle};
    ASSERT_TRUE(made.window);
    // Expects the band to exist and to hold nothing but texts, since neither is checked before
    // use.
    const auto texts = [](const RvInstance& view, int band) {
        std::vector<std::string> found;
        for (const auto& object : view.findHeader(band)->objects)
            found.emplace_back(rvSourceOf(object->as<RvText>()->text));
        return found;
    };
    EXPECT_EQ(texts(*made.view, 1), (std::vector<std::string>{"Yr"}));
    // Until a retrieve, one placeholder made from the column expression stands where the headings
    // of the years will be.
    EXPECT_EQ(texts(*made.view, 2), (std::vector<std::string>{"@yr"}));

    char* syntax = rvDescribe(made.window, "recordview.syntax");
    ASSERT_TRUE(syntax);
    View defined{syntax};
    rvStgFree(made.window, syntax);
    const Database db{kQuarters};
    rvSetTrans(defined, db.transaction());
    // The second pass matters: headings left behind by the first retrieve would show up as
    // repeated years in the band.
    for (int retrieve = 0; retrieve < 2; ++retrieve) {
        ASSERT_EQ(defined.send(RVM_RETRIEVE, 0, 0), 2);
        EXPECT_EQ(texts(defined.instance(), 1), (std::vector<std::string>{"Yr"}));
        EXPECT_EQ(texts(defined.instance(), 2), (std::vector<std::string>{"1998", "1999"}));
    }
}

TEST(CrosstabDefinition, TheHeadingsAndTheRetrievalComeFromTheDefinition) {
    // The heading and the column below it have different fonts, so the checks can tell which of
    // them a generated object was styled from. There is no heading for amount, which leaves its
    // generated one to take its look from the Region heading.
    const View source{R"x(release 6; recordview(units=1 processing=4) header(height=20) detail(height=20)
table(column=(type=char(10) name=region dbname="region") column=(type=number name=yr dbname="yr")
      column=(type=number name=amount dbname="amount")
      retrieve="select region, yr, amount from sales where amount > :low" arguments=(("low", number)))
text(band=header x="0" y="2" width="80" height="16" text="Region" font.face="Courier New" font.height="-12"
     color="128" name=heading)
column(band=detail id=1 x="0" y="2" width="80" height="16" font.face="Arial" font.height="-9" name=region)
column(band=detail id=3 x="82" y="2" width="60" height="16" format="#,##0" name=amount)
crosstab(band=foreground crosstabonly=yes columns="yr" rows="region" values="sum(amount for crosstab)"
         sourcenames="region, yr, amount"))x"};
    RvHandle handle = nullptr;
    const Generated made{rvCrosstabDefDynamic(source.instance().handle(), &handle), handle};
    ASSERT_TRUE(made.window && made.view);
    const auto describe = [&](const char* request) {
        char* answer = rvDescribe(made.window, request);
        std::string text = answer ? answer : "";
        rvStgFree(made.window, answer);
        return text;
    };
    // The headings take the look of the definition's first heading, and the totals' label that of the row column.
    EXPECT_EQ(describe("region_t.font.face region_t.color amount_t.font.face"), "Courier New\n128\nCourier New");
    const RvCompute* label = nullptr;
    // The label is a computed field, and its source is an expression, so the text to look for
    // includes the quotes of the string literal.
    for (const auto& object : made.view->summary->objects) {
        if (const auto* total = object->as<RvCompute>(); total && total->expression->source == "\"Grand Total\"")
            label = total;
    }
    ASSERT_TRUE(label);
    EXPECT_EQ(rvSourceOf(label->font.face), "Courier New");
    // The definition's heading gives no weight, so the bold of the total's label comes from the
    // generation and not from the copied look.
    EXPECT_EQ(rvSourceOf(label->font.weight), "700");
    EXPECT_EQ(describe("amount.format amount.y"), "#,##0\n2");
    // The retrieval keeps its argument.
    EXPECT_EQ(describe("recordview.table.select"), "select region, yr, amount from sales where amount > :low");
    // Keeping the select text alone is not enough: it refers to low by name, so the declared
    // argument has to come along.
    ASSERT_EQ(made.view->table().arguments.size(), 1u);
    EXPECT_EQ(made.view->table().arguments.front().name, "low");
}

}  // namespace

#include "composite/crosstab/model.h"
#include "support/message_boxes.h"

namespace {

TEST(CrosstabModel, MapsTheExpressionsThatStay) {
    const Database db{kSales};
    const Retrieved crosstab{db};
    const RvHandle handle = crosstab.view.instance().handle();
    // Builds a model against the same retrieved crosstab each time. Building alone leaves the view
    // as it is, so the cases do not influence one another.
    const auto built = [&](const char* columns, const char* rows, const char* values) {
        return rvCrosstabBuildModel(handle, columns, rows, values, nullptr);
    };
    struct Case {
        const char *columns, *rows, *values;
        // Each entry answers for one new expression: the number of the result column it carries on
        // from, counted from 1, or 0 if it is new. With region in column 1 and the first sum in
        // column 2, the rows yr, region give 0, 1, and the values count, sum give 0, 2.
        std::vector<int> rowFrom, valueFrom;
        bool columnsChanged, rowsChanged, valuesChanged;
    };
    // The crosstab has the row column region and, for each year, the value column of the sum.
    const Case cases[] = {
        {"yr", "yr, region", "sum(amount for crosstab)", {0, 1}, {2}, false, true, false},
        {"yr", "region", "count(amount for crosstab), sum(amount for crosstab)", {1}, {0, 2}, false, false, true},
        {"region", "region", "sum(amount for crosstab)", {1}, {2}, true, false, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.rows + std::string{" / "} + test.values);
        const RvCrosstabModel* model = built(test.columns, test.rows, test.values);
        ASSERT_TRUE(model);
        EXPECT_EQ(model->rowFrom, test.rowFrom);
        EXPECT_EQ(model->valueFrom, test.valueFrom);
        EXPECT_EQ(model->columnsChanged, test.columnsChanged);
        EXPECT_EQ(model->rowsChanged, test.rowsChanged);
        EXPECT_EQ(model->valuesChanged, test.valuesChanged);
    }
    // Row expressions that only change places keep their columns without counting as a change.
    ASSERT_EQ(crosstab.view.modify("recordview.crosstab.columns='region' recordview.crosstab.rows='region, yr'"), "");
    const RvCrosstabModel* swapped = built("region", "yr, region", "sum(amount for crosstab)");
    ASSERT_TRUE(swapped);
    // After the modify the result has region in column 1 and yr in column 2. Asking for yr, region
    // therefore maps to 2, 1, and no flag is set because the same expressions are all still there.
    EXPECT_EQ(swapped->rowFrom, (std::vector<int>{2, 1}));
    EXPECT_FALSE(swapped->rowsChanged);
    EXPECT_FALSE(swapped->columnsChanged);
    // No model comes back for an empty row list, for a value expression naming an unknown column,
    // or for a null list.
    EXPECT_FALSE(built("yr", "", "sum(amount for crosstab)"));
    EXPECT_FALSE(built("yr", "region", "sum(nothing for crosstab)"));
    EXPECT_FALSE(built("yr", "region", nullptr));
}

TEST(CrosstabModel, AModifiedPresentationKeepsNamesAndLooks) {
    const Database db{kSales};
    const Retrieved crosstab{db};
    RvInstance& view = crosstab.view.instance();
    // The colour is changed after generation, so finding it again on the sum shows that the new
    // presentation takes the current look and not the one in the definition text.
    ASSERT_EQ(crosstab.view.modify("amount.color='255'"), "");
    RvCrosstabModel* model = rvCrosstabBuildModel(view.handle(), "yr", "region",
                                                  "count(amount for crosstab), sum(amount for crosstab)", nullptr);
    ASSERT_TRUE(model);
    RvHandle handle = nullptr;
    const Generated made{rvCrosstabModifyDynamic(view.handle(), &handle, model), handle};
    ASSERT_TRUE(made.window && made.view);
    // The sum keeps its column's name and colour; the count is new.
    EXPECT_EQ(made.names(), (std::vector<std::string>{"region", "amount_1", "amount"}));
    const auto* sum = made.view->findObject("amount")->as<RvColumn>();
    const auto* count = made.view->findObject("amount_1")->as<RvColumn>();
    ASSERT_TRUE(sum && count);
    EXPECT_EQ(rvSourceOf(sum->color), "255");
    EXPECT_NE(rvSourceOf(count->color), "255");
    // The modify call also writes the new lists back to the crosstab object of the view it was
    // made from.
    EXPECT_EQ(rvSourceOf(rvFindCrosstabObject(view)->values), "count(amount for crosstab), sum(amount for crosstab)");
    // A model serves once.
    EXPECT_EQ(rvCrosstabModifyDynamic(view.handle(), &handle, model), nullptr);
    EXPECT_EQ(handle, nullptr);
}

// As a presentation is defined from the first crosstab object of any definition, so it is modified from it, the other
// crosstab object left as it was.
TEST(CrosstabModel, ThePresentationOfAnyDefinitionIsModifiedFromItsFirstCrosstabObject) {
    const Database db{kSixColumns};
    for (const bool dynamic : {false, true}) {
        // A new view for each kind, since the modify call changes the crosstab object in the view
        // it works on.
        const View view{plainWithCrosstab(kAheadOfTheCrosstab)};
        rvSetTrans(view, db.transaction());
        ASSERT_EQ(view.send(RVM_RETRIEVE, 0, 0), 6);
        const RvHandle handle = view.instance().handle();
        RvCrosstabModel* model = rvCrosstabBuildModel(handle, "year", "region", "sum(qty for crosstab)", nullptr);
        ASSERT_TRUE(model) << dynamic;
        RvHandle generated = nullptr;
        const Generated made{dynamic ? rvCrosstabModifyDynamic(handle, &generated, model)
                                     : rvCrosstabModifyStatic(handle, &generated, model),
                             generated};
        ASSERT_TRUE(made.window && made.view) << dynamic;
        // The definition's own columns are no result columns: the sum of qty takes neither the name nor the looks
        // of the column that stands where a result table would have had it.
        if (dynamic) {
            // The dynamic presentation has one placeholder column for all years; the static one
            // below has a column for each of the three years in the kept rows.
            EXPECT_EQ(made.names(), (std::vector<std::string>{"region", "qty"}));
            EXPECT_EQ(made.view->table().crosstabData.front(), "@year");
        } else {
            EXPECT_EQ(made.names(), (std::vector<std::string>{"region", "qty", "qty_1", "qty_2"}));
            EXPECT_EQ(made.view->table().crosstabData.front(), "1998\t1999\t2000");
        }
        const RvCrosstabDef& first = *rvFirstCrosstabObject(view.instance());
        EXPECT_EQ(
            fmt::format("{} | {} | {}", rvSourceOf(first.columns), rvSourceOf(first.rows), rvSourceOf(first.values)),
            "year | region | sum(qty for crosstab)");
        // The kind of call decides the flag: the static call leaves it false, the dynamic one sets
        // it.
        EXPECT_EQ(first.dynamic, dynamic);
        // The last foreground object is the second crosstab object, which must still have the
        // values it was defined with.
        EXPECT_EQ(rvSourceOf(view.instance().foreground->objects.back()->as<RvCrosstabDef>()->values),
                  "sum(amount for crosstab)");
    }
}

TEST(CrosstabModel, AStaticModifyTakesTheColumnValuesOfTheKeptRows) {
    const Database db{kSales};
    const Retrieved crosstab{db};
    RvInstance& view = crosstab.view.instance();
    RvHandle handle = nullptr;
    // Rows and columns trade places: the years become the rows and the two regions become the
    // value columns, North as amount and South as amount_1. The sum itself is unchanged, so its
    // colour carries over to both.
    RvCrosstabModel* model = rvCrosstabBuildModel(view.handle(), "region", "yr", "sum(amount for crosstab)", nullptr);
    const Generated made{rvCrosstabModifyStatic(view.handle(), &handle, model), handle};
    ASSERT_TRUE(made.window && made.view);
    EXPECT_EQ(made.names(), (std::vector<std::string>{"yr", "amount", "amount_1"}));
    EXPECT_EQ(made.view->table().crosstabData.front(), "North\tSouth");
    EXPECT_EQ(rvSourceOf(made.view->findObject("amount_1")->as<RvColumn>()->color), "65280");
}

TEST(CrosstabModel, AStaticModifyWithoutRowsStillTakesTheNewLists) {
    const Database db{kSales};
    db.run("delete from sales");
    // An empty table gives no result rows, so the expected count is 0 instead of the usual 2.
    const Retrieved crosstab{db, 0};
    RvInstance& view = crosstab.view.instance();
    RvHandle handle = nullptr;
    RvCrosstabModel* model = rvCrosstabBuildModel(view.handle(), "region", "yr", "max(amount for crosstab)", nullptr);
    ASSERT_TRUE(model);
    // With no rows there are no column values to fix, so no window or handle comes back. The lists
    // are stored all the same, which the checks below read from the source's crosstab object.
    EXPECT_EQ(rvCrosstabModifyStatic(view.handle(), &handle, model), nullptr);
    EXPECT_EQ(handle, nullptr);
    const RvCrosstabDef& lists = *view.crosstabObject();
    EXPECT_EQ(rvSourceOf(lists.columns), "region");
    EXPECT_EQ(rvSourceOf(lists.rows), "yr");
    EXPECT_EQ(rvSourceOf(lists.values), "max(amount for crosstab)");
    EXPECT_EQ(lists.values->items.size(), 1u);
}

TEST(CrosstabModel, AStaticModifyBeyondThreeHundredColumnsWarnsOnce) {
    std::string script = "create table sales(region varchar(10), yr integer, amount integer)";
    // One region with the years 1000 to 1399 gives a single result row that would need 401
    // columns.
    for (int i = 0; i < 400; ++i)
        script += fmt::format("; insert into sales values ('North', {}, {})", 1000 + i, i);
    const Database db{script};
    MessageBoxes boxes;
    const Retrieved crosstab{db, 1};
    // Drops anything shown during the retrieve, so that the count below covers the static modify
    // alone.
    boxes.shown.clear();
    RvInstance& view = crosstab.view.instance();
    RvHandle handle = nullptr;
    RvCrosstabModel* model = rvCrosstabBuildModel(view.handle(), "yr", "region", "sum(amount for crosstab)", nullptr);
    const Generated made{rvCrosstabModifyStatic(view.handle(), &handle, model), handle};
    ASSERT_TRUE(made.window && made.view);
    // The limit includes the row column, so 299 of the 400 years fit beside region.
    EXPECT_EQ(made.view->table().columnCount(), 300);
    EXPECT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.lastText(), "Warning: Crosstab can only hold up to 300 columns.");
}

TEST(CrosstabSort, OrdersTheSourceRowsByAnExpression) {
    const Database db{R"(
        create table sales(region varchar(10), yr integer, amount integer);
        insert into sales values ('South', 1999, 4);
        insert into sales values (null, 1998, 10);
        insert into sales values ('North', null, 5))"};
    // The null region forms a group of its own, which makes three result rows with South and
    // North.
    const Retrieved crosstab{db, 3};
    const RvHandle handle = crosstab.view.instance().handle();
    // Takes the context by value and fills in the handle, so the contexts below can be written
    // without it. The result is reduced to its sign because the size of a comparison result
    // carries no meaning.
    const auto compare = [&](RvCrosstabSortContext context, LONG first, LONG second) {
        context.crosstab = handle;
        const int32_t order = rvCrosstabSortCmp(&context, first, second);
        return order < 0 ? -1 : order > 0 ? 1 : 0;
    };
    // One context selects the first column expression, yr, and the other the first row expression,
    // region. The rows compared are source rows counted from 1, in the order in which they were
    // inserted.
    const RvCrosstabSortContext byYear{nullptr, 1, 0, 0, 0}, byRegion{nullptr, 0, 0, 1, 0};
    // Row 1 has 1999 and row 2 has 1998, so the first sorts after the second; the swapped call
    // must give the opposite sign for a sort to be consistent.
    EXPECT_EQ(compare(byYear, 1, 2), 1);
    EXPECT_EQ(compare(byYear, 2, 1), -1);
    EXPECT_EQ(compare(byYear, 3, 2), -1);  // A null comes first.
    EXPECT_EQ(compare(byYear, 3, 3), 0);
    EXPECT_EQ(compare(byRegion, 1, 3), 1);
    EXPECT_EQ(compare(byRegion, 2, 3), -1);
    // Nothing to compare by, or no such row: as equal.
    EXPECT_EQ(compare({nullptr, 0, 0, 0, 0}, 1, 2), 0);
    EXPECT_EQ(compare({nullptr, 1, 5, 0, 0}, 1, 2), 0);
    // There are three source rows, so row 4 does not exist and the comparison gives 0.
    EXPECT_EQ(compare(byYear, 1, 4), 0);
    EXPECT_EQ(rvCrosstabSortCmp(nullptr, 1, 2), 0);
}

}  // namespace
