// A RecordView drawn into a picture.
#include <recordview/exchange.h>
#include <recordview/messages.h>
#include <recordview/results.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "common/handles.h"
#include "model/instance.h"
#include "persist/print/metafile.h"
#include "support/test_files.h"
#include "support/view.h"
#include "window/layout/viewport.h"

namespace {

// The bands add up to 20 + 3 * 16 + 15 = 83 pixels before any gaps.
constexpr char kThreeRows[] = R"rv(release 6;
recordview(units=1)
header(height=20)
detail(height=16)
footer(height=15)
table(column=(type=char(10) name=a dbname="a"))
text(band=header x="0" y="0" height="16" width="100" text="Heading")
column(band=detail id=1 x="0" y="0" height="16" width="100")
data("Alpha", "Beta", "Gamma")
)rv";

// Gives the number of rows saved, or RV_ERROR.
long saveAs(const View& view, int format, const char* file) {
    return view.send(RVM_SAVEAS, static_cast<WPARAM>(format), file);
}

// The texts and filled polygons of an old-style metafile, in its own coordinates.
struct Drawing {
    struct Text {
        std::string text;
        POINT at;
    };
    std::vector<Text> texts;
    std::vector<RECT> polygons;  // The bounds of each.
};

// Records are aligned to words only, so they are read word by word.
int CALLBACK collectDrawing(HDC, HANDLETABLE*, METARECORD* record, int, LPARAM found) {
    const auto* parameters = reinterpret_cast<const unsigned char*>(record) + offsetof(METARECORD, rdParm);
    // Reads parameter words as signed, so that coordinates left of or above the origin keep their
    // sign.
    const auto word = [&](size_t index) {
        short value;
        std::memcpy(&value, parameters + 2 * index, sizeof value);
        return value;
    };
    WORD function;
    std::memcpy(&function, reinterpret_cast<const unsigned char*>(record) + offsetof(METARECORD, rdFunction),
                sizeof function);
    auto& drawing = *reinterpret_cast<Drawing*>(found);
    if (function == META_EXTTEXTOUT) {
        // A text record holds y, x, the length and the options, then a rectangle of four words if
        // the text is opaque or clipped, and then the characters. The text therefore starts at
        // word 8 or at word 4.
        const size_t skipped = word(3) & (ETO_OPAQUE | ETO_CLIPPED) ? 8 : 4;
        drawing.texts.push_back(
            {{reinterpret_cast<const char*>(parameters + 2 * skipped), static_cast<size_t>(word(2))},
             {word(1), word(0)}});
    } else if (function == META_POLYGON) {
        // The bounds start inside out, so the first point sets all four sides. Word 0 is the
        // number of points, and their x and y follow in pairs.
        RECT bounds{SHRT_MAX, SHRT_MAX, SHRT_MIN, SHRT_MIN};
        for (int point = 0; point < word(0); ++point) {
            const short x = word(1 + 2 * point);
            const short y = word(2 + 2 * point);
            bounds = {std::min<LONG>(bounds.left, x), std::min<LONG>(bounds.top, y), std::max<LONG>(bounds.right, x),
                      std::max<LONG>(bounds.bottom, y)};
        }
        drawing.polygons.push_back(bounds);
    }
    // Anything but 0 keeps the enumeration going, also past records that are of no interest here.
    return 1;
}

// A file that cannot be opened gives an empty drawing, so callers check for the texts or shapes
// that they expect.
Drawing drawingOf(const char* file) {
    Drawing drawing;
    if (const HMETAFILE picture = GetMetaFileA(file)) {
        EnumMetaFile(nullptr, picture, collectDrawing, reinterpret_cast<LPARAM>(&drawing));
        DeleteMetaFile(picture);
    }
    return drawing;
}

TEST(Metafile, HoldsEveryRowAndLeavesTheWindowAsItWas) {
    const View view{R"rv(release 6;
recordview(units=1)
detail(height=200)
table(column=(type=char(10) name=a dbname="a"))
column(band=detail id=1 x="0" y="0" height="16" width="100")
data("Alpha", "Beta", "Gamma")
)rv"};
    RvInstance& instance = view.instance();
    // Rows count from 0 here. With rows 200 high the third must not be visible, or the test would
    // not show that the picture reaches past the window.
    const int lastVisible = instance.table().lastVisibleRow;
    ASSERT_LT(lastVisible, 2);
    const SIZE client = rvViewport(instance).client;

    ASSERT_EQ(saveAs(view, RV_SAVE_METAFILE, "rows.wmf"), 3);
    const std::string bits = readTestFile("rows.wmf");
    // The header of an old-style metafile alone takes 18 bytes.
    ASSERT_GT(bits.size(), 18u);
    EXPECT_EQ(bits.substr(0, 4), std::string("\x01\x00\x09\x00", 4));  // bare metafile header, nothing placed before
    for (const char* row : {"Alpha", "Beta", "Gamma"})
        EXPECT_NE(bits.find(row), std::string::npos) << row;

    // Drawing the whole report needs another size than the window's; afterwards the visible rows,
    // the client size and the mode flag have to be as before.
    EXPECT_EQ(instance.table().lastVisibleRow, lastVisible);
    EXPECT_EQ(rvViewport(instance).client.cx, client.cx);
    EXPECT_EQ(rvViewport(instance).client.cy, client.cy);
    EXPECT_FALSE(instance.modeFlags.has(RvMode::MetafileOutput));
}

TEST(Metafile, IsAsLargeAsTheReportOrAsAsked) {
    const View view{kThreeRows};
    const UniqueEnhMetafile picture = rvRenderEnhMetafile(view.instance());
    ASSERT_TRUE(picture);
    ENHMETAHEADER header{};
    ASSERT_TRUE(GetEnhMetaFileHeader(picture.get(), sizeof header, &header));
    // The header, the rows and the footer, each band followed by its gap.
    EXPECT_GE(header.rclBounds.bottom, 20 + 3 * 16 - 1);

    char description[100] = {};
    const UINT length = GetEnhMetaFileDescriptionA(picture.get(), sizeof description, description);
    // The description is the program's name, 41 characters, and an empty picture name, closed by a
    // further zero. The returned length counts all three zeros, 44 in all.
    EXPECT_EQ(std::string(description, length), std::string("Kestrelforge RecordView Enhanced Metafile\0\0\0", 44));

    EXPECT_EQ(rvMetaFile(nullptr, 0, 400, 300), nullptr);
    // The block and the metafile inside it are separate handles. Freeing the block does not delete
    // the picture, so inner takes that over below.
    const UniqueGlobal block{rvMetaFile(view.window(), 0, 400, 300)};
    ASSERT_TRUE(block);
    const auto* asked = static_cast<const METAFILEPICT*>(GlobalLock(block.get()));
    EXPECT_EQ(asked->mm, MM_ANISOTROPIC);
    const WindowDc screen{nullptr};
    // In hundredths of a millimetre of the screen.
    EXPECT_NEAR(asked->xExt, MulDiv(400, GetDeviceCaps(screen, HORZSIZE) * 100, GetDeviceCaps(screen, HORZRES)), 2);
    EXPECT_NEAR(asked->yExt, MulDiv(300, GetDeviceCaps(screen, VERTSIZE) * 100, GetDeviceCaps(screen, VERTRES)), 2);
    const UniqueMetafile inner{asked->hMF};
    GlobalUnlock(block.get());
}

TEST(Metafile, TooHighAPictureIsRefusedAndKeepsTheOldFile) {
    const View view{R"rv(release 6;
recordview(units=1)
detail(height=20000)
table(column=(type=char(10) name=a dbname="a"))
column(band=detail id=1 x="0" y="0" height="16" width="100")
data("Alpha", "Beta")
)rv"};
    // Filled in when the picture is refused, with the size that it would have had. Two rows of
    // 20000 already pass the 32767 that a metafile can address.
    SIZE tooLarge{};
    EXPECT_FALSE(rvRenderEnhMetafile(view.instance(), {}, &tooLarge));
    EXPECT_EQ(tooLarge.cx, 108);  // The column's 100 and the margin.
    EXPECT_GE(tooLarge.cy, 40000);
    // The old content shows whether a refused save has touched the file.
    writeTestFile("kept.wmf", "old");
    EXPECT_EQ(saveAs(view, RV_SAVE_METAFILE, "kept.wmf"), RV_ERROR);
    EXPECT_EQ(readTestFile("kept.wmf"), "old");
    std::string reason(rvGetSaveAsErrorLength(view.window()), '\0');
    // The length leaves out the closing zero, so the size handed over is one more; the string has
    // room for that zero behind its characters.
    rvGetSaveAsError(view.window(), reason.data(), static_cast<short>(reason.size() + 1));
    EXPECT_EQ(reason, fmt::format("A Windows metafile holds at most 32767 pixels across and down, and this picture "
                                  "would be 108 across and {} down.",
                                  tooLarge.cy));
    // The same view still gives an enhanced metafile when a size of 400 by 300 is asked for.
    EXPECT_TRUE(UniqueEnhMetafile{rvEnhMetaFile(view.window(), 0, 400, 300)});
}

// A row of the given height whose text stands at its foot.
std::string oneTallRow(int height) {
    return fmt::format(R"rv(release 6;
recordview(units=1)
detail(height={0})
table(column=(type=char(10) name=a dbname="a"))
column(band=detail id=1 x="0" y="{1}" height="16" width="100")
data("Bottom")
)rv",
                       height, height - 16);
}

TEST(Metafile, APictureAsHighAsAMetafileAddressesIsWrittenAndOneMoreIsNot) {
    SIZE probed{};
    // The temporary View lives until the end of this full expression, so the instance stays valid
    // throughout the call.
    ASSERT_FALSE(rvRenderEnhMetafile(View{oneTallRow(40000)}.instance(), {}, &probed));
    // A picture is somewhat higher than its row, and the probe measures by how much. If a row of
    // 40000 gave 40008, the picture would be 7241 over a limit of 32767, and the tallest row would
    // be 40000 - 7241 = 32759.
    const int tallest = 40000 - (probed.cy - kRvLargestMetafile);

    const View fits{oneTallRow(tallest)};
    ASSERT_EQ(saveAs(fits, RV_SAVE_METAFILE, "tallest.wmf"), 1);
    const Drawing drawing = drawingOf("tallest.wmf");
    ASSERT_EQ(drawing.texts.size(), 1u);
    EXPECT_EQ(drawing.texts[0].text, "Bottom");
    // At its place, near the foot of the picture, and not wrapped round to the top.
    EXPECT_NEAR(drawing.texts[0].at.y, tallest - 16, 16);

    // One pixel more has to be refused. The file is overwritten with "old" first, because the save
    // above has just put a real picture there.
    const View tooHigh{oneTallRow(tallest + 1)};
    writeTestFile("tallest.wmf", "old");
    EXPECT_EQ(saveAs(tooHigh, RV_SAVE_METAFILE, "tallest.wmf"), RV_ERROR);
    EXPECT_EQ(readTestFile("tallest.wmf"), "old");
    EXPECT_GT(rvGetSaveAsErrorLength(tooHigh.window()), 0);
}

TEST(Metafile, HoldsAWholeGraphAtItsPlace) {
    const View view{R"rv(release 6;
recordview(units=1)
header(height=420)
detail(height=0)
table(column=(type=char(10) name=region dbname="region") column=(type=long name=n dbname="n"))
graph(band=header name=chart graphtype="9" x="200" y="100" width="300" height="300" category="region"
    values="sum(n for graph)" title="Sales" category.label="Regions" values.label="")
data("East", 10, "North", 20, "West", 30)
)rv"};
    ASSERT_EQ(saveAs(view, RV_SAVE_METAFILE, "graph.wmf"), 3);
    const Drawing drawing = drawingOf("graph.wmf");
    // Taken from the graph's x, y, width and height. PtInRect leaves out the right and bottom
    // edges, so a point at 500 or 400 counts as outside.
    const RECT graph{200, 100, 500, 400};
    const auto inGraph = [&](POINT point) { return PtInRect(&graph, point); };
    std::vector<std::string> texts;
    for (const Drawing::Text& text : drawing.texts) {
        texts.push_back(text.text);
        EXPECT_TRUE(inGraph(text.at)) << text.text << " at " << text.at.x << ',' << text.at.y;
    }
    for (const char* expected : {"Sales", "Regions", "East", "North", "West", "0", "30"})
        EXPECT_NE(std::ranges::find(texts, expected), texts.end()) << expected << testing::PrintToString(texts);

    // The bars' fronts stand on one line, left to right, as high as their values.
    LONG baseline = 0;
    // y grows downwards, so the largest bottom is the line on which the bars stand.
    for (const RECT& polygon : drawing.polygons) {
        EXPECT_TRUE(inGraph({polygon.left, polygon.top}) && inGraph({polygon.right, polygon.bottom}));
        baseline = std::max(baseline, polygon.bottom);
    }
    std::vector<RECT> fronts;
    // Shapes that end elsewhere or are narrower than 20 are not fronts. The sort makes the order
    // independent of the order of drawing.
    std::ranges::copy_if(drawing.polygons, std::back_inserter(fronts), [&](const RECT& polygon) {
        return polygon.bottom == baseline && polygon.right - polygon.left >= 20;
    });
    std::ranges::sort(fronts, {}, &RECT::left);
    ASSERT_EQ(fronts.size(), 3u);
    // The first bar, East with 10, gives the height of one step. North with 20 and West with 30
    // then have to be two and three steps high: with a step of 60, that is 120 and 180, give or
    // take 2 pixels.
    const LONG unit = baseline - fronts[0].top;
    EXPECT_GT(unit, 20);
    for (int bar = 1; bar < 3; ++bar) {
        EXPECT_NEAR(baseline - fronts[bar].top, (bar + 1) * unit, 2) << bar;
        // Neighbouring bars may touch but not overlap.
        EXPECT_GT(fronts[bar].left, fronts[bar - 1].right - 1) << bar;
    }
}

TEST(Metafile, ShowsAGraphThatFillsTheDisplayAsLargeAsTheWindow) {
    // The definition gives the graph a size of 1 by 1, so what is drawn larger comes from
    // sizetodisplay.
    const View view{R"rv(release 6;
recordview(units=1)
detail(height=0)
table(column=(type=char(10) name=region dbname="region") column=(type=long name=n dbname="n"))
graph(band=background name=chart graphtype="9" x="1" y="1" width="1" height="1" sizetodisplay=1 category="region"
    values="sum(n for graph)" title="Sales")
data("East", 10, "West", 30)
)rv"};
    ASSERT_EQ(saveAs(view, RV_SAVE_METAFILE, "filled.wmf"), 2);
    const Drawing drawing = drawingOf("filled.wmf");
    const SIZE client = rvViewport(view.instance()).client;
    const RECT window{0, 0, client.cx, client.cy};
    std::vector<std::string> texts;
    for (const Drawing::Text& text : drawing.texts) {
        texts.push_back(text.text);
        EXPECT_TRUE(PtInRect(&window, text.at)) << text.text;
    }
    for (const char* expected : {"Sales", "East", "West"})
        EXPECT_NE(std::ranges::find(texts, expected), texts.end()) << expected << testing::PrintToString(texts);
    // The taller bar reaches past the window's middle, and no shape leaves the window.
    ASSERT_FALSE(drawing.polygons.empty());
    const auto tallest = std::ranges::max(drawing.polygons, {}, [](const RECT& bar) { return bar.bottom - bar.top; });
    EXPECT_GT(tallest.bottom - tallest.top, client.cy / 2);
    // The right and bottom sides are compared on their own because PtInRect would refuse a shape
    // that ends exactly on the window's edge.
    for (const RECT& shape : drawing.polygons)
        EXPECT_TRUE(PtInRect(&window, {shape.left, shape.top}) && shape.right <= client.cx &&
                    shape.bottom <= client.cy);

    // With a size asked for, the picture takes that width and not the window's.
    const UniqueGlobal asked{rvMetaFile(view.window(), 0, 400, 300)};
    ASSERT_TRUE(asked);
    const auto* picture = static_cast<const METAFILEPICT*>(GlobalLock(asked.get()));
    const WindowDc screen{nullptr};
    EXPECT_NEAR(picture->xExt, MulDiv(400, GetDeviceCaps(screen, HORZSIZE) * 100, GetDeviceCaps(screen, HORZRES)), 2);
    const UniqueMetafile inner{picture->hMF};
    GlobalUnlock(asked.get());
}

}  // namespace
