/*
 * Checks where rows, bands and objects land on a report's pages and what a point on them hits. The
 * tests build a small definition with report() and patch(), fill it with addRows(), then compare
 * the computed row places with colours found on a drawn canvas and with hit tests. Calls that take
 * an instance count rows from 0, while hitAt(), firstVisible() and lastVisible() count from 1. At
 * full size, drawing starts one pixel down, so a screen position is a place plus the header's
 * height plus 1.
 */
#include <gmock/gmock.h>

#include "model/column_object.h"
#include "report.h"
#include "window/layout/cell_rects.h"
#include "window/layout/rows.h"
#include "window/page/paging.h"

namespace {

using testing::ElementsAre;

// The column is left open: the caller appends its position, further settings and the closing
// bracket. Background 255 is pure red, which boundsOf(kRed) finds on the canvas.
constexpr char kNote[] = R"( column(band=detail id=3 name=note font.face="Arial" font.height="20" background.mode="2"
                                    background.color="255" )";

std::vector<int> ofEachRow(const View& view, int RvRowPlace::*field) {
    std::vector<int> values;
    values.reserve(static_cast<size_t>(view.rowCount()));
    for (int row = 0; row < view.rowCount(); ++row)
        values.push_back(rvRowPlace(view.instance(), row).*field);
    return values;
}

// Measures a line of the note's font, since font metrics differ between machines. Band and column
// start 1 pixel high and both grow, so a row holding one letter ends up as high as its line.
int lineHeightOfNotes() {
    const View view{report(
        "", std::string{"detail(height=1 height.autosize=yes)"} + kNote + at(0, 0, 100, 1) + "height.autosize=yes)")};
    addRows(view, 1, 1, "a");
    return rvRowPlace(view.instance(), 0).height;
}

// Of 131 pixels, header and footer take 30 and the top pixel 1, leaving 100. Without groups that
// is cut to three rows of 30, so 90; with a group the full 100 stay.
TEST(Layout, CutsTheDetailAreaToWholeRowsUnlessThereAreGroups) {
    const ViewOptions options{.height = 131};
    const View plain{report("", "header(height=20) footer(height=10) detail(height=30)"), options};
    addRows(plain, 9);
    EXPECT_EQ(rvDetailAreaHeight(plain.instance()), 90);
    EXPECT_EQ(lastVisible(plain), 3);
    // Row 1 starts below the header, the top pixel and row 0: 20 + 1 + 30 = 51. Row 4 is on the
    // second page and has no rectangle.
    EXPECT_EQ(rvGetRowRect(plain.instance(), 1), (RECT{0, 51, 400, 81}));
    EXPECT_EQ(rvGetRowRect(plain.instance(), 4), std::nullopt);
    EXPECT_EQ(rvPageNumber(plain.instance(), 3), 2);
    EXPECT_EQ(rvPageCount(plain.instance(), 0), 3);

    const View grouped{report("", R"(header(height=20) footer(height=10) detail(height=30)
                                     group(level=1 by=("kind") header.height=0 trailer.height=0))"),
                       options};
    EXPECT_EQ(rvDetailAreaHeight(grouped.instance()), 100);
}

// Seven rows at three a line fill lines at 0, 20 and 40. The note belongs to the third row of a
// line, so only rows 3 and 6 draw it, and the last line, holding row 7 alone, stays without red.
TEST(Layout, RowsOfOneLineShareTheirPlace) {
    const View view{report("rows_per_detail=3",
                           "detail(height=20)" + std::string{kNote} + at(100, 0, 50, 20) + "row_in_detail=3)")};
    addRows(view, 7);
    EXPECT_THAT(ofEachRow(view, &RvRowPlace::y), ElementsAre(0, 0, 0, 20, 20, 20, 40));
    EXPECT_EQ(rvRowAtY(view.instance(), 39), 3);
    EXPECT_EQ(hitAt(view, 110, 30), "note 6");
    EXPECT_EQ(shown(view).boundsOf(kRed), (RECT{100, 1, 150, 41}));
}

// Each band holds one object with its own colour and its own stretch of x, so the bounds of a
// colour tell where that band was drawn.
std::string groupedReport(std::string_view groupOptions) {
    return report("", fmt::format(R"(header(height=19) detail(height=100) summary(height=30)
                                     group(level=1 by=("kind") header.height=20 trailer.height=10 {}))",
                                  groupOptions) +
                          patch("header.1", "title", at(0, 0, 40, 20), kRed) +
                          patch("detail", "cell", at(40, 20, 40, 60), kGreen) +
                          patch("trailer.1", "total", at(80, 0, 40, 10), kBlue) +
                          patch("summary", "end", at(120, 0, 40, 30), 1));
}

TEST(Layout, GroupsRepeatTheirHeadersOnEveryPage) {
    const View view{groupedReport("")};
    addRows(view, 4, 3);
    // A page holds 280 pixels. Row 2 would end at 320, so it opens page 2 at 280 below a repeated
    // header of 20. Row 3 would end at 530 there, but its trailer and the summary would reach 570,
    // past 560, so it opens page 3.
    EXPECT_THAT(ofEachRow(view, &RvRowPlace::top), ElementsAre(0, 120, 280, 560));
    EXPECT_THAT(ofEachRow(view, &RvRowPlace::y), ElementsAre(20, 120, 300, 580));
    EXPECT_THAT(ofEachRow(view, &RvRowPlace::page), ElementsAre(1, 1, 2, 3));

    scroll(view, WM_VSCROLL, SB_LINEDOWN);
    const Canvas page = shown(view);
    EXPECT_EQ(page.boundsOf(kRed), (RECT{0, 20, 40, 40}));
    EXPECT_EQ(page.boundsOf(kGreen), (RECT{40, 60, 80, 120}));
    EXPECT_EQ(page.boundsOf(kBlue), (RECT{80, 140, 120, 150}));
    EXPECT_EQ(hitAt(view, 10, 30), "title 3");
    EXPECT_EQ(hitAt(view, 50, 100), "cell 3");
    EXPECT_EQ(hitAt(view, 90, 145), "total 3");
    // Below the trailer, which ends at 150, page 2 is empty, and a point there belongs to no row.
    EXPECT_EQ(rvHitTestBands(view.instance(), {90, 200}).row, -1);

    scroll(view, WM_VSCROLL, SB_BOTTOM);
    // The summary follows the last trailer at 690, which is 130 into page 3, and the page is drawn
    // from y 20.
    EXPECT_EQ(shown(view).boundsOf(1), (RECT{120, 150, 160, 180}));
    EXPECT_EQ(hitAt(view, 130, 160), "end 4");
}

// A page of 540 pixels holds a header of 20 and five rows of 100. The first group's twelve rows
// thus take three pages, and the second group starts page 4, which counts as its page 1.
TEST(Layout, NewPageAndResetCountEachGroupsPages) {
    const View view{groupedReport("newpage=yes resetpagecount=yes"), {.width = 500, .height = 560}};
    addRows(view, 14, 12);
    RvInstance& instance = view.instance();
    EXPECT_THAT(ofEachRow(view, &RvRowPlace::page), ElementsAre(1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 4, 4));
    EXPECT_EQ(rvPageNumber(instance, 12), 1);
    EXPECT_EQ(rvPageCount(instance, 0), 3);

    showPreview(view, 50);
    // In the preview a page is taller: ten rows end at 1020, and an eleventh would pass the page's
    // end at 1036. The first group now needs two pages.
    EXPECT_THAT(ofEachRow(view, &RvRowPlace::pageInGroup), ElementsAre(1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 1, 1));
    // Places are scaled as well: 120 at full size becomes 60 at 50 percent.
    EXPECT_EQ(rvRowPlace(instance, 1).y, 60);
    EXPECT_EQ(rvRowPlace(instance, 10).y, (1036 + 20) / 2);
    EXPECT_EQ(rvPageCount(instance, 0), 2);
    EXPECT_EQ(rvPageCount(instance, 13), 1);

    rvPagedShowRow(instance, 11);
    EXPECT_EQ(firstVisible(view), 11);
    EXPECT_EQ(lastVisible(view), 12);
    // At half size, page header, group header and the cell's offset of 20 each give 10, so green
    // starts at 30. The second row's cell starts 50 lower and is 30 high, ending at 110.
    EXPECT_EQ(shown(view).boundsOf(kGreen), (RECT{20, 30, 40, 110}));
    EXPECT_EQ(hitAt(view, 30, 100), "cell 12");
    EXPECT_EQ(hitAt(view, 50, 122), "total 12");
}

TEST(Layout, AnAutosizedRowGrowsAndPushesWhatSlides) {
    const int line = lineHeightOfNotes();
    const View view{report(
        "", R"(detail(height=50 height.autosize=yes) group(level=1 by=("kind") header.height=0 trailer.height=8))" +
                std::string{kNote} + at(0, 4, 100, 20) + "height.autosize=yes)" +
                patch("detail", "below", at(0, 30, 50, 10), kGreen, "slideup=directlyabove") +
                patch("detail", "beside", at(200, 30, 50, 10), kBlue, "slideup=directlyabove") +
                patch("detail", "far", at(300, 26, 50, 2), 1, "slideup=allabove") +
                patch("trailer.1", "total", at(0, 0, 50, 8), 2))};
    addRows(view, 1, 1, "one\r\ntwo\r\nthree");
    // The note was 20 high and needs three lines; the row and whatever slides below the note move
    // by the difference.
    const int grown = 3 * line - 20;
    EXPECT_EQ(rvRowPlace(view.instance(), 0).height, 50 + grown);
    const Canvas tall = shown(view);
    EXPECT_EQ(tall.boundsOf(kGreen).top, 1 + 30 + grown);
    // This object lies to the right of the note, so nothing directly above it grew and it stays.
    // The one after it slides with anything above, wherever that lies across the row.
    EXPECT_EQ(tall.boundsOf(kBlue).top, 1 + 30);
    EXPECT_EQ(tall.boundsOf(1).top, 1 + 26 + grown);
    EXPECT_EQ(hitAt(view, 10, 35), "note 1");
    EXPECT_EQ(hitAt(view, 10, 35 + grown), "below 1");
    EXPECT_EQ(hitAt(view, 10, 55 + grown), "total 1");

    // A blank note takes no height, so the object below rises from 30 to the note's own top at 4.
    // The row keeps its set height of 50 and does not shrink with it.
    addRows(view, 1, 1, " ");
    const RvRowPlace empty = rvRowPlace(view.instance(), 1);
    EXPECT_EQ(empty.height, 50);
    EXPECT_EQ(shown(view).boundsOf(kGreen, {0, empty.y, 400, 300}).top, 1 + empty.y + 4);
}

TEST(Layout, SlidingAsksEachRowWhatIsVisible) {
    const View view{report("", "detail(height=20)" + std::string{kNote} + at(0, 0, 100, 20) +
                                   R"~(visible="1~tif(n = 1, 0, 1)"))~" +
                                   patch("detail", "next", at(110, 0, 20, 20), kGreen, "slideleft=yes"))};
    addRows(view, 2);
    const Canvas canvas = shown(view);
    // Where the note is hidden, its neighbour stays at 110. Where it is visible, the neighbour
    // moves left by the note's width of 100, so the answer has to be worked out row by row.
    EXPECT_EQ(canvas.boundsOf(kGreen, {0, 1, 400, 20}).left, 110);
    EXPECT_EQ(canvas.boundsOf(kGreen, {0, 21, 400, 40}).left, 10);
    EXPECT_EQ(hitAt(view, 50, 10), "");
    EXPECT_EQ(hitAt(view, 50, 30), "note 2");
}

// Both objects have the same position and no size, and each slides and grows by what is around it.
// Placing them must still come to an end, with rows at their plain height and nothing drawn.
TEST(Layout, ObjectsThatLeanOnEachOtherStayWhereTheyAre) {
    const char* const kLeaning = "slideup=allabove slideleft=yes height.autosize=yes";
    const View view{report("", "detail(height=30 height.autosize=yes)" +
                                   patch("detail", "a", at(9, 9, 0, 0), kRed, kLeaning) +
                                   patch("detail", "b", at(9, 9, 0, 0), kRed, kLeaning))};
    addRows(view, 2);
    EXPECT_THAT(ofEachRow(view, &RvRowPlace::y), ElementsAre(0, 30));
    EXPECT_FALSE(shown(view).hasInk());
}

TEST(Layout, PlacesNoMoreRowsThanItIsAskedFor) {
    const View view{groupedReport("")};
    addRows(view, 5000, 10);
    // This has to be asked before scrolling to the bottom, which needs the places of the rows up
    // to the last one.
    EXPECT_TRUE(rvLayoutIsFarFromDone(view.instance()));
    EXPECT_EQ(lastVisible(view), 2);
    scroll(view, WM_VSCROLL, SB_BOTTOM);
    EXPECT_EQ(lastVisible(view), 5000);
}

TEST(Layout, TheEditorKeepsClearOfTheForeground) {
    const View view{report("", "detail(height=20)" + std::string{kNote} + at(10, 0, 100, 20) + ")" +
                                   patch("foreground", "cover", at(80, 0, 50, 15), kBlue, R"(border="2")"))};
    addRows(view, 2);
    const RvColumn& note = *view.instance().findObject("note")->as<RvColumn>();
    // The cover starts at 80 and its border takes one pixel more, so the first row's cell is cut
    // at 79. The cover ends above the second row, whose cell stays whole.
    EXPECT_EQ(rvVisibleCellRect(view.instance(), 0, note), (RECT{10, 1, 79, 21}));
    EXPECT_EQ(rvVisibleCellRect(view.instance(), 1, note), (RECT{10, 21, 110, 41}));
}

TEST(HitTest, NamesTheTopMostObjectAndTheEdgeOfARow) {
    const View view{report("row.resize=1", "detail(height=40)" + patch("detail", "under", at(0, 0, 60, 40), kRed) +
                                               patch("detail", "over", at(30, 0, 60, 20), kBlue) +
                                               R"(groupbox(band=detail name=box text="")" + at(0, 0, 150, 30) + ")" +
                                               R"(line(band=detail name=rule x1="200" y1="20" x2="300" y2="20"))")};
    addRows(view, 2);
    EXPECT_EQ(hitAt(view, 40, 10), "over 1");
    EXPECT_EQ(hitAt(view, 10, 10), "under 1");
    // The box spans the other two objects and is written after them, yet it is hit only where
    // neither of them lies.
    EXPECT_EQ(hitAt(view, 120, 10), "box 1");
    // The first row ends at 1 + 40 = 41. That pixel still counts as the first row, and one further
    // down the edge can no longer be dragged.
    EXPECT_EQ(rvHitTestBands(view.instance(), {350, 41}).row, 0);
    EXPECT_TRUE(rvHitTestBands(view.instance(), {350, 40}).rowResize);
    EXPECT_FALSE(rvHitTestBands(view.instance(), {350, 42}).rowResize);
    // The line is drawn at 20 + 1 = 21 and can be hit from 16 to 25. The loop runs two pixels past
    // both ends, at an x outside the box.
    for (int y = 14; y < 28; ++y)
        EXPECT_EQ(hitAt(view, 250, y), y >= 21 - 5 && y <= 21 + 4 ? "rule 1" : "") << y;
}

}  // namespace
