// A graph's life, its settings, its axes and the records that carry them.
#include <recordview/graph.h>

#include "bgraph/model/names.h"
#include "graph_fixture.h"

using testing::ElementsAre;

// No data is added and nothing is drawn, so these are the values that a caller reads straight
// after creation. They are part of what callers may rely on.
TEST(GraphLife, StartsAsAnEmptyColumnGraph) {
    const Graph graph;
    EXPECT_EQ(BGR_GetLastGraph(), graph);
    EXPECT_EQ(BGR_GetGraphType(graph), BGR_TYPE_COLUMN);
    EXPECT_STREQ(BGR_GetTitle(graph), "(None)");
    EXPECT_STREQ(BGR_GetAxisLabel(graph, BGR_AXIS_VALUE), "(None)");
    EXPECT_EQ(BGR_GetLegend(graph), BGR_LEGEND_BOTTOM);
    EXPECT_EQ(BGR_GetGap(graph), 100);
    EXPECT_EQ(BGR_GetShadeColor(graph), 0x7F7F7Fu);
    EXPECT_EQ(BGR_GetFontHeight(graph, BGR_TEXT_TITLE), 23);
    EXPECT_EQ(BGR_GetFontHeight(graph, BGR_TEXT_VALUE_AXIS), 15);
    EXPECT_EQ(BGR_GetAxisMaxVal(graph, BGR_AXIS_VALUE), 100);
    EXPECT_TRUE(BGR_GetAxisShadeBackEdge(graph, BGR_AXIS_CATEGORY));
}

TEST(GraphLife, RefusesNullStaleAndForeignHandles) {
    // The temporary graph ends with this statement, leaving a handle to a graph that is gone. The
    // newer graph may take over the same memory, and the old handle must still not reach it.
    const BgrGraphHandle stale = Graph{};
    const Graph newer;
    // The address of a plain int stands for a pointer that was never a graph.
    int foreign = 0;
    for (const BgrGraphHandle handle : {BgrGraphHandle{}, stale, reinterpret_cast<BgrGraphHandle>(&foreign)}) {
        EXPECT_EQ(BGR_SetBorder(handle, TRUE), BGR_FAILED);
        EXPECT_EQ(BGR_GetSeriesCount(handle), BGR_FAILED);
        EXPECT_EQ(BGR_GetTitle(handle), nullptr);
        EXPECT_EQ(BGR_GetAxisFrame(handle, BGR_AXIS_VALUE), BGR_FAILED);
        EXPECT_EQ(BGR_ShowGraph(handle, Canvas{9, 9}, 0, 0, 9, 9), BGR_FAILED);
        EXPECT_EQ(BGR_CopyGraph(handle), nullptr);
        EXPECT_EQ(BGR_DestroyGraph(handle), BGR_FAILED);
    }
    // Succeeds just because the refused calls above, which include destroying through the stale
    // handle, left this graph alone.
    EXPECT_EQ(BGR_DestroyGraph(newer), BGR_OK);
    EXPECT_EQ(BGR_GetLastGraph(), nullptr);
}

TEST(GraphLife, CopiesAreDeep) {
    const Graph source{BGR_TYPE_LINE};
    source.add("s", {1, 2});
    BGR_SetItemColor(source, 1, 2, kBlue);
    BGR_SetXisString(source, TRUE);
    const Graph copy{BGR_CopyGraph(source)};
    // An empty rectangle means that no pixel differs, which covers the item's own colour as well
    // as the data.
    EXPECT_EQ(copy.picture()->differenceFrom(*source.picture()), RECT{});
    // This setting is the exception: it was switched on in the source and is off in the copy.
    EXPECT_FALSE(BGR_GetXisString(copy));

    // From here the source changes and the copy must keep its own series and categories. Shared
    // storage would show up as a 9 or a missing B.
    BGR_SetItem(source, 1, 0, 9, "A");
    BGR_DeleteCategory(source, "B");
    EXPECT_THAT(copy.series(), ElementsAre("s: 1 2"));
    EXPECT_THAT(copy.categories(), ElementsAre("A", "B"));
}

// The runner compares heap blocks, GDI objects and windows before and after.
TEST(GraphLife, LeavesNothingBehindAfterAThousandCycles) {
    // Shared by all cycles, so the loop creates and destroys nothing but graphs and what they use.
    const Canvas canvas{120, 90};
    for (int cycle = 0; cycle < 1000; ++cycle) {
        const Graph graph{cycle % BGR_TYPE_COUNT};
        BGR_CreateSampleData(graph, FALSE);
        const Graph copy{BGR_CopyGraph(graph)};
        // An assertion rather than an expectation, so that a failure stops the test instead of
        // being reported up to a thousand times.
        ASSERT_EQ(BGR_ShowGraph(copy, canvas, 0, 0, 120, 90), BGR_OK);
    }
}

// A record's values are taken as they are, without the limits of the setters, and the graph then
// accepts data like any other.
TEST(GraphLife, IsRebuiltFromARecord) {
    const Graph model{BGR_TYPE_BAR_3D};
    BgrGraphRecord record{
        .type = BGR_TYPE_BAR_3D, .width = 200, .height = 100, .title = "Sales", .backColor = 0x4080C0};
    // Above the 999 that BGR_SetGap allows, yet it is read back unchanged below. The depth of 0 is
    // likewise below the setter's least value of 10.
    record.gap = 1200;
    record.legend = BGR_LEGEND_TOP;
    record.categorySort = BGR_SORT_DESCENDING;
    // The axes are filled from a live graph of the same type, so that the record holds usable
    // settings for each of them before the value axis is adjusted.
    for (int axis = 0; axis < BGR_AXIS_COUNT; ++axis)
        BGR_GetAxisValues(model, axis, &record.axes[axis]);
    record.axes[BGR_AXIS_VALUE].autoScale = FALSE;
    record.axes[BGR_AXIS_VALUE].minimum = 5;
    record.axes[BGR_AXIS_VALUE].maximum = 25;

    const Graph graph{BGR_ReCreateGraph(nullptr, nullptr, &record)};
    graph.add("s", {6, 7});
    EXPECT_STREQ(BGR_GetTitle(graph), "Sales");
    EXPECT_EQ(BGR_GetGap(graph), 1200);
    EXPECT_EQ(BGR_GetDepth(graph), 0);
    EXPECT_EQ(BGR_GetLegend(graph), BGR_LEGEND_TOP);
    EXPECT_EQ(BGR_GetAxisMinVal(graph, BGR_AXIS_VALUE), 5);
    // The items are added as A and B; the descending sort from the record turns them round.
    EXPECT_THAT(graph.categories(), ElementsAre("B", "A"));
    EXPECT_TRUE(graph.picture()->hasInk());

    // The count is one past the last type, so the record is refused. With useDefaults the same
    // record is accepted, because its type is then ignored and a column graph is made.
    record.type = BGR_TYPE_COUNT;
    EXPECT_EQ(BGR_ReCreateGraph(nullptr, nullptr, &record), nullptr);
    record.useDefaults = TRUE;
    const Graph plain{BGR_ReCreateGraph(nullptr, nullptr, &record)};
    EXPECT_EQ(BGR_GetGraphType(plain), BGR_TYPE_COLUMN);
    // The background is still taken from the record, and the shade is half of each of its
    // channels: 0x40, 0x80 and 0xC0 give 0x20, 0x40 and 0x60.
    EXPECT_EQ(BGR_GetShadeColor(plain), 0x204060u);
}

// A value outside the range is not refused: the nearest limit is stored and the result says so. A
// gap of -1 becomes 0 and one of 1000 becomes 999.
TEST(GraphSettings, AreClampedToTheirRanges) {
    const struct {
        // The setters share one signature and so do the getters, so the types of one pair serve
        // for all rows.
        decltype(&BGR_SetGap) set;
        decltype(&BGR_GetGap) get;
        short least, most;
    } settings[] = {
        {BGR_SetOverlap, BGR_GetOverlap, 0, 100},    {BGR_SetGap, BGR_GetGap, 0, 999},
        {BGR_SetDepth, BGR_GetDepth, 10, 500},       {BGR_SetElevation, BGR_GetElevation, -90, 90},
        {BGR_SetRotation, BGR_GetRotation, -90, 90}, {BGR_SetPerspective, BGR_GetPerspective, 1, 100},
    };
    const Graph graph;
    for (const auto& [set, get, least, most] : settings) {
        EXPECT_EQ(set(graph, least - 1), BGR_CLAMPED);
        EXPECT_EQ(get(graph), least);
        EXPECT_EQ(set(graph, most + 1), BGR_CLAMPED);
        EXPECT_EQ(get(graph), most);
        // The limit is already stored at this point, and the result is still BGR_OK, unlike
        // setting the same type or colour again, which gives BGR_UNCHANGED.
        EXPECT_EQ(set(graph, most), BGR_OK);
    }
}

TEST(GraphSettings, FollowTheType) {
    const Graph graph;
    EXPECT_EQ(BGR_SetGraphType(graph, BGR_TYPE_COLUMN), BGR_UNCHANGED);
    EXPECT_EQ(BGR_SetGraphType(graph, BGR_TYPE_COUNT), BGR_FAILED);
    // Whether a graph is three-dimensional comes from its type, and a flat column graph does not
    // let it be switched on separately.
    EXPECT_EQ(BGR_Set3D(graph, TRUE), BGR_FAILED);

    // A new type brings its own view and moves the legend from the bottom to the left, as nobody
    // has chosen a place for it yet.
    EXPECT_EQ(BGR_SetGraphType(graph, BGR_TYPE_PIE_3D), BGR_OK);
    EXPECT_THAT((std::array{BGR_Get3D(graph), BGR_GetElevation(graph), BGR_GetPerspective(graph), BGR_GetDepth(graph)}),
                ElementsAre(TRUE, -60, 1, 50));
    EXPECT_EQ(BGR_GetLegend(graph), BGR_LEGEND_LEFT);
    EXPECT_EQ(BGR_SetOverlap(graph, 10), BGR_FAILED);

    // A legend that the caller has set outlives the next change of type. The format does not: the
    // category axis of a scatter graph holds numbers, so the text format gives way to the general
    // one.
    BGR_SetLegend(graph, BGR_LEGEND_NONE);
    graph.setWording(BGR_TEXT_CATEGORY_AXIS, nullptr, "@@");
    BGR_SetGraphType(graph, BGR_TYPE_SCATTER);
    EXPECT_EQ(BGR_GetLegend(graph), BGR_LEGEND_NONE);
    // The callback changes nothing; changeText serves here to read the attributes.
    graph.changeText(BGR_TEXT_CATEGORY_AXIS, [](auto& look) { EXPECT_STREQ(look.format, "[General]"); });
}

// The index of a system colour is what the graph keeps, and each reading turns it into the current
// colour with the flag left on.
TEST(GraphSettings, ResolveSystemColorsEachTime) {
    const Graph graph;
    EXPECT_EQ(BGR_SetColor(graph, 0), BGR_UNCHANGED);
    EXPECT_EQ(BGR_SetBkColor(graph, BGR_COLOR_SYSTEM_INDEX | COLOR_HIGHLIGHT), BGR_OK);
    const Graph copy{BGR_CopyGraph(graph)};
    // The same graph is read twice because a first reading that stored its result would make the
    // second take a colour for an index. The copy must hold the index too.
    for (const BgrGraphHandle each : {BgrGraphHandle{graph}, BgrGraphHandle{graph}, BgrGraphHandle{copy}})
        EXPECT_EQ(BGR_GetBkColor(each), BGR_COLOR_SYSTEM_INDEX | GetSysColor(COLOR_HIGHLIGHT));
    BGR_SetShadeColor(graph, BGR_COLOR_DESKTOP | BGR_COLOR_WINDOW);
    // With both flags set the desktop colour wins, and both flags come back.
    EXPECT_EQ(BGR_GetShadeColor(graph), BGR_COLOR_DESKTOP | BGR_COLOR_WINDOW | GetSysColor(COLOR_BACKGROUND));
}

TEST(GraphSettings, DisplayAttributesGoBothWays) {
    const Graph graph;
    graph.changeText(BGR_TEXT_DEFAULT, [](BgrDisplayAttributes& look) {
        // The LONG{} here and the unary plus below pass a copy of the field. The macros take their
        // arguments by reference, and a field may not allow one to be bound to it.
        EXPECT_EQ(LONG{look.font.lfHeight}, 0);
        EXPECT_EQ(+look.backColor, BGR_COLOR_TRANSPARENT);
        // Font height and text colour set for the default text reach the other texts, as the
        // legend shows below. The alignment of 7 does not, and the legend keeps its own
        // expression.
        look.autoSize = FALSE;
        look.font.lfHeight = -20;
        look.alignment = 7;
        look.textColor = kBlue;
        look.expression = "";
    });
    graph.changeText(BGR_TEXT_LEGEND, [](BgrDisplayAttributes& look) {
        EXPECT_EQ(LONG{look.font.lfHeight}, -20);
        EXPECT_EQ(+look.alignment, BGR_ALIGN_LEFT);
        EXPECT_EQ(+look.textColor, kBlue);
        EXPECT_STREQ(look.expression, "series");
    });
    // The colour of the texts is separate from the colour of the graph, which is still black.
    EXPECT_EQ(BGR_GetColor(graph), 0u);
    // One past the last kind of text.
    EXPECT_EQ(BGR_GetFontHeight(graph, BGR_TEXT_PIE_LABELS + 1), BGR_FAILED);
}

TEST(GraphAxes, KeepTheirBoundsInOrder) {
    const Graph graph;
    const double hundred = 100, ten = 10;
    // The maximum starts at 100, and a minimum equal to it is refused as well as one above it.
    EXPECT_EQ(BGR_SetAxisMinVal(graph, BGR_AXIS_VALUE, &hundred), BGR_FAILED);
    EXPECT_EQ(BGR_SetAxisMinVal(graph, BGR_AXIS_VALUE, &ten), BGR_OK);
    // The categories of a column graph have no numeric bounds, so there is nothing to change. An
    // axis that does not exist is a failure instead.
    EXPECT_EQ(BGR_SetAxisMinVal(graph, BGR_AXIS_CATEGORY, &ten), BGR_UNCHANGED);
    EXPECT_EQ(BGR_SetAxisMinVal(graph, BGR_AXIS_COUNT, &ten), BGR_FAILED);
    // The result tells which bound is wrong: "1x" is no number, "1e999" is too large for a double,
    // and 2..2 has no extent. A refused pair stores neither bound, so the minimum is still 10
    // afterwards.
    EXPECT_EQ(BGR_SetAxisMinMaxValString(graph, BGR_AXIS_VALUE, "1x", "2"), BGR_FAILED);
    EXPECT_EQ(BGR_SetAxisMinMaxValString(graph, BGR_AXIS_VALUE, "1", "1e999"), BGR_BAD_MAXIMUM);
    EXPECT_EQ(BGR_SetAxisMinMaxValString(graph, BGR_AXIS_VALUE, "2", "2"), BGR_EMPTY_RANGE);
    EXPECT_EQ(BGR_GetAxisMinVal(graph, BGR_AXIS_VALUE), 10);

    ASSERT_EQ(BGR_SetValueDataType(graph, BGR_DATA_DATE), BGR_OK);
    const RvDateTime early = RvDateTime::makeDate(2001, 1, 1), late = RvDateTime::makeDate(2002, 1, 1);
    RvDateTime bound;
    // The change to dates leaves the axis without date bounds. The minimum has to be set before
    // the maximum, which is refused until then.
    EXPECT_EQ(BGR_GetAxisMaxValDateTime(graph, BGR_AXIS_VALUE, &bound), BGR_FAILED);
    EXPECT_EQ(BGR_SetAxisMaxValDateTime(graph, BGR_AXIS_VALUE, &late), BGR_FAILED);
    EXPECT_EQ(BGR_SetAxisMinValDateTime(graph, BGR_AXIS_VALUE, &early), BGR_OK);
    EXPECT_EQ(BGR_SetAxisMaxValDateTime(graph, BGR_AXIS_VALUE, &early), BGR_LATEST_TOO_EARLY);
    EXPECT_EQ(BGR_SetAxisMaxValDateTime(graph, BGR_AXIS_VALUE, &late), BGR_OK);
    // Equal bounds are refused from either side, each setter with a code of its own.
    EXPECT_EQ(BGR_SetAxisMinValDateTime(graph, BGR_AXIS_VALUE, &late), BGR_EMPTY_RANGE);
    // The hour is checked although the axis shows dates, so a bound must be valid in all its
    // parts.
    RvDateTime badMonth = early, badHour = late;
    badMonth.month = 200;
    badHour.hour = 200;
    EXPECT_EQ(BGR_SetAxisMinValDateTime(graph, BGR_AXIS_VALUE, &badMonth), BGR_BAD_BOUND);
    EXPECT_EQ(BGR_SetAxisMaxValDateTime(graph, BGR_AXIS_VALUE, &badHour), BGR_BAD_LATEST);
    EXPECT_EQ(BGR_SetAxisMinMaxValDateTime(graph, BGR_AXIS_VALUE, &badMonth, &late), BGR_FAILED);
    EXPECT_EQ(BGR_SetAxisMinMaxValDateTime(graph, BGR_AXIS_VALUE, &early, &badHour), BGR_BAD_MAXIMUM);
    EXPECT_EQ(BGR_GetAxisMinValDateTime(graph, BGR_AXIS_VALUE, &bound), BGR_OK);
    // None of the refused calls has touched the stored minimum.
    EXPECT_EQ(bound, early);
    // A unit must suit the data: dates have no hours to step by.
    EXPECT_EQ(BGR_SetAxisRoundToUnit(graph, BGR_AXIS_VALUE, BGR_UNIT_HOURS), BGR_FAILED);
    EXPECT_EQ(BGR_SetAxisRoundToUnit(graph, BGR_AXIS_VALUE, BGR_UNIT_MONTHS), BGR_OK);

    BGR_SetAxisAutoScale(graph, BGR_AXIS_VALUE, FALSE);
    // The record carries the date bounds and the rounding unit to a graph that has no data and has
    // not been told to hold dates.
    BgrAxisRecord record{};
    BGR_GetAxisValues(graph, BGR_AXIS_VALUE, &record);
    const Graph other;
    BGR_SetAxisValues(other, BGR_AXIS_VALUE, &record);
    int unit = 0;
    BGR_GetAxisRoundToUnit(other, BGR_AXIS_VALUE, &unit);
    EXPECT_EQ(unit, BGR_UNIT_MONTHS);
    EXPECT_EQ(BGR_GetAxisMaxValDateTime(other, BGR_AXIS_VALUE, &bound), BGR_OK);
    EXPECT_EQ(bound, late);
}

// Which types are allowed depends on the graph's type and on the axis. A refused change leaves the
// data as it was.
TEST(GraphAxes, TakeOnlyTheDataTypesOfTheirGraph) {
    const Graph graph;
    graph.add("s", {1});
    EXPECT_EQ(BGR_SetValueDataType(graph, BGR_DATA_NUMBER), BGR_UNCHANGED);
    EXPECT_EQ(BGR_SetValueDataType(graph, BGR_DATA_STRING), BGR_FAILED);
    EXPECT_EQ(BGR_SetSeriesDataType(graph, BGR_DATA_NUMBER), BGR_FAILED);
    EXPECT_FALSE(BGR_ValidItemDataType(Graph{BGR_TYPE_SCATTER}, BGR_AXIS_CATEGORY, BGR_DATA_STRING));
    EXPECT_FALSE(BGR_ValidItemDataType(Graph{BGR_TYPE_STACKED_BAR}, BGR_AXIS_VALUE, BGR_DATA_DATE));
    EXPECT_THAT(graph.series(), ElementsAre("s: 1"));

    // An accepted change drops the items, since numbers cannot stand as times, but keeps the
    // series and the categories. The format of the axis follows the new type.
    EXPECT_EQ(BGR_SetValueDataType(graph, BGR_DATA_TIME), BGR_OK);
    EXPECT_THAT(graph.series(), ElementsAre("s:"));
    EXPECT_THAT(graph.categories(), ElementsAre("A"));
    graph.changeText(BGR_TEXT_VALUE_AXIS, [](auto& look) { EXPECT_STREQ(look.format, "[TIME]"); });

    BGR_SetAllowDataTypeChange(graph, FALSE);
    // Numbers were allowed on this graph before, so it is the switch that refuses them.
    EXPECT_EQ(BGR_SetValueDataType(graph, BGR_DATA_NUMBER), BGR_FAILED);
}

TEST(GraphNames, GoBothWays) {
    EXPECT_STREQ(BGR_GetClickedObjectTypeName(BGR_OBJECT_SERIES_AXIS), "Series Axis");
    EXPECT_STREQ(BGR_GetClickedObjectTypeName(BGR_OBJECT_NONE), "None");
    EXPECT_EQ(bgrCodeOf(BgrFamily::TextKind, "Legend"), BGR_TEXT_LEGEND);
    EXPECT_EQ(bgrCodeOf(BgrFamily::TextKind, "legend"), std::nullopt);
    EXPECT_EQ(bgrCodeOf(BgrFamily::RoundToUnit, "Default"), BGR_UNIT_DEFAULT);
    // Rotations are tenths of a degree counted to the left, so 90 degrees to the right is 2700.
    // Other angles get the nearest name after whole turns are removed: -4000 is 3200, next to
    // 3150. 1800 lies midway between both right angles and goes left.
    EXPECT_EQ(bgrCodeOf(BgrFamily::Rotation, "90 Degrees Right"), 2700);
    EXPECT_EQ(bgrNameOf(BgrFamily::Rotation, -4000), "45 Degrees Right");
    EXPECT_EQ(bgrNameOf(BgrFamily::Rotation, 1800), "90 Degrees Left");
    EXPECT_EQ(bgrNameOf(BgrFamily::GraphType, BGR_TYPE_LINE_3D), "3D Line");
    EXPECT_EQ(bgrNameOf(BgrFamily::ScaleType, 3), std::nullopt);

    const UniqueWindow list{CreateWindowA("LISTBOX", "", WS_POPUP, 0, 0, 9, 9, nullptr, nullptr, nullptr, nullptr)};
    // Filled twice to show that a fill replaces what the list holds: three entries remain, not
    // six.
    for (int pass = 0; pass < 2; ++pass)
        bgrFillList(list.get(), BgrFamily::TextKind, bgrTextKindChoices(true), BgrListKind::ListBox);
    EXPECT_EQ(SendMessageA(list.get(), LB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageA(list.get(), LB_FINDSTRINGEXACT, 0, reinterpret_cast<LPARAM>("Pie Graph Labels")), 2);
}
