/*
 * Checks the generation of record view definitions, either from an SQL select run against a
 * database or from a list of described entries. Small helpers give each generator a pool and an
 * error buffer and return copies of the definition and the message. Tests then look for pieces of
 * the definition, compile it into a View and ask that for properties, or retrieve rows and measure
 * where the texts are painted. Tests of the Generate suite take their database from the test
 * parameter, the others use a default one or none.
 */
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <recordview/recordview.h>

#include <map>
#include <numeric>

#include "base/pool.h"
#include "common/text.h"
#include "expr/attributes.h"
#include "model/instance.h"
#include "model/objects.h"
#include "model/units.h"
#include "support/canvas.h"
#include "support/database.h"
#include "support/view.h"
#include "window/page/output.h"
#include "window/paint/context.h"
#include "window/paint/fonts.h"
#include "window/paint/paint.h"

using testing::HasSubstr;
using testing::Not;

namespace {

// Tests count on these rows: three staff members, with Ann first and Bo second when ordered by id.
// The length 20 of first_name comes back as an edit limit.
constexpr const char* kStaff = R"(
    create table dept(id integer primary key, name varchar(20));
    create table staff(id integer primary key, first_name varchar(20), dept_id integer, active varchar(1));
    insert into dept values (1, 'Sales'), (2, 'Stock');
    insert into staff values (1, 'Ann', 1, 'Y'), (2, 'Bo', 2, 'N'), (3, 'Cy', 1, 'Y'))";

// The table is entered once as STAFF and once as staff, and the tests expect both rows to be
// found, so the lookup must not depend on case. A column names its validation rule and its edit
// style, which are rows of the other two tables. The doubled quotes make the stored message 'Not
// "' + @n, a quote that the generator has to escape.
constexpr const char* kCatalog = R"(
    create table rv_columns(table_name varchar(60), column_name varchar(60), heading text, label text, format text,
        initial_value text, tag text, validation text, edit_style text, justify text, heading_justify text,
        label_position text, letter_case text, height integer, width integer, is_bitmap text, no_tab_stop text,
        primary key (table_name, column_name));
    create table rv_validations(name varchar(60) primary key, rule text, message text);
    create table rv_edit_styles(name varchar(60) primary key, style bigint, value_list text, ddrv_name text,
        display_column text, data_column text, format text, focus_rectangle text, percent_width integer,
        line_count integer, text_limit integer, accelerator text);
    insert into rv_validations values ('positive', '@n > 0', '''Not "'' + @n');
    insert into rv_columns(table_name, column_name, heading, validation, justify) values ('STAFF', 'dept_id', 'Dept "no"', 'positive', 'C');
    insert into rv_columns(table_name, column_name, edit_style) values ('staff', 'active', 'chosen'))";

struct Generated {
    std::string syntax, error;
};

template <class Call>
Generated collect(Call call) {
    // The definition is allocated in this pool, so it is copied into a string before the pool ends
    // with the function.
    RvPool pool;
    // The buffer starts out filled, so a test that expects an empty message also proves that the
    // generator cleared it.
    char error[256] = "untouched";
    const char* syntax = call(pool.get(), error);
    return {std::string{textOf(syntax)}, error};
}

// The arguments come last here, unlike in the call below, because few selects need them.
Generated fromSql(const Database& db, const char* sql, const char* style, const RvDefaultArgList* arguments = nullptr) {
    return collect([&](VmPool* pool, char* error) {
        return rvSyntaxFromSQL(pool, nullptr, db.transaction(), sql, arguments, style, error);
    });
}

Generated fromDesc(const std::vector<RvSyntaxDescColumn>& columns, const char* style) {
    // The structure ends in an array of variable length, so the block is built as the bytes before
    // that array followed by the entries themselves. The copy is bytewise: a model that an entry
    // points to is not copied and must live until the generator returns.
    std::string block(offsetof(RvSyntaxDesc, columns), '\0');
    block.append(reinterpret_cast<const char*>(columns.data()), columns.size() * sizeof(RvSyntaxDescColumn));
    auto* description = reinterpret_cast<RvSyntaxDesc*>(block.data());
    description->count = columns.size();
    return collect([&](VmPool* pool, char* error) {
        return rvSyntaxFromDesc(pool, nullptr, description, nullptr, nullptr, style, error);
    });
}

int retrieve(const View& view, const Database& db) {
    // The transaction has to be set before retrieving, since the rows are fetched through it. The
    // result is the number of rows, 3 for a plain select on staff.
    rvSetTrans(view, db.transaction());
    return rvRetrieve(view, nullptr, FALSE);
}

using Generate = DatabaseTest;
ON_EACH_DATABASE(Generate);

TEST_P(Generate, EveryStyleOfASelectCompilesAndRetrieves) {
    const Database db{kStaff, GetParam()};
    for (const char* style : {"", "style(type=grid)", "style(type=form vertical_size=200)", "style(type=label)",
                              "style(type=graph)", "style(type=ole)", "recordview(rows_per_detail=2)",
                              "style(type=group) group(3 newpage) title('A ~\"B~\"')"}) {
        const Generated made = fromSql(db, "select * from staff order by id", style);
        // Without a clean definition the steps below mean nothing, so the test stops here and
        // names the style.
        ASSERT_EQ(made.error, "") << style;
        const View view{made.syntax};
        EXPECT_EQ(retrieve(view, db), 3) << style;
        // The order by in the select is what makes Ann the first row.
        EXPECT_EQ(view.item(1, "first_name"), "Ann") << style;
    }
}

// Headings, labels and values as they are painted: each one legible, none running into another.
TEST_P(Generate, EveryStyleShowsItsTextsApart) {
    const Database db{R"(create table country(id integer primary key, name varchar(40), alpha_2 char(2),
                             alpha_3 char(3), numeric_code char(3), size_bytes integer);
                         insert into country values (1, 'Oak desk', 'AX', 'ALA', '248', 1500))",
                      GetParam()};
    // The expected texts also tell how names become captions: size_bytes turns into "Size Bytes",
    // and the form style adds a colon. The label style shows values only, so no caption is listed
    // for it.
    const struct {
        const char* style;
        std::vector<std::string> shown;
    } cases[] = {
        {"", {"Alpha 2", "Alpha 3", "Numeric Code", "Size Bytes", "1", "Oak desk", "ALA"}},
        {"style(type=grid)", {"Alpha 2", "Alpha 3", "Numeric Code", "1", "Oak desk", "248"}},
        {"style(type=form)", {"Name:", "Size Bytes:", "Numeric Code:", "1", "Oak desk", "1500"}},
        {"style(type=label)", {"1", "Oak desk", "AX", "ALA", "248", "1500"}},
        {"style(type=group) group(3)", {"Alpha 2", "Numeric Code", "Oak desk", "AX", "1500"}},
    };
    for (const auto& [style, shown] : cases) {
        const View view{fromSql(db, "select * from country", style).syntax};
        ASSERT_EQ(retrieve(view, db), 1) << style;
        const std::vector<MetafileText> texts = reportTexts(view);
        for (const std::string& text : shown) {
            EXPECT_TRUE(std::ranges::any_of(texts, [&](const MetafileText& drawn) { return drawn.text == text; }))
                << style << ": " << text;
        }
        // Each pair is compared once, because the inner loop starts after the outer text. Boxes
        // that merely touch do not intersect, as the right and bottom edges of a RECT lie outside
        // it.
        for (auto one = texts.begin(); one != texts.end(); ++one) {
            EXPECT_GE(one->bounds.left, 0) << style << ": \"" << one->text << "\" is cut at the left edge";
            for (auto other = one + 1; other != texts.end(); ++other) {
                RECT common;
                EXPECT_FALSE(IntersectRect(&common, &one->bounds, &other->bounds))
                    << style << ": \"" << one->text << "\" " << testing::PrintToString(one->bounds) << " and \""
                    << other->text << "\" " << testing::PrintToString(other->bounds);
            }
        }
    }
}

// Each heading, label and value of the columns is painted whole within the box that the generator measured for it.
// Answers how many were found.
int expectEachWithinItsBox(const View& view, const std::vector<std::string>& names, std::string_view style) {
    const std::vector<MetafileText> texts = reportTexts(view);
    int checked = 0;
    for (const std::string& name : names) {
        // The generator names a heading or label after its column with _t added, so one pass
        // checks the value and the next its caption.
        for (const std::string& object : {name, name + "_t"}) {
            const std::string shown = object == name ? view.item(1, name) : view.describe(object + ".text");
            const std::string box = view.describe(fmt::format("{0}.x {0}.width", object));
            // A style without captions has no _t object, and the request then fails at its first
            // path. The text fetched above is meaningless in that case and is not used.
            if (box.starts_with("!"))
                continue;
            // Both numbers come in one answer: for "12\n80", stoi stops at the line break and
            // gives 12, and the part after the break gives 80.
            const int x = std::stoi(box), width = std::stoi(box.substr(box.find('\n') + 1));
            const int left = rvUnitsToPixelsX(view.instance(), x);
            const int right = left + rvUnitsToPixelsX(view.instance(), width);
            // The first painted text with the same wording is taken, so the values and captions of
            // a test have to differ from one another, or the wrong box is measured.
            const auto found = std::ranges::find(texts, shown, &MetafileText::text);
            if (found == texts.end()) {
                ADD_FAILURE() << style << ": \"" << shown << "\" is not drawn";
                continue;
            }
            // Only texts that were really found count, which lets callers notice when everything
            // was skipped.
            ++checked;
            EXPECT_GE(found->left, left) << style << ": \"" << shown << "\" starts left of its box";
            EXPECT_LE(found->right, right) << style << ": \"" << shown << "\" ends right of its box";
        }
    }
    return checked;
}

TEST_P(Generate, EveryTextIsPaintedWithinItsBox) {
    const Database db{R"(create table files(id integer primary key, size_bytes integer,
                             a_very_long_column_name_of_41_characters_ varchar(60));
                         insert into files values (7, 1500, 'Wide Wide Wide Wide'))",
                      GetParam()};
    const std::vector<std::string> names{"id", "size_bytes", "a_very_long_column_name_of_41_characters_"};
    for (const char* style : {"", "style(type=grid)", "style(type=form)", "style(type=label)"}) {
        const View view{fromSql(db, "select * from files", style).syntax};
        ASSERT_EQ(retrieve(view, db), 1) << style;
        // Three columns give three values and three captions, but the label style has no captions.
        // Without this lower limit, a style that lost its fields would pass unnoticed.
        EXPECT_GE(expectEachWithinItsBox(view, names, style), std::string_view{style}.ends_with("label)") ? 3 : 6)
            << style;
    }
}

// A number field holds the longest value that its column's type and precision allow, as the general format shows it.
TEST_P(Generate, ANumberFieldHoldsTheWidestValueOfItsColumn) {
    // The values use up their types with the minus sign included: -2147483648 takes 11 characters,
    // and -9999999999999.99 has the 13 digits before and 2 after the point that decimal(15,2)
    // allows. In decimal(6,6) all digits stand after the point, so the leading zero needs room as
    // well.
    const Database db{R"(create table wide(d double precision, r real, i integer, s smallint, b bigint,
                             dc decimal(15,2), dz decimal(6,6));
                         insert into wide values (-0.00000012345678901234567, -1e20, -2147483648, -32768,
                             -9223372036854775808, -9999999999999.99, -0.999999))",
                      GetParam()};
    const std::vector<std::string> names{"d", "r", "i", "s", "b", "dc", "dz"};
    for (const char* style :
         {"", "style(type=grid)", "style(type=form)", "style(type=label)", "style(type=group) group(4)"}) {
        const View view{fromSql(db, "select * from wide", style).syntax};
        ASSERT_EQ(retrieve(view, db), 1) << style;
        EXPECT_EQ(view.item(1, "i"), "-2147483648");
        // Seven columns must give at least their seven values; captions add to that in the styles
        // that have them.
        EXPECT_GE(expectEachWithinItsBox(view, names, style), 7) << style;
    }
}

TEST_P(Generate, AKeyedSelectUpdatesAndAJoinDoesNot) {
    const Database db{kStaff, GetParam()};
    // The key column is selected along with the name, which is what makes the definition able to
    // update. The select below without id gets no update table.
    const View view{fromSql(db, "select id, first_name from staff order by id", "style(type=grid)").syntax};
    EXPECT_EQ(view.describe("first_name_t.text first_name.edit.limit"), "First Name\n20");
    retrieve(view, db);
    rvSetItemString(view, 2, 2, "Bea");
    view.send(RVM_UPDATE);
    // The value is read back from the database itself, as the view would show "Bea" even if
    // nothing had been written.
    EXPECT_EQ(db.scalar("select first_name from staff where id = 2"), "Bea");

    EXPECT_THAT(fromSql(db, "select first_name from staff", "").syntax, Not(HasSubstr("update=")));
    const std::string joined =
        fromSql(db, "select staff.id, dept.id from staff join dept on dept.id = dept_id", "").syntax;
    // Both columns are called id, so each takes its table's name in front. The spaces in the
    // pattern make sure that the whole name is matched.
    EXPECT_THAT(joined,
                testing::AllOf(Not(HasSubstr("update=")), HasSubstr(" name=staff_id "), HasSubstr(" name=dept_id ")));
}

// The whole interface in one program: argument and column types keep their own codes.
static_assert(RV_ARGTYPE_NUMBER == 1 && RV_ARGTYPE_NUMBER_LIST == 2 && RV_TYPE_NUMBER == 2);

TEST(GenerateFromSql, ReportsWhatIsWrong) {
    const Database db{kStaff};
    const RvDefaultArgList arguments{1, 1, {{"DEPT", RV_ARGTYPE_NUMBER_LIST}}};
    // Only :dept is an argument; ':x' stands within quotes and must not be asked for. The argument
    // is declared as DEPT, so the names match regardless of case.
    const char* select = "select id from staff where dept_id in (:dept) and first_name <> ':x'";
    EXPECT_THAT(fromSql(db, select, "", &arguments).syntax, HasSubstr(R"(arguments=(("DEPT", numberlist)))"));
    EXPECT_EQ(fromSql(db, select, "").error, "Arguments for select are invalid or incomplete.");
    EXPECT_EQ(fromSql(db, "", "").error, "Empty string is not a valid SQL Select.");
    // The message ends with two line breaks and the statement that failed.
    EXPECT_THAT(fromSql(db, "select id from nowhere", "").error, HasSubstr("\n\nselect id from nowhere"));
    char error[256] = "untouched";
    // The generator is called directly because the helper always supplies a pool.
    EXPECT_EQ(rvSyntaxFromSQL(nullptr, nullptr, db.transaction(), "select id from staff", nullptr, "", error), nullptr);
    EXPECT_STREQ(error, "A definition is generated into a memory pool, and none was given.");

    const Generated badStyle = fromSql(db, "select id from staff", "style(type=grid) recordview(units=5)");
    EXPECT_EQ(badStyle.error, "Style string 'style(type=grid) recordview(units=5)' is not valid.");
    // The message does not mean that there is no definition: the grid part of the style is used
    // although the units are refused. A caller has to look at both results.
    EXPECT_THAT(badStyle.syntax, HasSubstr("processing=1"));
}

TEST(GenerateFromSql, OddNamesStayInsideTheirQuotes) {
    // A leading digit is replaced by c, so "1st Qtr" becomes cst_qtr. In a") b the quote, bracket
    // and space each become an underscore, giving a___b. COLUMN is a keyword of the definition
    // language and gets _c. The last name would also become cst_qtr, which is taken, and so gets
    // _1.
    const Database db{R"(create table t("1st Qtr" integer, "a"") b" integer, "COLUMN" integer, "cst qtr" integer))"};
    const View view{fromSql(db, "select * from t", "").syntax};
    EXPECT_EQ(view.describe("#1.name #2.name #3.name #4.name"), "cst_qtr\na___b\ncolumn_c\ncst_qtr_1");
}

TEST_P(Generate, TheCatalogShapesTheColumns) {
    const Database db{fmt::format("{}; {}; insert into rv_edit_styles(name) values ('chosen')", kStaff, kCatalog),
                      GetParam()};
    // Each case writes one word and value list into the same edit style and asks what the
    // generated field became. In "On//off\tY/N" the doubled slash is part of the caption, so the
    // text is On/off, with Y for on and N for off. The last case repeats the word of the check
    // box, but under the query style the field becomes a drop-down list that allows typing.
    const struct {
        uint32_t word;
        const char *values, *style, *request, *answer;
    } cases[] = {
        {0x80080001, "", "", "active.edit.case active.edit.required active.edit.limit", "upper\nyes\n2"},
        {0x80000002, "Yes\tY/No\tN", "", "active.edit.style active.ddlb.sorted", "ddlb\nyes"},
        {0x00000004, "On//off\tY/N", "", "active.checkbox.text active.checkbox.on active.checkbox.off", "On/off\nY\nN"},
        {0x00000008, "Yes\tY/No\tN", "", "active.radiobuttons.columns", "2"},
        {0x00000010, "", "", "active.ddrv.name active.ddrv.datacolumn", "child\ndata"},
        {0x20000020, "", "", "active.editmask.mask active.editmask.spin", "X\nyes"},
        {0x00000004, "On\tY/N", "style(type=query)", "active.edit.style active.ddlb.allowedit", "ddlb\nyes"},
    };
    for (const auto& [word, values, style, request, answer] : cases) {
        // The catalog must be changed before the select is generated, as that is when it is read.
        // An empty value list is stored as null by nullif.
        db.run(
            fmt::format("update rv_edit_styles set style = {}, value_list = nullif('{}', ''), text_limit = 2, format = "
                        "'X', ddrv_name = 'child', "
                        "display_column = 'shown', data_column = 'data'",
                        word, values));
        const View view{fromSql(db, "select * from staff", style).syntax};
        EXPECT_EQ(view.describe(request), answer);
    }
    const std::string syntax = fromSql(db, "select * from staff", "").syntax;
    // In the rule, @n becomes the entered text turned into a number, because dept_id is numeric;
    // in the message it stays plain text, since it is joined to a string. Quotes inside both get a
    // tilde, or they would end the attribute early.
    EXPECT_THAT(syntax, HasSubstr(R"(validation=" real(gettext())  > 0" validationmsg="~'Not ~"~' +  gettext() ")"));
    EXPECT_THAT(syntax, HasSubstr(R"(text="Dept ~"no~"")"));
    EXPECT_EQ(View{syntax}.describe("dept_id.alignment"), "2");
}

TEST_P(Generate, TheCatalogGivesFontsAndTexts) {
    // The three fonts differ in face so that a mix-up shows: the data font belongs to the field,
    // the heading font to the caption in a table, and the label font to the caption in a form.
    const Database db{fmt::format(R"({}; {};
        create table rv_fonts(table_name varchar(60), purpose varchar(10), face text, height integer, weight integer,
            italic text, underline text, charset integer, pitch_and_family integer, primary key (table_name, purpose));
        insert into rv_fonts values ('staff', 'data', 'Courier New', -12, 700, 'Y', 'N', 0, 49),
            ('staff', 'heading', 'Arial', -9, 400, 'N', 'Y', 0, 34), ('staff', 'label', 'Tahoma', -9, 400, 'N', 'N', 0, 34);
        insert into rv_columns(table_name, column_name, label, format, initial_value, tag, no_tab_stop, label_position)
            values ('staff', 'first_name', 'Given "name"', '#,##0', 'Zed', 'a~b', 'Y', 'R'))",
                                  kStaff, kCatalog),
                      GetParam()};
    const View table{fromSql(db, "select id, first_name from staff", "").syntax};
    EXPECT_EQ(
        table.describe("first_name.font.face first_name.font.weight first_name.font.italic first_name_t.font.face "
                       "first_name_t.font.underline first_name.format first_name.tag #2.initial"),
        "Courier New\n700\n1\nArial\n1\n#,##0\na~b\nZed");
    // A column marked as no tab stop gets 0, while id keeps its place in the order.
    EXPECT_EQ(table.describe("id.tabsequence first_name.tabsequence"), "10\n0");

    const View form{fromSql(db, "select id, first_name from staff", "style(type=form)").syntax};
    EXPECT_EQ(form.describe("first_name_t.text first_name_t.font.face"), "Given \"name\"\nTahoma");
    // The label position R puts the label to the right of its field, so its x must be the larger
    // one.
    EXPECT_GT(std::stoi(form.describe("first_name_t.x")), std::stoi(form.describe("first_name.x")));
}

// The second entry has an expression and so becomes a computed field. It stands in the middle on
// purpose: the columns after it show whether it wrongly took a number.
const std::vector<RvSyntaxDescColumn> kEntries{{.name = "region", .type = 1, .length = 10},
                                               {.name = "twice", .type = 2, .expression = "amount * 2"},
                                               {.name = "city", .type = 1, .length = 10},
                                               {.name = "amount", .type = 2, .heading = "Amount\r\nnet"}};

TEST(GenerateFromDesc, AComputedEntryTakesNoColumnNumber) {
    for (const char* style : {"", "style(type=form)", "style(type=label)", "style(type=group) group(1)"}) {
        const View view{fromDesc(kEntries, style).syntax};
        // Region is column 1, city 2 and amount 3, although amount is the fourth entry.
        EXPECT_EQ(view.describe("twice.type amount.id"), "compute\n3") << style;
    }
}

TEST(GenerateFromDesc, ALetterHasALabelledInputFieldForEachEntry) {
    const std::string syntax = fromDesc(kEntries, "style(type=richtext)").syntax;
    // The captions come from the entry names, so "Amount:" appears and not the heading with its
    // line break. The last piece spans two entries, which also fixes their order and the paragraph
    // between them.
    for (const char* piece :
         {"Region: {\\field{\\*\\fldinst INPUTFIELD REGION}", "Twice: {\\field{\\*\\fldinst INPUTFIELD TWICE}",
          "INPUTFIELD CITY}{\\fldrslt }}\\par Amount: {\\field{\\*\\fldinst INPUTFIELD AMOUNT}"}) {
        EXPECT_THAT(syntax, HasSubstr(piece));
    }
    const View view{syntax};
    EXPECT_EQ(view.describe("recordview.processing twice.type amount.id city.tabsequence"), "7\ncompute\n3\n1");
}

TEST(GenerateFromDesc, RepeatsTheColumnsForEachRowOfADetail) {
    const View view{fromDesc(kEntries, "recordview(units=1 rows_per_detail=3) style(headers=2 left_margin=7)").syntax};
    // The copies for the rows are told apart by a suffix, but the id remains that of the column:
    // amount_3 is still column 3. The first copy starts at the left margin of 7, and the headings
    // go to the lower of the two header bands.
    EXPECT_EQ(view.describe("region_1.x amount_3.id amount_t_3.band"), "7\n3\nheader[2]");
    EXPECT_THAT(view.describe("recordview.syntax"), HasSubstr("row_in_detail=3"));
}

TEST(GenerateFromDesc, ACrosstabGetsGroupsAndTotals) {
    // Three row entries make group totals at the levels 1 and 2 only, as a total for the third
    // would repeat the cells. The computation of ratio is empty, so it gets no total, while n and
    // n_1 are summed: a total of counts has to add them up, not count again.
    const std::vector<RvSyntaxDescColumn> entries{{"a", 1}, {"b", 1}, {"c", 1}, {"n", 2}, {"ratio", 2}, {"n_1", 2}};
    const std::string syntax =
        fromDesc(entries, R"(style(type=crosstab) crosstab(numrows=3 numvalues=2 computations="count" ""))").syntax;
    for (const char* piece :
         {"group(level=2 ", "Grand Total", R"(b + ~" Total~")", "sum(n_1 for group 2 )", "sum(n for all )"}) {
        EXPECT_THAT(syntax, HasSubstr(piece));
    }
    EXPECT_THAT(syntax, testing::AllOf(Not(HasSubstr("group(level=3")), Not(HasSubstr("(ratio for")),
                                       Not(HasSubstr("tabsequence"))));
    EXPECT_EQ(View{syntax}.describe("recordview.processing"), "4");
}

TEST(GenerateFromDesc, ACrosstabEntryTakesTheLookOfItsModel) {
    // The records start zeroed, so just the attributes set here can come from the model. The flag
    // beside the pointer tells which of the two record types it points to, and must match it.
    RvInfoColumnRecord cell{};
    cell.width = "20";
    cell.height = "18";
    cell.y = "1";
    cell.format = "$#,##0";
    cell.color = "255";
    RvInfoComputeRecord total{};
    total.width = "20";
    total.height = "18";
    total.y = "1";
    total.format = "0.0";
    const RvSyntaxDescModel asCell{&cell, FALSE}, asTotal{&total, TRUE};
    std::vector<RvSyntaxDescColumn> entries{{.name = "region", .type = 1, .heading = "Region", .model = &asCell},
                                            {.name = "amount", .type = 2, .heading = "Sum Of Amount", .model = &asCell},
                                            {.name = "sum_amount",
                                             .type = 2,
                                             .heading = "Total Sum Of Amount",
                                             .expression = "crosstabsum(1)",
                                             .model = &asTotal}};
    const View view{
        fromDesc(entries,
                 R"(recordview(units=1) style(type=crosstab) crosstab(numrows=1 numvalues=1 computations="sum"))")
            .syntax};
    EXPECT_EQ(
        view.describe("amount.y amount.height amount.format amount.color sum_amount.format sum_amount.font.weight"),
        "1\n18\n$#,##0\n255\n0.0\n700");
    // Each field is as wide as its heading, the first also as wide as the label of the grand total.
    for (const char* name : {"region", "amount", "sum_amount"}) {
        // Both answers have two lines, and the second is the heading's width in each, so they are
        // equal only if the field is as wide as its heading.
        EXPECT_EQ(view.describe(fmt::format("{0}.width {0}_t.width", name)),
                  view.describe(fmt::format("{0}_t.width {0}_t.width", name)))
            << name;
        // The model's width of 20 is too narrow for these headings and must give way to them.
        EXPECT_GT(std::stoi(view.describe(fmt::format("{}.width", name))), 20) << name;
    }
    // The totals of the summary stand under the fields that they add up.
    const RvInstance& made = view.instance();
    // Pairs of x and width are gathered in the order of the objects, so the totals must match the
    // fields one by one and in number. The grand total's label is itself a computed field and
    // pairs with region.
    std::vector<std::pair<double, double>> fields, totals;
    for (const auto* band : {made.detail.get(), made.summary.get()}) {
        for (const auto& object : band->objects) {
            // The cast below holds only for computed fields and columns, so plain texts are left
            // out here.
            if (const auto* field = object->as<RvCompute>(); field || object->as<RvColumn>()) {
                const auto& box = static_cast<const RvBoxObject&>(*object);
                (band == made.detail.get() ? fields : totals)
                    .emplace_back(box.x->defaultNumber, box.width->defaultNumber);
            }
        }
    }
    EXPECT_EQ(totals, fields);
}

// A crosstab's cells, their totals and the labels of the totals stand alike: an entry without a model on the line of
// those with one, each total as its cells, and "Grand Total" at the left beside a total at the left.
TEST(GenerateFromDesc, ACrosstabStandsItsTotalsAsTheirCells) {
    // The cast gives both elements of the list one type; a bare nullptr beside a string would not
    // compile.
    for (const char* alignment : {static_cast<const char*>(nullptr), "1"}) {
        RvInfoColumnRecord cell{};
        cell.width = "60";
        cell.height = "18";
        cell.y = "1";
        cell.alignment = alignment;
        // The first run leaves the alignment unset, the second sets it. The entry n has no model,
        // so its alignment must stay "1" in both runs.
        const RvSyntaxDescModel model{&cell, FALSE};
        const std::vector<RvSyntaxDescColumn> entries{
            {.name = "region", .type = 1, .heading = "Region", .model = &model},
            {.name = "amount", .type = 2, .heading = "Sum Of Amount", .model = &model},
            {.name = "n", .type = 2, .heading = "Count Of Amount"}};
        const View view{fromDesc(entries, R"(recordview(units=1) style(type=crosstab detail_top_margin=4)
                                             crosstab(numrows=1 numvalues=2 computations="sum" "count"))")
                            .syntax};
        const RvInstance& made = view.instance();
        // Keyed by the source of the expression, the comparison does not depend on the order of
        // the objects in the band.
        std::map<std::string, std::string> summary;
        for (const auto& object : made.summary->objects) {
            if (const auto* total = object->as<RvCompute>())
                summary[total->expression->source] = rvSourceOf(total->alignment);
        }
        const std::string left = alignment ? "1" : "0";
        EXPECT_EQ(summary, (std::map<std::string, std::string>{
                               {"\"Grand Total\"", left}, {"sum(amount for all )", left}, {"sum(n for all )", "1"}}))
            << testing::PrintToString(summary);
        // The top margin of 4 differs from the models' y of 1, so an n placed by the margin
        // instead of beside its neighbours would show here.
        EXPECT_EQ(view.describe("n.y amount.y region.y"), "1\n1\n1");
    }
}

// Outside a crosstab a heading needs no more room than its text: a grid's field is as wide as its heading, and a
// tabular field's heading as wide as its text where that is wider than the field.
TEST(GenerateFromDesc, AHeadingOutsideACrosstabTakesTheRoomOfItsText) {
    // A length of 1 keeps the field of a narrower than its heading, which is the case in question.
    const std::vector<RvSyntaxDescColumn> entries{{.name = "a", .type = 2, .length = 1, .heading = "Long Heading Text"},
                                                  {.name = "b", .type = 1, .length = 1, .heading = "B"}};
    for (const char* style : {"style(type=grid)", ""}) {
        const View view{fromDesc(entries, fmt::format("recordview(units=1) {}", style).c_str()).syntax};
        RvInstance& made = view.instance();
        const auto* heading = made.findObject("a_t")->as<RvText>();
        ASSERT_TRUE(heading) << style;
        // The expected width is measured with the font that the generated heading really has, so
        // the test does not depend on which default font that is.
        const LOGFONTA font = rvFontAttrToLogFont(made, heading->font, 0);
        const HDC screen = GetDC(nullptr);
        const HFONT handle = CreateFontIndirectA(&font);
        const HGDIOBJ old = SelectObject(screen, handle);
        SIZE size{};
        // 17 is the length of the heading in characters. With units=1 the measured pixels can be
        // compared with the described width directly.
        GetTextExtentPoint32A(screen, "Long Heading Text", 17, &size);
        // The earlier font goes back into the device context first, since a font must not be
        // deleted while it is selected.
        SelectObject(screen, old);
        DeleteObject(handle);
        ReleaseDC(nullptr, screen);
        EXPECT_EQ(view.describe("a_t.width"), std::to_string(size.cx)) << style;
        // Only the grid ties the field to its heading; in the tabular style, the empty string, the
        // field may stay narrower.
        if (*style) {
            EXPECT_EQ(view.describe("a.width"), std::to_string(size.cx)) << style;
        }
    }
}

TEST(GenerateFromDesc, ALargeObjectEntryIsABlob) {
    for (const uint8_t type : {7, 8}) {
        const std::vector<RvSyntaxDescColumn> entries{{.name = "id", .type = 2}, {.name = "picture", .type = type}};
        const Generated made = fromDesc(entries, "");
        // The plus turns the type into an int, as a uint8_t would be printed as a character.
        EXPECT_THAT(made.syntax, HasSubstr("column=(type=blob ")) << +type;
        EXPECT_EQ(View{made.syntax}.describe("#2.coltype"), "blob") << +type;
    }
}

TEST(GenerateFromDesc, RefusesTooManyColumnsAndABadStyle) {
    // 1000 entries are the most that pass and 1001 the first to fail. All share one name, so the
    // generator must also cope with that many duplicates.
    EXPECT_EQ(fromDesc(std::vector(1000, kEntries[0]), "style(type=nested)").error, "");
    EXPECT_EQ(fromDesc(std::vector(1001, kEntries[0]), "").error,
              "Cannot generate RecordView with more than 1000 columns.");
    const Generated made = fromDesc(kEntries, "style(type=pie)");
    // An unknown style type leaves no definition at all, unlike the refused units above, where the
    // grid is still generated.
    EXPECT_EQ(made.syntax, "");
    EXPECT_EQ(made.error, "Style string 'style(type=pie)' is not valid.");
}

}  // namespace
