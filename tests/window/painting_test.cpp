/*
 * Builds small reports from syntax text, paints them and compares pixels, recorded text or printed
 * output with exact expectations. Each test makes a View from report() or a helper around it, or
 * an instance of its own, then reads a Canvas or the text records of a metafile. The ShownEdits
 * tests also look at the window before any message is dispatched, and take a whole repaint as the
 * truth to compare with. Rectangles exclude their right and bottom edges, as in GDI. Expected
 * positions assume a view of 400 by 300 pixels and 96 dots per inch.
 */
#include <gmock/gmock.h>
#include <recordview/items.h>
#include <recordview/rows.h>

#include "common/files.h"
#include "common/text.h"
#include "data/rows/selection.h"
#include "model/objects.h"
#include "report.h"
#include "services/events.h"
#include "support/printer.h"
#include "window/page/output.h"
#include "window/paint/context.h"
#include "window/paint/paint.h"
#include "window/paint/primitives.h"

namespace {

using testing::ElementsAre;

constexpr COLORREF kBlack = 0;
// The spaces at both ends let the attributes be pasted between others. Mode 1 lets the band show
// through, so ink bounds measure the black letters and not a filled field.
constexpr char kArial[] = R"( font.face="Arial" font.height="-10" background.mode="1" color="0" )";

// The header is painted without any rows, so tests of single objects need no data. Its 200 pixels
// bound where objects can be placed; the settings apply to the report as a whole.
std::string inHeader(std::string_view objects, std::string_view settings = "") {
    return report(settings, fmt::format("header(height=200) {}", objects));
}

// The texts that a metafile of the whole report holds, in drawing order.
std::vector<std::string> textsOf(const View& view) {
    std::vector<std::string> texts;
    // The temporary that owns the metafile lives until the end of this full expression, so the
    // handle stays valid for every callback.
    forEachDrawnText(reportMetafile(view).get(), [&](const EMREXTTEXTOUTW& out) {
        // offString counts bytes from the start of the record, so the address is computed on a
        // char pointer before it is read as wide characters.
        const auto* first =
            reinterpret_cast<const wchar_t*>(reinterpret_cast<const char*>(&out) + out.emrtext.offString);
        // The record's text is taken by its length, with no terminator expected. Each wide
        // character is narrowed to one char, which keeps ASCII texts intact.
        texts.emplace_back(first, first + out.emrtext.nChars);
    });
    return texts;
}

TEST(Painting, PlacesObjectsInEveryUnitAndZoom) {
    // Places are x, y, width and height, while the expected rectangles hold right and bottom. Unit
    // 0 gives 64 * 7 / 32 = 14 across and 40 / 4 = 10 down; unit 2 gives 250 * 96 / 1000 = 24;
    // unit 3 gives 635 * 96 / 2540 = 24. Zoom 150 turns 10 into 15. In the last case the
    // expressions after ~t win over the leading 0: x is 5 * 2 = 10, and the height is 0 rows + 7.
    const struct {
        const char* settings;
        int zoom;
        std::string place;
        RECT expected;
    } cases[] = {
        {"units=0", 100, at(64, 40, 128, 80), {14, 10, 42, 30}},
        {"units=2", 100, at(250, 125, 500, 250), {24, 12, 72, 36}},
        {"units=3", 100, at(635, 635, 1270, 635), {24, 24, 72, 48}},
        {"units=1", 150, at(10, 20, 30, 40), {15, 30, 60, 90}},
        {"units=1", 100, R"(x="0~t5 * 2" y="0~t3" width="1~t20" height="1~trowcount() + 7")", {10, 3, 30, 10}},
    };
    for (const auto& c : cases) {
        const View view{report(c.settings, "header(height=2000)" + patch("header", "p", c.place, kRed))};
        // modify() answers with an empty string on success and an error text otherwise, so a
        // rejected zoom fails here and not as a puzzling rectangle.
        EXPECT_EQ(view.modify(fmt::format("recordview.zoom={}", c.zoom)), "");
        EXPECT_EQ(shown(view).boundsOf(kRed), c.expected) << c.settings;
    }
}

TEST(Painting, DrawsEachBorderOutsideTheRectangle) {
    const int frame = GetSystemMetrics(SM_CXFRAME);
    const auto system = GetSysColor;
    // The red rectangle itself is {20, 20, 60, 40}; bounds include the border around it. Border 1
    // adds one pixel on the left and top but four on the right and bottom, for its shadow. Border
    // 4 adds a single row below, and 9 adds nothing. Where no border is drawn at a side, outerLeft
    // is the rectangle's red and innerRight the green behind it.
    const struct {
        int border;
        RECT bounds;
        COLORREF outerLeft, innerRight;
    } cases[] = {
        {1, {19, 19, 64, 44}, kBlack, kBlack},
        {2, {19, 19, 61, 41}, kBlack, kBlack},
        {3, {20 - frame, 20 - frame, 60 + frame, 40 + frame}, system(COLOR_3DLIGHT), system(COLOR_3DLIGHT)},
        {4, {20, 20, 60, 41}, kRed, kGreen},
        {5, {18, 18, 62, 42}, system(COLOR_BTNSHADOW), system(COLOR_3DLIGHT)},
        {6, {18, 18, 62, 42}, system(COLOR_3DLIGHT), system(COLOR_BTNSHADOW)},
        {9, {20, 20, 60, 40}, kRed, kGreen},
    };
    for (const auto& c : cases) {
        // The green ground makes borders measurable even when their system colour is white or near
        // it: whatever is not green belongs to the object.
        const View view{inHeader(
            patch("header", "p", at(20, 20, 40, 20), kRed, fmt::format(R"(border="{}")", c.border)), "color=65280")};
        const Canvas canvas = shown(view);
        EXPECT_EQ(canvas.boundsWhere([&](int x, int y) { return canvas.at(x, y) != kGreen; }), c.bounds) << c.border;
        EXPECT_EQ(canvas.boundsOf(kRed), (RECT{20, 20, 60, 40})) << c.border;
        EXPECT_EQ(canvas.at(c.bounds.left, 30), c.outerLeft) << c.border;
        // x = 60 is the first pixel right of the rectangle, since its right edge is exclusive.
        EXPECT_EQ(canvas.at(60, 30), c.innerRight) << c.border;
    }
    // At zoom 200 the rectangle becomes {20, 20, 60, 40} again. The outline on the left stays one
    // pixel, at 19, while the reach on the right doubles from 4 to 8, so 60 + 8 = 68.
    const View zoomed{inHeader(patch("header", "p", at(10, 10, 20, 10), kRed, R"(border="1")"))};
    EXPECT_EQ(zoomed.modify("recordview.zoom=200"), "");
    EXPECT_EQ(shown(zoomed).inkBounds(), (RECT{19, 19, 68, 48}));
}

TEST(Painting, AlignsAndWrapsText) {
    // Only the top 15 pixel rows are measured, that is, the first line of text. A height of 16
    // uses a 200 pixel field for a single line; a greater height uses 120 pixels, so that the long
    // last word has to wrap.
    const auto ink = [](int alignment, int height) {
        const View view{inHeader(fmt::format(R"(text(band=header text="HH HH HHHHHHHHHH" alignment="{}" {} {}))",
                                             alignment, at(100, 0, height > 16 ? 120 : 200, height), kArial))};
        return shown(view).inkBounds({0, 0, 400, 15});
    };
    EXPECT_NEAR(ink(0, 16).left, 100, 2);
    EXPECT_NEAR(ink(1, 16).right, 300, 2);
    // Centred ink has its middle at 100 + 200 / 2 = 200, so left and right add up to 400 whatever
    // the width of the text.
    EXPECT_NEAR(ink(2, 16).left + ink(2, 16).right, 400, 2);
    // Left aligned, the first line holds just the two short words and ends well before the field's
    // edge at 220. Alignment 3 stretches the same line to that edge.
    EXPECT_LT(ink(0, 40).right, 160);
    EXPECT_NEAR(ink(3, 40).right, 220, 2);
}

TEST(Painting, DrawsShapesLinesAndPictures) {
    ASSERT_TRUE(writeWholeFile("painting_test.bmp", bitmapFile({1, 2})));
    // The objects stand apart so that each can be found by its colour or its own area. The line
    // runs from right to left on purpose, and the two-colour picture is shown once with its second
    // colour transparent and once, through bitmap(), without.
    const View view{inHeader(
        R"(rectangle(band=header brush.hatch="6" brush.color="255" pen.color="0")" + at(0, 0, 30, 20) + ")" +
        R"(ellipse(band=header brush.hatch="6" brush.color="65280" pen.color="65280")" + at(40, 0, 30, 20) + ")" +
        R"(roundrectangle(band=header brush.hatch="7" pen.color="9" ellipsewidth="10" ellipseheight="10")" +
        at(80, 0, 30, 20) + ")" +
        R"(line(band=header x1="150" y1="5" x2="120" y2="5" pen.color="16711680" pen.width="0"))" +
        R"(bitmap(band=header filename="painting_test.bmp" transparentcolor="2")" + at(160, 0, 40, 20) + ")" +
        R"(bitmap(band=header filename="missing.bmp" border="2")" + at(210, 1, 10, 10) + ")" +
        R"~(compute(band=header expression="bitmap('painting_test.bmp')")~" + at(0, 50, 40, 20) + ")")};
    const Canvas canvas = shown(view);
    // The file has to exist until the report is painted; the canvas already holds the pixels by
    // now.
    DeleteFileA("painting_test.bmp");
    // The black pen takes the outermost pixel on each side, which leaves {1, 1, 29, 19} for the
    // red brush. The ellipse uses one colour for pen and brush and so fills its whole box.
    EXPECT_EQ(canvas.boundsOf(kRed), (RECT{1, 1, 29, 19}));
    EXPECT_EQ(canvas.boundsOf(kGreen), (RECT{40, 0, 70, 20}));
    EXPECT_EQ(canvas.boundsOf(9), (RECT{80, 0, 110, 20}));
    // The first two areas are corners that the curves must leave empty; the third is the inside of
    // the rounded rectangle, where brush hatch 7 paints nothing.
    EXPECT_FALSE(canvas.hasInk({40, 0, 42, 2}) || canvas.hasInk({80, 0, 81, 1}) || canvas.hasInk({85, 5, 105, 15}));
    // GDI leaves out the end point: from 150 to 120 it sets pixels 150 down to 121. A pen width of
    // 0 still gives one pixel.
    EXPECT_EQ(canvas.boundsOf(kBlue), (RECT{121, 5, 151, 6}));
    // The picture is stretched to 40 pixels, 20 for each colour, and the right half is
    // transparent, so ink ends at 180.
    EXPECT_EQ(canvas.inkBounds({160, 0, 205, 30}), (RECT{160, 0, 180, 20}));
    // The missing file leaves no picture, but its border is still drawn, one pixel around {210, 1,
    // 220, 11}.
    EXPECT_EQ(canvas.inkBounds({205, 0, 400, 30}), (RECT{209, 0, 221, 12}));
    EXPECT_EQ(canvas.boundsOf(2), (RECT{20, 50, 40, 70}));
}

TEST(Painting, DrawsButtonsAndGroupBoxes) {
    const auto button = [](int action, int x) {
        return fmt::format(R"(button(band=header text="" action="{}" defaultpicture=yes background.mode="2"
                                     background.color="65280" {}))",
                           action, at(x, 0, 40, 30));
    };
    // The caption consists of spaces so that the gap it makes in the group box's frame can be seen
    // without letters in the way.
    const View view{inHeader(button(4, 0) + button(19, 50) + R"(groupbox(band=header text="      " border="2")" +
                             kArial + at(10, 50, 100, 60) + ")")};
    const Canvas canvas = shown(view);
    const auto notFace = [&](int x, int y) { return canvas.at(x, y) != kGreen; };
    EXPECT_EQ(canvas.boundsOf(kGreen, {0, 0, 45, 40}), (RECT{2, 2, 38, 28}));
    EXPECT_EQ(canvas.at(39, 15), GetSysColor(COLOR_3DDKSHADOW));
    // Action 4 has a default picture, 6 by 12 pixels and centred on the button's middle at 20, 15.
    // Action 19 asks for one as well but has none, so the face of the second button stays plain.
    EXPECT_EQ(canvas.boundsWhere(notFace, {2, 2, 38, 28}), (RECT{17, 9, 23, 21}));
    EXPECT_EQ(canvas.boundsWhere(notFace, {52, 2, 88, 28}), RECT{});

    // The box spans y from 50 to 110, and its border adds the row that makes the bottom 111. The
    // top line runs through the middle of the caption, hence about 57 with some room for the font,
    // and is interrupted at x = 20 but not at x = 90.
    const RECT frame = canvas.inkBounds({0, 45, 400, 300});
    EXPECT_EQ(frame.bottom, 111);
    EXPECT_NEAR(frame.top, 57, 2);
    EXPECT_EQ(canvas.at(20, frame.top), Canvas::kWhite);
    EXPECT_EQ(canvas.at(90, frame.top), kBlack);

    showPreview(view);
    // The green faces are gone, because the preview leaves buttons out.
    EXPECT_EQ(shown(view).boundsOf(kGreen), RECT{});
}

TEST(Painting, ATransparentColourDoesNotDependOnTheObjectBefore) {
    // The second rectangle lies over the first. If its transparent brush kept the colour used
    // last, or fell back to another, the red area would be overpainted in its left 30 pixels.
    const View view{inHeader(
        patch("header", "a", at(0, 0, 50, 20), kRed) + patch("header", "b", at(0, 0, 30, 20), kColorTransparent),
        "color=536870912")};
    const Canvas canvas = shown(view);
    EXPECT_EQ(canvas.boundsOf(kRed), (RECT{0, 0, 50, 20}));
    EXPECT_EQ(canvas.at(300, 250), GetSysColor(COLOR_WINDOW));
}

// An object that names no background shows the band through it; one without a mode at all, as a stored image may
// hold it, stays as opaque as it always was, and is written so.
TEST(Painting, AnObjectWithoutABackgroundShowsTheBand) {
    const std::string objects = fmt::format(R"(text(band=header name=t text="" {}) rectangle(band=header name=r {}
        brush.hatch="7"))",
                                            at(0, 0, 50, 20), at(60, 0, 50, 20));
    const View view{report("", fmt::format(R"(header(height=40 color="{}") {})", kGreen, objects))};
    const Canvas canvas = shown(view);
    EXPECT_EQ(canvas.at(25, 10), kGreen);
    EXPECT_EQ(canvas.at(85, 10), kGreen);
    // The report's own syntax is read into a second view, so this checks what is written and not
    // just what the first view holds in memory. Several answers are separated by line breaks.
    EXPECT_EQ(View{view.describe("recordview.syntax")}.describe("t.background.mode r.background.mode"), "1\n1");

    // An unset mode cannot come from syntax here, so the field is cleared directly. That bypasses
    // modify(), and the window has to be invalidated by hand before the change can show.
    view.instance().findObject("t")->as<RvText>()->background.mode.reset();
    InvalidateRect(view, nullptr, TRUE);
    EXPECT_EQ(shown(view).boundsOf(RGB(0, 0, 0), RECT{0, 0, 55, 40}), (RECT{0, 0, 50, 20}));
    EXPECT_EQ(View{view.describe("recordview.syntax")}.describe("t.background.mode"), "0");
}

TEST(Painting, ColoursBandsAndSelectedRowsOnlyOnTheScreen) {
    const View view{
        report("", R"~(header(height=9 color="255") footer(height=10 color="65280") summary(height=20 color="7")
                                  detail(height=20 color="0~tif(n = 3, 1, 536870912)"))~" +
                       patch("summary", "s", at(0, 0, 1, 1), 7))};
    // Without rows the summary band is not painted at all, neither its colour nor its object.
    EXPECT_EQ(shown(view).boundsOf(7), RECT{});
    addRows(view, 4);
    // Row numbers count from 1 in this call, and the highlight is expected on the first row.
    rvSelectRows(view.instance(), 1, true, false);
    const Canvas canvas = shown(view);
    EXPECT_EQ(canvas.boundsOf(kRed), (RECT{0, 0, 400, 9}));
    // Rows lie 20 pixels apart, but each fill is 21 high: row 1 runs from 9 to 30, and row 3
    // starts at 9 + 2 * 20 = 49 and ends at 70. The summary follows four rows at 9 + 4 * 20 = 89.
    // The footer keeps to the bottom of the window instead.
    EXPECT_EQ(canvas.boundsOf(GetSysColor(COLOR_HIGHLIGHT)), (RECT{0, 9, 400, 30}));
    EXPECT_EQ(canvas.boundsOf(1), (RECT{0, 49, 400, 70}));
    EXPECT_EQ(canvas.boundsOf(7), (RECT{0, 89, 400, 110}));
    EXPECT_EQ(canvas.boundsOf(kGreen), (RECT{0, 289, 400, 300}));
    rvSelectRows(view.instance(), 1, false, false);
    expectSameAsFullRepaint(view);

    showPreview(view);
    EXPECT_FALSE(shown(view).hasInk({5, 5, 395, 85}));
}

TEST(Painting, ShowsValuesAsTheirStylesSay) {
    // The code table is put into the finished syntax by replacement, because report() writes the
    // column definitions itself.
    const View view{replaceAll(
        report("", fmt::format(R"~(header(height=16) detail(height=16) summary(height=16) sparse(names="kind")
            text(band=header text="R&&D &list" {0})
            column(band=detail id=1 format="0.0" {0}) column(band=detail id=2 name=kind edit.codetable=yes {0})
            column(band=detail id=3 edit.password=yes {0})
            compute(band=summary expression="'&' + string(sum(n for all)) + ' p' + string(page())" {0}))~",
                               at(0, 0, 200, 16) + kArial)),
        R"(dbname="kind")", R"(dbname="kind" values="none~t0")")};
    addRows(view, 2, 5, "secret");
    // In the text object && becomes & and a single & disappears, while the computed value keeps
    // its &. The sparse column draws its repeated value once, so "2.0" is followed directly by the
    // stars, one for each of the six letters in "secret".
    EXPECT_THAT(textsOf(view), ElementsAre("R&D list", "1.0", "none", "******", "2.0", "******", "&3 p1"));
    EXPECT_EQ(rvDetailAreaHeight(view.instance()), 272);
}

// A number that its field cannot hold shows "#" signs across the field, on screen, in a metafile and on paper, and
// never some of its digits, which would read as another number. A text is cut as before.
TEST(Painting, ANumberWiderThanItsFieldShowsThatItDoesNotFit) {
    const auto field = [](std::string_view kind, std::string_view what, int x, int y, int width, int height,
                          int alignment = 0) {
        return fmt::format(R"({}(band=detail {} alignment="{}" {} {}))", kind, what, alignment, at(x, y, width, height),
                           kArial);
    };
    // Numbers are tried with each alignment, in a field tall enough to wrap, computed and through
    // a code table. The code table text, the note and string(n) are texts, even where they consist
    // of digits, and must not turn into signs.
    const View view{replaceAll(
        replaceAll(
            report("", "header(height=0) detail(height=100)" + field("column", "id=1", 0, 0, 200, 16) +
                           field("column", "id=1", 0, 20, 30, 16) + field("column", "id=1", 40, 20, 30, 16, 1) +
                           field("column", "id=1", 80, 20, 30, 40, 2) +
                           field("compute", R"(expression="n * 1000")", 120, 20, 30, 16) +
                           field("column", "id=2 edit.codetable=yes", 160, 20, 30, 16) +
                           field("column", "id=3", 200, 20, 30, 16) +
                           field("compute", R"~(expression="string(n)")~", 240, 20, 30, 16) +
                           field("column", "id=1 edit.codetable=yes", 280, 20, 30, 16) +
                           R"(text(band=detail name=hashes text="" alignment="0" )" + at(0, 70, 30, 16) + kArial + ")"),
            R"(dbname="kind")", R"(dbname="kind" values="Far away~t0")"),
        R"(dbname="n")", R"(dbname="n" values="One~t1")")};
    rvAppendRow(view.instance(), std::array<RvValueView, 3>{123456789, 0, "A long note"});
    rvRefreshLayout(view.instance());
    const std::vector<std::string> texts = textsOf(view);
    // The nine columns and computed fields each draw one text, while the empty text object draws
    // none. The test stops here on another count, because texts[1] is read next.
    ASSERT_EQ(texts.size(), 9u);
    const std::string& hashes = texts[1];
    EXPECT_TRUE(!hashes.empty() && hashes.find_first_not_of('#') == std::string::npos) << hashes;
    // The last column's code table has no entry for the value, which shows as itself.
    EXPECT_THAT(texts, ElementsAre("123456789", hashes, hashes, hashes, hashes, "Far away", "A long note", "123456789",
                                   hashes));

    // The screen shows what a text of those signs shows.
    EXPECT_EQ(view.modify(fmt::format("hashes.text=\"{}\"", hashes)), "");
    const Canvas canvas = shown(view);
    ASSERT_TRUE(canvas.hasInk({0, 20, 30, 36}));
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(canvas.at(x, 20 + y), canvas.at(x, 70 + y)) << x << ", " << y;
    }

    // On paper the font runs a little wider than on the screen: what fits there is printed whole.
    const TestPrinter printer;
    // A negative height asks GDI for the height of the characters without their internal leading.
    // Ten points at 96 dots per inch give 10 * 96 / 72, rounded to 13 pixels.
    const UniqueFont arial{CreateFontA(-MulDiv(10, GetDeviceCaps(WindowDc{nullptr}, LOGPIXELSY), 72), 0, 0, 0, 0, 0, 0,
                                       0, 0, 0, 0, 0, 0, "Arial")};
    SIZE exact{};
    {
        const WindowDc screen{nullptr};
        const SelectedObject selected{screen, arial.get()};
        GetTextExtentPoint32A(screen, "-42", 3, &exact);
    }
    // The third field is exactly as wide as "-42" on the screen, which leaves no slack for a
    // printer font that runs wider.
    const View printed{report("print.orientation=2", "detail(height=60)" + field("column", "id=1", 0, 0, 200, 16) +
                                                         field("column", "id=1", 0, 20, 30, 16, 1) +
                                                         field("compute", R"(expression="-42")", 0, 40, exact.cx, 16))};
    rvAppendRow(printed.instance(), std::array<RvValueView, 3>{123456789, 0, ""});
    ASSERT_EQ(printed.send(RVM_PRINT, 1), 0);
    const std::string paper = printer.text();
    EXPECT_THAT(paper, testing::HasSubstr("123456789")) << paper;
    EXPECT_THAT(paper, testing::HasSubstr("42")) << paper;
    // Nine digits from the wide field and two from -42 make 11. A single digit let through by the
    // narrow field would raise the count.
    EXPECT_EQ(std::ranges::count_if(paper, isDigit), 11) << paper;
    EXPECT_THAT(paper, testing::HasSubstr("##")) << paper;
}

TEST(Painting, AChangedValueLeavesNothingOfTheOldPicture) {
    const View view{
        report("", "detail(height=20)" + patch("detail", "bar", R"(x="0" y="0" height="9" width="0~tn * 50")", kRed))};
    addRows(view, 3);
    // The first paint has to be finished, or a pending repaint of the whole window would hide
    // leftovers of a partial one.
    pumpMessages();
    // This call and the next count rows from 0, so 2 is the third row. The bars were 50, 100 and
    // 150 wide; the third shrinks to 50, so red must end at 100. A strip left over from the old
    // bar would still reach 150.
    rvBufferSetItem(view.instance(), 2, 1, 1);
    rvRedrawObjectInRow(view.instance(), *view.instance().findObject("bar"), 2, true);
    EXPECT_EQ(shown(view).boundsOf(kRed).right, 100);
}

// A paint asks its device which part of the window to draw, in screen coordinates.
TEST(Painting, APartOfAWindowAwayFromTheScreensCornerIsPaintedInPlace) {
    const View view{report("", "detail(height=20) text(band=detail name=p text=\"\" background.mode=\"2\" " +
                                   at(20, 0, 50, 18) + R"(background.color="0~tn"))")};
    // With the window away from the screen's corner, screen and client coordinates differ.
    // Forgetting to convert between them would clip the wrong area and leave the cell unpainted.
    SetWindowPos(view.parent(), nullptr, 37, 23, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    addRows(view, 2);
    pumpMessages();
    rvBufferSetItem(view.instance(), 1, 1, static_cast<int32_t>(kRed));
    rvRedrawObjectInRow(view.instance(), *view.instance().findObject("p"), 1, true);
    // Objects of the first row start at y = 1 here, those of the second at 1 + 20 = 21, and the
    // field is 18 high.
    EXPECT_EQ(shown(view).boundsOf(kRed), (RECT{20, 21, 70, 39}));
    expectSameAsFullRepaint(view);
}

TEST(Painting, ASnapshotStandsInForTheWindow) {
    const View view{report("", R"(detail(height=20 color="255"))")};
    addRows(view, 1);
    pumpMessages();
    {
        const RvWindowSnapshot snapshot{view.instance()};
        addRows(view, 1);
        // The second row exists already, but the window keeps the picture of one row, ending at 1
        // + 20 = 21, until the snapshot is destroyed. Then both rows show, down to 41.
        EXPECT_EQ(shown(view).boundsOf(kRed).bottom, 21);
    }
    EXPECT_EQ(shown(view).boundsOf(kRed).bottom, 41);
}

TEST(Painting, ThinLinesShowOnAnyDevice) {
    const auto view = RvInstance::create();
    Canvas canvas{50, 20};
    rvDrawDottedLine(*view, canvas, {10, 5}, {40, 5});
    // Every other pixel from 10 on is set. The last is 38, as the end point 40 is excluded, so the
    // bounds end at 39.
    EXPECT_EQ(canvas.inkBounds(), (RECT{10, 5, 39, 6}));
    EXPECT_NE(canvas.at(20, 5), canvas.at(21, 5));
    rvDrawLine(canvas, {0, 10}, {30, 10}, kRed, true);
    EXPECT_EQ(canvas.boundsOf(kRed), (RECT{0, 10, 30, 11}));
}

TEST(Painting, DrawsTheCallersRowIndicatorWhateverItsHandle) {
    constexpr SIZE kSize{6, 4};
    // In a 32-bit bitmap red is 0xFF0000, since blue comes first in memory; a COLORREF has the two
    // the other way round.
    const std::vector<DWORD> red(kSize.cx * kSize.cy, 0xFF0000);
    const UniqueBitmap picture{CreateBitmap(kSize.cx, kSize.cy, 1, 32, red.data())};
    const View view{report("", "detail(height=20)")};
    addRows(view, 3);
    rvSetCurrentRow(view.instance(), 0, 0);
    ASSERT_EQ(view.send(RVM_SETROWFOCUS, reinterpret_cast<WPARAM>(picture.get()), -1), 1);
    const RECT first = shown(view).boundsOf(kRed);
    EXPECT_EQ(first.right - first.left, kSize.cx);
    EXPECT_EQ(first.bottom - first.top, kSize.cy);

    rvSetCurrentRow(view.instance(), 1, 0);
    ASSERT_EQ(view.send(RVM_SETROWFOCUS, reinterpret_cast<WPARAM>(picture.get()), MAKELPARAM(2, 3)), 1);
    const RECT second = shown(view).boundsOf(kRed);
    // The current row moves down by 20 pixels, and MAKELPARAM(2, 3) adds its offset: 2 across, 20
    // + 3 = 23 down. The -1 above is not read as offsets of -1 and -1, or the differences would be
    // 3 and 24.
    EXPECT_EQ(second, (RECT{first.left + 2, first.top + 23, first.right + 2, first.bottom + 23}));
    // With a handle below 65536 a cut to 16 bits would change nothing, and the checks above would
    // prove nothing.
    EXPECT_GT(reinterpret_cast<uintptr_t>(picture.get()), 0xFFFFu) << "the handle does not show a cut to 16 bits";
}

// Rows coloured by n, a current cell with its editor, and the sum of n in the footer.
std::string editedRows() {
    // Six rows give the bars reds from 40 to 240, all different, so a row painted in the wrong
    // place is visible. The footer's sum ties a second area of the window to the values of the
    // rows.
    return report("", R"~(detail(height=20) footer(height=20)
        column(band=detail id=1 x="0" y="0" width="60" height="18" tabsequence=1 font.face="Arial" font.height="-10")
        text(band=detail name=bar text="" background.mode="2" background.color="0~tn * 40" x="80" y="0" width="50"
             height="18")
        compute(band=footer expression="sum(n for all)" x="0" y="0" width="100" height="18" font.face="Arial"
                font.height="-10"))~");
}

// Counts the paint messages that the window is sent while this lives.
class PaintMessages : NonCopyable {
public:
    // Puts its own procedure in front of the window's and keeps the old one for forwarding. The
    // static pointer leads back to the object, so just one may be alive at a time.
    explicit PaintMessages(HWND window)
        : window_{window},
          original_{reinterpret_cast<WNDPROC>(
              SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&procedure)))} {
        active_ = this;
    }
    ~PaintMessages() {
        // The old procedure returns before the pointer is cleared, so procedure() never runs with
        // a null active_.
        SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_));
        active_ = nullptr;
    }
    int count = 0;

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        active_->count += message == WM_PAINT;
        // The stored value may be a handle and not a plain function address, so it has to go
        // through CallWindowProcA instead of being called directly.
        return CallWindowProcA(active_->original_, window, message, wParam, lParam);
    }

    static inline PaintMessages* active_ = nullptr;
    HWND window_;
    WNDPROC original_;
};

// What the window shows when the edit returns, before any message is dispatched, is what a whole repaint shows.
TEST(ShownEdits, ArePaintedBeforeTheyReturn) {
    const View view{editedRows()};
    SetWindowPos(view.parent(), nullptr, 37, 23, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    addRows(view, 6);
    ASSERT_EQ(rvSetCurrentRowCol(view, 3, 1), RV_OK);
    pumpMessages();
    // The edits build on each other: six rows become seven, eight, seven, six and five. The
    // lambdas ask for the current and last row when called, not when the table is made. An insert
    // returns the new row's number, a delete returns 1.
    const struct {
        const char* edit;
        std::function<int()> call;
        int expected;
    } cases[] = {
        {"append", [&] { return view.insertRow(); }, 7},
        {"insert before the current row", [&] { return view.insertRow(2); }, 2},
        {"delete the first row", [&] { return view.deleteRow(1); }, 1},
        {"delete the current row", [&] { return view.deleteRow(view.currentRow()); }, 1},
        {"delete the last row", [&] { return view.deleteRow(view.rowCount()); }, 1},
    };
    for (const auto& c : cases) {
        const PaintMessages messages{view};
        ASSERT_EQ(c.call(), c.expected) << c.edit;
        // Reads the window's pixels before anything is dispatched, so it sees just what the edit
        // itself painted.
        const Canvas returned{view.window()};
        EXPECT_TRUE(returned.hasInk()) << c.edit;
        InvalidateRect(view, nullptr, FALSE);
        EXPECT_EQ(shown(view).differenceFrom(returned), RECT{}) << c.edit;
        // The addresses are compared, not the letters; c refers to the array element itself, so
        // they match for the first case only. The append has to paint without any WM_PAINT, which
        // leaves the one that shown() causes.
        if (c.edit == cases[0].edit) {
            EXPECT_EQ(messages.count, 1) << "only the whole repaint";
        }
    }
}

// A handler that paints the window while the edit runs shows all that has changed so far.
TEST(ShownEdits, LeaveNothingUnpaintedForAHandler) {
    View view{editedRows()};
    addRows(view, 6);
    ASSERT_EQ(rvSetCurrentRowCol(view, 4, 1), RV_OK);
    pumpMessages();
    // Starts with a value that no comparison gives, so the test fails if the handler is never
    // called.
    RECT difference{-1, -1, -1, -1};
    bool drawn = false;
    // Inserting above the current row raises this event in the middle of the edit. The handler
    // paints what is pending, then everything, and the two pictures must agree. Its answer of 0
    // lets the edit continue.
    view.on(RVN_ROW_FOCUS_CHANGING, [&](const Event&) {
        UpdateWindow(view);
        const Canvas seen{view.window()};
        drawn = seen.hasInk();
        InvalidateRect(view, nullptr, FALSE);
        UpdateWindow(view);
        difference = Canvas{view.window()}.differenceFrom(seen);
        return 0L;
    });
    ASSERT_EQ(view.insertRow(2), 2);
    EXPECT_TRUE(drawn);
    EXPECT_EQ(difference, RECT{});
    expectSameAsFullRepaint(view);
}

// What a handler changes while the edit runs is the window's to paint, and shows as soon as the handler paints it.
TEST(ShownEdits, LeaveWhatAHandlerChangesToTheWindow) {
    View view{editedRows()};
    addRows(view, 6);
    ASSERT_EQ(rvSetCurrentRowCol(view, 4, 1), RV_OK);
    pumpMessages();
    ASSERT_EQ(shown(view).at(100, 10), RGB(40, 0, 0));
    COLORREF seen = 0;
    bool invalid = false;
    view.on(RVN_ROW_FOCUS_CHANGING, [&](const Event&) {
        const LONG five = 5;
        // Rows count from 1 in this call: n of the first row goes from 1 to 5, and its bar from 40
        // to 200. That row lies above the insertion, so the edit does not move the pixel at 100,
        // 10.
        rvSetItemLong(view, 1, 1, &five);
        const UniqueRegion update{CreateRectRgn(0, 0, 0, 0)};
        // GetUpdateRgn fills a region that must exist already, and FALSE keeps it from erasing the
        // background. The region has to be read before UpdateWindow, which empties it.
        GetUpdateRgn(view, update.get(), FALSE);
        invalid = PtInRegion(update.get(), 100, 10);
        UpdateWindow(view);
        seen = Canvas{view.window()}.at(100, 10);
        return 0L;
    });
    ASSERT_EQ(view.insertRow(2), 2);
    EXPECT_TRUE(invalid) << "the changed cell is the window's to paint";
    EXPECT_EQ(seen, RGB(200, 0, 0));
    expectSameAsFullRepaint(view);
}

// Another part of the window that waits for its paint is painted too, as UpdateWindow would paint it.
TEST(ShownEdits, PaintWhatElseIsInvalid) {
    const View view{editedRows()};
    addRows(view, 3);
    pumpMessages();
    const Canvas clean = shown(view);
    const RECT spoiled{200, 10, 300, 50};
    // Spoils the pixels behind the report's back and marks them invalid, so that green remains if
    // the edit paints just its own area.
    rvFillRect(WindowDc{view}, spoiled, kGreen);
    InvalidateRect(view, &spoiled, FALSE);
    ASSERT_EQ(view.insertRow(), 4);
    const Canvas returned{view.window()};
    EXPECT_EQ(returned.boundsOf(kGreen), RECT{});
    // Apart from the spoiled part, only the fourth row's bar is new, at 1 + 3 * 20 = 61. The new
    // row shows no number and leaves the sum in the footer as it was.
    EXPECT_EQ(returned.differenceFrom(clean), (RECT{80, 61, 130, 79}));
}

// Nothing is painted while redraw is off, while the window is hidden or while a snapshot stands in for it.
TEST(ShownEdits, PaintNothingWhileTheWindowMustNotChange) {
    const View view{editedRows()};
    addRows(view, 3);
    pumpMessages();
    const auto expectUnchangedBy = [&](const char* when, const std::function<void()>& edits) {
        const Canvas before{view.window()};
        edits();
        EXPECT_EQ(Canvas{view.window()}.differenceFrom(before), RECT{}) << when;
        InvalidateRect(view, nullptr, FALSE);
        const Canvas full = shown(view);
        // Proves that the edits would have been visible; without it, edits that change nothing
        // would pass the check before it.
        EXPECT_NE(full.differenceFrom(before), RECT{}) << when;
    };
    expectUnchangedBy("redraw off", [&] {
        SendMessageA(view, WM_SETREDRAW, FALSE, 0);
        view.insertRow(1);
        view.deleteRow(3);
        SendMessageA(view, WM_SETREDRAW, TRUE, 0);
    });
    expectUnchangedBy("a snapshot", [&] {
        const RvWindowSnapshot snapshot{view.instance()};
        view.insertRow();
        view.deleteRow(1);
        // Drops whatever is waiting to be painted, so that the end of the snapshot does not bring
        // the new rows to the window before the comparison.
        ValidateRect(view, nullptr);
        UpdateWindow(view);
    });
    // A hidden window has no pixels of its own to compare, so only the picture after showing it
    // again is checked.
    ShowWindow(view, SW_HIDE);
    view.insertRow(2);
    ShowWindow(view, SW_SHOW);
    expectSameAsFullRepaint(view);
}

}  // namespace

// A number that fits its field on the screen at its size is drawn whole at every zoom, though the zoomed font runs a
// little wider or narrower than the zoomed field; and a turned number is not measured against its field's width.
TEST(Painting, ANumberThatFitsShowsWholeAtEveryZoomAndTurned) {
    const UniqueFont arial{CreateFontA(-MulDiv(10, GetDeviceCaps(WindowDc{nullptr}, LOGPIXELSY), 72), 0, 0, 0, 0, 0, 0,
                                       0, 0, 0, 0, 0, 0, "Arial")};
    for (const std::string_view number : {"-4,242", "98,765.43"}) {
        SIZE exact{};
        {
            const WindowDc screen{nullptr};
            const SelectedObject selected{screen, arial.get()};
            GetTextExtentPoint32A(screen, number.data(), static_cast<int>(number.size()), &exact);
        }
        // The expression gets the number without its thousands separators, and the format puts
        // them back, so the drawn text is again the one that was measured.
        const auto field = [&](int y, int width) {
            return fmt::format(R"(compute(band=detail expression="{}" format="#,##0.##" alignment="0" {} {}))",
                               replaceAll(std::string{number}, ",", ""), at(0, y, width, 16), kArial);
        };
        const View view{report("", "detail(height=60)" + field(0, exact.cx) + field(30, 200))};
        rvAppendRow(view.instance(), std::array<RvValueView, 3>{1, 0, ""});
        for (int zoom = 50; zoom <= 200; zoom += 10) {
            EXPECT_EQ(view.modify(fmt::format("recordview.zoom={}", zoom)), "");
            // The narrow field shows what the wide one shows, but for a pixel that it may cut at its edge.
            const Canvas canvas = shown(view);
            // Two pixels are left out at the right edge, where the narrow field may cut. The wide
            // field starts 30 units further down: at zoom 150 the rows 0 to 23 are compared with
            // 45 to 68.
            const int width = exact.cx * zoom / 100 - 2, height = 16 * zoom / 100, wide = 30 * zoom / 100;
            int differing = 0;
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x)
                    differing += canvas.at(x, y) != canvas.at(x, wide + y);
            }
            EXPECT_EQ(differing, 0) << number << " at " << zoom << "%: " << testing::PrintToString(textsOf(view));
        }
    }

    // So is it in the preview at each of its zooms, beside a field wide enough for anything.
    const auto previewed = [&](int width, int zoom) {
        const View view{report("", "detail(height=20)" + fmt::format(R"(compute(band=detail expression="-4242" )"
                                                                     R"(format="#,##0.##" alignment="0" {} {}))",
                                                                     at(20, 0, width, 16), kArial))};
        rvAppendRow(view.instance(), std::array<RvValueView, 3>{1, 0, ""});
        showPreview(view, zoom);
        return shown(view);
    };
    const int exact = [&] {
        const WindowDc screen{nullptr};
        const SelectedObject selected{screen, arial.get()};
        SIZE size{};
        GetTextExtentPoint32A(screen, "-4,242", 6, &size);
        return static_cast<int>(size.cx);
    }();
    for (int zoom = 30; zoom <= 150; zoom += 10) {
        const Canvas narrow = previewed(exact, zoom), wide = previewed(200, zoom);
        // Two blank pages would be equal too, so the wide field must have drawn something before
        // the comparison counts.
        ASSERT_TRUE(wide.hasInk({0, 0, 400, 400})) << zoom;
        int differing = 0;
        for (int y = 0; y < std::min<int>(narrow.size().cy, 400); ++y) {
            for (int x = 0; x < std::min<int>(narrow.size().cx, 400); ++x)
                differing += narrow.at(x, y) != wide.at(x, y);
        }
        // Up to 19 pixels may differ, enough for a cut at the edge of the narrow field.
        EXPECT_LT(differing, 20) << "preview at " << zoom << "%";
    }

    // Escapement counts tenths of a degree, so 900 turns the text upright. Lying flat, six digits
    // would need more than the field's 14 pixels, and a check against the width would replace them
    // with signs.
    const View turned{report("", "detail(height=100)" + fmt::format(R"(compute(band=detail expression="123456" {} {} )"
                                                                    R"(font.escapement="900"))",
                                                                    at(0, 80, 14, 80), kArial))};
    rvAppendRow(turned.instance(), std::array<RvValueView, 3>{1, 0, ""});
    EXPECT_THAT(textsOf(turned), ElementsAre("123456"));
}
