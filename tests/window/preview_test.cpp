/*
 * Renders small definitions as label sheets, page previews and printer output, and checks pixels,
 * hits, scroll positions and margins against computed numbers. Where a text's background is the
 * expression n, the pixel colour is the row number, so boundsOf(3) finds row 3. The preview tests
 * call showPreview before reading sheets or pixels, since it turns paging on, clears the default
 * printer and lays out again. The printer test sets paging by hand, because it needs its printer
 * to stay.
 */
#include "report.h"
#include "support/printer.h"
#include "window/layout/rows.h"
#include "window/page/output.h"
#include "window/page/paging.h"
#include "window/page/printer.h"

namespace {

constexpr char kMargins[] = "print.margin.left=96 print.margin.top=96 print.margin.right=120 print.margin.bottom=59 ";

// The text is 500 wide in a label of 100, so it must be cut at the label's edge, and its visible
// expression hides row 2. The red patch starts at 105, past the label, and must not appear.
std::string labels(std::string_view layout) {
    return report(
        fmt::format("processing=2 label.sheet=yes label.shape=rectangle label.width=100 label.height=50 "
                    "label.columns.spacing=10 label.rows.spacing=10 print.margin.left=10 print.margin.top=9 {}",
                    layout),
        R"(detail(height=50) text(band=detail name=p text="" background.mode="2" background.color="0~tn")" +
            at(5, 5, 500, 20) + R"~(visible="1~tif(n = 2, 0, 1)"))~" +
            patch("detail", "outside", at(105, 30, 9, 9), kRed));
}

TEST(Labels, FillTheirCellsAcrossOrDown) {
    for (const bool topDown : {false, true}) {
        const View view{labels(fmt::format("label.columns=3 label.rows=2 label.topdown={}", topDown ? "yes" : "no"))};
        showPreview(view);
        addRows(view, 4);
        const Canvas canvas = shown(view);
        // The pitch is size plus spacing: 110 across, 60 down. The left edge is margin 10 plus x
        // 5; the right edge is the label's, 10 + 100 = 110, not the text's 515.
        const auto cell = [](int across, int down) {
            return RECT{15 + 110 * across, 15 + 60 * down, 110 + 110 * across, 35 + 60 * down};
        };
        EXPECT_EQ(canvas.boundsOf(1), cell(0, 0));
        EXPECT_EQ(canvas.boundsOf(2), RECT{});
        // Filling across three columns, row 3 ends the top line; filling down two lines, it opens
        // the second column. The hidden row 2 still uses up its cell in both orders.
        EXPECT_EQ(canvas.boundsOf(3), topDown ? cell(1, 0) : cell(2, 0));
        EXPECT_EQ(canvas.boundsOf(4), topDown ? cell(1, 1) : cell(0, 1));
        EXPECT_EQ(canvas.boundsOf(kRed), RECT{});
        EXPECT_EQ(hitAt(view, topDown ? 130 : 20, 80), "p 4");
        for (int index = 0; index < 6; ++index)
            EXPECT_EQ(canvas.at(110 + 110 * (index % 3), 50 + 60 * (index / 3)), 0u) << index;
        EXPECT_EQ(view.describe("p.visible"), "\"1\tif(n = 2, 0, 1)\"");
    }
}

TEST(Labels, WithoutRowsOrColumnsThereIsOneToALine) {
    const View view{labels("label.columns=0 label.rows=0")};
    showPreview(view);
    addRows(view, 3);
    EXPECT_EQ(shown(view).boundsOf(3).top, 15 + 2 * 60);
}

TEST(Preview, TurnsPagesAndStripsWithTheScrollBar) {
    const View view{
        report(kMargins, R"(detail(height=100) text(band=detail text="" background.mode="2" background.color="0~tn")" +
                             at(650, 0, 20, 20) + ")"),
        {.style = kScrolling}};
    addRows(view, 20);
    showPreview(view, 25);
    RvInstance& instance = view.instance();
    // Margins leave 816 - 96 - 120 = 600 across and 1056 - 96 - 59 = 901 down. Nine rows of 100
    // fit, so 20 rows take sheets of 9, 9 and 2, and the text at 650 needs a second page across.
    EXPECT_EQ(rvSheetCount(instance), 3);
    EXPECT_EQ(rvPageCountAcross(instance), 2);
    EXPECT_EQ(shown(view).boundsOf(kBlue), (RECT{24, 24, 175, 251}));
    EXPECT_EQ(shown(view).boundsOf(1), RECT{});

    // Page down first goes to the second page across of the same sheet, where the text stands (650
    // - 600) * 25% = 12 right of the margin at 24. The next step reaches sheet 2, which starts
    // with row 10.
    scroll(view, WM_VSCROLL, SB_PAGEDOWN);
    EXPECT_EQ(rvPageAcross(instance), 2);
    EXPECT_EQ(shown(view).boundsOf(1), (RECT{36, 25, 41, 30}));
    scroll(view, WM_VSCROLL, SB_LINEDOWN);
    EXPECT_EQ(firstVisible(view), 10);

    // Tracking the thumb only announces the page in an edit child; dropping it removes the child
    // and turns the page.
    scroll(view, WM_VSCROLL, SB_THUMBTRACK, 10000);
    char tip[20] = "";
    GetWindowTextA(FindWindowExA(view, nullptr, "edit", nullptr), tip, sizeof tip);
    EXPECT_STREQ(tip, "Page: 3");
    scroll(view, WM_VSCROLL, SB_THUMBPOSITION, 10000);
    EXPECT_FALSE(FindWindowExA(view, nullptr, "edit", nullptr));
    EXPECT_EQ(lastVisible(view), 20);

    showPreview(view, 100);
    scroll(view, WM_HSCROLL, SB_RIGHT);
    EXPECT_EQ(rvScrollPosition(instance).left, 816 - rvViewport(instance).client.cx);
    scroll(view, WM_HSCROLL, SB_LEFT);
    EXPECT_EQ(rvScrollPosition(instance).left, 0);
}

TEST(Preview, SnakesPagesIntoNewspaperColumns) {
    const View view{report(
        "print.columns=2 print.columns.width=400",
        R"(header(height=55) detail(height=500) text(band=detail name=p text="" background.mode="2" background.color="0~tn")" +
            at(0, 0, 40, 40) + ")" + patch("header", "once", at(0, 0, 40, 40), kRed))};
    EXPECT_EQ(view.modify("once.hidesnaked=1"), "");
    addRows(view, 5);
    showPreview(view, 25);
    // Two rows of 500 fit below the header in 1056, so five rows fill three columns, two of them
    // on the first sheet. Row 3 heads the second column at 400 * 25% = 100, where hidesnaked keeps
    // the red header patch from repeating.
    EXPECT_EQ(rvSheetCount(view.instance()), 2);
    EXPECT_EQ(rvPageNumber(view.instance(), 3), 1);
    EXPECT_EQ(shown(view).boundsOf(3), (RECT{100, 14, 110, 24}));
    EXPECT_EQ(shown(view).boundsOf(kRed), (RECT{0, 0, 10, 10}));
    EXPECT_EQ(hitAt(view, 105, 20), "p 3");
}

TEST(Preview, FitsThePaperIntoTheWindow) {
    const View view{report("", "detail(height=20)"), {.width = 900, .height = 528}};
    // The height decides: 528 / 1056 is 50%, while the width of 900 would allow more than 100%.
    view.instance().stateFlags.set(RvState::PreviewFitsWindow);
    showPreview(view);
    EXPECT_EQ(view.instance().previewZoom, 50);
}

// A stored image may carry any zoom at all; the rows are still found and painted.
TEST(Preview, OutlandishZoomStillFindsRows) {
    const View view{report("", "detail(height=20)")};
    addRows(view, 5);
    showPreview(view, INT_MAX);
    EXPECT_EQ(rvRowAtY(view.instance(), 500), 0);
    shown(view);
}

TEST(Preview, MarginsAreDraggedOnTheRulers) {
    const View view{report(kMargins, "detail(height=20)")};
    RvInstance& instance = view.instance();
    instance.stateFlags.set(RvState::PreviewRulers);
    showPreview(view);
    EXPECT_EQ(rvPreviewMarginCursor(instance, {113, 10}).margin, RvMargin::Left);
    EXPECT_EQ(rvPreviewMarginCursor(instance, {10, 115}).margin, RvMargin::Top);
    EXPECT_EQ(rvPreviewMarginCursor(instance, {113, 20}).margin, RvMargin::None);
    EXPECT_EQ(rvPreviewMarginCursor(instance, {120, 120}).cursor, nullptr);

    // A drag is start, track, then rvPrintMargins, which stores the margin and raises the event. A
    // drop at 5000 is held one pixel short of the right margin: 816 - 120 - 1 = 695.
    const auto drop = [&](RvMargin margin, POINT point) {
        rvMarginDragStart(instance, margin);
        rvMarginDragTrack(instance, point);
        rvPrintMargins(instance, point);
    };
    drop(RvMargin::Top, {10, 67});
    drop(RvMargin::Left, {5000, 10});
    EXPECT_EQ(view.describe("recordview.print.margin.top recordview.print.margin.left"), "50\n695");
    EXPECT_EQ(view.eventsOf(RVN_MARGIN_CHANGED).size(), 2u);
    EXPECT_EQ(rvViewport(instance).sheet.margins.top, 18 + 50);
}

TEST(Printer, TakesItsSetupAndMarginsFromTheDefinition) {
    const TestPrinter installed;
    const View view{report("print.orientation=1 print.margin.left=96 print.margin.right=-480 print.margin.top=9000",
                           "detail(height=96)")};
    addRows(view, 20);
    RvInstance& instance = view.instance();
    const RvPrinter printer = rvGetPrinterDC(instance, false);
    ASSERT_TRUE(printer.dc);
    EXPECT_EQ(printer.device, TestPrinter::kName);
    {
        // Measures in printer dots while it lives, 300 for 96 pixels, so the second row starts at
        // 300. The block ends it before the window is measured again, and that row is back at 96.
        // The printer is declared outside, so its dc outlasts the layout.
        const RvOutputLayout output = RvOutputLayout::forPrinter(instance, printer.dc.get());
        EXPECT_EQ(rvViewport(instance).sheet.size.cx, 3150);
        EXPECT_EQ(rvViewport(instance).sheet.margins, (RECT{300 - 75, 0, 3150 - 300 - 1500 - 75, 0}));
        EXPECT_EQ(rvRowPlace(instance, 1).y, 300);
        EXPECT_EQ(rvSheetCount(instance), 3);
    }
    EXPECT_EQ(rvRowPlace(instance, 1).y, 96);
    EXPECT_EQ(lastVisible(view), 3);

    // showPreview would remove the default printer, so its steps are made here without that. The
    // sheet is now the whole paper in pixels: (3150 + 2 * 75) * 96 / 300 = 1056.
    instance.stateFlags.set(RvState::Paged);
    rvComputePageMetrics(instance);
    rvRefreshLayout(instance);
    EXPECT_EQ(rvViewport(instance).sheet.size.cx, 1056);
    EXPECT_EQ(rvViewport(instance).sheet.margins.left, 96);
    EXPECT_EQ(rvSheetCount(instance), 3);
}

}  // namespace
