// The ranges and divisions of axes, as their texts show them.
#include <recordview/graph.h>

#include <limits>

#include "bgraph/render/projection.h"
#include "graph_fixture.h"

using testing::ElementsAre;

namespace {

constexpr int kTall = 900;

// The font is fixed at a height of 12 before the texts are read, so the expected strings do not
// depend on an automatic font size. The graph's look stays changed afterwards: const covers the
// holder, not the graph behind its handle.
std::string valueTexts(const Graph& graph) {
    graph.changeText(BGR_TEXT_VALUE_AXIS, [](BgrDisplayAttributes& look) {
        look.autoSize = FALSE;
        look.font.lfHeight = 12;
    });
    return fmt::format("{}", fmt::join(graph.textsOf(BGR_OBJECT_VALUE_AXIS, kTall, kTall), " "));
}

// The punctuation decides the kind: "09:10" has no '-' and is a time, "2001-03-01" has no ':' and
// is a date, and a text with both is a date with a time. The kind matters because it selects the
// units that the axis may step by.
RvDateTime parse(const char* text) {
    const std::string_view all = text;
    const bool hasDate = all.find('-') != all.npos, hasTime = all.find(':') != all.npos;
    return RvDateTime::parse(text, !hasDate  ? RvDateTimeKind::Time
                                   : hasTime ? RvDateTimeKind::DateTime
                                             : RvDateTimeKind::Date)
        .value();
}

// The series must exist first, since both pairs go to series 1. Both moments should be of the same
// kind, as they share one value axis. The expression is passed as null, so just the format is
// given.
void addMoments(const Graph& graph, const char* first, const char* last, const char* format) {
    BGR_CreateSeries(graph, "s", 0);
    graph.addPair(1, recordOf("A"), recordOf(parse(first)));
    graph.addPair(1, recordOf("B"), recordOf(parse(last)));
    graph.setWording(BGR_TEXT_VALUE_AXIS, nullptr, format);
}

}  // namespace

TEST(NumberAxis, ScalesItselfToRoundDivisions) {
    // A range that spans zero must have a division at zero. So -1..100 in three divisions becomes
    // -50 0 50 100, although 101 / 3 would fit a step of 34, and one division for -10..30 becomes
    // two, one on each side of zero.
    const struct {
        double low, high;
        const char* texts;
        // On the logarithmic scale the bounds are powers of ten around the data: 5..500 gives
        // 1..1000. A low of -3 has no logarithm, so that axis is built around 0.02 and starts at
        // 0.01.
        int scale = BGR_SCALE_LINEAR;
        // Zero leaves the step to the graph. With 25, a high of 90 is rounded up to 100.
        double roundTo = 0;
        short divisions = 0;
    } cases[] = {
        {3, 37, "0 10 20 30 40"},
        {0, 0, "0 5 10"},
        {0, 100, "0 50 100"},
        {0, 99, "0 20 40 60 80 100"},
        {-20, 80, "-50 0 50 100"},
        {-7, -3, "-7 -6 -5 -4 -3 -2 -1 0"},
        {0.05, 0.05, "0 0.25 0.5 0.75 1"},
        {0, 0.29, "0 0.2 0.4"},
        {5, 500, "1 10 100 1000", BGR_SCALE_LOG_10},
        {-3, 0.02, "0.01 0.1 1", BGR_SCALE_LOG_10},
        {0, 90, "0 25 50 75 100", BGR_SCALE_LINEAR, 25},
        {-1, 100, "-50 0 50 100", BGR_SCALE_LINEAR, 1, 3},
        {-10, 30, "-30 0 30", BGR_SCALE_LINEAR, 0, 1},
    };
    for (const auto& each : cases) {
        const Graph graph;
        graph.add("s", {each.low, each.high});
        BGR_SetAxisScaleType(graph, BGR_AXIS_VALUE, each.scale);
        BGR_SetAxisRoundTo(graph, BGR_AXIS_VALUE, each.roundTo);
        BGR_SetAxisMajorDivs(graph, BGR_AXIS_VALUE, each.divisions);
        EXPECT_EQ(valueTexts(graph), each.texts) << each.low << ".." << each.high;
    }
}

// Bounds set by hand are kept exactly, round or not: 3..17 without a division count is cut into
// three steps of 14 / 3, which gives 7.67 and 12.33 between the ends.
TEST(NumberAxis, KeepsFixedBounds) {
    const struct {
        double low, high;
        short divisions;
        const char *format, *texts;
    } cases[] = {
        {3, 17, 0, "0.00", "3.00 7.67 12.33 17.00"},
        {-20, 80, 5, "0", "-20 0 20 40 60 80"},
        {-30, -10, 2, "0", "-30 -20 -10"},
        {1e6, 1e6 + 2, 2, "0", "1000000 1000001 1000002"},
        {0, 0.000002, 2, "0.000000", "0.000000 0.000001 0.000002"},
    };
    for (const auto& each : cases) {
        const Graph graph;
        // The item's value of 1 lies outside several of the ranges, such as 3..17, so an axis that
        // still followed its data would show other texts.
        graph.add("s", {1});
        BGR_SetAxisAutoScale(graph, BGR_AXIS_VALUE, FALSE);
        BGR_SetAxisMinMaxVal(graph, BGR_AXIS_VALUE, &each.low, &each.high);
        BGR_SetAxisMajorDivs(graph, BGR_AXIS_VALUE, each.divisions);
        graph.setWording(BGR_TEXT_VALUE_AXIS, nullptr, each.format);
        EXPECT_EQ(valueTexts(graph), each.texts);
        // Read after the drawing in valueTexts, to show that drawing leaves the bound as it was
        // set.
        EXPECT_EQ(BGR_GetAxisMaxVal(graph, BGR_AXIS_VALUE), each.high);
    }
}

// Positive and negative values stack apart from each other: 3 + 5 = 8 above zero and -2 - 4 = -6
// below it. Single values would have ended the axis near 5 and -4.
TEST(NumberAxis, CoversTheStacksAndTheXValuesOfItsOwnScale) {
    const Graph stacked{BGR_TYPE_STACKED_COLUMN};
    stacked.add("a", {3, -2});
    stacked.add("b", {5, -4});
    BGR_SetAxisRoundTo(stacked, BGR_AXIS_VALUE, 2);
    EXPECT_EQ(valueTexts(stacked), "-6 -4 -2 0 2 4 6 8");

    const Graph scatter{BGR_TYPE_SCATTER};
    BGR_CreateSeries(scatter, "s", 0);
    scatter.addPair(1, recordOf(-50), recordOf(10));
    scatter.addPair(1, recordOf(100), recordOf(100));
    // The logarithmic scale is for the values alone. The X axis stays linear and so must still
    // reach down to -50.
    BGR_SetAxisScaleType(scatter, BGR_AXIS_VALUE, BGR_SCALE_LOG_10);
    // Drawn for its effect on the automatic bounds, which are read next; the picture itself is
    // dropped.
    scatter.picture();
    EXPECT_EQ(BGR_GetAxisMinVal(scatter, BGR_AXIS_CATEGORY), -50);
}

TEST(NumberAxis, SurvivesExtremeValues) {
    constexpr double kHuge = std::numeric_limits<double>::max(), kInfinite = std::numeric_limits<double>::infinity();
    for (int type = 0; type < BGR_TYPE_COUNT; ++type) {
        // With the largest double, the span from -value to value overflows to infinity, and a NaN
        // compares false with everything, so neither sorting nor rounding can be relied on to give
        // a usable range.
        for (const double value : {kHuge, kInfinite, 1e-300, std::nan("")}) {
            const Graph graph{type};
            BGR_CreateSeries(graph, "s", 0);
            for (const double each : {value, -value, value})
                BGR_InsertItemDouble(graph, 1, 0, std::array{each, each}.data(), BGR_KIND_XY);
            // Odd types get a step so small that dividing an ordinary range by it gives an
            // enormous count of divisions; even types choose their own step.
            BGR_SetAxisRoundTo(graph, BGR_AXIS_VALUE, type % 2 ? 1e-300 : 0);
            EXPECT_TRUE(graph.picture(160, 120)->hasInk());
        }
    }
}

// Both ends are moved outwards to whole units. Data up to 2001-03-04 08:00 needs the division of
// day 5, while the plain date 2001-03-04 ends the axis itself. Times of day start at 0:00, so
// 09:10..11:40 is shown as 0..12.
TEST(TimeAxis, ChoosesItsUnitAndCoversItsData) {
    const struct {
        const char *first, *last, *format, *texts;
        // Counts in the unit below: 2 days from day 1 give 1 3 5, which covers day 4. Half a day
        // on a date axis acts as one day, and with the default unit the number has no effect.
        double roundTo = 0;
        int unit = BGR_UNIT_DEFAULT;
    } cases[] = {
        {"2001-03-01", "2001-03-04", "d", "1 2 3 4"},
        {"2001-03-01", "2002-04-05", "yyyy-m-d", "2001-1-1 2002-1-1 2003-1-1"},
        {"2001-03-10", "2001-03-10", "m-d", "3-1 4-1 5-1 6-1 7-1 8-1 9-1 10-1"},
        {"2001-03-01 08:00", "2001-03-20 17:00", "d", "1 3 5 7 9 11 13 15 17 19 21"},
        {"2001-03-01 08:00", "2001-03-04 08:00", "d", "1 2 3 4 5"},
        {"2001-03-01 08:00", "2001-03-02 01:00", "h", "0 4 8 12 16 20 0 4"},
        {"09:10", "11:40", "h", "0 2 4 6 8 10 12"},
        {"01:10", "02:40", "h", "0 1 2 3"},
        {"00:00:10", "00:12:01", "h:mm", "0:00 0:05 0:10 0:15"},
        {"2001-03-01", "2001-03-04", "d", "1 3 5", 2, BGR_UNIT_DAYS},
        {"2001-03-01", "2001-03-04", "d", "1 2 3 4", 0.5, BGR_UNIT_DAYS},
        {"2001-03-01", "2001-03-04", "d", "1 2 3 4", 2, BGR_UNIT_DEFAULT},
        {"2001-03-01 08:00", "2001-03-04 08:00", "d", "1 2 3 4 5", 1, BGR_UNIT_MICROSECONDS},
    };
    for (const auto& each : cases) {
        const Graph graph;
        addMoments(graph, each.first, each.last, each.format);
        BGR_SetAxisRoundTo(graph, BGR_AXIS_VALUE, each.roundTo);
        BGR_SetAxisRoundToUnit(graph, BGR_AXIS_VALUE, each.unit);
        EXPECT_EQ(valueTexts(graph), each.texts) << each.first << ".." << each.last;
    }
}

// Each month is counted from the start, not from the division before it. Stepping on from 2-28
// would give 3-28 instead of 3-31.
TEST(TimeAxis, StepsByMonthsFromTheEndOfOne) {
    const Graph graph;
    addMoments(graph, "2001-02-01", "2001-03-01", "m-d");
    BGR_SetAxisAutoScale(graph, BGR_AXIS_VALUE, FALSE);
    // The data is added earlier, so that the axis already holds dates when these texts are read as
    // its bounds.
    BGR_SetAxisMinMaxValString(graph, BGR_AXIS_VALUE, "2001-01-31", "2001-04-30");
    EXPECT_EQ(valueTexts(graph), "1-31 2-28 3-31 4-30");
}

TEST(TimeAxis, PutsEachTextAtItsValue) {
    const Graph graph;
    addMoments(graph, "2000-01-01", "2013-01-01", "yyyy");
    graph.addPair(1, recordOf("C"), recordOf(parse("2012-01-01")));
    BGR_SetItemColor(graph, 1, 3, kBlue);
    const int barTop = graph.picture()->boundsOf(kBlue).top;
    const std::vector<DrawnText> texts = graph.drawnTexts();
    const auto label = std::ranges::find(texts, "2012", &DrawnText::text);
    ASSERT_NE(label, texts.end());
    // A text's position is its top, so half the font height is added to reach its middle, which
    // should be level with the top of the bar for the same date.
    EXPECT_NEAR(label->at.y + BGR_GetFontHeight(graph, BGR_TEXT_VALUE_AXIS) / 2.0, barTop, 2);
}

TEST(Projection, TurnsScalesAndForeshortens) {
    const auto project = [](int elevation, int rotation, int perspective, BgrPoint3 point, int depth = 100) {
        const auto [x, y, z] =
            BgrProjection{{{400, 300}, {200, 150}, depth, elevation, rotation, perspective, true}}.project(point);
        return std::array{x, y, z};
    };
    // The point is 100 right of the centre and level with it, so y stays 150. It lands 73 from the
    // centre at the front and 42 at the back, which is the foreshortening. Without depth, below,
    // it lands at 80.
    EXPECT_THAT(project(0, 0, 25, {300, 150, 0}), ElementsAre(273, 150, -39));
    EXPECT_THAT(project(0, 0, 25, {300, 150, 100}), ElementsAre(242, 150, 40));
    EXPECT_THAT(project(30, -20, 10, {300, 100, 0}), ElementsAre(256, 135, -78));
    EXPECT_THAT(project(30, -20, 10, {300, 100, 100}), ElementsAre(270, 102, -13));
    EXPECT_THAT(project(0, 0, 25, {300, 150, 0}, 0), ElementsAre(280, 150, 0));
    EXPECT_NEAR(BgrProjection({{400, 300}, {200, 150}, 300, 60, 45, 10, true}).scale(), 0.5824, 0.0001);
}
