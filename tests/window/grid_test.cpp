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
// The line of a grid column takes the last pixel of its cells. A number whose ink would reach the pixel before it
// shows "#" signs, selected or not, and one that fits is drawn whole left of it, aligned left or right: its last stroke
// would run into the line, and in white on a selected cell's black it would read as cut. The ink is counted as the
// screen draws it: an italic's last stroke fills its advance, where an upright digit leaves a pixel free. A border
// stands outside the cell and leaves it that room.
TEST(Grid, ANumberStaysClearOfItsColumnsLineSelectedOrNot) {
    constexpr char kNumber[] = "301655953";
    struct Case {
        const char *face, *alignment, *border, *italic;
    };
    for (const auto& [face, alignment, border, italic] :
         {Case{"MS Sans Serif", "0", "0", "0"}, Case{"Arial", "0", "0", "0"}, Case{"Arial", "1", "0", "0"},
          Case{"Arial", "1", "2", "0"}, Case{"MS Sans Serif", "0", "5", "0"}, Case{"Arial", "0", "5", "1"},
          Case{"Arial", "1", "0", "1"}}) {
        const std::string font = fmt::format(R"( font.face="{}" font.height="-8" font.italic="{}" )", face, italic);
        const std::string aligned = fmt::format(R"({} alignment="{}")", font, alignment);
        const std::string framed = fmt::format(R"({} border="{}")", aligned, border);
        const std::string what = fmt::format("{} {} {} {}", face, alignment, border, italic);
        const UniqueFont measured{CreateFontA(-MulDiv(8, GetDeviceCaps(WindowDc{nullptr}, LOGPIXELSY), 72), 0, 0, 0, 0,
                                              *italic == '1', 0, 0, 0, 0, 0, 0, 0, face)};
        // A text drawn with room to spare at the cell's left; the bounds of its ink, and how far that reaches past
        // the advance's last pixel, which must stay free; its advance.
        struct Ink {
            std::unique_ptr<Canvas> drawn;
            RECT bounds;
            int past, advance;
        };
        const auto inkOf = [&](const std::string& text) {
            const View alone{report("", fmt::format(R"(header(height=19) detail(height=20)
                text(band=detail name=t text="{}" {} {}))",
                                                    text, at(2, 0, 200, 18), font))};
            addRows(alone, 1);
            pumpMessages();
            auto drawn = std::make_unique<Canvas>(alone.window());
            const RECT bounds = drawn->boundsOf(RGB(0, 0, 0), {0, 20, 300, 38});
            SIZE extent{};
            const WindowDc screen{nullptr};
            const SelectedObject selected{screen, measured.get()};
            GetTextExtentPoint32A(screen, text.data(), static_cast<int>(text.size()), &extent);
            return Ink{std::move(drawn), bounds, std::max<int>(bounds.right - (2 + extent.cx) + 1, 0),
                       static_cast<int>(extent.cx)};
        };
        const Ink ink = inkOf(kNumber);
        const Ink hashInk = inkOf("#");
        const int exact = ink.advance;
        const int hash = hashInk.advance;
        ASSERT_GT(ink.bounds.right, 0) << what;
        for (int width = exact - 1; width <= exact + ink.past + 2; ++width) {
            const View view{report("processing=1", fmt::format(R"(header(height=19) detail(height=20)
                column(band=detail id=1 name=n {0} {1})
                text(band=header name=heading text="N" {0} {2}))",
                                                               at(0, 0, width, 18), framed, aligned))};
            rvAppendRow(view.instance(), std::array<RvValueView, 3>{301655953, 0, ""});
            rvRefreshLayout(view.instance());
            const Canvas plain = shown(view);
            User{view}.click({width / 2, 5});
            ASSERT_EQ(view.describe("recordview.selected"), "1/1/n");
            const Canvas selected = shown(view);

            // The room left of the line, where the grid puts the cell.
            const RECT room{2, 20, width + 1, 38};
            const bool fits = exact + ink.past <= width - 1;
            if (fits) {
                // The whole number, uncut, its ink clear of the line: at the cell's left, or a pixel before the line.
                const RECT drawn = plain.boundsOf(RGB(0, 0, 0), room);
                const int shift = drawn.left - ink.bounds.left;
                ASSERT_EQ(drawn.right - drawn.left, ink.bounds.right - ink.bounds.left) << what << " at " << width;
                ASSERT_EQ(*alignment == '0' ? shift : drawn.right, *alignment == '0' ? 0 : width)
                    << what << " at " << width;
                for (int y = ink.bounds.top; y < ink.bounds.bottom; ++y) {
                    for (int x = ink.bounds.left; x < ink.bounds.right; ++x) {
                        ASSERT_EQ(ink.drawn->at(x, y) == RGB(0, 0, 0), plain.at(x + shift, y) == RGB(0, 0, 0))
                            << what << " at " << width << ": " << x << ", " << y;
                    }
                }
            } else {
                // The "#"s that its room holds with their ink clear of the line, at its left or as far from the line
                // as their ink needs, drawn whole over a text of that room with the cell's border. The line and the
                // border on its right are left out.
                const int hashes = std::max((width - 1 - hashInk.past) / hash, 1);
                const int left = *alignment == '0' ? 2 : 2 + width - 1 - hashInk.past - hashes * hash;
                const View reference{report("", fmt::format(R"(header(height=19) detail(height=20)
                    text(band=detail name=frame text="" {} {})
                    text(band=detail name=t text="{}" background.mode="1" {} {}))",
                                                            at(2, 0, width - 1, 18), framed, std::string(hashes, '#'),
                                                            at(left, 0, width, 18), font))};
                addRows(reference, 1);
                const Canvas drawn = shown(reference);
                ASSERT_TRUE(drawn.hasInk(room)) << what << " " << width;
                for (int y = room.top; y <= room.bottom; ++y) {
                    for (int x = 0; x < room.right; ++x) {
                        ASSERT_EQ(plain.at(x, y) == RGB(0, 0, 0), drawn.at(x, y) == RGB(0, 0, 0))
                            << what << " at " << width << " shows #: " << x << ", " << y;
                    }
                }
            }

            // Selected, the cell shows the same strokes in white on its black, which ends where its line begins.
            const RECT cell = selected.boundsOf(RGB(0, 0, 0), room);
            ASSERT_EQ(cell.right, room.right) << what << " at " << width;
            for (int y = cell.top; y < cell.bottom; ++y) {
                for (int x = cell.left; x < cell.right; ++x) {
                    ASSERT_EQ(plain.at(x, y) == RGB(0, 0, 0), selected.at(x, y) == Canvas::kWhite)
                        << what << " at " << width << ": " << x << ", " << y;
                }
                EXPECT_NE(selected.at(cell.right - 1, y), Canvas::kWhite)
                    << what << " at " << width << " pixels touches the line at " << y;
            }
        }
    }
}

// A grid cell draws a number as its glyphs, each whole and apart from the next: a face whose strokes ran into each
// other would read "2005" as "2OO5", and zeros as one blot.
TEST(Grid, TheDigitsOfANumberStandApart) {
    const std::string number = "2005 1000000001";
    struct Case {
        const char* face;
        int points;
    };
    for (const auto& [face, points] :
         {Case{"Arial", 8}, Case{"Arial", 9}, Case{"Arial", 10}, Case{"Arial", 11}, Case{"MS Sans Serif", 8}}) {
        const std::string what = fmt::format("{} {}", face, points);
        const View view{report("processing=1", fmt::format(R"(header(height=19) detail(height=20)
            column(band=detail id=3 name=t {} font.face="{}" font.height="-{}"))",
                                                           at(0, 0, 200, 18), face, points))};
        rvAppendRow(view.instance(), std::array<RvValueView, 3>{0, 0, number});
        rvRefreshLayout(view.instance());
        const Canvas cell = shown(view);
        constexpr RECT kCell{2, 20, 201, 38};

        // Each glyph alone, where the cell's text puts it.
        const WindowDc screen{nullptr};
        const UniqueFont font{CreateFontA(-MulDiv(points, GetDeviceCaps(screen, LOGPIXELSY), 72), 0, 0, 0, 0, 0, 0, 0,
                                          0, 0, 0, 0, 0, face)};
        const int width = cell.size().cx;
        std::vector<std::vector<bool>> glyphs;
        for (size_t i = 0; i < number.size(); ++i) {
            Canvas glyph{width, cell.size().cy};
            const SelectedObject selected{glyph, font.get()};
            SIZE before{};
            GetTextExtentPoint32A(glyph, number.c_str(), static_cast<int>(i), &before);
            SetBkMode(glyph, TRANSPARENT);
            TextOutA(glyph, kCell.left + before.cx, kCell.top, &number[i], 1);
            auto& ink = glyphs.emplace_back(static_cast<size_t>(width) * kCell.bottom);
            for (int y = kCell.top; y < kCell.bottom; ++y) {
                for (int x = 0; x < width; ++x)
                    ink[static_cast<size_t>(y) * width + x] = glyph.at(x, y) == RGB(0, 0, 0);
            }
        }
        const auto inked = [&](size_t glyph, int x, int y) {
            return glyph < glyphs.size() && x >= 0 && x < width && y >= kCell.top && y < kCell.bottom &&
                   glyphs[glyph][static_cast<size_t>(y) * width + x];
        };
        for (int y = kCell.top; y < kCell.bottom; ++y) {
            for (int x = kCell.left; x < kCell.right; ++x) {
                bool any = false;
                for (size_t i = 0; i < glyphs.size(); ++i) {
                    any = any || inked(i, x, y);
                    // No pixel of a glyph is on, beside, above or below one of the next glyph's pixels: a corner
                    // that meets another reads apart.
                    for (const auto& [dx, dy] :
                         {std::pair{0, 0}, std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                        ASSERT_FALSE(inked(i, x, y) && inked(i + 1, x + dx, y + dy))
                            << what << ": glyph " << i << " touches the next at " << x << ", " << y;
                    }
                }
                // The cell draws those glyphs, whole, and nothing else.
                ASSERT_EQ(cell.at(x, y) == RGB(0, 0, 0), any) << what << " at " << x << ", " << y;
            }
        }
    }
}
}  // namespace
