#include "window/grid/grid.h"

#include <recordview/rows.h>

#include <algorithm>

#include "report.h"
#include "support/user.h"

namespace {

// Three columns, written out of order and with gaps, and a heading over each.
std::string grid(std::string_view settings, std::string_view onKind = "", int width = 100) {
    const auto column = [&](int id, int x, std::string_view more) {
        return fmt::format(
                   R"(column(band=detail id={} name=c{} background.mode="1" color="16777215" tabsequence={} {} {}))",
                   id, id, id, at(x * width, 0, width, 18), more) +
               patch("header", fmt::format("h{}", id), at(x * width + 9, 0, width * 3 / 2, 9), id);
    };
    return report(fmt::format("processing=1 {}", settings),
                  "header(height=19) detail(height=20)" + column(3, 0, "") + column(1, 4, "") + column(2, 2, onKind));
}

TEST(Grid, LinesColumnsUpAndNumbersTheirTabs) {
    const View view{grid("")};
    EXPECT_EQ(view.describe("c3.x c2.x c1.x h2.x h2.width c3.tabsequence c1.tabsequence"),
              "2\n104\n206\n104\n100\n10\n30");

    const View hidden{grid("", R"(visible="0")")};
    EXPECT_EQ(hidden.describe("c1.x h2.visible"), "104\n0");
    EXPECT_EQ(rvGridColumns(hidden.instance())->visibleCount, 2);
}

TEST(Grid, DrawsLinesWhereTheSettingAsks) {
    const COLORREF line = GetSysColor(COLOR_BTNFACE);
    for (const int setting : {0, 1, 2, 3}) {
        const View view{grid(fmt::format("grid.lines={}", setting))};
        addRows(view, 2);
        EXPECT_EQ(shown(view).boundsOf(line), setting % 2 == 0 ? (RECT{0, 0, 306, 60}) : RECT{}) << setting;
        showPreview(view);
        EXPECT_EQ(shown(view).at(203, 30) == line, setting == 0 || setting == 3) << setting;
    }
}

TEST(Grid, RepeatedValuesReadAsOneCell) {
    const View view{grid("") + R"(sparse(names="c2"))"};
    addRows(view, 3, 2);
    const Canvas canvas = shown(view);
    const COLORREF line = GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(canvas.at(50, 39), line);
    EXPECT_NE(canvas.at(150, 39), line);
    EXPECT_EQ(canvas.at(150, 59), line);
}

TEST(Grid, ScrollsFromColumnToColumn) {
    const View view{grid(""), {.style = kScrolling, .width = 150}};
    std::vector<int> positions;
    for (const int code : {SB_LINERIGHT, SB_LINERIGHT, SB_LINELEFT, SB_LINELEFT, SB_PAGERIGHT, SB_RIGHT, SB_LEFT}) {
        scroll(view, WM_HSCROLL, code);
        positions.push_back(rvScrollPosition(view.instance()).left);
    }
    EXPECT_EQ(positions, (std::vector{104, 157, 104, 0, 104, 157, 0}));
}

TEST(Grid, OffersItsHeadingsForMovingAndSizing) {
    const View view{grid("")};
    const auto zone = [&](int x, int y) {
        const auto hit = rvGridHeaderHit(view.instance(), {x, y});
        return hit ? fmt::format("{} {}", hit->resize ? "size" : "move", hit->column) : "";
    };
    EXPECT_EQ(zone(150, 5), "move 1");
    EXPECT_EQ(zone(203, 5), "size 1");
    EXPECT_EQ(zone(150, 30), "");
    EXPECT_EQ(zone(350, 5), "");
}

TEST(Grid, AColumnNeverStraddlesTwoSheets) {
    const View view{grid("", "", 300)};
    showPreview(view, 50);
    EXPECT_EQ(view.describe("c2.x c1.x c1.width"), "304\n818\n300");
    view.instance().stateFlags.clear(RvState::Paged);
    rvRefreshLayout(view.instance());
    EXPECT_EQ(view.describe("c1.x"), "606");
}

TEST(Grid, HeadingsAreDraggedToMoveCloseAndReopenColumns) {
    const View view{grid("")};
    addRows(view, 3);
    const User user{view};
    user.drag({50, 5}, {300, 5});
    EXPECT_EQ(view.describe("c2.x c1.x c3.x c2.tabsequence c1.tabsequence c3.tabsequence recordview.selected"),
              "2\n104\n206\n10\n20\n30\n1/3/c3");
    {
        const HeldKey shift{VK_SHIFT};
        user.drag({50, 5}, {50, 5});
    }
    EXPECT_EQ(view.describe("recordview.selected"), "1/3/c2/c1/c3");

    user.drag({203, 5}, {90, 5});
    EXPECT_EQ(view.describe("c1.width c3.x"), "0\n104");
    const auto zone = [&](int x) {
        const auto hit = rvGridHeaderHit(view.instance(), {x, 5});
        return hit && hit->resize ? hit->column : -1;
    };
    int border = 100;
    while (border < 120 && zone(border) != 1)
        ++border;
    ASSERT_EQ(zone(border), 1);
    user.drag({border, 5}, {border + 60, 5});
    EXPECT_EQ(view.describe("c1.width c3.x"), "58\n164");

    const View reloaded{view.describe("recordview.syntax")};
    EXPECT_EQ(reloaded.describe("c2.x c1.x c3.x c1.width c2.tabsequence c1.tabsequence c3.tabsequence"),
              "2\n104\n164\n58\n10\n20\n30");
}

TEST(Grid, HandsOutItsOrdersAsComparisons) {
    const View view{grid("", R"(visible="0")")};
    RvInstance& instance = view.instance();
    const RvGridColumnTable& table = *rvGridColumns(instance);
    ASSERT_EQ(table.size(), 3);
    std::vector<const RvObject*> objects{table.objectAt(2), table.objectAt(0), table.objectAt(1)};
    std::ranges::sort(objects, [&](const RvObject* a, const RvObject* b) {
        return rvSpreadSheetInitSort(instance.handle(), a, b) < 0;
    });
    EXPECT_EQ(objects, (std::vector<const RvObject*>{table.objectAt(0), table.objectAt(1), table.objectAt(2)}));

    const RvGridColumn* first = &table.columns[0];
    const RvGridColumn* hidden = &table.columns[2];
    const RvGridColumn copy = table.columns[0];
    EXPECT_EQ(rvSpreadSheetModifyXSort(instance.handle(), first, hidden), -1);
    EXPECT_EQ(rvSpreadSheetModifyXSort(instance.handle(), hidden, first), 1);
    EXPECT_EQ(rvSpreadSheetModifyXSort(instance.handle(), first, first), 0);
    EXPECT_EQ(rvSpreadSheetModifyXSort(instance.handle(), &copy, hidden), 0) << "not an entry of the table";
    EXPECT_EQ(rvSpreadSheetModifyXSort(nullptr, first, hidden), 0);
}

// The selection places its objects by x alone; the grid puts a column that is always hidden last.
TEST(Grid, SelectionAndColumnOrdersCompareObjects) {
    const View view{report("", R"(detail(height=20)
        column(band=detail id=1 name=left visible="0" x="0" y="0" width="50" height="18")
        compute(band=detail name=right expression="n" x="100" y="0" width="50" height="18")
        text(band=detail name=label text="x" x="200" y="0" width="50" height="18"))")};
    RvInstance& instance = view.instance();
    const RvObject* left = instance.findObject("left");
    const RvObject* right = instance.findObject("right");
    const RvObject* label = instance.findObject("label");
    struct Case {
        const RvObject *a, *b;
        short selection, columns;
    };
    for (const auto& [a, b, selection, columns] :
         {Case{left, right, -1, 1}, Case{right, left, 1, -1}, Case{left, left, 0, 0}, Case{label, right, 0, 0},
          Case{right, label, 0, 0}, Case{nullptr, right, 0, 0}}) {
        EXPECT_EQ(rvSelectNormalizeComp(instance.handle(), a, b), selection) << a << " " << b;
        EXPECT_EQ(rvSpreadSheetInitSort(instance.handle(), a, b), columns) << a << " " << b;
    }
    EXPECT_EQ(rvSelectNormalizeComp(nullptr, left, right), 0);
}
// The line of a grid column takes the last pixel of its cells. A number that reaches it shows "#" signs, selected or
// not, and one that fits is drawn whole left of it, aligned left or right: its last stroke would run into the line, and
// in white on a selected cell's black it would read as cut. A border stands outside the cell and leaves it that room.
TEST(Grid, ANumberStaysClearOfItsColumnsLineSelectedOrNot) {
    constexpr char kNumber[] = "301655953";
    struct Case {
        const char *face, *alignment, *border;
    };
    for (const auto& [face, alignment, border] :
         {Case{"MS Sans Serif", "0", "0"}, Case{"Arial", "0", "0"}, Case{"Arial", "1", "0"}, Case{"Arial", "1", "2"},
          Case{"MS Sans Serif", "0", "5"}}) {
        const std::string font = fmt::format(R"( font.face="{}" font.height="-8" alignment="{}" )", face, alignment);
        const std::string framed = fmt::format(R"({} border="{}")", font, border);
        const UniqueFont measured{CreateFontA(-MulDiv(8, GetDeviceCaps(WindowDc{nullptr}, LOGPIXELSY), 72), 0, 0, 0, 0,
                                              0, 0, 0, 0, 0, 0, 0, 0, face)};
        SIZE exact{}, hash{};
        {
            const WindowDc screen{nullptr};
            const SelectedObject selected{screen, measured.get()};
            GetTextExtentPoint32A(screen, kNumber, 9, &exact);
            GetTextExtentPoint32A(screen, "#", 1, &hash);
        }
        for (int width = exact.cx - 1; width <= exact.cx + 2; ++width) {
            const View view{report("processing=1", fmt::format(R"(header(height=19) detail(height=20)
                column(band=detail id=1 name=n {0} {1})
                text(band=header name=heading text="N" {0} {2}))",
                                                               at(0, 0, width, 18), framed, font))};
            rvAppendRow(view.instance(), std::array<RvValueView, 3>{301655953, 0, ""});
            rvRefreshLayout(view.instance());
            const Canvas plain = shown(view);
            User{view}.click({width / 2, 5});
            ASSERT_EQ(view.describe("recordview.selected"), "1/1/n");
            const Canvas selected = shown(view);

            // What the cell must show, as a text of its room left of the line shows it where the grid puts the cell.
            // The line and the border on its right are left out.
            const bool fits = exact.cx <= width - 1;
            const std::string expected = fits ? kNumber : std::string(std::max((width - 1) / hash.cx, 1L), '#');
            const View reference{report("", fmt::format(R"(header(height=19) detail(height=20)
                text(band=detail name=t text="{}" {} {}))",
                                                        expected, at(2, 0, width - 1, 18), framed))};
            addRows(reference, 1);
            const Canvas drawn = shown(reference);
            const RECT room{2, 20, width + 1, 38};
            ASSERT_TRUE(drawn.hasInk(room)) << face << " " << width;
            for (int y = room.top; y <= room.bottom; ++y) {
                for (int x = 0; x < room.right; ++x) {
                    ASSERT_EQ(plain.at(x, y) == RGB(0, 0, 0), drawn.at(x, y) == RGB(0, 0, 0))
                        << face << " " << alignment << " " << border << " " << width << " shows " << expected << ": "
                        << x << ", " << y;
                }
            }

            // Selected, the cell shows the same strokes in white on its black, which ends where its line begins.
            const RECT cell = selected.boundsOf(RGB(0, 0, 0), room);
            ASSERT_EQ(cell.right, room.right) << face << " " << border << " " << width;
            for (int y = cell.top; y < cell.bottom; ++y) {
                for (int x = cell.left; x < cell.right; ++x) {
                    ASSERT_EQ(plain.at(x, y) == RGB(0, 0, 0), selected.at(x, y) == Canvas::kWhite)
                        << face << " " << alignment << " " << border << " " << width << ": " << x << ", " << y;
                }
                // Right-aligned "#" signs may reach the line: they read as "#" all the same.
                if (fits || alignment == std::string_view{"0"}) {
                    EXPECT_NE(selected.at(cell.right - 1, y), Canvas::kWhite)
                        << face << " " << alignment << " " << border << " at " << width
                        << " pixels touches the line at " << y;
                }
            }
        }
    }
}
}  // namespace
