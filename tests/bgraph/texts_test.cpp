// The wording of graph texts: expressions, formats, escapes, and the hidden RecordView behind them.
#include <recordview/graph.h>
#include <recordview/syntax.h>

#include "bgraph/api/live_graph.h"
#include "graph_fixture.h"
#include "support/view.h"

using testing::ElementsAre;

namespace {

// The answer is copied before it is given back to the window's storage, as it belongs to the
// caller. A null answer becomes "no window", which makes a failed expectation readable.
std::string describe(HWND window, const char* request) {
    char* answer = rvDescribe(window, request);
    std::string text = answer ? answer : "no window";
    rvStgFree(window, answer);
    return text;
}

}  // namespace

// Shares are parts of the sum: 1, 1 and 2 of 4. The item of 0 gets no label but keeps its place in
// the legend. With a second series the labels name the series, by their label where one is set.
TEST(GraphTexts, PieLabelsShowSharesOrSeries) {
    const Graph graph{BGR_TYPE_PIE};
    graph.add("s", {1, 1, 0, 2});
    EXPECT_THAT(graph.textsOf(BGR_OBJECT_PIE_LABEL), ElementsAre("25.00%", "25.00%", "50.00%"));
    EXPECT_THAT(graph.textsOf(BGR_OBJECT_LEGEND), ElementsAre("A", "B", "C", "D"));
    graph.add("t", {-1});
    BGR_SetSeriesLabel(graph, 2, "label");
    EXPECT_THAT(graph.textsOf(BGR_OBJECT_PIE_LABEL), ElementsAre("label", "s"));
}

// The sums are 1 + 3 + 1 + 5 = 10 for the graph, 4 and 6 for the series, and 1 + 1 = 2 and 3 + 5 =
// 8 for the categories. The type is read as its number.
TEST(GraphTexts, ExpressionsReadTheGraphsTotals) {
    const Graph graph;
    graph.add("a", {1, 3});
    graph.add("b", {1, 5});
    graph.setWording(BGR_TEXT_TITLE, R"(string(graphtype) + " " + string(sumforgraph) + " " + string(categorycount))");
    graph.setWording(BGR_TEXT_LEGEND, "seriespercentofgraph", "0%");
    graph.setWording(BGR_TEXT_CATEGORY_AXIS, R"(category + string(categorynumber) + "=" + string(sumforcategory))");
    EXPECT_THAT(graph.textsOf(BGR_OBJECT_TITLE), ElementsAre("7 10 2"));
    EXPECT_THAT(graph.textsOf(BGR_OBJECT_LEGEND), ElementsAre("40%", "60%"));
    EXPECT_THAT(graph.textsOf(BGR_OBJECT_CATEGORY_AXIS), ElementsAre("A1=2", "B2=8"));
}

TEST(GraphTexts, QuotesAndBadExpressionsAffectOnlyTheirOwnText) {
    const Graph graph;
    graph.add("s", {10});
    graph.setWording(BGR_TEXT_TITLE, R"(title + " of ~"" + valuesaxislabel + "~"")");
    // The expression changes the text, not the scale: divisions at 0, 5 and 10 are shown doubled.
    graph.setWording(BGR_TEXT_VALUE_AXIS, "value * 2", R"(0" kg")");
    // This cannot be evaluated, so the wording itself is shown, with ~~ as one tilde, and the
    // other texts are unaffected.
    graph.setWording(BGR_TEXT_CATEGORY_AXIS_LABEL, R"(not "one" ((~~)");
    BGR_SetTitle(graph, "Sum");
    BGR_SetAxisLabel(graph, BGR_AXIS_VALUE, "x");
    EXPECT_THAT(graph.textsOf(BGR_OBJECT_TITLE), ElementsAre(R"(Sum of "x")"));
    EXPECT_THAT(graph.textsOf(BGR_OBJECT_VALUE_AXIS), ElementsAre("0 kg", "10 kg", "20 kg"));
    EXPECT_THAT(graph.textsOf(BGR_OBJECT_CATEGORY_LABEL), ElementsAre(R"(not "one" ((~)"));

    // An expression of more than 9000 characters must arrive whole, as its result is the length of
    // the long string followed by a quote.
    const std::string longer = fmt::format(R"(string(len("{}")) + "~"")", std::string(9000, 'x'));
    graph.setWording(BGR_TEXT_TITLE, longer.c_str());
    EXPECT_THAT(graph.textsOf(BGR_OBJECT_TITLE), ElementsAre(R"(9000")"));
}

// The tilde made from ~~ does not start another escape, so A~~nB stays on one line. Codes may be
// hexadecimal, decimal or octal: 41, 066 and 103 give A, B and C. A tilde at the end is dropped,
// and an empty line draws no text.
TEST(GraphTexts, ExpandTildesOnceAndDrawEveryLine) {
    const std::pair<const char*, Texts> cases[] = {
        {"A~nB", {"A", "B"}}, {"A~n~nB", {"A", "B"}}, {"A~~nB", {"A~nB"}}, {"~h41~066~o103~", {"ABC"}}, {"", {}},
    };
    const Graph graph;
    for (const auto& [title, lines] : cases) {
        BGR_SetTitle(graph, title);
        EXPECT_EQ(graph.textsOf(BGR_OBJECT_TITLE), lines) << title;
    }
    // A small a is not taken as a hexadecimal digit, so the code ends after the 4 and the letter
    // follows as text.
    EXPECT_EQ(bgrExpandTildes("~h4a"), "\4a");
}

TEST(GraphTexts, ShrinkSkipAndTakeTheColorOfTheirFormat) {
    const Graph graph;
    graph.add("s", {1, 2, 3, 4, 5, 6, 7});
    const std::string title(40, 'w');
    BGR_SetTitle(graph, title.c_str());
    BGR_SetAxisLabelEveryN(graph, BGR_AXIS_CATEGORY, 3);
    BGR_SetAxisLabelEveryN(graph, BGR_AXIS_VALUE, 2);
    graph.setWording(BGR_TEXT_VALUE_AXIS, nullptr, "[Blue]0");
    EXPECT_THAT(graph.textsOf(BGR_OBJECT_TITLE), ElementsAre(title));
    // The title started at 23 and has been made smaller until its 40 wide letters fit. The height
    // is read after the drawing that shrinks it.
    EXPECT_LT(BGR_GetFontHeight(graph, BGR_TEXT_TITLE), 15);
    EXPECT_THAT(graph.textsOf(BGR_OBJECT_CATEGORY_AXIS), ElementsAre("A", "D", "G"));
    EXPECT_THAT(graph.textsOf(BGR_OBJECT_VALUE_AXIS), ElementsAre("0", "2", "4", "6"));
    EXPECT_NE(graph.picture(800, 600)->boundsOf(kBlue), RECT{});

    // Without its primary line the axis loses its texts as well, and these were the one blue thing
    // in the picture.
    BGR_SetAxisPrimaryLine(graph, BGR_AXIS_VALUE, BGR_LINE_NONE);
    EXPECT_EQ(graph.picture(800, 600)->boundsOf(kBlue), RECT{});
}

// While anchored, the window outlives the graph and the caller must destroy it. Once released it
// is the graph's again and is gone after the next drawing.
TEST(GraphTextWindow, IsTheCallersWhileItIsAnchored) {
    const EventParent dialog;
    HWND window = nullptr;
    {
        const Graph graph;
        graph.setWording(BGR_TEXT_LEGEND, R"(bad "one" ~)", R"("a" @)");
        ASSERT_EQ(BGR_SetExpressionAnchor(graph, dialog.parent(), &window), BGR_OK);
        EXPECT_EQ(GetAncestor(window, GA_PARENT), dialog.parent());
        BGR_SetTitle(graph, "Sales");
        graph.picture();
        EXPECT_EQ(describe(window, "recordview.column.count"), "20");
        EXPECT_EQ(describe(window, "evaluate('displaytitle', 1)"), "Sales");
        // Quotes and the tilde in the legend's wording reach the window unharmed: bad "one" ~ has
        // 11 characters.
        EXPECT_EQ(describe(window, "evaluate('len(displaylegend)', 1)"), "11");

        BGR_ReleaseExpressionAnchor(graph);
        graph.picture();
        EXPECT_FALSE(IsWindow(window));
        BGR_SetExpressionAnchor(graph, dialog.parent(), &window);
    }
    EXPECT_TRUE(IsWindow(window));
    DestroyWindow(window);
}

TEST(GraphTextWindow, ForOneTextHasOnlyItsColumnsAndGoesWithTheGraph) {
    HWND window = nullptr;
    {
        const Graph graph{BGR_TYPE_PIE};
        graph.add("s", {1});
        const auto live = bgrFindGraph(graph);
        // A window for one text has 12 columns instead of 20. The pie label adds nothing to the
        // expression below, so the result is the legend's "A" alone.
        window = live->texts.openWindow(live->graph, BgrTextKind::Legend);
        EXPECT_EQ(describe(window, "recordview.column.count"), "12");
        EXPECT_EQ(describe(window, "evaluate('displaylegend + displaypie', 1)"), "A");
    }
    EXPECT_FALSE(IsWindow(window));
}
