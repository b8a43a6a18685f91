#include <recordview/database.h>

#include <recordview/inspect.h>

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cstdlib>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "composite/crosstab/calculate.h"
#include "composite/crosstab/generate.h"
#include "composite/crosstab/state.h"
#include "expr/attributes.h"
#include "model/composite_objects.h"
#include "model/instance.h"
#include "model/objects.h"
#include "services/crosstab.h"
#include "support/canvas.h"
#include "support/database.h"
#include "support/message_boxes.h"
#include "support/test_files.h"
#include "support/view.h"
#include "window/paint/fonts.h"

namespace {

constexpr const char* kSales = R"(
    create table sales(region varchar(10), yr integer, qtr varchar(2), amount integer);
    insert into sales values ('North', 1998, 'Q1', 10);
    insert into sales values ('North', 1998, 'Q1', 5);
    insert into sales values ('North', 1998, 'Q2', 7);
    insert into sales values ('North', 1999, 'Q1', 1);
    insert into sales values ('South', 1998, 'Q2', 20);
    insert into sales values ('South', 1999, 'Q1', null);
    insert into sales values ('South', 1999, 'Q2', 4))";

// A dynamic crosstab as the generator writes one: its table holds the columns of one combination.
std::string dynamicCrosstab(std::string_view select = "select region, yr, qtr, amount from sales",
                            std::string_view columns = "yr, qtr", std::string_view rows = "region",
                            std::string_view values = "sum(amount for crosstab), count(amount for crosstab)",
                            std::string_view sourceNames = "region, yr, qtr, amount") {
    return fmt::format(R"(release 6;
recordview(units=1 processing=4 crosstab.dynamic=yes color=16777215)
header(height=20) detail(height=20) summary(height=20) footer(height=0)
table(column=(type=char(10) name=region dbname="region")
      column=(type=number name=amount dbname="amount")
      column=(type=number name=amount_1 dbname="amount_1")
      retrieve="{}")
column(band=detail id=1 x="0" y="0" width="80" height="18" color="255" name=region)
column(band=detail id=2 x="82" y="0" width="60" height="18" color="65280" format="#,##0" name=amount)
column(band=detail id=3 x="144" y="0" width="60" height="18" name=amount_1)
crosstab(band=foreground crosstabonly=yes columns="{}" rows="{}" values="{}" sourcenames="{}"))",
                       select, columns, rows, values, sourceNames);
}

struct Crosstab {
    explicit Crosstab(const Database& db, const std::string& definition) : view{definition} {
        rvSetTrans(view, db.transaction());
    }
    int retrieve(BOOL interactive = FALSE) const { return view.send(RVM_RETRIEVE, interactive, 0); }
    std::vector<std::string> names() const {
        std::vector<std::string> all;
        const RvTableDesc& table = view.instance().table();
        for (int c = 1; c <= table.columnCount(); ++c)
            all.push_back(table.columns[c].name);
        return all;
    }
    // The row whose first column holds the text.
    int rowOf(std::string_view key) const {
        for (int row = 1; row <= view.rowCount(); ++row) {
            if (view.item(row, names()[0]) == key)
                return row;
        }
        return 0;
    }

    View view;
};

using DynamicCrosstab = DatabaseTest;

TEST_P(DynamicCrosstab, GivesCellsTotalsAndColumnsOfEachCombination) {
    const Database db{kSales, GetParam()};
    const Crosstab crosstab{db, dynamicCrosstab()};
    ASSERT_EQ(crosstab.retrieve(), 2);
    EXPECT_EQ(crosstab.names(), (std::vector<std::string>{"region", "amount", "amount_1", "amount_2", "amount_3",
                                                          "amount_4", "amount_5", "amount_6", "amount_7"}));
    const View& view = crosstab.view;
    const int north = crosstab.rowOf("North"), south = crosstab.rowOf("South");
    ASSERT_GT(north, 0);
    ASSERT_GT(south, 0);
    // 1998 Q1, 1998 Q2, 1999 Q1, 1999 Q2; a sum and a count each.
    EXPECT_EQ(view.item(north, "amount"), "15");
    EXPECT_EQ(view.item(north, "amount_1"), "2");
    EXPECT_EQ(view.item(north, "amount_2"), "7");
    EXPECT_EQ(view.item(north, "amount_6"), "null");
    EXPECT_EQ(view.item(south, "amount"), "null");
    EXPECT_EQ(view.item(south, "amount_5"), "0");  // The one row there has no amount.
    EXPECT_EQ(view.item(south, "amount_6"), "4");

    // Each year's heading stands once over its four columns and a pixel, each quarter's over its two.
    const auto headings = [&](int band) {
        std::vector<std::string> texts;
        for (const auto& object : view.instance().findHeader(band)->objects) {
            if (const auto* text = object->as<RvText>())
                texts.push_back(text->text->source + "/" + std::to_string(int(text->width->defaultNumber)));
        }
        return texts;
    };
    const RvColumn& first = *view.instance().findObject("amount")->as<RvColumn>();
    const RvColumn& fourth = *view.instance().findObject("amount_3")->as<RvColumn>();
    const int yearWidth = int(fourth.x->defaultNumber + fourth.width->defaultNumber - first.x->defaultNumber) + 1;
    EXPECT_EQ(headings(2),
              (std::vector<std::string>{"1998/" + std::to_string(yearWidth), "1999/" + std::to_string(yearWidth)}));
    EXPECT_EQ(headings(3).size(), 4u);
    // The grid lays the rebuilt columns out side by side, two pixels apart.
    const RvColumn& second = *view.instance().findObject("amount_1")->as<RvColumn>();
    EXPECT_EQ(second.x->defaultNumber, first.x->defaultNumber + first.width->defaultNumber + 2);

    EXPECT_EQ(view.describe("evaluate('crosstabsum(1, 2, \"1998\")', " + std::to_string(north) + ")"), "22");
    EXPECT_EQ(view.describe("evaluate('crosstabsum(1)', " + std::to_string(north) + ")"), "23");
    EXPECT_EQ(view.describe("evaluate('crosstabsum(2)', " + std::to_string(south) + ")"), "2");
}

// Retrieved with its window alive, the crosstab gets the same columns and cells, and its rows come as one event each.
TEST_P(DynamicCrosstab, AnInteractiveRetrieveGivesWhatAPlainOneGives) {
    const Database db{kSales, GetParam()};
    Crosstab crosstab{db, dynamicCrosstab()};
    const auto cells = [&] {
        std::vector<std::vector<std::string>> all;
        for (const std::string& name : crosstab.names())
            all.push_back(crosstab.view.column(name));
        return all;
    };
    ASSERT_EQ(crosstab.retrieve(), 2);
    const std::vector<std::string> names = crosstab.names();
    const std::vector<std::vector<std::string>> plainly = cells();
    crosstab.view.events.clear();
    ASSERT_EQ(crosstab.retrieve(TRUE), 2);
    EXPECT_EQ(crosstab.names(), names);
    EXPECT_EQ(cells(), plainly);
    EXPECT_EQ(crosstab.view.eventsOf(RVN_RETRIEVE_ROW).size(), 7u) << "one for each row of the select";
    pumpMessages();
    EXPECT_EQ(cells(), plainly);
}

TEST_P(DynamicCrosstab, FewerColumnValuesLeaveFewerColumns) {
    const Database db{kSales, GetParam()};
    const Crosstab crosstab{db, dynamicCrosstab()};
    ASSERT_EQ(crosstab.retrieve(), 2);
    db.run("delete from sales where qtr = 'Q2'");
    ASSERT_EQ(crosstab.retrieve(), 2);
    EXPECT_EQ(crosstab.names(), (std::vector<std::string>{"region", "amount", "amount_1", "amount_2", "amount_3"}));
    EXPECT_EQ(crosstab.view.item(crosstab.rowOf("North"), "amount_2"), "1");
    EXPECT_EQ(crosstab.view.instance().table().crosstabData,
              (std::vector<std::string>{"Q1\tQ1\tQ1\tQ1", "1998 2\t1999 2"}));
}

TEST_P(DynamicCrosstab, GeneratedColumnsTakeTheLookOfTheDefinition) {
    const Database db{kSales, GetParam()};
    const Crosstab crosstab{db, dynamicCrosstab()};
    ASSERT_EQ(crosstab.retrieve(), 2);
    const View& view = crosstab.view;
    const RvColumn* generated = view.instance().findObject("amount_6")->as<RvColumn>();
    ASSERT_TRUE(generated);
    EXPECT_EQ(rvSourceOf(generated->color), "65280");
    EXPECT_EQ(rvSourceOf(generated->format), "#,##0");
    EXPECT_EQ(generated->column, 8);
    EXPECT_EQ(view.describe("region.color"), "255");
}

// The generator colours no band, yet the bands keep the colours of the definition at every calculation: each header
// band that the definition has not, that of its first.
TEST(DynamicCrosstabBands, KeepTheColoursOfTheDefinition) {
    const Database db{kSales};
    std::string definition = dynamicCrosstab();
    const std::string bands = "header(height=20) detail(height=20) summary(height=20)";
    definition.replace(definition.find(bands), bands.size(),
                       R"(header(height=20 color="16711680") detail(height=20) summary(height=20 color="65535"))");
    const Crosstab crosstab{db, definition};
    for (int retrieve = 0; retrieve < 2; ++retrieve) {
        ASSERT_EQ(crosstab.retrieve(), 2);
        // The levels yr and qtr of two values have four bands of headings, above the two regions.
        ASSERT_EQ(crosstab.view.instance().headers.size(), 4u);
        pumpMessages();
        const Canvas shown{crosstab.view.window()};
        const RECT headers = shown.boundsOf(RGB(0, 0, 255));
        EXPECT_LE(headers.top, 1);
        EXPECT_GE(headers.bottom - headers.top, 4 * (20 - 1));
        // Below the rows of the regions.
        const RECT summary = shown.boundsOf(RGB(255, 255, 0));
        EXPECT_GE(summary.top, 6 * 20);
        EXPECT_GE(summary.bottom - summary.top, 20 - 1);
    }
}

TEST_P(DynamicCrosstab, ObjectsBesideTheColumnsAreCopiedOnceIntoEachPresentation) {
    const Database db{kSales, GetParam()};
    const Crosstab crosstab{db, dynamicCrosstab() + R"x(
rectangle(band=background x="0" y="0" width="300" height="40" brush.color="255" brush.hatch="6" name=frame)
text(band=header x="0" y="2" width="200" height="16" text="Sales" name=title)
line(band=footer x1="0" y1="1" x2="300" y2="1")
compute(band=summary x="0" y="2" width="80" height="16" expression="rowcount()" name=regions))x"};
    const View& view = crosstab.view;
    const auto kinds = [&] {
        std::vector<std::string> found;
        for (const RvObject* object : view.instance().objects()) {
            if (object->as<RvRectangle>() || object->as<RvLine>() || object->name == "title" ||
                object->name == "regions")
                found.push_back(std::to_string(int(object->band->kind)) + ":" + object->name);
        }
        return found;
    };
    const std::vector<std::string> expected{"2:title", "4:regions", "3:", "7:frame"};
    for (int retrieve = 0; retrieve < 2; ++retrieve) {
        ASSERT_EQ(crosstab.retrieve(), 2);
        std::vector<std::string> found = kinds();
        std::ranges::sort(found);
        std::vector<std::string> wanted = expected;
        std::ranges::sort(wanted);
        EXPECT_EQ(found, wanted);
    }
    EXPECT_EQ(view.describe("evaluate('regions', 1)"), "2");
    // A change of the definition's object reaches its copy without a new calculation.
    EXPECT_EQ(view.modify("frame.brush.color='65280' title.text='Sales by year'"), "");
    const RvRectangle* frame = view.instance().findObject("frame")->as<RvRectangle>();
    ASSERT_TRUE(frame);
    EXPECT_EQ(rvSourceOf(frame->brush.color), "65280");
    EXPECT_EQ(rvSourceOf(view.instance().findObject("title")->as<RvText>()->text), "Sales by year");
}

TEST_P(DynamicCrosstab, AComputedFieldOverValueColumnsIsCopiedForEachCombination) {
    const Database db{kSales, GetParam()};
    const Crosstab crosstab{db, dynamicCrosstab() + R"x(
compute(band=detail x="206" y="0" width="40" height="18" expression="amount * 2" name=twice)
compute(band=detail x="250" y="0" width="40" height="18" expression="twice + amount_1" name=more))x"};
    ASSERT_EQ(crosstab.retrieve(), 2);
    const View& view = crosstab.view;
    const int north = crosstab.rowOf("North");
    // Each combination's sum doubled, then its count added: 1998 Q1, 1998 Q2, 1999 Q1, 1999 Q2.
    const std::vector<std::pair<std::string, std::string>> expected{
        {"twice", "30"}, {"twice_1", "14"}, {"twice_2", "2"}, {"more_3", ""}, {"more", "32"}, {"more_2", "3"}};
    for (const auto& [name, value] : expected)
        EXPECT_EQ(view.describe(fmt::format("evaluate('{}', {})", name, north)), value) << name;
    const auto xOf = [&](std::string_view name) {
        return int(view.instance().findObject(name)->as<RvBoxObject>()->x->defaultNumber);
    };
    // Each combination's copies stand after its value columns, and the headings of those stay over them.
    const auto widthOf = [&](std::string_view name) {
        return int(view.instance().findObject(name)->as<RvBoxObject>()->width->defaultNumber);
    };
    for (int c = 0; c < 4; ++c) {
        const std::string count = fmt::format("amount_{}", 2 * c + 1), suffix = c ? fmt::format("_{}", c) : "";
        EXPECT_EQ(xOf("twice" + suffix), xOf(count) + widthOf(count) + 2) << c;
        EXPECT_EQ(xOf("more" + suffix), xOf("twice" + suffix) + widthOf("twice" + suffix) + 2) << c;
        EXPECT_EQ(xOf(count + "_t"), xOf(count)) << c;
    }
    EXPECT_FALSE(view.instance().findObject("twice_4"));
    // Each copy's text names what it reads.
    EXPECT_EQ(view.describe("twice.expression twice_1.expression more.expression more_2.expression"),
              "amount * 2\namount_2 * 2\ntwice + amount_1\ntwice_2 + amount_5");
}

constexpr const char* kFlights = R"(
    create table flights(carrier varchar(4), month integer, delay real);
    insert into flights values ('OO', 1, 0), ('OO', 1, 0), ('OO', 1, 0), ('OO', 1, 30), ('OO', 2, 100),
                               ('AA', 1, 10), ('AA', 2, 20), ('AA', 2, 40))";

// The flights of the crosstab page with its average over the source rows, a code beside the carrier, a heading over
// each and a total under the average.
constexpr const char* kFlightsCrosstab = R"x(release 6;
recordview(units=1 processing=4 crosstab.dynamic=yes)
header(height=22) detail(height=20) summary(height=22)
table(column=(type=char(4) name=carrier dbname="carrier") column=(type=number name=delay dbname="delay")
      retrieve="select carrier, month, delay from flights")
text(band=header name=carrier_t text="Carrier" x="4" y="3" width="70" height="16")
text(band=header name=code_t text="Code" x="76" y="3" width="30" height="16")
text(band=header name=overall_t text="Overall" x="108" y="3" width="100" height="16")
column(band=detail id=1 name=carrier x="4" y="1" width="70" height="18")
compute(band=detail name=code x="76" y="1" width="30" height="18" expression="lower(carrier)")
compute(band=detail name=overall x="108" y="1" width="100" height="18" format="0.00"
        expression="crosstabsum(2) / crosstabsum(3)")
column(band=detail id=2 name=delay x="210" y="1" width="116" height="18" format="0.00")
compute(band=summary name=mean x="108" y="1" width="100" height="18" expression="avg(overall for all)")
crosstab(band=foreground crosstabonly=yes columns="month" rows="carrier" sourcenames="carrier, month, delay"
         values="avg(delay for crosstab), sum(delay for crosstab), count(delay for crosstab)"))x";

// Fields of the definition take grid columns of their own, and every generated heading stays over the column that it
// was made for: a field without crosstab functions stands beside the row columns, one with them after every
// generated column, each with its heading, in the band where the definition has it, and its total.
TEST_P(DynamicCrosstab, FieldsOfTheDefinitionStandBesideTheGeneratedColumns) {
    const Database db{kFlights, GetParam()};
    const Crosstab crosstab{db, kFlightsCrosstab};
    const View& view = crosstab.view;
    // Describe reads the objects of the definition under their names, not the copies that show.
    const auto at = [&](const std::string& name) {
        const RvObject* object = view.instance().findObject(name);
        const RvBoxObject* box = object ? object->as<RvBoxObject>() : nullptr;
        return box ? std::pair{int(box->x->defaultNumber), int(box->width->defaultNumber)} : std::pair{-1, -1};
    };
    const auto right = [&](const std::string& name) { return at(name).first + at(name).second; };
    // The texts of a band of headings, each with its left edge and width.
    const auto headings = [&](int band) {
        std::vector<std::string> texts;
        for (const auto& object : view.instance().findHeader(band)->objects) {
            if (const auto* text = object->as<RvText>())
                texts.push_back(fmt::format("{}@{}/{}", rvSourceOf(text->text), text->x->defaultNumber,
                                            text->width->defaultNumber));
        }
        std::ranges::sort(texts);
        return texts;
    };
    for (int retrieve = 0; retrieve < 2; ++retrieve) {
        ASSERT_EQ(crosstab.retrieve(), 2);
        const std::vector<std::string> columns{
            "carrier", "code",    "delay",           "delay_1",         "delay_2",           "delay_3",
            "delay_4", "delay_5", "grand_avg_delay", "grand_sum_delay", "grand_count_delay", "overall"};
        for (size_t c = 1; c < columns.size(); ++c)
            EXPECT_EQ(at(columns[c]).first, right(columns[c - 1]) + 2) << columns[c];
        // The headings that the generator made, in the last band.
        for (const std::string& column : columns) {
            if (column == "code" || column == "overall")
                continue;
            EXPECT_EQ(at(column + "_t"), at(column)) << column;
        }
        EXPECT_EQ(at("mean"), at("overall"));
        // Month, and each month over its three values and a pixel; the fields' own headings in the first band, as wide
        // as the definition has them.
        EXPECT_EQ(headings(1),
                  (std::vector<std::string>{fmt::format("Code@{}/30", at("code").first),
                                            fmt::format("Month@{}/{}", at("delay").first, at("delay").second + 1),
                                            fmt::format("Overall@{}/100", at("overall").first)}));
        EXPECT_EQ(headings(2),
                  (std::vector<std::string>{
                      fmt::format("1@{}/{}", at("delay").first, right("delay_2") - at("delay").first + 1),
                      fmt::format("2@{}/{}", at("delay_3").first, right("delay_5") - at("delay_3").first + 1)}));
        // OO's average over its five flights, 130 minutes, and AA's over three.
        const int oo = crosstab.rowOf("OO"), aa = crosstab.rowOf("AA");
        EXPECT_EQ(view.describe(fmt::format("evaluate('overall', {})", oo)), "26");
        EXPECT_EQ(view.describe(fmt::format("evaluate('code', {})", aa)), "aa");
        EXPECT_EQ(view.describe("evaluate('mean', 1)").substr(0, 5), "24.66");
    }
    // As printed, each heading over OO's value under it.
    std::map<std::string, RECT> drawn;
    forEachDrawnText(reportMetafile(view).get(), [&](const EMREXTTEXTOUTW& out) {
        const auto* first =
            reinterpret_cast<const wchar_t*>(reinterpret_cast<const char*>(&out) + out.emrtext.offString);
        const RECTL& bounds = out.rclBounds;
        drawn.try_emplace(std::string(first, first + out.emrtext.nChars),
                          RECT{bounds.left, bounds.top, bounds.right, bounds.bottom});
    });
    for (const auto& [heading, value] :
         {std::pair{"Code", "oo"}, {"Overall", "26.00"}, {"Total Avg Of Delay", "53.75"}}) {
        ASSERT_TRUE(drawn.contains(heading) && drawn.contains(value)) << heading;
        const RECT over = drawn[heading], under = drawn[value];
        EXPECT_TRUE(over.left < under.right && under.left < over.right && over.bottom <= under.top) << heading;
    }
}

TEST_P(DynamicCrosstab, ALookThatReadsTheValueReadsThatOfItsOwnCombination) {
    const Database db{kSales, GetParam()};
    std::string definition = dynamicCrosstab();
    const std::string plain = R"(format="#,##0" name=amount)";
    definition.replace(definition.find(plain), plain.size(),
                       R"x(format="#,##0" color="0~tif(amount > 9, 255, 0)" name=amount)x");
    const Crosstab crosstab{db, definition};
    ASSERT_EQ(crosstab.retrieve(), 2);
    RvInstance& view = crosstab.view.instance();
    const int north = crosstab.rowOf("North") - 1;
    const auto colorOf = [&](std::string_view name) {
        return rvExprEvalNumberAttr(view, view.findObject(name)->as<RvColumn>()->color, north);
    };
    // 1998 Q1 sums to 15, 1998 Q2 to 7.
    EXPECT_EQ(colorOf("amount"), 255);
    EXPECT_EQ(colorOf("amount_2"), 0);
    EXPECT_EQ(rvSourceOf(view.findObject("amount_2")->as<RvColumn>()->color), "0\tif(amount_2 > 9, 255, 0)");
    // A new look reaches each combination reading its own value: 1998 Q2 sums to 7, 1999 Q1 to 1.
    EXPECT_EQ(crosstab.view.modify("amount.color='0~tif(amount > 5, 255, 0)'"), "");
    EXPECT_EQ(colorOf("amount"), 255);
    EXPECT_EQ(colorOf("amount_2"), 255);
    EXPECT_EQ(colorOf("amount_4"), 0);
    EXPECT_EQ(crosstab.view.describe("amount_4.color"), "\"0\tif(amount_4 > 5, 255, 0)\"");
}

// A dynamic crosstab is inspected through the definition it was generated from, not through its copies.
TEST_P(DynamicCrosstab, IsInspectedThroughItsDefinition) {
    const Database db{kSales, GetParam()};
    const Crosstab crosstab{db, dynamicCrosstab()};
    ASSERT_EQ(crosstab.retrieve(), 2);
    ASSERT_EQ(crosstab.names().size(), 9u);
    RvInfoContext context{};
    rvInfoBegin(crosstab.view.instance().handle(), &context);
    std::vector<std::string> columns;
    RvInfoColumnDef column;
    for (BOOL more = rvInfoGetFirstColumn(&context, &column); more; more = rvInfoGetNextColumn(&context, &column))
        columns.emplace_back(+column.name);
    int detailColumns = 0;
    RvInfoRegion region;
    for (BOOL more = rvInfoRegionFirst(&context, &region); more; more = rvInfoRegionNext(&context, &region)) {
        for (RvInfoObject object = rvInfoGetFirstObject(&context); object; object = rvInfoGetNextObject(&context))
            detailColumns += region.kind == 2 && rvInfoGetObjectType(&context, object) == 1;
    }
    rvInfoEnd(&context);
    EXPECT_EQ(columns, (std::vector<std::string>{"region", "amount", "amount_1"}));
    EXPECT_EQ(detailColumns, 3);
}

ON_EACH_DATABASE(DynamicCrosstab);

TEST(StaticCrosstab, FillsTheColumnsItWasGeneratedWith) {
    const Database db{kSales};
    const auto definition = [](std::string_view type) {
        return fmt::format(R"x(release 6; recordview(units=1 processing=4) detail(height=20)
            table(column=(type=char(10) name=region dbname="region")
                  column=(type={} name=amount dbname="amount") column=(type={} name=amount_1 dbname="amount_1")
                  retrieve="select region, yr, amount from sales" crosstabdata="1997	1998")
            crosstab(band=foreground crosstabonly=yes columns="yr" rows="region" values="sum(amount for crosstab)"
                     sourcenames="region, yr, amount"))x",
                           type, type);
    };
    const Crosstab crosstab{db, definition("number")};
    ASSERT_EQ(crosstab.retrieve(), 2);
    const int north = crosstab.rowOf("North");
    EXPECT_EQ(crosstab.view.item(north, "amount"), "null");
    EXPECT_EQ(crosstab.view.item(north, "amount_1"), "22");
    EXPECT_EQ(crosstab.names(), (std::vector<std::string>{"region", "amount", "amount_1"}));

    const Crosstab changed{db, definition("char(10)")};
    const MessageBoxes boxes;
    changed.retrieve();
    EXPECT_EQ(boxes.lastText(), "Please refresh your crosstab definition.");
}

TEST(CrosstabKeys, TextsThatJoinAlikeStayApart) {
    const Database db{R"(
        create table t(a varchar(5), b varchar(5), c varchar(10), n integer);
        insert into t values ('ab', 'c', 'x', 1);
        insert into t values ('a', 'bc', 'x', 2);
        insert into t values ('a', 'bc', 'say "hi"', 3);
        insert into t values ('a', 'bc', 'til~de', 4);
        insert into t values ('a', 'bc', 'ta	b', 5);
        insert into t values ('a', 'bc', ')="', 6);
        insert into t values ('a', null, 'x', 7);
        insert into t values ('a', '', 'x', 8))"};
    const Crosstab crosstab{
        db, dynamicCrosstab("select a, b, c, n from t", "c", "a, b", "sum(n for crosstab)", "a, b, c, n")};
    ASSERT_EQ(crosstab.retrieve(), 4);
    // A null and an empty text are other values, as are texts that join alike.
    std::vector<std::string> sums;
    for (int row = 1; row <= 4; ++row)
        sums.push_back(crosstab.view.item(row, "b") + "=" +
                       crosstab.view.describe(fmt::format("evaluate('crosstabsum(1)', {})", row)));
    std::ranges::sort(sums);
    EXPECT_EQ(sums, (std::vector<std::string>{"=8", "bc=20", "c=1", "null=7"}));
    const RvTableDesc& table = crosstab.view.instance().table();
    ASSERT_EQ(table.columnCount(), 2 + 5);
    // Sorted as the system compares texts, with a TAB kept as a blank.
    std::vector<std::string> values;
    for (int c = 3; c <= table.columnCount(); ++c)
        values.push_back(rvCrosstabSourceValues(crosstab.view.instance(), c).back());
    EXPECT_EQ(values.size(), 5u);
    EXPECT_NE(std::ranges::find(values, "say \"hi\""), values.end());
    EXPECT_NE(std::ranges::find(values, "ta b"), values.end());
    EXPECT_NE(std::ranges::find(values, ")=\""), values.end());
    EXPECT_NE(std::ranges::find(values, "til~de"), values.end());
    // Each heading shows its value as it is, and nothing else was changed by it.
    std::vector<std::string> headings;
    for (const auto& band : crosstab.view.instance().headers) {
        for (const auto& object : band->objects) {
            if (const auto* text = object->as<RvText>())
                headings.push_back(std::string{rvSourceOf(text->text)});
        }
    }
    for (const char* value : {"say \"hi\"", "til~de", ")=\"", "ta\tb"})
        EXPECT_NE(std::ranges::find(headings, value), headings.end()) << value;
    EXPECT_EQ(crosstab.view.describe("recordview.crosstab.columns recordview.crosstab.rows"), "c\na, b");
}

TEST(CrosstabKeys, SubtotalsOfOddValuesAddUpTheirOwnColumns) {
    const Database db{R"(
        create table t(r varchar(5), c varchar(10), d varchar(5), n integer);
        insert into t values ('x', 'say "hi"', '1', 1);
        insert into t values ('x', 'say "hi"', '2', 2);
        insert into t values ('x', 'til~de', '1', 4);
        insert into t values ('x', ')="', '2', 8))"};
    const Crosstab crosstab{
        db, dynamicCrosstab("select r, c, d, n from t", "c, d", "r", "sum(n for crosstab)", "r, c, d, n")};
    ASSERT_EQ(crosstab.retrieve(), 1);
    std::vector<std::string> subtotals;
    for (const auto& object : crosstab.view.instance().detail->objects) {
        const auto* compute = object->as<RvCompute>();
        if (compute && rvSourceOf(compute->expression).starts_with("crosstabsum(1, 2,"))
            subtotals.push_back(crosstab.view.describe(fmt::format("evaluate('{}', 1)", object->name)));
    }
    std::ranges::sort(subtotals);
    EXPECT_EQ(subtotals, (std::vector<std::string>{"3", "4", "8"}));
}

TEST(CrosstabKeys, TwoExpressionRowsGetTheirOwnNamesAndOrder) {
    const Database db{kSales};
    const Crosstab crosstab{db, dynamicCrosstab("select region, yr, qtr, amount from sales", "yr",
                                                "upper(region), amount >= 6", "count(amount for crosstab)")};
    crosstab.retrieve();
    const std::vector<std::string> names = crosstab.names();
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[0], "row_column");
    EXPECT_EQ(names[1], "row_column_1");
    // The outer row value shows once for the rows that share it.
    EXPECT_EQ(crosstab.view.instance().sparseNames, "row_column");
    // A boolean row keeps its text, and the rows come in the order of both row values.
    std::vector<std::string> rows;
    for (int row = 1; row <= crosstab.view.rowCount(); ++row)
        rows.push_back(crosstab.view.item(row, "row_column") + "/" + crosstab.view.item(row, "row_column_1"));
    EXPECT_EQ(rows, (std::vector<std::string>{"NORTH/false", "NORTH/true", "SOUTH/false", "SOUTH/true"}));
}

TEST(CrosstabKeys, TotalsFollowTheirValueWhereAnotherHasNone) {
    const Database db{kSales};
    const Crosstab crosstab{db, dynamicCrosstab("select region, yr, qtr, amount from sales", "yr", "region",
                                                "amount, max(amount for crosstab)")};
    ASSERT_EQ(crosstab.retrieve(), 2);
    std::vector<std::string> totals;
    for (const auto& object : crosstab.view.instance().summary->objects) {
        if (const auto* compute = object->as<RvCompute>())
            totals.push_back(std::string{rvSourceOf(compute->expression)});
    }
    // The plain amount has no total; the maximum has one under each of its columns.
    EXPECT_EQ(totals,
              (std::vector<std::string>{"\"Grand Total\"", "max(amount_1 for all )", "max(amount_3 for all )"}));
    EXPECT_EQ(crosstab.view.describe(fmt::format("evaluate('crosstabmax(2)', {})", crosstab.rowOf("North"))), "10");
    // A plain value takes the last source row of its cell: North 1998 reads 10, 5, 7 and South 1999 null, 4.
    EXPECT_EQ(crosstab.view.item(crosstab.rowOf("North"), "amount"), "7");
    EXPECT_EQ(crosstab.view.item(crosstab.rowOf("South"), "amount_2"), "4");
    // The plain amount's heading would be a blank: there is none.
    for (const auto& object : crosstab.view.instance().headers.back()->objects) {
        if (const auto* text = object->as<RvText>()) {
            EXPECT_NE(rvSourceOf(text->text), " ") << object->name;
        }
    }
}

TEST(CrosstabKeys, UnsignedValuesKeepTheirOrder) {
    EXPECT_GT(rvCrosstabCompareValues(RvValue{uint32_t{0x80000000}}, RvValue{uint32_t{1}}), 0);
    EXPECT_LT(rvCrosstabCompareValues(RvValue{}, RvValue{int32_t{-5}}), 0);
    EXPECT_EQ(rvCrosstabCompareValues(RvValue{}, RvValue{}), 0);
}

TEST(CrosstabKeys, TheCombinationThatReachesTheLimitLastIsReported) {
    // One row column and one value leave room for 299 combinations.
    std::string script = "create table t(r integer, c integer, n integer)";
    for (int i = 0; i < 300; ++i)
        script += fmt::format("; insert into t values (1, {}, {})", i, i);
    const Database db{script};
    const Crosstab crosstab{db, dynamicCrosstab("select r, c, n from t", "c", "r", "sum(n for crosstab)", "r, c, n")};
    const MessageBoxes boxes;
    ASSERT_EQ(crosstab.retrieve(), 1);
    EXPECT_EQ(boxes.count(), 1u);
    EXPECT_EQ(crosstab.view.instance().table().columnCount(), 300);
}

TEST(CrosstabKeys, AtMostThreeHundredColumnsAndOneWarning) {
    std::string script = "create table t(r integer, c integer, n integer)";
    for (int i = 0; i < 400; ++i)
        script += fmt::format("; insert into t values (1, {}, {})", i, i);
    const Database db{script};
    const Crosstab crosstab{db, dynamicCrosstab("select r, c, n from t", "c", "r", "sum(n for crosstab)", "r, c, n")};
    const MessageBoxes boxes;
    ASSERT_EQ(crosstab.retrieve(), 1);
    EXPECT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.lastText(), "Warning: Crosstab can only hold up to 300 columns.");
    EXPECT_EQ(crosstab.view.instance().table().columnCount(), 300);
}

TEST(CrosstabExample, ShowsRegionsByYearAndQuarter) {
    const std::string root = std::getenv("RV_SOURCE_DIR");
    const Database db{readTestFile(root + "/examples/sales.sql")};
    const Crosstab crosstab{db, readTestFile(root + "/examples/definitions/crosstab.rvd")};
    ASSERT_EQ(crosstab.retrieve(), 4);
    const RvInstance& view = crosstab.view.instance();
    // Two years of four quarters after the region.
    EXPECT_EQ(view.table().columnCount(), 1 + 2 * 4);
    EXPECT_EQ(rvCrosstabSourceValues(view, 2), (std::vector<std::string>{"2024", "Q1"}));
    const std::string total = db.scalar(
        "select sum(quantity * price) from orders, customers where customers.id = customer_id and region = 'North'");
    EXPECT_EQ(std::stod(crosstab.view.describe(fmt::format("evaluate('crosstabsum(1)', {})", crosstab.rowOf("North")))),
              std::stod(total));
    // The totals show in the format of what they add up.
    const auto formatOf = [&](const RvObject& object) {
        return std::string{rvSourceOf(object.as<RvCompute>()->format)};
    };
    const RvObject* subtotal = view.findObject("sum_sales");
    ASSERT_TRUE(subtotal);
    EXPECT_EQ(formatOf(*subtotal), "$#,##0");
    for (const auto& object : view.summary->objects) {
        if (const auto* total = object->as<RvCompute>();
            total && rvSourceOf(total->expression).starts_with("sum(sales")) {
            EXPECT_EQ(formatOf(*total), "$#,##0");
        }
    }
    // The cells of every combination show through onto the band, as the definition's columns do.
    EXPECT_EQ(crosstab.view.describe("region.background.mode sales_5.background.mode"), "1\n1");
}

// The pixels that a text takes in a font.
int textWidth(const LOGFONTA& font, const std::string& text) {
    const HDC screen = GetDC(nullptr);
    const HFONT handle = CreateFontIndirectA(&font);
    const HGDIOBJ old = SelectObject(screen, handle);
    SIZE size{};
    GetTextExtentPoint32A(screen, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(screen, old);
    DeleteObject(handle);
    ReleaseDC(nullptr, screen);
    return size.cx;
}

int unitsOf(const RvAttr& attribute) {
    return static_cast<int>(attribute->defaultNumber);
}

TEST(CrosstabExample, ItsTextsFitAndItsValuesLineUp) {
    const std::string root = std::getenv("RV_SOURCE_DIR");
    const Database db{readTestFile(root + "/examples/sales.sql")};
    const Crosstab crosstab{db, readTestFile(root + "/examples/definitions/crosstab.rvd")};
    ASSERT_EQ(crosstab.retrieve(), 4);
    const RvInstance& view = crosstab.view.instance();
    // The headings over the columns are wider than their texts, in the font that they show in, by enough for the
    // next heading to read apart from them: the years' totals among them, as wide as their column.
    constexpr int kGap = 6;
    for (const auto& object : view.headers.back()->objects) {
        if (const auto* heading = object->as<RvText>()) {
            const LOGFONTA font = rvFontAttrToLogFont(crosstab.view.instance(), heading->font, 0);
            EXPECT_GE(unitsOf(heading->width), textWidth(font, heading->text->source) + kGap) << heading->text->source;
        }
    }
    // Totals of a year stand in the detail as its cells do, and each grand total under the field that it adds up.
    const RvColumn& cell = *view.findObject("sales")->as<RvColumn>();
    const RvCompute& subtotal = *view.findObject("sum_sales")->as<RvCompute>();
    EXPECT_EQ(unitsOf(subtotal.y), unitsOf(cell.y));
    EXPECT_EQ(unitsOf(subtotal.height), unitsOf(cell.height));
    std::vector<std::pair<int, int>> fields;
    for (const auto& object : view.detail->objects) {
        if (const auto* field = dynamic_cast<const RvBoxObject*>(object.get()))
            fields.emplace_back(unitsOf(field->x), unitsOf(field->width));
    }
    int totals = 0;
    for (const auto& object : view.summary->objects) {
        const auto* total = object->as<RvCompute>();
        if (!total)
            continue;
        ++totals;
        EXPECT_NE(std::ranges::find(fields, std::pair{unitsOf(total->x), unitsOf(total->width)}), fields.end())
            << total->expression->source;
        if (rvSourceOf(total->expression) == "\"Grand Total\"") {
            const LOGFONTA font = rvFontAttrToLogFont(crosstab.view.instance(), total->font, 0);
            EXPECT_GE(unitsOf(total->width), textWidth(font, "Grand Total"));
        }
    }
    EXPECT_EQ(totals, 1 + 8 + 2 + 1);
}

// The texts of the report, less those of blanks alone.
std::vector<MetafileText> drawnTexts(const View& view) {
    std::vector<MetafileText> texts = reportTexts(view);
    std::erase_if(texts,
                  [](const MetafileText& drawn) { return drawn.text.find_first_not_of(' ') == std::string::npos; });
    return texts;
}

// Less than about two blanks between two texts on a line, and a reader takes them for one.
void expectApart(const std::vector<MetafileText>& texts) {
    constexpr int kLeastGap = 5;
    for (auto one = texts.begin(); one != texts.end(); ++one) {
        for (auto other = one + 1; other != texts.end(); ++other) {
            if (one->bounds.top < other->bounds.bottom && other->bounds.top < one->bounds.bottom) {
                EXPECT_TRUE(one->right + kLeastGap <= other->left || other->right + kLeastGap <= one->left)
                    << '"' << one->text << "\" and \"" << other->text << '"';
            }
        }
    }
}

// The definition of the crosstab page, with the flights beside it.
std::string flightsOfTheCrosstabPage() {
    const std::string page = readTestFile(std::string{std::getenv("RV_SOURCE_DIR")} + "/docs/generating.md");
    const size_t begin = page.find("release 6;\nrecordview(units=1 processing=4");
    return begin == std::string::npos ? std::string{} : page.substr(begin, page.find("\n```", begin) - begin);
}

// What a reader of the page's crosstab sees: each number apart from the next, on the line of its row, a count as a
// whole number, and every heading whole.
TEST_P(DynamicCrosstab, TheFlightsOfTheCrosstabPageReadRight) {
    const Database db{kFlights, GetParam()};
    const std::string definition = flightsOfTheCrosstabPage();
    ASSERT_NE(definition, "");
    const Crosstab crosstab{db, definition};
    ASSERT_EQ(crosstab.retrieve(), 2);
    const std::vector<MetafileText> texts = drawnTexts(crosstab.view);
    const auto find = [&](std::string_view text, int nth = 0) {
        for (const MetafileText& drawn : texts) {
            if (drawn.text == text && nth-- == 0)
                return drawn;
        }
        ADD_FAILURE() << "not drawn: " << text;
        return MetafileText{};
    };
    expectApart(texts);
    // OO's month 1: the average, the sum and the count, then the totals; under them those of every carrier.
    for (const auto& line : {std::vector<std::string>{"OO", "7.50", "30.00", "4", "100.00", "53.75", "130.00", "5"},
                             {"Grand Total", "8.75", "40.00", "65.00", "160.00", "36.88", "200.00", "8"}}) {
        const int top = find(line.front()).bounds.top;
        for (const std::string& text : line) {
            EXPECT_TRUE(std::ranges::any_of(texts, [&](const MetafileText& drawn) {
                return drawn.text == text && drawn.bounds.top == top;
            })) << text;
        }
    }
    for (const std::string count : {"1", "2", "3", "4", "5", "8"})
        EXPECT_FALSE(std::ranges::any_of(texts, [&](const MetafileText& drawn) { return drawn.text == count + ".00"; }))
            << count;
    RvInstance& view = crosstab.view.instance();
    int headings = 0;
    for (const auto& band : view.headers) {
        for (const auto& object : band->objects) {
            if (const auto* heading = object->as<RvText>()) {
                const LOGFONTA font = rvFontAttrToLogFont(view, heading->font, 0);
                EXPECT_GE(unitsOf(heading->width), textWidth(font, heading->text->source)) << heading->text->source;
                ++headings;
            }
        }
    }
    EXPECT_GE(headings, 12);
}

// A count that takes the look of the column that it counts keeps the format that it was made with, also when that
// column's format changes: it describes and shows as a whole number.
TEST_P(DynamicCrosstab, ACountKeepsItsOwnFormatWhenWhatItCountsChanges) {
    const Database db{kFlights, GetParam()};
    const Crosstab crosstab{db, flightsOfTheCrosstabPage()};
    ASSERT_EQ(crosstab.retrieve(), 2);
    const View& view = crosstab.view;
    // January's and February's counts, and the total of the counts.
    EXPECT_EQ(view.describe("delay_2.format delay_5.format grand_count_delay.format"),
              "[general]\n[general]\n[general]");
    EXPECT_EQ(view.modify("delay.format='0.0'"), "");
    EXPECT_EQ(view.describe("delay.format delay_3.format delay_2.format delay_5.format"),
              "0.0\n0.0\n[general]\n[general]");
    const int oo = crosstab.rowOf("OO");
    ASSERT_GT(oo, 0);
    std::map<std::string, int> drawn;
    for (const MetafileText& text : drawnTexts(view))
        ++drawn[text.text];
    EXPECT_EQ(view.item(oo, "delay_2"), "4");
    EXPECT_GE(drawn["7.5"], 1);
    EXPECT_GE(drawn["4"], 1);
    EXPECT_EQ(drawn["4.0"], 0);
}

// Values that no column of the definition shows have no look to take, and stand on the line of the row column all the
// same; a number at the right of its field stands apart from a text at the left of the next, whether that is a field
// of the definition's own or a value.
TEST_P(DynamicCrosstab, CellsOfEveryLookStandOnTheLineOfTheirRowAndApart) {
    const Database db{kFlights, GetParam()};
    constexpr const char* kDefinition = R"x(release 6;
recordview(units=1 processing=4 crosstab.dynamic=yes)
header(height=22) detail(height=20) summary(height=22)
table(column=(type=char(4) name=carrier dbname="carrier") {} retrieve="select carrier, month, delay from flights")
column(band=detail id=1 name=carrier x="4" y="1" width="70" height="18") {}
compute(band=detail name=overall x="78" y="1" width="100" height="18" format="0.00"
        expression="crosstabsum(1) / 2")
crosstab(band=foreground crosstabonly=yes columns="{}" rows="{}" sourcenames="carrier, month, delay"
         values="avg(delay for crosstab), count(delay for crosstab)"))x";
    const struct {
        std::string definition, row, cell;
    } cases[] = {
        {fmt::format(kDefinition, "", "", "month", "carrier"), "OO", "7.5"},
        {fmt::format(kDefinition, R"(column=(type=number name=delay dbname="delay"))",
                     R"(column(band=detail id=2 name=delay x="200" y="1" width="116" height="18" format="0.00"))",
                     "carrier", "month"),
         "1", "7.50"},
    };
    for (const auto& [definition, row, cell] : cases) {
        const Crosstab crosstab{db, definition};
        ASSERT_EQ(crosstab.retrieve(), 2) << definition;
        const std::vector<MetafileText> texts = drawnTexts(crosstab.view);
        std::map<std::string, int> tops;
        for (const MetafileText& text : texts)
            tops.try_emplace(text.text, text.bounds.top);
        ASSERT_TRUE(tops.contains(row) && tops.contains(cell)) << testing::PrintToString(tops);
        EXPECT_EQ(tops[cell], tops[row]) << definition;
        expectApart(texts);
    }
}

// With two row columns the carrier stands once over its origins, as the page says.
TEST_P(DynamicCrosstab, TheOuterRowColumnShowsARepeatedValueOnce) {
    const Database db{R"(create table flights(carrier varchar(4), origin varchar(4), month integer, delay real);
                         insert into flights values ('OO', 'SFO', 1, 0), ('OO', 'SFO', 1, 30), ('OO', 'LAX', 2, 100),
                                                    ('AA', 'JFK', 1, 10), ('AA', 'JFK', 2, 20), ('AA', 'BOS', 2, 40))",
                      GetParam()};
    const Crosstab crosstab{db, R"x(release 6;
recordview(units=1 processing=4 crosstab.dynamic=yes)
header(height=22) detail(height=20) summary(height=22)
table(column=(type=char(4) name=carrier dbname="carrier") column=(type=char(4) name=origin dbname="origin")
      column=(type=number name=delay dbname="delay")
      retrieve="select carrier, origin, month, delay from flights")
text(band=header name=carrier_t text="Carrier" x="4" y="3" width="70" height="16")
text(band=header name=origin_t text="Origin" x="78" y="3" width="70" height="16")
column(band=detail id=1 name=carrier x="4" y="1" width="70" height="18")
column(band=detail id=2 name=origin x="78" y="1" width="70" height="18")
column(band=detail id=3 name=delay x="152" y="1" width="116" height="18" format="0.00")
crosstab(band=foreground crosstabonly=yes columns="month" rows="carrier, origin"
         sourcenames="carrier, origin, month, delay" values="avg(delay for crosstab), count(delay for crosstab)"))x"};
    for (int retrieve = 0; retrieve < 2; ++retrieve) {
        ASSERT_EQ(crosstab.retrieve(), 4);
        EXPECT_EQ(crosstab.view.instance().sparseNames, "carrier");
        std::map<std::string, int> drawn;
        for (const MetafileText& text : drawnTexts(crosstab.view))
            ++drawn[text.text];
        EXPECT_EQ(drawn["AA"], 1);
        EXPECT_EQ(drawn["OO"], 1);
        for (const char* origin : {"BOS", "JFK", "LAX", "SFO", "AA Total", "OO Total"})
            EXPECT_EQ(drawn[origin], 1) << origin;
    }
}

TEST(CrosstabNames, ADefinitionOverItsSourceTakesTheSourceNames) {
    const View view{R"(release 6; recordview(units=1 processing=4) detail(height=20)
        table(column=(type=char(10) name=a dbname="a") column=(type=number name=b dbname="b"))
        crosstab(band=foreground columns="a" rows="a" values="b" sourcenames="region, amount"))"};
    EXPECT_EQ(view.instance().table().columns[1].name, "region");
    EXPECT_EQ(view.instance().table().columns[2].name, "amount");
}

TEST(CrosstabSourceColumn, IsTheFirstColumnReadOfTheValuesType) {
    const View view{R"x(release 6; recordview(units=1 processing=4) detail(height=20)
        table(column=(type=char(10) name=region dbname="region") column=(type=long name=qty dbname="qty")
              column=(type=date name=day dbname="day") column=(type=number name=price dbname="price"))
        crosstab(band=foreground columns="region" rows="region" values="sum(price for crosstab)"))x"};
    const RvTableDesc& source = view.instance().table();
    const std::optional<RvCrosstabExprs> exprs = rvCrosstabCompile(
        view.instance(), source, "region", "region, 'x' + region, string(qty) + region, day, relativedate(day, qty)",
        "sum(qty * price for crosstab), count(price for crosstab), max(day for crosstab), 1");
    ASSERT_TRUE(exprs);
    std::vector<int> found;
    for (const std::vector<RvAttr>* list : {&exprs->rows, &exprs->values}) {
        for (const RvAttr& expression : *list)
            found.push_back(rvCrosstabSourceColumn(source, expression));
    }
    // A text reads the first text column and any numeric column serves a number. A date column read as a date and
    // time has another type, and a count and a constant show none.
    EXPECT_EQ(found, (std::vector<int>{1, 1, 1, 0, 0, 2, 0, 0, 0}));
}

TEST(CrosstabRestoreArgText, PutsTheArgumentNamesBackInOrder) {
    RvTableSpec table;
    EXPECT_EQ(rvCrosstabRestoreArgText("select a from t", table), "select a from t");
    table.hostVariables = {{":low", 0}, {":names", 1}};
    EXPECT_EQ(rvCrosstabRestoreArgText("select a from t where a > \x01 and b in (\x01) or c = \x01", table),
              "select a from t where a > :low and b in (:names) or c = \x01");
}

TEST(CrosstabData, SplitsAndWritesLevels) {
    RvTableSpec table;
    table.columns.resize(1 + 1 + 4);
    table.crosstabData = {"Q1\tQ2\tQ1\tQ2", "1998 2\t1999 2"};
    const auto columns = rvCrosstabParseData(table, 1);
    ASSERT_TRUE(columns);
    EXPECT_EQ((*columns)[2], (std::vector<std::string>{"1999", "Q1"}));
    EXPECT_EQ(rvCrosstabWriteData(*columns), table.crosstabData);

    table.crosstabData = {"Q1\tQ2\tQ1\tQ2", "1998 3\t1999 2"};
    EXPECT_FALSE(rvCrosstabParseData(table, 1));
    table.crosstabData = {"Q1\tQ2\tQ1\tQ2", "1998 x\t1999 2"};
    EXPECT_FALSE(rvCrosstabParseData(table, 1));

    // Three levels: the outermost is repeated for each group of the middle one.
    const std::vector<std::vector<std::string>> three{
        {"1998", "Q1", "Jan"}, {"1998", "Q1", "Feb"}, {"1998", "Q2", "Apr"}, {"1999", "Q1", "Jan"}};
    EXPECT_EQ(rvCrosstabWriteData(three),
              (std::vector<std::string>{"Jan\tFeb\tApr\tJan", "Q1 2\tQ2 1\tQ1 1", "1998 2\t1998 1\t1999 1"}));
}

}  // namespace
