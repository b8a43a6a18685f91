/*
 * Checks how a definition written for release 1 is turned into release 2 text and then into an
 * instance. The compiler takes the old text directly, so the Release1 fixture compiles kOrders
 * before each of its tests and they look at the finished objects, while the window test retrieves
 * rows with the same definition. The Release1Text tests use smaller texts; many call convert(),
 * which stops after the conversion, to see the new text or the error.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <recordview/database.h>
#include <recordview/syntax.h>

#include <cstring>

#include "compiler/compile.h"
#include "compiler/release1/convert.h"
#include "expr/attributes.h"
#include "model/instance.h"
#include "model/objects.h"
#include "support/database.h"
#include "support/message_boxes.h"
#include "support/view.h"

namespace {

using testing::HasSubstr;

// Records name things that later records use: DTEXTRECT draws in region top with font f and
// background b, so the order matters. Keywords and names mix their letter case on purpose of the
// checks, as AREGION and aregion or TOP and top. Inside quotes a tilde goes before a quote, while
// the backslash in the bitmap's path is plain. The tests below expect values from here, so a
// change to a record has to be followed there.
const std::string kOrders = R"r1(release 1;
w: AWINDOW;
true
f: AFONT; f.face = "Ari~"al"; f.height = (-10); f.italic = 257; f.escapement = 9;
b: ABKGRND; b.mode = BkGrndTransparent; b.color = 255;
p: APEN; p.width = 5; br: ABRUSH; br.hatch = 6;
rv.col.id.x = 3;
top: AREGION(w, 0, 0, 0, 0, 1, 0, 40, 1);
rows: aregion(w, 0, 0, 0, 0, 1, 0, 25, 65538);
true t: TABLE "id" as double, "name" as text 20, "paid" as text 1, "due" as date$, "logo" as bitmapname, "twice" as "id * 2"
   from "select id, name, paid, due, logo from orders where ~"name~" <> :who" update "sales.orders"
   using "(u)orders.id", "(u)orders.name", "(-)orders.paid", "due", "logo" key "ID";
t.filter = "name <> ~"x~"";
undeclared.anything = 1 2 3;
DTABLE(w, t, a, a, a, a, b, f, 0);
rv.in.name.width = 90; rv.in.name.editstyle = 655361; rv.in.name.values = "One~t1/"; rv.in.name.alignment = TextAlignCenter;
rv.col.name.format = "@~" visible=~"0"; rv.col.name.pattern = "len(gettext()) > 0"; rv.col.name.initial = "new";
rv.col.paid.y = 2; rv.col.paid.editstyle = 4; rv.col.paid.values = "/Paid~tY/N/a//";
rv.col.due.color = 1; rv.col.due.editstyle = 8;
rv.col.twice.height = 8;
SORT t by rv.col.id, rv.in.paid DESC;
TABLEARGS(t, "who" as textstring, "a~"b" as datelist$);
DTEXTRECT(w, TOP, f, b, 0, 7, 131073, 0, 0, 0, 10, 10, "Say ~"hi~"~tnow");
DCOMPUTE(w, rows, c, "", f, b, 0, 7, 0, 1, 2, 11, 12, "0.00", "id + len(~"ab~")");
DBITMAP(w, top, 0, 0, 0, 5, 5, "c:\logo.bmp");
DRECT(w, top, p, br, b, 0, 0, 0, 5, 5);
DELLIPSE(w, top, p, br, b, 0, 0, 0, 5, 5);
DROUNDRECT(w, top, p, br, b, 0, 0, 0, 5, 5, 3, 4);
dline(w, rows, p, b, 0, 1, 2, 3, 4);
)r1";

// A valid table without a line break at its end. Tests append a record to it, so that a refusal
// comes from that record and not from a missing table.
const std::string kOneColumn = R"(release 1; t: table "a" as double from "select 1";)";

// Uses one resolution for both directions. The result holds the converted text and an error, and
// nothing is compiled.
RvR1Conversion convert(const std::string& text, int resolution = 96) {
    return rvInternalParseR1(text, {resolution, resolution});
}

class Release1 : public testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so the tests can use view without
    // checking it. The message adds the converted text, since the error may concern that text.
    void SetUp() override {
        RvCompiled compiled = rvCompileQuietly(kOrders, nullptr);
        ASSERT_TRUE(compiled.view) << compiled.error << '\n' << convert(kOrders).text;
        view = std::move(compiled.view);
    }

    template <class Record>
    const Record& only() const {
        // Gives the first object of the type; at(0) throws when the view has none. The reference
        // is good as long as the fixture holds the view.
        return *view->objectsOf<Record>().at(0);
    }
    // The name has to be that of a column object, as the result of the search is used unchecked.
    // "twice" turns into a compute and is fetched in another way.
    const RvColumn& column(std::string_view name) const { return *view->findObject(name)->as<RvColumn>(); }

    std::shared_ptr<RvInstance> view;
};

TEST_F(Release1, ConvertsTheTable) {
    const RvTableDesc& table = view->table();
    // The table record lists six entries, but "twice" is an expression and becomes a compute
    // object, which leaves five.
    ASSERT_EQ(table.columnCount(), 5);
    // The record says key "ID" and the column is called "id": the match ignores case.
    EXPECT_EQ(table.keyColumns(), std::vector{1});
    EXPECT_EQ(table.columns[2].dbName, "orders.name");
    // The "(u)" in the using list marks a column for update and is not part of the database name;
    // paid has "(-)" and is not updated.
    EXPECT_TRUE(table.columns[2].flags.has(RvColumnFlag::Update));
    EXPECT_FALSE(table.columns[3].flags.has(RvColumnFlag::Update));
    EXPECT_EQ(table.columns[2].initial, "new");
    EXPECT_TRUE(table.columns[2].validation->tree);
    EXPECT_EQ(table.columns[4].type, RvColumnType::Date);
    EXPECT_EQ(table.updateTable, "sales.orders");
    EXPECT_EQ(table.filter->source, "name <> \"x\"");
    ASSERT_EQ(table.sort.size(), 2u);
    // The sort record writes rv.in.paid, and just the column's name goes into the expression.
    EXPECT_EQ(table.sort[1].expression->source, "paid");
    EXPECT_TRUE(table.sort[1].descending);
    ASSERT_EQ(table.arguments.size(), 2u);
    EXPECT_EQ(table.arguments[1].name, "a\"b");
    EXPECT_TRUE(table.arguments[1].isList);
}

TEST_F(Release1, ConvertsDisplayedColumns) {
    EXPECT_EQ(view->objectsOf<RvColumn>().size(), 4u);
    EXPECT_TRUE(view->findObject("twice")->as<RvCompute>()->expression->tree);
    const RvColumn& name = column("name");
    EXPECT_EQ(name.style.limit, 10);
    EXPECT_TRUE(name.style.has(RvEditOption::CodeTable));
    EXPECT_EQ(name.alignment->source, "2");
    EXPECT_EQ(name.font.face->source, "Ari\"al");
    // Three values joined: height "-10", italic "1" from the 257 in the text, and background mode
    // "1" from BkGrndTransparent.
    EXPECT_EQ(name.font.height->source + name.font.italic->source + name.background.mode->source, "-1011");
    // The quote belongs to the format. Had it ended the value, the rest would have been read as an
    // attribute of its own and the next check would find visible set.
    EXPECT_EQ(name.format->source, "@\" visible=\"0");
    EXPECT_FALSE(name.visible);

    const RvCheckBoxSettings& box = column("paid").style.checkBox;
    // "/Paid~tY/N/a//" splits into the label Paid with the value Y, then N for off, and "a//"
    // comes out as "a/" for the third state.
    EXPECT_EQ(box.text + '|' + box.on + '|' + box.off + '|' + box.other.value_or(""), "Paid|Y|N|a/");
    EXPECT_EQ(column("due").style.kind, RvEditKind::RadioButtons);
}

TEST_F(Release1, ConvertsRegionsAndDrawings) {
    EXPECT_EQ(view->header().height, 40);
    EXPECT_EQ(view->detail->height, 25);
    // The text, the bitmap, the rectangle, the ellipse and the round rectangle are drawn in region
    // top; the compute and the line go to rows.
    EXPECT_EQ(view->header().objects.size(), 5u);
    const RvText& text = only<RvText>();
    EXPECT_EQ(rvExprEvalStringAttr(*view, text.text, 0), "Say \"hi\"\tnow");
    // Border "2", alignment "1" and colour "7", joined.
    EXPECT_EQ(text.border->source + text.alignment->source + text.color->source, "217");
    EXPECT_EQ(only<RvCompute>().expression->source, "id + len(\"ab\")");
    EXPECT_EQ(only<RvBitmap>().fileName->source, "c:\\logo.bmp");
    // Hatch 6 comes from brush br and width 5 from pen p, which the drawing records name.
    EXPECT_EQ(only<RvEllipse>().brush.hatch->source + only<RvRectangle>().pen.width->source, "65");
    EXPECT_EQ(only<RvRoundRectangle>().ellipseHeight->source, "3");
    // The line record ends in 1, 2, 3, 4, read as x1, y1, x2, y2, so y1 and x2 give "23".
    EXPECT_EQ(only<RvLine>().y1->source + only<RvLine>().x2->source, "23");
}

// The arguments of the orders: a name and an empty list of dates.
class OrderArguments {
public:
    explicit OrderArguments(const char* who) {
        // The slot keeps the pointer who and not a copy, so the string must outlive this object.
        // The date slot has a count of 0 and therefore no data.
        const RvArgSlot slots[] = {{RV_ARG_STRING, RV_ARG_SINGLE, who}, {RV_ARG_DATE, 0, nullptr}};
        const uint16_t count = std::size(slots);
        std::memcpy(bytes_, &count, sizeof count);
        // The slots go to the offset the structure gives them, since padding may follow the 16-bit
        // count.
        std::memcpy(bytes_ + offsetof(RvArgBlock, slots), slots, sizeof slots);
    }
    // The pointer leads into this object. A temporary passed to rvRetrieve lives until the call is
    // over, which is enough.
    operator const RvArgBlock*() const { return reinterpret_cast<const RvArgBlock*>(bytes_); }

private:
    unsigned char bytes_[RV_ARG_BLOCK_SIZE(2)];
};

TEST(Release1Window, ShowsTheRowsOfTheConvertedTable) {
    const Database db{
        "create table orders(id integer, name varchar(20), paid char(1), due date, logo varchar(128));"
        "insert into orders values (2, 'Ann', 'Y', '2001-02-03', null); insert into orders values (1, 'Bob', 'N', "
        "null, null);"
        "insert into orders values (3, 'x', 'Y', null, null); insert into orders values (1, 'Cy', 'Y', null, null)"};
    const View view{kOrders};
    ASSERT_EQ(rvSetTrans(view, db.transaction()), RV_OK);
    // Four rows are stored. The select leaves out Bob, the argument, and the filter drops "x", so
    // two remain.
    ASSERT_EQ(rvRetrieve(view, OrderArguments{"Bob"}, FALSE), 2);
    pumpMessages();

    // Sorted by id, Cy with 1 comes before Ann with 2, although Ann was inserted first.
    EXPECT_EQ(view.column("name"), (std::vector<std::string>{"Cy", "Ann"}));
    // Row 2 is Ann with id 2, so twice is 2 * 2 = 4; row 1 is Cy, whose paid is "Y".
    EXPECT_EQ(view.describe("evaluate('twice', 2) evaluate('paid', 1)"), "4\nY");
    EXPECT_EQ(view.item(2, "due"), "2001-02-03");
}

TEST(Release1Text, WritesWhatTheCompilerNeeds) {
    EXPECT_EQ(convert(kOneColumn).text,
              "release 2;\r\ntable(\r\ncolumn=(type=number name=a dbname=\"a\" )\r\nretrieve=\"select 1\" )\r\n");
    // The check box has a single value and no part for off, and one column name holds a blank;
    // both have to pass the compiler after the conversion.
    const std::string bareCheckBox = R"(release 1; t: table "two words" as double, "a" as text 1 data none$;
        f: afont; b: abkgrnd; rv.col.a.font = f; rv.col.a.bk = b; rv.col.a.editstyle = 4; rv.col.a.values = "Y";)";
    EXPECT_EQ(rvCompileQuietly(bareCheckBox, nullptr).error, "");
}

// A quote in any value stays in that value and adds no attribute.
TEST(Release1Text, KeepsQuotesInEveryValue) {
    // Values carry the pattern quote, x=, quote. If the conversion wrote such a quote without a
    // tilde, the value would end there and x= would follow as an attribute.
    const std::string text = R"(release 1;
        t: table "a" as text 5, "c" as "a + ~"~~~"" from "select ~"a~" from t" update "s.t~" x=~"1" using "(u)t~" x=~".a";
        rv.col.a.initial = "i~" x=~"n"; rv.col.a.values = "v~" x=~"1/"; rv.col.a.pattern = "a <> ~"q~"";
        r: aregion(w, 0, 0, 0, 0, 1, 0, 9, 2); dbitmap(w, r, 0, 0, 0, 1, 1, "f~" x=~"1.bmp");)";
    const RvCompiled compiled = rvCompileQuietly(text, nullptr);
    ASSERT_TRUE(compiled.view) << compiled.error << '\n' << convert(text).text;
    const RvTableDesc& table = compiled.view->table();
    EXPECT_EQ(table.selectText, R"(select "a" from t)");
    EXPECT_EQ(table.updateTable, R"(s.t" x="1)");
    const RvColumnDesc& a = table.columns[1];
    EXPECT_EQ(a.dbName, R"(t" x=".a)");
    // The "(u)" is still recognised when the name behind it holds quotes.
    EXPECT_TRUE(a.flags.has(RvColumnFlag::Update));
    EXPECT_EQ(a.initial, R"(i" x="n)");
    EXPECT_EQ(a.values, R"(v" x="1/)");
    EXPECT_EQ(a.validation->source, R"(a <> "q")");
    // The expression is a + "~" once read. Written out again, its quotes and its tilde each need a
    // tilde in front.
    EXPECT_THAT(convert(text).text, HasSubstr(R"(compute="a + ~"~~~"")"));
    EXPECT_EQ(compiled.view->objectsOf<RvBitmap>().at(0)->fileName->source, R"(f" x="1.bmp)");
}

TEST(Release1Text, KeepsLongValuesWhole) {
    // Lengths of 300, 50 and 1500 characters, to show that nothing is cut on the way through the
    // conversion and the compiler.
    const std::string entry(300, 'y'), name(50, 'n'), words(1500, 'w');
    const std::string text =
        "release 1; t: table \"a\" as text 1 from \"select a from t\"; f: afont; b: abkgrnd;"
        " rv.col.a.font = f; rv.col.a.bk = b; rv.col.a.editstyle = 4; rv.col.a.values = \"" +
        entry + "/N\"; sort t by rv.col.a, rv.in.a desc, rv.col.a; tableargs(t, \"" + name +
        "\" as double); r: aregion(w, 0, 0, 0, 0, 1, 0, 9, 2);"
        " dtextrect(w, r, f, b, 0, 0, 0, 0, 0, 0, 1, 1, \"" +
        words + "\");";
    const RvCompiled compiled = rvCompileQuietly(text, nullptr);
    ASSERT_TRUE(compiled.view) << compiled.error;
    RvInstance& view = *compiled.view;
    EXPECT_EQ(view.objectsOf<RvColumn>().at(0)->style.checkBox.on, entry);
    // Column a is named three times, and repeated keys are kept.
    EXPECT_EQ(view.table().sort.size(), 3u);
    EXPECT_EQ(view.table().arguments.at(0).name, name);
    EXPECT_EQ(rvExprEvalStringAttr(view, view.objectsOf<RvText>().at(0)->text, 0), words);
}

TEST(Release1Text, RoundsSpansToTheScreen) {
    const auto sized = [](const char* corners, int resolution) {
        return convert(kOneColumn + "r: aregion(w,0,0,0,0,1,0,9,2); dbitmap(w, r, 0," + corners + ", 'x');", resolution)
            .text;
    };
    // At 96 the far edge counts as part of the span: 10 - 0 + 1 = 11.
    EXPECT_THAT(sized("0, 0, 10, 10", 96), HasSubstr(R"(width="11" height="11")"));
    EXPECT_THAT(sized("0, 0, 10, 10", 120), HasSubstr(R"(width="10" height="10")"));
    // Reversed corners are not swapped: 0 - 10 + 1 = -9, and equal ones give 7 - 7 + 1 = 1.
    EXPECT_THAT(sized("10, 7, 0, 7", 96), HasSubstr(R"(width="-9" height="1")"));
}

TEST(Release1Text, RefusesFaultyRecords) {
    // Some of these differ from a valid record in one point. rv.col.a.x = 1 alone is refused,
    // whereas in kOrders, where DTABLE names a font and a background, such a record passes;
    // "undeclared.x = 1" lacks its semicolon. Two regions with the same last number are refused as
    // well.
    for (const char* record :
         {"apen;",
          "t: apen;",
          "rv.in.a: afont;",
          "aregion(w,0,0,0,0,1,0,9,2);",
          "nonsense;",
          "nodot = 1;",
          "5;",
          "t.other = 'x';",
          "rv.col.a.alignment = middle;",
          "rv.col.a.x = 1;",
          "undeclared.x = 1",
          "sort t by t;",
          "sort t by rv.col.a up;",
          "tableargs(t, 'a' as blob);",
          "r: aregion(w,0,0,0,0,0,0,9,2); dbitmap(w, r, 0, 0, 0, 1, 1, 'x');",
          "r: aregion(w,0,0,0,0,1,0,9,2); s: aregion(w,0,0,0,0,1,0,9,2); dbitmap(w, r, 0, 0, 0, 1, 1, 'x');",
          "r: aregion(w,0,0,0,0,1,0,9,2); b: abkgrnd; dline(w, r, b, b, 0, 1, 2, 3, 4);",
          "r: aregion(w,0,0,0,0,1,0,9,2); p: apen; b: abkgrnd; drect(w, r, p, nobrush, b, 0, 0, 0, 1, 1);",
          "abkgrnd;",
          "b: abkgrnd; rv.col.a.font = b; rv.col.a.bk = b;",
          "f: afont; b: abkgrnd; dtable(w, t, a, a, a, a, b, nofont, 0); rv.col.a.x = 1;"}) {
        EXPECT_THAT(convert(kOneColumn + record).error, HasSubstr("incorrect syntax")) << record;
    }
    // These stand without kOneColumn because the table itself is at fault: no table, no name for
    // it, a column named twice, a using list whose length differs from the number of columns, or a
    // key that is no column.
    for (const char* table :
         {"w: awindow;", "table 'a' as double none;", "t: table 'a' as blob none;", "t: table 'a' as text -1 none;",
          "t: table 'a' as double, 'a' as double none;", "t: table 'a' as double data some;",
          "t: table 'a' as double, 'b' as double none using 'a';", "t: table 'a' as double none using 'a', 'b';",
          "t: table 'a' as double none using '(u)t.a' key 'a';",
          "t: table 'a' as double none update 't' using 'a' key 'a';",
          "t: table 'a' as double none update 't' using '(u)t.a' key 'b';"}) {
        EXPECT_THAT(convert(std::string{"release 1;"} + table).error, HasSubstr("incorrect syntax")) << table;
    }
    // The converter accepts release 1 and stops right behind the ten characters of "release 2;".
    EXPECT_THAT(convert("release 2; t: table 'a' as double none;").error, HasSubstr("Line 1  Column 11:"));
}

TEST(Release1Text, ReportsAnErrorLikeAnyCompile) {
    const MessageBoxes boxes;
    char error[256] = "";
    EXPECT_FALSE(rvCompile((kOneColumn + "\nt.other = 1;").c_str(), error, nullptr, 0));
    EXPECT_STREQ(error, "Line 2  Column 10: incorrect syntax.");
    EXPECT_EQ(boxes.count(), 0u);
}

TEST(Release1Text, SurvivesBeingCutShort) {
    // The first cut comes after the first semicolon, so the release statement stays whole and the
    // text goes through the converter.
    for (size_t length = kOneColumn.find(';') + 1; length < kOrders.size(); length += 3) {
        const RvCompiled compiled = rvCompileQuietly(std::string_view{kOrders}.substr(0, length), nullptr);
        EXPECT_NE(compiled.view != nullptr, !compiled.error.empty()) << length;
    }
}

}  // namespace
