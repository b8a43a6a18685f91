/*
 * Scrolls windows by sending them bar and wheel messages, then compares the first visible row, the
 * scroll position and the painted pixels with computed ones. Rows are often painted in the colour
 * n, so a single pixel tells which row stands there. Several tests paint twice, once as scrolling
 * or appending left the window and once in full, and expect no difference. The bar tests choose
 * sizes at which one more row or pixel decides whether a bar appears, and the graph tests compare
 * a small window with a picture of a large one.
 */
#include <cstdlib>

#include "compiler/compile.h"
#include "report.h"
#include "support/database.h"
#include "support/test_files.h"
#include "window/scroll/scroll.h"

namespace {

// For a bar that is a window of its own, pass that window with SB_CTL; for a bar in a window's
// frame, pass the window with SB_HORZ or SB_VERT.
SCROLLINFO infoOf(HWND window, int bar) {
    SCROLLINFO info{sizeof info, SIF_ALL};
    GetScrollInfo(window, bar, &info);
    return info;
}

// With several styles the answer is true if any of them is set. One call can therefore prove that
// both bars are absent, but that both are present takes two calls.
bool hasBar(const View& view, DWORD style) {
    return GetWindowLongA(view, GWL_STYLE) & style;
}

int gdiObjectCount() {
    // Handles are table indices, and a new one is the lowest that is free.
    std::vector<UniquePen> probes;
    // The probes are kept until the end, since a pen freed in the loop would give its index to the
    // next one. The result is a high mark that includes the 400 probes, not a count, and is of use
    // only against another call's result. As long as the free gaps number fewer than 400, objects
    // left behind push it up.
    int highest = 0;
    for (int i = 0; i < 400; ++i) {
        probes.emplace_back(CreatePen(PS_SOLID, 1, 0));
        highest = std::max<int>(highest, LOWORD(reinterpret_cast<uintptr_t>(probes.back().get())));
    }
    return highest;
}

TEST(Scrolling, ASplitWindowReachesEveryPartOfManyRows) {
    // Three colours tell the parts of a row apart: n for its background, n + 1 for the rectangle's
    // brush and n + 2 for its pen. The rectangle ends at 1000, so it comes into view only in the
    // right pane scrolled to its end. The red mark in the foreground stays put while the rows
    // move, which a scroll that merely shifts pixels would get wrong.
    const View view{report("", R"(header(height=19) detail(height=20 color="0~tn")
                                  rectangle(band=detail brush.hatch="6" brush.color="0~tn + 1" pen.color="0~tn + 2" )" +
                                   at(900, 2, 100, 9) + R"() column(band=header id=1 font.face="Arial" )" +
                                   at(0, 0, 80, 19) + ")" + patch("foreground", "mark", at(30, 100, 20, 20), kRed)),
                    {.style = kScrolling | RVS_SPLIT_SCROLL}};
    addRows(view, 100'000);
    rvSetHSplit(view.instance(), 101);
    const HWND rightBar = rvPaneChild(view.instance(), RvPaneChild::RightBar);
    const HWND verticalBar = rvPaneChild(view.instance(), RvPaneChild::VerticalBar);
    scroll(view, WM_HSCROLL, SB_RIGHT, 0, rightBar);
    const int right = rvViewport(view.instance()).client.cx;
    EXPECT_EQ(shown(view).at(right - 10, 25), 2u);
    EXPECT_EQ(view.eventsOf(RVN_HSCROLL).back().args[1], 2);
    const int perPage = lastVisible(view);
    const int handles = gdiObjectCount();

    // Each step starts where the one before ended. With 10 rows to a page, the end puts row 99,991
    // first, so that rows 99,991 to 100,000 fill the window; a page up gives 99,981 and a line up
    // 99,980. SB_THUMBTRACK leaves the rows where they are, and SB_THUMBPOSITION moves them.
    const struct {
        int code, thumb, first;
    } steps[] = {
        {SB_LINEDOWN, 0, 2},
        {SB_PAGEDOWN, 0, 2 + perPage},
        {SB_THUMBTRACK, 5000, 2 + perPage},
        {SB_THUMBPOSITION, 9999, 100'001 - perPage},
        {SB_TOP, 0, 1},
        {SB_BOTTOM, 0, 100'001 - perPage},
        {SB_PAGEUP, 0, 100'001 - 2 * perPage},
        {SB_LINEUP, 0, 100'000 - 2 * perPage},
    };
    for (const auto& step : steps) {
        scroll(view, WM_VSCROLL, step.code, step.thumb, verticalBar);
        EXPECT_EQ(firstVisible(view), step.first) << step.code;
        EXPECT_EQ(shown(view).at(70, 25), static_cast<COLORREF>(step.first));
        EXPECT_EQ(shown(view).at(right - 10, 25), static_cast<COLORREF>(step.first + 1));
        // Checks that the strips painted during the scroll join up with the pixels that were
        // moved.
        expectSameAsFullRepaint(view);
    }
    // The message carries the thumb in 16 bits, too few for 100,000 rows, so the bar runs to
    // 10,000. One unit is then about 10 rows, which is why the row is only expected to be near the
    // middle.
    scroll(view, WM_VSCROLL, SB_THUMBPOSITION, 5000, verticalBar);
    EXPECT_NEAR(firstVisible(view), 50'000, 20);
    EXPECT_NEAR(infoOf(verticalBar, SB_CTL).nPos, 5000, 1);
    // The event reports the position in pixels: the rows above the first visible one, times their
    // height of 20.
    EXPECT_EQ(view.eventsOf(RVN_VSCROLL).back().args[0], (firstVisible(view) - 1) * 20);

    // Every page brings new colours, so brushes and pens must not pile up. Four objects left
    // behind by each of the 60 pages would make 240 and exceed the allowance.
    for (int page = 0; page < 60; ++page)
        scroll(view, WM_VSCROLL, SB_PAGEDOWN, 0, verticalBar);
    EXPECT_LT(gdiObjectCount(), handles + 200);

    rvSetHSplit(view.instance(), 0);
    EXPECT_FALSE(IsWindowVisible(rightBar));
}

TEST(Scrolling, BarsComeOnlyWhenSomethingDoesNotFit) {
    const auto wide = [](int width) {
        return report("", "detail(height=20)" + patch("detail", "p", at(0, 0, width, 9), kRed));
    };
    const ViewOptions options{.style = kScrolling, .width = 100, .height = 101};
    const View fits{wide(100), options};
    addRows(fits, 5);
    // Five rows take 100 of the 101 pixels, and the patch takes the full width of 100. The sixth
    // row brings the vertical bar, which narrows the window, so that the patch no longer fits and
    // the horizontal bar follows.
    EXPECT_FALSE(hasBar(fits, WS_HSCROLL | WS_VSCROLL));
    addRows(fits, 1);
    EXPECT_TRUE(hasBar(fits, WS_VSCROLL) && hasBar(fits, WS_HSCROLL));

    const View overflows{wide(101), options};
    // The page is the visible share of a range of 10,000: 100 of 101 pixels gives 9900. Since a
    // single pixel is hidden, a line to the right stops at 1.
    EXPECT_EQ(infoOf(overflows, SB_HORZ).nPage, 100u * 10000 / 101);
    scroll(overflows, WM_HSCROLL, SB_LINERIGHT);
    EXPECT_EQ(rvScrollPosition(overflows.instance()).left, 1);
}

TEST(Scrolling, AWindowLowerThanARowScrollsWithinIt) {
    const View view{report("", "detail(height=200)" + patch("detail", "p", at(0, 190, 9, 10), kRed)),
                    {.style = kScrolling, .height = 101}};
    addRows(view, 3);
    scroll(view, WM_VSCROLL, SB_LINEDOWN);
    // A row of 200 is taller than the window, so a line moves 20 pixels inside the row instead of
    // going to the next.
    EXPECT_EQ(rvScrollPosition(view.instance()).inRow, 20);
    scroll(view, WM_VSCROLL, SB_BOTTOM);
    // The row's lower edge meets that of the window: its top is at 101 - 200 = -99, and the patch
    // at 190 shows at 91.
    EXPECT_EQ(shown(view).boundsOf(kRed), (RECT{0, 91, 9, 101}));
    EXPECT_EQ(firstVisible(view), 1);
    // Two rows of 200 lie above 400, so the third comes first.
    rvScrollToY(view.instance(), 400);
    EXPECT_EQ(firstVisible(view), 3);
}

TEST(Scrolling, RowsOfDifferentHeightsScrollFromTopToTopAndShowAllOfATallOne) {
    const View view{
        report("", "detail(height=10 height.autosize=yes)" +
                       patch("detail", "p", R"~(x="0" y="0" width="9" height="10~tif(n = 3, 250, n * 10)")~", kRed)),
        {.style = kScrolling, .height = 101}};
    addRows(view, 6);
    std::vector<int> positions;
    for (int step = 0; step < 8; ++step) {
        scroll(view, WM_VSCROLL, SB_LINEDOWN);
        positions.push_back(rvScrollPosition(view.instance()).y);
    }
    // The heights are 10, 20, 250, 40, 50 and 60, so the rows start at 0, 10, 30, 280, 320 and
    // 370. Row 3 is passed in steps of 100, less than the window's 101, so that no part of it is
    // skipped, and its last step ends at the top of row 4. At 370 the last row shows whole and a
    // further step changes nothing.
    EXPECT_EQ(positions, (std::vector{10, 30, 130, 230, 280, 320, 370, 370}));
    // Rows 4 and 5 above take 40 + 50 = 90 pixels and fit a page of 101; row 3 with its 250 does
    // not.
    scroll(view, WM_VSCROLL, SB_PAGEUP);
    EXPECT_EQ(firstVisible(view), 4);
}

// Where the window's own vertical bar lies, from the corner of the window.
RECT verticalBarOf(HWND window) {
    SCROLLBARINFO bar{sizeof bar};
    GetScrollBarInfo(window, OBJID_VSCROLL, &bar);
    RECT frame{};
    GetWindowRect(window, &frame);
    // The bar's place comes in screen coordinates, whereas a window DC counts from the corner of
    // the window.
    OffsetRect(&bar.rcScrollBar, -frame.left, -frame.top);
    return bar.rcScrollBar;
}

// What that part of the window shows, frame included.
void copyShown(HWND window, const RECT& part, const Canvas& canvas) {
    // A window DC reaches the frame, where the bar is; the DC of the client area would leave it
    // out. The copy takes the pixels as they stand and starts no painting.
    const HDC source = GetWindowDC(window);
    BitBlt(canvas, 0, 0, part.right - part.left, part.bottom - part.top, source, part.left, part.top, SRCCOPY);
    ReleaseDC(window, source);
}

// Among few rows each new one moves the thumb; among many it moves none, and the bar need not be drawn.
TEST(Scrolling, TheBarShowsItsThumbWhereverAnAppendLeavesIt) {
    for (const int rows : {20, 10'000}) {
        const View view{report("", "detail(height=20)" + patch("detail", "p", at(0, 0, 50, 18), kRed)),
                        {.style = WS_CHILD | WS_VISIBLE | WS_VSCROLL}};
        addRows(view, rows);
        pumpMessages();
        const RECT bar = verticalBarOf(view);
        // Makes sure that there is a bar to compare, since two empty pictures would always agree.
        ASSERT_GT(bar.bottom - bar.top, 100);
        const Canvas shown{bar.right - bar.left, bar.bottom - bar.top};
        const Canvas redrawn{bar.right - bar.left, bar.bottom - bar.top};
        for (int append = 0; append < 5; ++append) {
            ASSERT_GT(view.insertRow(), rows);
            // This copy must come before RedrawWindow, which draws the frame at once and would
            // cover what the append left on the screen.
            copyShown(view, bar, shown);
            RedrawWindow(view, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
            copyShown(view, bar, redrawn);
            EXPECT_EQ(redrawn.differenceFrom(shown), RECT{}) << rows << " rows";
        }
    }
}

// Rows that come to overflow the window bring the bar, and the bar goes with them; its track and thumb are drawn as a
// redrawn frame draws them on every step.
TEST(Scrolling, TheBarComesAndGoesAsTheRowsOutgrowTheWindow) {
    const View view{report("", "detail(height=20)" + patch("detail", "p", at(0, 0, 50, 18), kRed)),
                    {.style = WS_CHILD | WS_VISIBLE | WS_VSCROLL, .width = 200, .height = 101}};
    addRows(view, 3);
    pumpMessages();
    RECT frame{};
    GetWindowRect(view, &frame);
    // The strip at the right edge is compared whether or not the bar is there, so the ground that
    // a vanished bar uncovers is checked as well.
    const RECT edge{frame.right - frame.left - 40, 0, frame.right - frame.left, frame.bottom - frame.top};
    const Canvas shown{40, edge.bottom};
    const Canvas redrawn{40, edge.bottom};
    const auto expectDrawnAsAFrame = [&](const char* step) {
        copyShown(view, edge, shown);
        RedrawWindow(view, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
        copyShown(view, edge, redrawn);
        EXPECT_EQ(redrawn.differenceFrom(shown), RECT{}) << step << " at " << view.rowCount() << " rows";
    };
    // Three rows take 60 of 101 pixels. The bar is due at six rows, 120 pixels, and has to go
    // again at five. The flags remember that both happened, or the comparisons could pass without
    // a bar ever having been drawn.
    bool cameAndWent[2]{};
    for (int append = 0; append < 4; ++append) {
        ASSERT_GT(view.insertRow(), 0);
        cameAndWent[0] |= (GetWindowLongA(view, GWL_STYLE) & WS_VSCROLL) != 0;
        expectDrawnAsAFrame("append");
    }
    for (int remove = 0; remove < 4; ++remove) {
        ASSERT_EQ(view.deleteRow(1), 1);
        cameAndWent[1] |= (GetWindowLongA(view, GWL_STYLE) & WS_VSCROLL) == 0;
        expectDrawnAsAFrame("delete");
    }
    EXPECT_TRUE(cameAndWent[0] && cameAndWent[1]) << "the rows did not cross the window's height both ways";
}

TEST(Scrolling, AHandlerMayDestroyTheWindow) {
    View view{report("", "detail(height=20)"), {.style = kScrolling}};
    addRows(view, 100);
    // The handler runs inside the SendMessage below, so the scrolling code gets control back when
    // its window is already gone.
    view.on(RVN_VSCROLL, [&](const Event&) { return DestroyWindow(view); });
    scroll(view, WM_VSCROLL, SB_PAGEDOWN);
    EXPECT_FALSE(IsWindow(view));
}

}  // namespace

namespace {

// A loaded definition brings its width as it was stored.
TEST(Scrolling, AReportOfAnyStoredWidthGetsItsBarWithoutOverflow) {
    for (const int width : {INT_MIN, -1, INT_MAX}) {
        RvCompiled compiled = rvCompileQuietly(report("", ""));
        ASSERT_TRUE(compiled.view) << compiled.error;
        // The width is set after compiling and before the window exists, as the layout would meet
        // it in a loaded definition. Adding anything to INT_MAX overflows an int, and a negative
        // width must count as one that fits.
        compiled.view->reportWidth = width;
        const View view{std::move(compiled.view), {.style = kScrolling}};
        EXPECT_EQ(hasBar(view, WS_HSCROLL), width == INT_MAX) << width;
    }
}

}  // namespace

namespace {

// RV_SOURCE_DIR has to be set in the environment of the test run.
std::string exampleFile(std::string_view name) {
    return readTestFile(fmt::format("{}/examples/{}", std::getenv("RV_SOURCE_DIR"), name));
}

// std::stoi throws if the answer does not start with a number, which ends the test at once.
int numberOf(const View& view, std::string_view request) {
    return std::stoi(view.describe(request));
}

// Where a graph of the summary is drawn while nothing is scrolled.
RECT graphArea(const View& view, std::string_view name) {
    const auto number = [&](std::string_view attribute) {
        return numberOf(view, fmt::format("{}.{}", name, attribute));
    };
    // The height of rows does not enter the sum, so this holds where the summary starts right at
    // detailTop.
    const int x = number("x"), y = rvViewport(view.instance()).detailTop + number("y");
    return {x, y, x + number("width"), y + number("height")};
}

bool hasColor(const Canvas& canvas, COLORREF color, const RECT& within) {
    // The box is empty if the colour is not found, and its right edge is exclusive, so even a find
    // in column 0 gives at least 1.
    return canvas.boundsOf(color, within).right != 0;
}

// A graph presentation is exactly as wide as the window: its graph fills the window at every size, and nothing
// scrolls, however wide its other objects were designed.
TEST(Scrolling, AGraphPresentationFillsTheWindowAndHasNoBars) {
    const std::string definition = fmt::format(
        R"~(release 6; recordview(units=1 color=16777215 processing=3) detail(height=0)
        table(column=(type=char(10) name=kind dbname="kind") column=(type=long name=n dbname="n"))
        data("a", 1, "b", 2,)
        graph(band=background name=chart graphtype="7" category="kind" values="sum(n for graph)" sizetodisplay=1
              backcolor="{}" x="0" y="0" width="10" height="10")
        {})~",
        kBlue, patch("foreground", "wide", at(0, 0, 2000, 9), kRed));
    const View view{definition, {.style = kScrolling, .width = 520, .height = 400}};
    // The second size is the smaller one, so the graph has to shrink again after it has grown from
    // its designed 10 by 10.
    for (const SIZE size : {SIZE{520, 400}, SIZE{300, 200}}) {
        SetWindowPos(view, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
        const Canvas canvas = shown(view);
        EXPECT_FALSE(hasBar(view, WS_HSCROLL | WS_VSCROLL)) << size.cx;
        EXPECT_EQ(view.instance().reportWidth, size.cx);
        // Near the far corner the graph's own background shows only if it was stretched over the
        // whole window.
        EXPECT_EQ(canvas.at(size.cx - 2, size.cy - 2), kBlue) << size.cx;
    }
}

// The rows' graphs reach past a small window, which then scrolls to each of them and shows it as a large one does.
TEST(Scrolling, TheGraphsOfTheExampleAreReachedInASmallWindow) {
    const Database db{exampleFile("sales.sql")};
    const std::string definition = exampleFile("definitions/graph.rvd");
    ASSERT_FALSE(definition.empty());
    const View view{definition, {.style = kScrolling, .width = 800, .height = 600}};
    ASSERT_EQ(retrieveThrough(view, db), 96);
    const RECT pie = graphArea(view, "by_kind");
    const RECT months = graphArea(view, "by_month");
    // The reference for all that follows. It has to be taken while nothing is scrolled and no bar
    // covers a part of the report.
    const Canvas whole = shown(view);
    EXPECT_FALSE(hasBar(view, WS_HSCROLL | WS_VSCROLL));
    for (const COLORREF slice : {kRed, kGreen, kBlue})
        EXPECT_TRUE(hasColor(whole, slice, pie)) << std::hex << slice;
    for (const COLORREF line : {kRed, kGreen})
        EXPECT_TRUE(hasColor(whole, line, months)) << std::hex << line;

    SetWindowPos(view, nullptr, 0, 0, 520, 400, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_TRUE(hasBar(view, WS_HSCROLL));
    EXPECT_TRUE(hasBar(view, WS_VSCROLL));
    const SIZE client = rvViewport(view.instance()).client;
    // Unless the graphs really reach past the small window, the steps below would prove nothing.
    ASSERT_LT(client.cx, pie.right);
    ASSERT_LT(client.cy, months.bottom);
    const int end = rvViewport(view.instance()).detailTop + numberOf(view, "recordview.summary.height");
    ASSERT_GE(end, months.bottom);

    // Each step keeps the other direction's position: the move to the bottom stays at the right,
    // and the move to the left stays at the bottom. Either end is reached when the report's edge
    // meets that of the window.
    const struct {
        UINT message;
        int code;
        POINT at;  // the point of the report at the window's top left corner
        RECT graph;
    } steps[] = {
        {WM_HSCROLL, SB_RIGHT, {pie.right - client.cx, 0}, pie},
        {WM_VSCROLL, SB_BOTTOM, {pie.right - client.cx, end - client.cy}, months},
        {WM_HSCROLL, SB_LEFT, {0, end - client.cy}, months},
    };
    // The window shows the part of the report at the scroll position as the large window showed it.
    const auto expectShowsWhole = [&](const Canvas& small, const char* step) {
        const RvScrollPosition position = rvScrollPosition(view.instance());
        // A pixel of the small window is looked up in the large picture, shifted by the scroll
        // position. The result is the box around the pixels that differ.
        const RECT wrong = small.boundsWhere(
            [&](int x, int y) { return small.at(x, y) != whole.at(x + position.left, y + position.y); });
        EXPECT_EQ(wrong, RECT{}) << step;
    };
    for (const auto& step : steps) {
        scroll(view, step.message, step.code);
        const RvScrollPosition position = rvScrollPosition(view.instance());
        EXPECT_EQ(position.left, step.at.x) << step.code;
        EXPECT_EQ(position.y, step.at.y) << step.code;
        const Canvas small = shown(view);
        expectShowsWhole(small, "a scroll bar");
        RECT graph = step.graph;
        // Brings the graph from report to window coordinates, then cuts it to the visible part, so
        // that the colours are sought only where the graph can be seen.
        OffsetRect(&graph, -position.left, -position.y);
        const RECT window{0, 0, client.cx, client.cy};
        IntersectRect(&graph, &graph, &window);
        EXPECT_TRUE(hasColor(small, kRed, graph) && hasColor(small, kGreen, graph)) << step.code;
    }

    // The wheel scrolls it as it scrolls any report.
    const int bottom = rvScrollPosition(view.instance()).y;
    // A positive delta turns the wheel away from the user, which scrolls up, so the test starts
    // from the bottom where there is room.
    SendMessageA(view, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
    EXPECT_LT(rvScrollPosition(view.instance()).y, bottom);
    expectShowsWhole(shown(view), "the wheel");
}

}  // namespace
