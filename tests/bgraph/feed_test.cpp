// Graphs of a definition, fed from its rows.
#include <recordview/graph.h>
#include <recordview/items.h>
#include <recordview/messages.h>

#include "bgraph/feed/rows.h"
#include "data/order/groups.h"
#include "data/rows/buffer.h"
#include "data/rows/refresh.h"
#include "graph_fixture.h"
#include "model/graph_object.h"
#include "model/instance.h"
#include "support/view.h"

using testing::ElementsAre;

namespace {

// Rows of (n, kind, note); the graph sums n by note and kind.
std::string definition(std::string_view graphPlace, std::string_view more = "", std::string_view category = "kind",
                       std::string_view graph = R"rv(graphtype="9" series="note" values="sum(n for graph)")rv") {
    // The placeholders take, in order, what follows the table, where the graph stands, its
    // category and its other attributes. The rv delimiter is needed because values such as "sum(n
    // for graph)" contain a parenthesis followed by a quote, which would end a plain raw string.
    return fmt::format(R"rv(release 6; recordview(units=1 color=16777215) detail(height=20)
        table(column=(type=long name=n dbname="n") column=(type=long name=kind dbname="kind")
              column=(type=char(20) name=note dbname="note")) {}
        graph({} name=chart x="0" y="0" width="380" height="280" category="{}" {}))rv",
                       more, graphPlace, category, graph);
}

void addRows(const View& view, std::initializer_list<std::tuple<int32_t, int32_t, const char*>> rows) {
    for (const auto& [n, kind, note] : rows)
        rvAppendRow(view.instance(), std::array<RvValueView, 3>{n, kind, note});
    // After the rows are appended, the group breaks and row pictures are brought up to date before
    // the window is marked for painting. InvalidateRect does not paint by itself; that happens in
    // shownGraph().
    rvGroupBreaksCompute(view.instance());
    rvResetRowPictures(view.instance());
    InvalidateRect(view, nullptr, TRUE);
}

GraphReader shownGraph(const View& view) {
    // Paints whatever is marked invalid before asking for the handle, so the graph reflects the
    // latest rows. The reader does not own the graph, and a change of rows may replace it, so
    // tests call this again after each change.
    UpdateWindow(view);
    return GraphReader{reinterpret_cast<BgrGraphHandle>(view.send(RVM_GETGRAPH, 0, "chart"))};
}

}  // namespace

TEST(GraphFeed, SumsTheRowsOfEachSeriesAndCategory) {
    const View view{definition("band=foreground")};
    addRows(view, {{1, 1, "a"}, {2, 1, "a"}, {3, 2, "a"}, {4, 1, "b"}, {5, 2, "b"}, {6, 2, "b"}});
    const GraphReader graph = shownGraph(view);
    ASSERT_NE(graph, nullptr);
    EXPECT_THAT(graph.categories(), ElementsAre("1", "2"));
    EXPECT_THAT(graph.series(), ElementsAre("a: 3 3", "b: 4 11"));
    // Green shows up while there are two series and is gone once the filter leaves one, so it
    // tells whether the second series was really painted, not just held in the data.
    EXPECT_NE(Canvas{view.window()}.boundsOf(kGreen), RECT{});

    // Row 1 goes from 1 to 10, so a's first sum becomes 10 + 2 = 12. Neither this call nor the
    // filter is followed by InvalidateRect here: each has to get the graph fed and painted again
    // by itself.
    const LONG ten = 10;
    ASSERT_EQ(rvSetItemLong(view, 1, 1, &ten), 0);
    EXPECT_THAT(shownGraph(view).series(), ElementsAre("a: 12 3", "b: 4 11"));
    ASSERT_EQ(view.filter("note = 'b'"), 3);
    const GraphReader filtered = shownGraph(view);
    EXPECT_THAT(filtered.series(), ElementsAre("b: 4 11"));
    EXPECT_EQ(Canvas{view.window()}.boundsOf(kGreen), RECT{});
}

TEST(GraphFeed, OverAGroupTakesOnlyThatGroupsRows) {
    const View view{definition("band=header.1 range=1", R"(header(height=0)
        group(level=1 by=("note") header.height=290 trailer.height=0))")};
    addRows(view, {{1, 1, "a"}, {2, 2, "a"}, {3, 1, "b"}, {4, 1, "b"}, {5, 3, "c"}});
    const RvGraph& object = *view.instance().findObject("chart")->as<RvGraph>();
    // Feeds a fresh graph directly, without painting, for the group that holds the given row. Rows
    // count from 0 here, and each series is told as its name and number of items.
    const auto fed = [&](int row) {
        BgrGraph graph{100, 100};
        bgrFeedRows(graph, view.instance(), object, row);
        Texts series;
        for (const BgrSeries& each : graph.data.allSeries())
            series.push_back(fmt::format("{}:{}", each.name, each.items.count()));
        return series;
    };
    EXPECT_THAT(fed(0), ElementsAre("a:2"));
    // Row 3 is the second row of group b, so the whole group must be found from a row in its
    // middle. Both its rows have kind 1 and are summed into one item, whereas a's two kinds make
    // two.
    EXPECT_THAT(fed(3), ElementsAre("b:1"));
    EXPECT_THAT(fed(4), ElementsAre("c:1"));
}

TEST(GraphFeed, GroupsByTheValueOfEveryKindOfKey) {
    // The four expressions give a number, a boolean, a time and a date. Each has one value for
    // kind 1 and another for kind 2, so there must be two categories.
    for (const char* category : {"kind", "kind = 1", "time(string(kind) + ':00')", "date(2001, kind, 1)"}) {
        const View view{definition("band=foreground", "", category)};
        addRows(view, {{1, 1, "a"}, {2, 2, "a"}, {3, 1, "a"}, {4, 2, "a"}});
        const GraphReader graph = shownGraph(view);
        ASSERT_NE(graph, nullptr) << category;
        EXPECT_EQ(BGR_GetCategoryCount(graph), 2) << category;
        // Kind 1 sums to 1 + 3 = 4 and kind 2 to 2 + 4 = 6. Either order will do, since "kind = 1"
        // is true for the first of them and false for the second.
        EXPECT_THAT(graph.series(), testing::AnyOf(ElementsAre("a: 4 6"), ElementsAre("a: 6 4"))) << category;
    }
}

TEST(GraphFeed, KeepsRowsApartWithoutAnAggregateOrOnAScatterGraph) {
    // Two rows share kind 1. Plain "n" without a series leaves them as separate items, and so does
    // type 14 even with a sum; only the last case adds them up, 1 + 2 = 3 beside the 3 of kind 2.
    // A graph without a series has one with an empty name.
    const struct {
        const char* graph;
        Texts series;
    } cases[] = {
        {R"(graphtype="9" values="n")", {": 1 2 3"}},
        {R"rv(graphtype="14" series="note" values="sum(n for graph)")rv", {"a: 1 2 3"}},
        {R"rv(graphtype="9" values="sum(n for graph)")rv", {": 3 3"}},
    };
    for (const auto& [graphAttributes, series] : cases) {
        const View view{definition("band=foreground", "", "kind", graphAttributes)};
        addRows(view, {{1, 1, "a"}, {2, 1, "a"}, {3, 2, "a"}});
        EXPECT_EQ(shownGraph(view).series(), series) << graphAttributes;
    }
}

// An aggregate over the graph's rows makes one item of a category's rows; so does a series without one, which takes
// the value of one of those rows.
TEST(GraphFeed, MakesOneItemOfACategorysRowsByAnAggregateOrASeries) {
    const struct {
        const char* graph;
        // The results that are acceptable, more than one where the value may come from either row
        // of a category.
        std::vector<Texts> series;
    } cases[] = {
        {R"rv(values="count(n for graph)")rv", {{": 2 1"}}},
        {R"rv(values="avg(n for graph)")rv", {{": 2.5 3"}}},
        {R"rv(values="max(n for graph)")rv", {{": 4 3"}}},
        // Without "for graph" the aggregate is over all the rows, the same for each category.
        {R"rv(values="sum(n)")rv", {{": 8 8"}}},
        {R"rv(series="note" values="n")rv", {{"a: 1 3"}, {"a: 4 3"}}},
    };
    for (const auto& [graphAttributes, series] : cases) {
        const View view{definition("band=foreground", "", "kind", fmt::format(R"(graphtype="9" {})", graphAttributes))};
        // Kind 1 has the values 1 and 4, kind 2 has 3: the average is 2.5 and 3, the greatest 4
        // and 3, and the sum over all rows 8 for both.
        addRows(view, {{1, 1, "a"}, {3, 2, "a"}, {4, 1, "a"}});
        // The roles are turned round: the list holds the expected results, and what the graph
        // shows must be among them.
        EXPECT_THAT(series, testing::Contains(shownGraph(view).series())) << graphAttributes;
    }
}

// An axis without a label, and a graph without a title, read "(None)"; a category of codes shows the codes, and
// lookupdisplay() their display values.
TEST(GraphFeed, NamesItsAxesAndShowsACodeAsItsColumnDoes) {
    const struct {
        const char* graph;
        Texts categories;
        const char* categoryLabel;
        const char* valuesLabel;
        const char* title;
    } cases[] = {
        {R"rv(category="kind" values="sum(n for graph)")rv", {"1", "2"}, "(None)", "(None)", "(None)"},
        {R"rv(category="lookupdisplay(kind)" values="sum(n for graph)" category.label="Kinds" values.label=""
              title="")rv",
         {"One", "Two"},
         "Kinds",
         "",
         ""},
    };
    for (const auto& [graphAttributes, categories, categoryLabel, valuesLabel, title] : cases) {
        // Written out rather than taken from definition(), because kind needs a code table here
        // and the attributes bring their own category.
        const View view{fmt::format(R"rv(release 6; recordview(units=1) detail(height=20)
            table(column=(type=long name=n dbname="n") column=(type=long name=kind dbname="kind" values="One~t1/Two~t2/")
                  column=(type=char(20) name=note dbname="note"))
            graph(band=foreground name=chart x="0" y="0" width="380" height="280" graphtype="9" {}))rv",
                                    graphAttributes)};
        addRows(view, {{1, 1, "a"}, {2, 2, "a"}, {3, 1, "a"}});
        const GraphReader graph = shownGraph(view);
        ASSERT_NE(graph, nullptr) << graphAttributes;
        EXPECT_EQ(graph.categories(), categories) << graphAttributes;
        EXPECT_THAT(graph.series(), ElementsAre(": 4 2")) << graphAttributes;
        EXPECT_STREQ(BGR_GetAxisLabel(graph, BGR_AXIS_CATEGORY), categoryLabel) << graphAttributes;
        EXPECT_STREQ(BGR_GetAxisLabel(graph, BGR_AXIS_VALUE), valuesLabel) << graphAttributes;
        EXPECT_STREQ(BGR_GetTitle(graph), title) << graphAttributes;
    }
}

TEST(GraphFeed, KeepsItsGraphUntilTheRowsChange) {
    const View view{definition("band=foreground")};
    addRows(view, {{1, 1, "a"}});
    const BgrGraphHandle first = shownGraph(view);
    // Painting again without a change of rows must give back the same handle, not a graph fed
    // anew.
    InvalidateRect(view, nullptr, TRUE);
    EXPECT_EQ(BgrGraphHandle{shownGraph(view)}, first);
    addRows(view, {{2, 1, "a"}});
    // The new row falls in the same series and category, so the item becomes 1 + 2 = 3.
    EXPECT_THAT(shownGraph(view).series(), ElementsAre("a: 3"));
}

TEST(GraphFeed, DrawsThePieLabelsExpressionWhateverElseItsBlockSets) {
    const std::string shares =
        R"(pie.dispattr.displayexpression="string(value, '#,##0') + ' (' + string(percentofseries, '0%') + ')'")";
    const std::string black = R"(pie.dispattr.textcolor="0")";
    // The expression stands alone, after another pie keyword and before one, so that neither order
    // lets the colour displace it.
    for (const std::string& texts :
         {shares, fmt::format("{} {}", black, shares), fmt::format("{} {}", shares, black)}) {
        const View view{definition("band=foreground", "", "kind",
                                   fmt::format(R"rv(graphtype="17" values="sum(n for graph)" {})rv", texts))};
        addRows(view, {{1000, 1, "a"}, {2000, 2, "a"}, {7000, 3, "a"}});
        // The values add up to 10000, so 1000 is 10 percent of the series.
        EXPECT_THAT(shownGraph(view).textsOf(BGR_OBJECT_PIE_LABEL),
                    ElementsAre("1,000 (10%)", "2,000 (20%)", "7,000 (70%)"))
            << texts;
    }
    // Written back as it was given, and changed on a running view.
    const View view{definition("band=foreground", "", "kind",
                               fmt::format(R"rv(graphtype="17" values="sum(n for graph)" {})rv", shares))};
    const std::string syntax = view.describe("recordview.syntax");
    EXPECT_NE(syntax.find(shares), std::string::npos) << syntax;
    // A colour that the definition did not give must not appear in the syntax, although the graph
    // has one in use.
    EXPECT_EQ(syntax.find("pie.dispattr.textcolor"), std::string::npos) << syntax;
    const View again{syntax};
    // The view made from the syntax needs rows of its own, and the first view has had none yet.
    // The shares are now of 4000: 1000 is 25 percent.
    for (const View* shown : {&view, &again})
        addRows(*shown, {{1000, 1, "a"}, {3000, 2, "a"}});
    EXPECT_THAT(shownGraph(again).textsOf(BGR_OBJECT_PIE_LABEL), ElementsAre("1,000 (25%)", "3,000 (75%)"));
    // An empty string from modify() means success. The new expression calls string() without a
    // format, so 1000 appears without its comma.
    ASSERT_EQ(view.modify(R"rv(chart.pie.dispattr.displayexpression="'n ' + string(value)")rv"), "");
    EXPECT_THAT(shownGraph(view).textsOf(BGR_OBJECT_PIE_LABEL), ElementsAre("n 1000", "n 3000"));
}

namespace {

// The record is packed, so its fields are read by value.
std::string lookOf(const BgrDisplayAttributes& look) {
    const LOGFONTA font = look.font;
    // The unary plus makes a copy of each number, because fmt takes its arguments by reference and
    // a reference cannot bind to a packed field. The font is copied whole for the same reason.
    return fmt::format(
        "colour {:x} on {:x}, pattern {}, autosize {}, alignment {}; {} {} weight {} italic {} underline "
        "{} strikeout {} width {} escapement {} orientation {} charset {} pitch and family {:x}; "
        "format '{}', expression '{}'",
        +look.textColor, +look.backColor, +look.fillPattern, +look.autoSize, +look.alignment, font.lfFaceName,
        font.lfHeight, font.lfWeight, font.lfItalic, font.lfUnderline, font.lfStrikeOut, font.lfWidth,
        font.lfEscapement, font.lfOrientation, font.lfCharSet, font.lfPitchAndFamily, std::string{look.format},
        std::string{look.expression});
}

// Gives the look of one text as a string, after applying the change to the copy read from the
// graph; the graph itself is left alone. Comparing strings makes a failure show which part
// differs.
std::string shownLook(const char* type, std::string_view written, int kind, void (*change)(BgrDisplayAttributes&)) {
    const View view{
        definition("band=foreground", "", "kind",
                   fmt::format(R"rv(graphtype="{}" series="note" values="sum(n for graph)" {})rv", type, written))};
    addRows(view, {{1, 1, "a"}, {2, 2, "a"}});
    BgrDisplayAttributes look{};
    EXPECT_EQ(BGR_GetDisplayAttributes(shownGraph(view), kind, &look), BGR_OK);
    change(look);
    return lookOf(look);
}

}  // namespace

// A keyword written alone changes its own part of the text and leaves the rest as the graph has it.
TEST(GraphFeed, EachTextKeywordChangesOnlyItsOwnPart) {
    const struct {
        const char* type;
        const char* written;
        int kind;
        // Makes by hand the change that the keyword should make. The lambdas capture nothing, so
        // they convert to a plain function pointer. The pitch case keeps the high four bits, which
        // hold the font family, and replaces only the low ones.
        void (*change)(BgrDisplayAttributes&);
    } cases[] = {
        {"9", R"(title.dispattr.font.italic="1")", BGR_TEXT_TITLE, [](auto& look) { look.font.lfItalic = TRUE; }},
        {"9", R"(values.labeldispattr.font.weight="700")", BGR_TEXT_VALUE_AXIS_LABEL,
         [](auto& look) { look.font.lfWeight = FW_BOLD; }},
        {"9", R"(category.dispattr.font.face="Courier New")", BGR_TEXT_CATEGORY_AXIS,
         [](auto& look) { strcpy(look.font.lfFaceName, "Courier New"); }},
        {"9", R"(legend.dispattr.font.pitch="1")", BGR_TEXT_LEGEND,
         [](auto& look) { look.font.lfPitchAndFamily = (look.font.lfPitchAndFamily & 0xF0) | FIXED_PITCH; }},
        {"9", R"(series.labeldispattr.textcolor="255")", BGR_TEXT_SERIES_AXIS_LABEL,
         [](auto& look) { look.textColor = kRed; }},
        {"17", R"(pie.dispattr.displayexpression="'x'")", BGR_TEXT_PIE_LABELS,
         [](auto& look) { look.expression = "'x'"; }},
        {"17", R"(legend.dispattr.font.italic="1" pie.dispattr.displayexpression="'x'")", BGR_TEXT_PIE_LABELS,
         [](auto& look) {
             // The pie labels have only an expression of their own, so the legend's italic reaches
             // them as well.
             look.font.lfItalic = TRUE;
             look.expression = "'x'";
         }},
        {"17", R"(pie.dispattr.font.weight="700" legend.dispattr.textcolor="255")", BGR_TEXT_PIE_LABELS,
         [](auto& look) {
             // A font weight of their own does not cut the pie labels off from the legend: its
             // colour still comes through.
             look.font.lfWeight = FW_BOLD;
             look.textColor = kRed;
         }},
        // Pie labels with a colour of their own take nothing from the legend.
        {"17", R"(pie.dispattr.textcolor="255" legend.dispattr.font.italic="1" legend.dispattr.backcolor="65280")",
         BGR_TEXT_PIE_LABELS, [](auto& look) { look.textColor = kRed; }},
    };
    // The left side has the keyword and no change, the right side no keyword and the change made
    // by hand. They can only match if the keyword altered that part and nothing else, whatever
    // look the graph starts with.
    for (const auto& [type, written, kind, change] : cases)
        EXPECT_EQ(shownLook(type, written, kind, [](auto&) {}), shownLook(type, "", kind, change)) << written;
}
