// What graphs draw, and what a point of the drawing is.
#include <recordview/graph.h>

#include "bgraph/api/live_graph.h"
#include "common/clipboard.h"
#include "graph_fixture.h"

namespace {

constexpr COLORREF kMarked = RGB(1, 2, 3);

int widthOf(const RECT& rect) {
    return rect.right - rect.left;
}

int heightOf(const RECT& rect) {
    return rect.bottom - rect.top;
}

// A pixel of the colour whose neighbours have it too.
POINT pixelOf(const Canvas& canvas, COLORREF color) {
    const RECT within{1, 1, canvas.size().cx - 1, canvas.size().cy - 1};
    std::vector<POINT> found;
    canvas.boundsWhere(
        [&](int x, int y) {
            const auto has = [&](int dx, int dy) { return canvas.at(x + dx, y + dy) == color; };
            if (has(0, 0) && has(-1, 0) && has(1, 0) && has(0, -1) && has(0, 1))
                found.push_back({x, y});
            return false;
        },
        within);
    return found.empty() ? POINT{} : found[found.size() / 2];
}

void hideLegend(const Graph& graph) {
    BGR_SetLegend(graph, BGR_LEGEND_NONE);
}

}  // namespace

TEST(GraphDrawing, DiffersForEveryType) {
    std::vector<std::unique_ptr<Canvas>> pictures;
    for (int type = 0; type < BGR_TYPE_COUNT; ++type) {
        const Graph graph{type};
        BGR_CreateTestData(graph);
        hideLegend(graph);
        std::unique_ptr<Canvas> picture = graph.picture(200, 150);
        EXPECT_NE(picture->boundsOf(kBlue), RECT{}) << type;
        for (const auto& earlier : pictures)
            EXPECT_NE(picture->differenceFrom(*earlier), RECT{}) << type;
        pictures.push_back(std::move(picture));
    }
}

TEST(GraphDrawing, CopesWithNoDataNoRoomAndGaps) {
    for (int type = 0; type < BGR_TYPE_COUNT; ++type) {
        const Graph graph{type};
        EXPECT_TRUE(graph.picture(120, 90)->hasInk());
        BGR_CreateSampleData(graph, TRUE);
        BGR_SetSeriesOverlay(graph, 2, TRUE);
        for (const auto& [series, item] : {std::pair{1, 2}, {1, 4}, {2, 2}, {3, 1}, {3, 5}})
            BGR_SetItemNull(graph, series, item);
        for (int axis = 0; axis < BGR_AXIS_COUNT; ++axis)
            BGR_SetAxisDropLines(graph, axis, BGR_LINE_DOT);
        BGR_SetRotation(graph, 30);
        BGR_SetElevation(graph, -30);
        EXPECT_NE(graph.picture(200, 150)->boundsOf(kRed), RECT{}) << type;
        hideLegend(graph);
        EXPECT_EQ(graph.picture(200, 10)->boundsOf(kRed), RECT{}) << type;
        EXPECT_EQ(BGR_ShowGraph(graph, Canvas{1, 1}, 0, 0, -5, 0), BGR_OK);
    }
}

TEST(GraphDrawing, HitsTheItemWhoseColorShows) {
    for (int type = 0; type < BGR_TYPE_COUNT; ++type) {
        const BgrBaseType base = kBgrTypes[type].base;
        if (base != BgrBaseType::Bar && base != BgrBaseType::Column && base != BgrBaseType::Pie)
            continue;
        const Graph graph{type};
        graph.add("a", {1, 2, 2});
        const int series = graph.add("b", {3, 6, 4});
        BGR_SetItemColor(graph, series, 2, kMarked);
        EXPECT_EQ(graph.hitAt(pixelOf(*graph.picture(), kMarked)), (Hit{BGR_OBJECT_ITEM, series, 2})) << type;
    }
}

TEST(GraphDrawing, HitsFollowSeriesThatMoveOrGo) {
    const Graph graph;
    graph.add("b", {1});
    const POINT bar = pixelOf(*graph.picture(), kRed);
    BGR_CreateSeries(graph, "a", 0);
    EXPECT_EQ(graph.hitAt(bar), (Hit{BGR_OBJECT_ITEM, 2, 1}));
    BGR_DestroySeries(graph, 2);
    EXPECT_EQ(graph.hitAt(bar), Hit{});
}

TEST(GraphDrawing, HitsLinesAlongTheirWholeLength) {
    const Graph graph{BGR_TYPE_LINE};
    graph.add("flat", {30, 30, 30});
    graph.add("steep", {40, 100, 40});
    hideLegend(graph);
    const auto picture = graph.picture(200, 900);
    const RECT flat = picture->boundsOf(kRed), steep = picture->boundsOf(kGreen);
    const POINT onFlat{flat.left + widthOf(flat) / 4, centerOf(flat).y};
    EXPECT_EQ(graph.hitAt({onFlat.x, onFlat.y - 2}), (Hit{BGR_OBJECT_SERIES, 1}));
    EXPECT_EQ(graph.hitAt({onFlat.x, onFlat.y - 3}), Hit{});
    EXPECT_EQ(graph.hitAt({steep.left + widthOf(steep) / 4 + 1, centerOf(steep).y}), (Hit{BGR_OBJECT_SERIES, 2}));
    EXPECT_EQ(graph.hitAt(centerOf(flat)), (Hit{BGR_OBJECT_ITEM, 1, 2}));
}

TEST(GraphDrawing, HitsAndInvertsItsTextsAndAxes) {
    for (const int type : {BGR_TYPE_COLUMN, BGR_TYPE_BAR, BGR_TYPE_COLUMN_3D}) {
        const Graph graph{type};
        BGR_CreateTestData(graph);
        const UniqueWindow window{CreateWindowA("STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 420, 320, {}, {}, {}, {})};
        UpdateWindow(window.get());
        BGR_ShowGraph(graph, WindowDc{window.get()}, 10, 20, 400, 300);
        for (const int object : {BGR_OBJECT_TITLE, BGR_OBJECT_LEGEND, BGR_OBJECT_CATEGORY_LABEL, BGR_OBJECT_VALUE_LABEL,
                                 BGR_OBJECT_CATEGORY_AXIS, BGR_OBJECT_VALUE_AXIS}) {
            const Canvas before{window.get()};
            ASSERT_EQ(BGR_InvertPainterObject(graph, window.get(), 10, 20, object), BGR_OK);
            const POINT center = centerOf(Canvas{window.get()}.differenceFrom(before));
            const POINT inGraph{center.x - 10, center.y - 20};
            int found = BGR_OBJECT_NONE;
            BGR_GetPainterObject(graph, &inGraph, &found);
            EXPECT_EQ(found, object) << type;
        }
        EXPECT_EQ(BGR_InvertPainterObject(graph, window.get(), 0, 0, BGR_OBJECT_ITEM), BGR_FAILED);
    }
}

TEST(GraphDrawing, SharesTheAxisAmongBars) {
    const Graph graph;
    hideLegend(graph);
    graph.add("a", {10});
    BGR_SetGap(graph, 0);
    const RECT alone = graph.picture()->boundsOf(kRed);
    graph.add("@overlay\tb", {1});
    graph.add("c", {5});
    const auto picture = graph.picture();
    const RECT first = picture->boundsOf(kRed), second = picture->boundsOf(kBlue);
    EXPECT_NEAR(widthOf(first), widthOf(alone) / 2.0, 1);
    EXPECT_NEAR(second.right, alone.right, 2);
    EXPECT_NEAR(heightOf(second), heightOf(alone) / 2.0, 1);

    BGR_SetOverlap(graph, 100);
    EXPECT_EQ(graph.picture()->boundsOf(kBlue), RECT{});
}

TEST(GraphDrawing, StacksEachSignOnItsOwnSide) {
    const Graph graph{BGR_TYPE_STACKED_COLUMN};
    hideLegend(graph);
    graph.add("a", {3});
    graph.add("b", {-2});
    graph.add("c", {4});
    const auto picture = graph.picture();
    const RECT a = picture->boundsOf(kRed), b = picture->boundsOf(kGreen), c = picture->boundsOf(kBlue);
    EXPECT_EQ(c.bottom + 1, a.top);
    EXPECT_EQ(a.bottom + 1, b.top);
    EXPECT_NEAR(heightOf(c), 2 * heightOf(b), 2);
}

TEST(GraphDrawing, LinesPassOverNullsAndAreasDoNot) {
    for (const int type : {BGR_TYPE_LINE, BGR_TYPE_AREA}) {
        const Graph graph{type};
        graph.add("s", {5, 5, 5, 5, 5});
        BGR_SetItemNull(graph, 1, 3);
        const auto picture = graph.picture();
        const int middle = centerOf(picture->boundsOf(kRed)).x;
        EXPECT_EQ(picture->boundsOf(kRed, {middle - 9, 0, middle + 9, 300}) != RECT{}, type == BGR_TYPE_LINE);
    }
}

TEST(GraphDrawing, ShowsBandsThatHangFromTheBaseline) {
    const Graph graph{BGR_TYPE_AREA_3D};
    graph.add("s", {0, -5, -5});
    const auto picture = graph.picture();
    const Hit hit = graph.hitAt(pixelOf(*picture, kRed));
    EXPECT_EQ(hit.series, 1);
    EXPECT_GT(heightOf(picture->boundsOf(kRed)), 60);
}

TEST(GraphDrawing, TurnsWithItsViewpoint) {
    const Graph graph{BGR_TYPE_COLUMN_3D};
    graph.add("s", {5});
    constexpr COLORREF kShadedRed = RGB(127, 0, 0);
    BGR_SetRotation(graph, -30);
    EXPECT_NE(graph.picture()->boundsOf(kShadedRed), RECT{});
    const int axisFromRight = graph.drawnTexts().size();
    BGR_SetRotation(graph, 30);
    EXPECT_EQ(graph.picture()->boundsOf(kShadedRed), RECT{});
    const std::vector<DrawnText> texts = graph.drawnTexts();
    EXPECT_EQ(std::ssize(texts), axisFromRight);
    EXPECT_GT(std::ranges::find(texts, "5", &DrawnText::text)->at.x, 200);
}

TEST(GraphPie, ExplodesOneSliceAndKeysEachInItsColor) {
    const Graph graph{BGR_TYPE_PIE};
    graph.add("s", {1, 1, -4, 2});
    const RECT kPlot{100, 0, 400, 300}, kLegend{0, 0, 100, 300};
    const auto whole = graph.picture();
    EXPECT_EQ(whole->boundsOf(kBlue, kPlot), RECT{});
    const RECT first = whole->boundsOf(kRed, kPlot), second = whole->boundsOf(kGreen, kPlot);
    EXPECT_NEAR(first.bottom, second.top, 2);
    EXPECT_NEAR(widthOf(first), heightOf(first), 2);

    BGR_SetItemPieExplodePercent(graph, 1, 1, 50);
    BGR_SetItemFill(graph, 1, 2, 1);
    const auto exploded = graph.picture();
    EXPECT_NEAR(widthOf(exploded->boundsOf(kRed, kPlot)), widthOf(first) * 2.0 / 3, 2);
    EXPECT_GT(exploded->boundsOf(kRed, kPlot).left, first.left + 15);
    EXPECT_NEAR(exploded->boundsOf(kGreen, kPlot).left, second.left, 1);
    EXPECT_EQ(graph.hitAt(centerOf(exploded->boundsOf(kGreen, kLegend))), (Hit{BGR_OBJECT_CATEGORY, 0, 2}));
}

TEST(GraphShow, DirectlyEqualsTheCachedPictureShifted) {
    const Graph graph{BGR_TYPE_COLUMN_3D};
    BGR_CreateTestData(graph);
    graph.changeText(BGR_TEXT_CATEGORY_AXIS, [](auto& look) { look.font.lfEscapement = 450; });
    const Canvas cached{620, 470}, direct{620, 470};
    BGR_ShowGraph(graph, cached, 200, 150, 400, 300);
    const HGDIOBJ pen = GetCurrentObject(direct, OBJ_PEN);
    BGR_ShowGraphDirect(graph, direct, direct, 200, 150, 400, 300);
    EXPECT_EQ(direct.inkBounds(), (RECT{200, 150, 600, 450}));
    EXPECT_EQ(direct.differenceFrom(cached), RECT{});

    POINT origin{};
    LPtoDP(direct, &origin, 1);
    EXPECT_EQ(origin.x, 0);
    EXPECT_EQ(GetCurrentObject(direct, OBJ_PEN), pen);
}

TEST(GraphShow, DrawsAgainOnlyAfterAChange) {
    const Graph graph;
    const RvDateTime early = RvDateTime::makeDate(2001, 1, 1), late = RvDateTime::makeDate(2002, 1, 1);
    const auto redrawsAfter = [&](auto change, int width = 100) {
        BgrStyle& style = bgrFindGraph(graph)->graph.style;
        style.setColor(BgrColorRole::Background, kRed);
        BGR_UpdateGraph(graph, Canvas{2, 2});
        graph.picture(100, 80);
        style.setColor(BgrColorRole::Background, kBlue);
        change();
        return graph.picture(width, 80)->boundsOf(kBlue) != RECT{};
    };
    EXPECT_FALSE(redrawsAfter([] {}));
    EXPECT_FALSE(redrawsAfter([&] { BGR_Set3D(graph, TRUE); }));
    EXPECT_TRUE(redrawsAfter([] {}, 101));
    EXPECT_TRUE(redrawsAfter([&] { BGR_SetAxisLabelEveryN(graph, BGR_AXIS_VALUE, 2); }));
    EXPECT_TRUE(redrawsAfter([&] { BGR_SetAxisRoundToUnit(graph, BGR_AXIS_VALUE, BGR_UNIT_UNITS); }));
    EXPECT_TRUE(redrawsAfter([&] { BGR_SetAxisMinMaxValDateTime(graph, BGR_AXIS_VALUE, &early, &late); }));
    EXPECT_TRUE(redrawsAfter([&] { BGR_SetFill(graph, 1); }));
}

TEST(GraphShow, FillsATransparentBackgroundWithTheWindowColor) {
    const Graph graph;
    BGR_SetBkColor(graph, BGR_COLOR_TRANSPARENT);
    EXPECT_EQ(graph.picture()->at(3, 3), GetSysColor(COLOR_WINDOW));
}

TEST(GraphShow, HatchesOnAMonochromeDevice) {
    const Graph graph;
    graph.add("s", {5});
    const POINT bar = pixelOf(*graph.picture(), kRed);

    const UniqueBitmap bitmap{CreateBitmap(400, 300, 1, 1, nullptr)};
    const UniqueDc dc{CreateCompatibleDC(nullptr)};
    SelectObject(dc.get(), bitmap.get());
    BGR_ShowGraph(graph, dc.get(), 0, 0, 400, 300);
    // The first colour of the palette stands for upright lines, one pixel in eight.
    int black = 0;
    for (int step = 0; step < 16; ++step)
        black += GetPixel(dc.get(), 210 + step, bar.y) == 0;
    EXPECT_EQ(black, 2);
}

TEST(GraphShow, CopiesThePictureToTheClipboard) {
    const Graph graph;
    ASSERT_EQ(BGR_Clipboard(graph), BGR_OK);
    const OpenedClipboard clipboard{nullptr};
    BITMAP bitmap{};
    GetObjectA(GetClipboardData(CF_BITMAP), sizeof bitmap, &bitmap);
    EXPECT_EQ(bitmap.bmWidth, 400);

    const UniqueWindow other{CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 9, 9, {}, {}, {}, {})};
    EXPECT_EQ(BGR_Clipboard(Graph{BGR_CreateGraph(nullptr, nullptr, other.get(), 50, 50)}), BGR_CLIPBOARD_FAILED);
    EmptyClipboard();
}
