// Series, categories and items.
#include <recordview/graph.h>

#include <fmt/format.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "bgraph/model/graph.h"
#include "graph_fixture.h"

using testing::ElementsAre;

namespace {

COLORREF seriesColor(BgrGraphHandle graph, int series) {
    COLORREF color = CLR_INVALID;
    BGR_GetSeriesColor(graph, series, &color);
    return color;
}

COLORREF itemColor(BgrGraphHandle graph, int item, decltype(&BGR_GetItemColor) get = BGR_GetItemColor) {
    COLORREF color = CLR_INVALID;
    get(graph, 1, item, &color);
    return color;
}

}  // namespace

TEST(GraphSeries, TakeTheColorsOfTheirPlaces) {
    const Graph graph;
    EXPECT_EQ(BGR_CreateSeries(graph, "b", 0), 1);
    const BgrSeriesHandle b = BGR_GetSeriesBySequence(graph, 1);
    EXPECT_EQ(BGR_CreateSeries(graph, "a", 0), 1);
    EXPECT_EQ(BGR_CreateSeries(graph, "b", 0), 2);
    EXPECT_EQ(BGR_CreateSeries(graph, "c", -1), BGR_FAILED);
    EXPECT_EQ(BGR_GetSeriesBySequence(graph, 2), b);
    EXPECT_EQ(seriesColor(graph, 2), kGreen);
    BGR_DestroySeries(graph, 1);
    EXPECT_EQ(seriesColor(graph, 1), kRed);
}

TEST(GraphSeries, AreInsertedByCaseAndResortedWithoutIt) {
    const Graph graph;
    for (const char* name : {"a", "C", "b"})
        BGR_CreateSeries(graph, name, 0);
    EXPECT_THAT(graph.series(), ElementsAre("C:", "a:", "b:"));
    BGR_SetSeriesSort(graph, BGR_SORT_DESCENDING);
    EXPECT_THAT(graph.series(), ElementsAre("C:", "b:", "a:"));
    EXPECT_EQ(BGR_CreateSeries(graph, "aa", 0), 3);
    BGR_SetSeriesSort(graph, BGR_SORT_NONE);
    EXPECT_EQ(BGR_CreateSeries(graph, "z", 2), 2);
}

TEST(GraphSeries, BecomeOverlaysOnlyWhereTheTypeAllows) {
    const Graph graph;
    BGR_CreateSeries(graph, "a", 0);
    ASSERT_EQ(BGR_CreateSeries(graph, "@Overlay\tb", 0), 2);
    EXPECT_EQ(BGR_GetSeriesByName(graph, "b"), 2);
    int overlay = 0, symbol = 0, line = -1;
    BGR_GetSeriesOverlay(graph, 2, &overlay);
    BGR_GetSeriesBitmapEnum(graph, 2, &symbol);
    BGR_GetSeriesLineType(graph, 2, &line);
    EXPECT_THAT((std::array{overlay, symbol, line}), ElementsAre(TRUE, BGR_SYMBOL_X, BGR_LINE_SOLID));

    BGR_SetGraphType(graph, BGR_TYPE_PIE);
    EXPECT_EQ(BGR_SetSeriesOverlay(graph, 2, TRUE), BGR_UNCHANGED);
    BGR_GetSeriesOverlay(graph, 2, &overlay);
    EXPECT_FALSE(overlay);
    EXPECT_EQ(BGR_GetSeriesOverlay(graph, 3, &overlay), BGR_NO_SERIES);
    EXPECT_EQ(BGR_GetSeriesOverlay(graph, 3, nullptr), BGR_FAILED);
}

TEST(GraphCategories, CarryTheItemsOfEverySeries) {
    const Graph graph;
    BGR_CreateSeries(graph, "x", 0);
    BGR_CreateSeries(graph, "y", 0);
    EXPECT_EQ(BGR_InsertItem(graph, 1, 0, 2, "B"), 1);
    EXPECT_EQ(BGR_InsertItem(graph, 2, 0, 30, "C"), 2);
    EXPECT_EQ(BGR_InsertItem(graph, 1, 0, 1, "A"), 1);
    EXPECT_EQ(BGR_InsertCategory(graph, 0, "B"), 2);
    EXPECT_THAT(graph.series(), ElementsAre("x: 1 2", "y: - - 30"));

    BGR_SetCategorySort(graph, BGR_SORT_DESCENDING);
    EXPECT_EQ(BGR_InsertCategory(graph, 0, "Bb"), 2);
    EXPECT_THAT(graph.categories(), ElementsAre("C", "Bb", "B", "A"));
    EXPECT_THAT(graph.series(), ElementsAre("x: - - 2 1", "y: 30 - - -"));

    EXPECT_EQ(BGR_DeleteCategory(graph, "B"), BGR_OK);
    EXPECT_EQ(BGR_DeleteCategory(graph, "B"), BGR_FAILED);
    EXPECT_THAT(graph.series(), ElementsAre("x: - - 1", "y: 30 - -"));
    BGR_DeleteItem(graph, 1, 1);
    EXPECT_EQ(graph.series().front(), "x: - 1");
}

TEST(GraphCategories, AreFoundInAnyOrderAndMixture) {
    const Graph graph;
    BGR_SetCategorySort(graph, BGR_SORT_NONE);
    for (const char* text : {"m", "z", "a"})
        BGR_InsertCategory(graph, 0, text);
    EXPECT_EQ(BGR_FindCategory(graph, "a"), 3);
    EXPECT_EQ(BGR_InsertCategory(graph, 1, "q"), 1);
    EXPECT_EQ(BGR_FindCategory(graph, "a"), 4);
    EXPECT_EQ(BGR_SetCategoryLabel(graph, 4, "7"), 4);
    EXPECT_EQ(BGR_SetCategoryLabel(graph, 0, "none"), 0);
    EXPECT_EQ(BGR_FindCategory(graph, "a"), BGR_FAILED);

    BGR_SetCategorySort(graph, BGR_SORT_ASCENDING);
    const BgrObjectData seven = recordOf(7);
    EXPECT_EQ(BGR_FindCategoryObData(graph, &seven), BGR_FAILED);
    EXPECT_EQ(BGR_InsertCategoryObData(graph, 0, &seven), 5);
    EXPECT_EQ(BGR_InsertCategoryObData(graph, 0, &kNullRecord), BGR_BAD_RECORD);
    EXPECT_EQ(BGR_InsertCategory(graph, 0, "n"), 3);
    EXPECT_EQ(BGR_SetCategoryLabel(graph, 99, "end"), 7);
    EXPECT_THAT(graph.categories(), ElementsAre("7", "m", "n", "q", "z", "7", "end"));
}

TEST(GraphCategories, LoadedTogetherEndAsIfInsertedOneByOne) {
    for (const int order : {BGR_SORT_NONE, BGR_SORT_ASCENDING, BGR_SORT_DESCENDING}) {
        BgrGraph single{1, 1}, bulk{1, 1};
        single.setCategorySort(order);
        bulk.setCategorySort(order);
        BgrDataLoad load{bulk.data};
        for (int step = 0; step < 60; ++step) {
            const std::string name(1, static_cast<char>('a' + step / 8));
            const BgrValue category{step * 37 % 23 + (step < 50 ? 0.0 : 30.0)}, value{step + 1.0};
            single.insertItem(*single.data.series(single.addSeries(name)), 0, category, value);
            BgrSeries& series = *bulk.data.series(bulk.addSeries(name));
            bgrSetPoint(series, load.category(category), {}, value);
        }
        load.finish();
        for (int number = 1; number <= single.data.seriesCount(); ++number) {
            const BgrSeries &expected = *single.data.series(number), &actual = *bulk.data.series(number);
            ASSERT_EQ(actual.items.count(), expected.items.count()) << order << ' ' << number;
            for (int position = 1; position <= expected.items.count(); ++position) {
                EXPECT_EQ(actual.amountAt(position), expected.amountAt(position));
                EXPECT_EQ(*bulk.data.categories().at(position), *single.data.categories().at(position));
            }
        }
    }
}

// Enough categories to span many of the runs that the lists keep, so that insertions, removals and re-sorts cross
// their edges; each item holds its category's number, so any drift between the lists shows.
TEST(GraphCategories, StayInOrderWithTheirItemsAcrossManyInsertions) {
    BgrGraph graph{1, 1};
    graph.addSeries("odd");
    graph.addSeries("even");
    BgrSeries& odd = *graph.data.series(1);
    BgrSeries& even = *graph.data.series(2);
    std::vector<int> numbers(3000);
    std::iota(numbers.begin(), numbers.end(), 1);
    std::ranges::shuffle(numbers, std::mt19937{3});
    for (const int number : numbers) {
        const std::string text = fmt::format("{:05}", number);
        ASSERT_GT(graph.insertItem(number % 2 ? odd : even, 0, BgrValue{text}, BgrValue{number * 1.0}), 0);
    }
    std::vector<int> expected(numbers.begin(), numbers.end());
    std::ranges::sort(expected);
    for (const int number : std::vector<int>(numbers.begin(), numbers.begin() + 700)) {
        ASSERT_TRUE(graph.data.removeCategory(BgrValue{fmt::format("{:05}", number)}));
        std::erase(expected, number);
    }
    const auto check = [&](int order) {
        const BgrCategoryList& categories = graph.data.categories();
        ASSERT_EQ(categories.count(), static_cast<int>(expected.size())) << order;
        for (int position = 1; position <= categories.count(); ++position) {
            const int number = expected[order == BGR_SORT_DESCENDING ? expected.size() - position : position - 1];
            ASSERT_EQ(*categories.at(position), BgrValue{fmt::format("{:05}", number)}) << order << ' ' << position;
            ASSERT_EQ((number % 2 ? odd : even).amountAt(position), number) << order << ' ' << position;
            ASSERT_EQ((number % 2 ? even : odd).items.findValue(position), nullptr) << order << ' ' << position;
            ASSERT_EQ(categories.find(*categories.at(position)), position) << order;
        }
        EXPECT_EQ(categories.find(BgrValue{fmt::format("{:05}", numbers.front())}), std::nullopt);
    };
    check(BGR_SORT_ASCENDING);
    graph.setCategorySort(BGR_SORT_DESCENDING);
    check(BGR_SORT_DESCENDING);
    graph.setCategorySort(BGR_SORT_ASCENDING);
    check(BGR_SORT_ASCENDING);
}

TEST(GraphItems, ComeFromHostRecords) {
    const Graph graph;
    BGR_CreateSeries(graph, "s", 0);
    const double half = 0.5;
    const BgrObjectData small{.data = {.ulongValue = 0x1234FFFE}, .type = BGR_HOST_INT};
    EXPECT_EQ(graph.addPair(1, recordOf("b"), small), 1);
    EXPECT_EQ(graph.addPair(1, recordOf("c"), kNullRecord), 2);
    EXPECT_EQ(graph.addPair(1, recordOf("a"), recordOf(&half, BGR_HOST_DOUBLE)), 1);
    EXPECT_EQ(BGR_InsertItemObData(graph, 1, 0, &kNullRecord, BGR_KIND_VALUE), 4);
    EXPECT_THAT(graph.series(), ElementsAre("s: 0.5 -2 - -"));
    EXPECT_EQ(BGR_GetItemNumber(graph, 1, 2, BGR_ITEM_CATEGORY), 2);
    EXPECT_STREQ(BGR_GetItemString(graph, 1, 2, BGR_ITEM_CATEGORY), "b");

    const auto set = [&](BgrObjectData first, BgrObjectData second, int kind = BGR_KIND_XY) {
        return BGR_SetItemObData(graph, 1, 1, std::array{first, second}.data(), kind);
    };
    EXPECT_EQ(set(small, small, BGR_KIND_XYZ), BGR_BAD_DATA_KIND);
    EXPECT_EQ(set(recordOf(nullptr, BGR_HOST_STRING), small), BGR_BAD_FIRST_RECORD);
    EXPECT_EQ(set(small, {.type = 7}), BGR_BAD_SECOND_RECORD);
    EXPECT_EQ(set(small, recordOf("text")), BGR_TYPE_REFUSED);
    EXPECT_EQ(set(recordOf("a"), kNullRecord), BGR_OK);
    EXPECT_THAT(graph.series(), ElementsAre("s: - -2 - -"));

    EXPECT_EQ(graph.addPair(1, recordOf(5), small), 1);
    EXPECT_THAT(graph.categories(), ElementsAre("5"));
}

TEST(GraphItems, MixDatesWithDateTimesAndLeaveTheCallersRecordAlone) {
    const Graph graph;
    BGR_CreateSeries(graph, "s", 0);
    const RvDateTime noon = RvDateTime::make(2001, 5, 3, 12, 0, 0), later = RvDateTime::make(2001, 6, 1, 8, 0, 0);
    RvDateTime given = noon;
    graph.addPair(1, recordOf(&given, BGR_HOST_DATE), recordOf(1));
    EXPECT_EQ(given, noon);
    graph.addPair(1, recordOf(later), recordOf(2));
    graph.addPair(1, recordOf(RvDateTime::makeDate(2001, 5, 20)), recordOf(3));
    EXPECT_THAT(graph.series(), ElementsAre("s: 1 3 2"));

    int type = 0;
    BGR_GetCategoryDataType(graph, &type);
    EXPECT_EQ(type, BGR_DATA_DATETIME);
    const VmDateTime* record = nullptr;
    ASSERT_EQ(BGR_GetItemDateTime(graph, 1, 3, BGR_ITEM_CATEGORY, &record), BGR_OK);
    EXPECT_EQ(RvDateTime{*record}, later);
    EXPECT_EQ(BGR_GetItemDateTime(graph, 1, 3, BGR_ITEM_VALUE, &record), BGR_FAILED);
    EXPECT_EQ(record, nullptr);
}

TEST(GraphItems, OfAScatterGraphKeepTheirPlaces) {
    const Graph graph{BGR_TYPE_SCATTER};
    BGR_CreateSeries(graph, "s", 0);
    const double first[] = {5, 1, 0}, second[] = {5, 2, 0};
    EXPECT_EQ(BGR_InsertItemDouble(graph, 1, 0, first, BGR_KIND_XY), 1);
    EXPECT_EQ(BGR_InsertItemDouble(graph, 1, 1, second, BGR_KIND_XY), 1);
    EXPECT_EQ(BGR_InsertItemDouble(graph, 1, 0, first, BGR_KIND_XYZ), BGR_UNSUPPORTED_DATA_KIND);
    EXPECT_EQ(BGR_SetItemDouble(graph, 1, 4, second, BGR_KIND_XYZ), BGR_OK);
    EXPECT_EQ(BGR_SetItemDouble(graph, 1, INT_MAX, second, BGR_KIND_XY), BGR_FAILED);
    EXPECT_EQ(BGR_SetItem(graph, 1, 1, 3, "A"), BGR_FAILED);
    EXPECT_THAT(graph.series(), ElementsAre("s: 2 1 - 2"));
    EXPECT_EQ(BGR_GetItemNumber(graph, 1, 4, BGR_ITEM_CATEGORY), 5);
    EXPECT_EQ(BGR_GetCategoryCount(graph), 0);
}

TEST(GraphItems, LookLikeTheirSeriesUntilChanged) {
    const Graph graph{BGR_TYPE_LINE};
    graph.add("s", {1, 2});
    EXPECT_EQ(BGR_SetItemColor(graph, 1, 2, kRed), BGR_UNCHANGED);
    BGR_SetSeriesColor(graph, 1, kBlue);
    BGR_SetSeriesLineColor(graph, 1, kGreen);
    EXPECT_THAT((std::array{itemColor(graph, 1), itemColor(graph, 2)}), ElementsAre(kBlue, kRed));
    EXPECT_EQ(itemColor(graph, 1, BGR_GetItemLineColor), kGreen);
    EXPECT_EQ(itemColor(graph, 2, BGR_GetItemLineColor), kRed);
    BGR_ResetItemColors(graph, 1, 2);
    EXPECT_EQ(itemColor(graph, 2), kBlue);

    int type = 0;
    short width = 0;
    BGR_SetSeriesLineTypeEx(graph, 1, BGR_LINE_DOT, 3);
    BGR_GetItemLineTypeEx(graph, 1, 1, &type, &width);
    EXPECT_EQ(std::pair(type, width), std::pair(int{BGR_LINE_DOT}, short{3}));
    BGR_SetItemLineTypeEx(graph, 1, 1, BGR_LINE_NONE, 3);
    BGR_GetItemLineTypeEx(graph, 1, 1, &type, &width);
    EXPECT_EQ(std::pair(type, width), std::pair(int{BGR_LINE_NONE}, short{0}));
    EXPECT_EQ(BGR_GetItemLineType(graph, 1, 3, &type), BGR_OK);
    EXPECT_EQ(type, BGR_UNKNOWN);
    EXPECT_EQ(BGR_SetItemBitmapEnum(graph, 1, 1, BGR_SYMBOL_NAMED), BGR_FAILED);
    EXPECT_EQ(BGR_SetItemPieExplodePercent(graph, 1, 1, 501), BGR_FAILED);

    BGR_SetGraphType(graph, BGR_TYPE_PIE);
    EXPECT_EQ(itemColor(graph, 2), kGreen);
    EXPECT_EQ(itemColor(graph, 2, BGR_GetItemShadeColor), RGB(0, 127, 0));
}

TEST(GraphData, IsGeneratedAgainOnlyUntilACallerChangesIt) {
    const Graph graph;
    BGR_CreateTestData(graph);
    EXPECT_THAT(graph.series(),
                ElementsAre("Mac: 500 450 300 200 175", "Unix: 250 150 200 130 100", "Windows: 689 721 823 893 949"));
    BGR_SetGraphType(graph, BGR_TYPE_PIE);
    EXPECT_THAT(graph.series(), ElementsAre("Unix: 250 150 200 130 100"));
    BGR_SetCategoryDataType(graph, BGR_DATA_NUMBER);
    EXPECT_THAT(graph.categories(), ElementsAre("10", "20", "30", "40", "50"));

    BGR_SetItemNull(graph, 1, 2);
    BGR_SetColor(graph, kBlue);
    EXPECT_THAT(graph.series(), ElementsAre("Unix: 250 - 200 130 100"));

    BGR_CreateSampleData(graph, FALSE);
    EXPECT_EQ(BGR_Reset(graph, 4), BGR_FAILED);
    BGR_Reset(graph, BGR_RESET_ITEMS);
    BGR_SetColor(graph, kRed);
    EXPECT_THAT(graph.series(), ElementsAre("Series 1:"));
    EXPECT_EQ(BGR_GetCategoryCount(graph), 5);
}
