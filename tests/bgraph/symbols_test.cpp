// The markers of line and scatter graphs: bitmaps of the library, and how they are drawn.
#include <recordview/graph.h>

#include <array>
#include <sstream>

#include "base/strings.h"
#include "bgraph/render/symbols.h"
#include "graph_fixture.h"
#include "support/printer.h"
#include "support/shell.h"
#include "support/test_files.h"

namespace {

constexpr int kBitmapSize = 16;

// Whether each pixel of the bitmap is ink (black), from the top left.
std::array<bool, kBitmapSize * kBitmapSize> inkOf(HBITMAP bitmap) {
    // The negative height asks for rows from the top down, so pixel (x, y) is at y * 16 + x. At 32
    // bits a pixel the rows need no padding and no colour table is written after the header.
    BITMAPINFO info{};
    info.bmiHeader = {sizeof info.bmiHeader, kBitmapSize, -kBitmapSize, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    std::array<uint32_t, kBitmapSize * kBitmapSize> pixels{};
    const WindowDc screen{nullptr};
    EXPECT_EQ(GetDIBits(screen, bitmap, 0, kBitmapSize, pixels.data(), &info, DIB_RGB_COLORS), kBitmapSize);
    std::array<bool, kBitmapSize * kBitmapSize> ink{};
    // The top byte of a 32-bit pixel carries no colour, so it is masked off before the comparison
    // with black.
    std::ranges::transform(pixels, ink.begin(), [](uint32_t pixel) { return (pixel & 0xFFFFFF) == 0; });
    return ink;
}

TEST(GraphSymbols, EachIsAMonochromeBitmapOfTheShapeThatItsNameGives) {
    // One character of the expected string belongs to each point, in this order. For the hollow
    // box, ".#..####" means an empty centre, ink in the corner, nothing at (3, 3) and (4, 4), and
    // ink at the four points near the edges.
    constexpr POINT kProbes[] = {{7, 7}, {0, 0}, {3, 3}, {4, 4}, {7, 1}, {1, 7}, {7, 14}, {1, 14}};
    const struct {
        const char* name;
        const char* ink;  // At the centre, a corner, two points nearer the centre, top, left, bottom and bottom left
    } cases[] = {
        {"BGRHOLBX", ".#..####"}, {"BGRSOLX", "#.##...#"},  {"BGRSOLST", "#...##.."}, {"BGRHOLUP", "....#.##"},
        {"BGRHOLDN", "..###.#."}, {"BGRHOLCR", "..#.###."}, {"BGRHOLDM", "...####."}, {"BGRSOLBX", "########"},
        {"BGRSOLDN", "#.###.#."}, {"BGRSOLUP", "#...#.##"}, {"BGRSOLDM", "#..####."}, {"BGRSOLCR", "#.#####."},
        {"BGRSOLPL", "#...###."},
    };
    // The table must follow the order of the symbol codes, as it is indexed by the distance from
    // the first. The messages with the bitmap names run in the same order, code 1 belonging to
    // GraphSymbol1.
    for (int symbol = BGR_SYMBOL_HOLLOW_BOX; symbol <= BGR_SYMBOL_LAST; ++symbol) {
        const auto& c = cases[symbol - BGR_SYMBOL_HOLLOW_BOX];
        EXPECT_EQ(rvMessageLoad(static_cast<RvString>(static_cast<int>(RvString::GraphSymbol1) + symbol - 1)), c.name);
        const UniqueBitmap bitmap{LoadBitmapA(rvModule(), c.name)};
        ASSERT_TRUE(bitmap) << c.name;
        BITMAP info{};
        GetObjectA(bitmap.get(), sizeof info, &info);
        EXPECT_EQ(info.bmPlanes * info.bmBitsPixel, 1) << c.name;
        EXPECT_EQ(info.bmWidth, kBitmapSize) << c.name;

        const auto ink = inkOf(bitmap.get());
        std::string found;
        for (const POINT probe : kProbes)
            found += ink[probe.y * kBitmapSize + probe.x] ? '#' : '.';
        EXPECT_EQ(found, c.ink) << c.name;
    }
}

// Looking up by code and by name gives the same shared bitmap. It lives as long as someone holds a
// reference, and nothing else keeps it loaded.
TEST(GraphSymbols, AreLoadedOnceForAllWhoShowThem) {
    BgrSymbolBitmapRef first = bgrSymbolBitmap(BGR_SYMBOL_SOLID_BOX);
    ASSERT_TRUE(first);
    // The bare handle is kept so that GDI can be asked about the bitmap after the references are
    // gone. It owns nothing.
    const HBITMAP handle = first->get();
    BgrSymbolBitmapRef second = bgrLoadSymbolBitmap("BGRSOLBX");
    EXPECT_EQ(second, first);
    first.reset();
    EXPECT_EQ(GetObjectType(handle), static_cast<DWORD>(OBJ_BITMAP));
    second.reset();
    // GDI answers 0 for a handle that is no longer an object, so the last reference has deleted
    // the bitmap.
    EXPECT_EQ(GetObjectType(handle), 0u);

    EXPECT_FALSE(bgrLoadSymbolBitmap("BGRNONE"));
    // The braces turn the enumerators into int, because all elements of the list must have one
    // type. A named symbol has no bitmap of its own to be found by code.
    for (const int code : {int{BGR_SYMBOL_NONE}, BGR_SYMBOL_LAST + 1, int{BGR_SYMBOL_NAMED}})
        EXPECT_FALSE(bgrSymbolBitmap(code)) << code;
}

// One marker of the symbol in red amid the plot, which is green unless said otherwise.
class Marker {
public:
    static constexpr int kWidth = 800, kHeight = 600;

    // The tests find the marker by looking for red, so whatever else could show the series colour
    // is left out: the legend and the line of the series. The single item gives a single marker.
    explicit Marker(int symbol, COLORREF background = kGreen) {
        graph_.add("s", {5});
        BGR_SetLegend(graph_, BGR_LEGEND_NONE);
        BGR_SetBkColor(graph_, background);
        BGR_SetSeriesColor(graph_, 1, kRed);
        BGR_SetSeriesLineType(graph_, 1, BGR_LINE_NONE);
        EXPECT_EQ(BGR_SetSeriesBitmapEnum(graph_, 1, symbol), BGR_OK);
    }

    std::unique_ptr<Canvas> picture() const { return graph_.picture(kWidth, kHeight); }
    void show(HDC dc) const { EXPECT_EQ(BGR_ShowGraph(graph_, dc, 0, 0, kWidth, kHeight), BGR_OK); }
    // On the first page of the printer, from the top left of the paper at 150 dots an inch.
    std::string printed(const TestPrinter& printer) const {
        // Opened by name, so the test printer must exist by then; the parameter makes sure of it.
        const UniqueDc dc{CreateDCA(nullptr, TestPrinter::kName, nullptr, nullptr)};
        const DOCINFOA document{sizeof document, "marker"};
        EXPECT_GT(StartDocA(dc.get(), &document), 0);
        StartPage(dc.get());
        // Twice the size of the screen picture, to be read back at half the resolution, so that
        // the measures agree with those on the screen.
        EXPECT_EQ(BGR_ShowGraphDirect(graph_, dc.get(), dc.get(), 0, 0, kWidth * 2, kHeight * 2), BGR_OK);
        EndPage(dc.get());
        EndDoc(dc.get());
        EXPECT_GT(printer.pageCount(), 0);
        // Run after EndDoc, when the print job is complete. Later pages are left out, and the
        // ppmraw device writes the binary format that Pixmap reads.
        runShell("gs -q -sDEVICE=ppmraw -r150 -dLastPage=1 -o page.ppm printer.ps");
        return readTestFile("page.ppm");
    }

private:
    Graph graph_{BGR_TYPE_LINE};
};

TEST(GraphSymbols, TakeTheSeriesColourAndShowThePlotThroughTheirHoles) {
    const std::unique_ptr<Canvas> solid = Marker{BGR_SYMBOL_SOLID_BOX}.picture();
    const RECT box = solid->boundsOf(kRed);
    ASSERT_NE(box, RECT{});
    // A marker's size follows the picture, not the bitmap: (800 + 600) / 100 = 14 pixels, although
    // the bitmaps have 16.
    const int size = (Marker::kWidth + Marker::kHeight) / 100;
    EXPECT_EQ(box.right - box.left, size);
    EXPECT_EQ(box.bottom - box.top, size);
    const POINT middle = centerOf(box);
    EXPECT_EQ(solid->at(middle.x, middle.y), kRed);

    const std::unique_ptr<Canvas> hollow = Marker{BGR_SYMBOL_HOLLOW_BOX}.picture();
    // The outline is the same as the solid box's, so the middle found there is also the middle of
    // this hole.
    EXPECT_EQ(hollow->boundsOf(kRed), box);
    EXPECT_EQ(hollow->at(middle.x, middle.y), kGreen);
    EXPECT_EQ(hollow->at(box.left, middle.y), kRed);

    // A five-pointed star has nothing in the corners of its box, nor between its feet.
    const std::unique_ptr<Canvas> star = Marker{BGR_SYMBOL_STAR}.picture();
    EXPECT_EQ(star->at(middle.x, middle.y), kRed);
    EXPECT_EQ(star->at(middle.x, box.top + 1), kRed);
    for (const POINT empty : {POINT{box.left, box.top}, POINT{box.right - 1, box.top}, POINT{middle.x, box.bottom - 1}})
        EXPECT_EQ(star->at(empty.x, empty.y), kGreen) << empty.x << " " << empty.y;
}

// The pixels of a picture file of Ghostscript's: "P6", comment lines, its size, 255, and three bytes for each pixel.
class Pixmap {
public:
    // The checks run while the header is read, as each call of next() moves on to the following
    // word and their order is the order of the format.
    explicit Pixmap(std::string bytes) : bytes_{std::move(bytes)} {
        std::istringstream header{bytes_};
        const auto next = [&] {
            std::string word;
            // Comment lines may stand before any word. White space is skipped first, so that '#'
            // is seen at the start of its line.
            while (header >> std::ws && header.peek() == '#')
                std::getline(header, word);
            header >> word;
            return word;
        };
        EXPECT_EQ(next(), "P6");
        width_ = std::stoi(next());
        height_ = std::stoi(next());
        EXPECT_EQ(next(), "255");
        // Exactly one byte separates the 255 from the pixels. Skipping all white space would be
        // wrong, since the first pixel bytes may have the value of a space or a line break.
        start_ = static_cast<size_t>(header.tellg()) + 1;
        EXPECT_EQ(bytes_.size(), start_ + 3u * width_ * height_);
    }

    COLORREF at(int x, int y) const {
        // Read as unsigned bytes, because a channel above 127 could be negative as a plain char.
        // The point must lie inside the picture.
        const auto* pixel = reinterpret_cast<const unsigned char*>(bytes_.data() + start_ + 3 * (y * width_ + x));
        return RGB(pixel[0], pixel[1], pixel[2]);
    }
    RECT boundsOf(COLORREF color) const {
        // Starts inside out, so that the first match sets all four sides. Right and bottom are one
        // past the last match, hence at least 1 once something is found, and a right side of 0
        // means no match.
        RECT bounds{width_, height_, 0, 0};
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                if (at(x, y) == color)
                    bounds = {std::min<LONG>(bounds.left, x), std::min<LONG>(bounds.top, y),
                              std::max<LONG>(bounds.right, x + 1), std::max<LONG>(bounds.bottom, y + 1)};
            }
        }
        return bounds.right ? bounds : RECT{};
    }

private:
    std::string bytes_;
    size_t start_ = 0;
    int width_ = 0, height_ = 0;
};

// A printer cannot combine a picture with what it has printed, which the screen's way of drawing a marker needs.
TEST(GraphSymbols, ShowThePlotThroughTheirHolesOnPaper) {
    // Declared first, as the printing below needs it and the page is read from its output.
    const TestPrinter printer;
    const Pixmap page{Marker{BGR_SYMBOL_HOLLOW_BOX}.printed(printer)};
    const RECT box = page.boundsOf(kRed);
    ASSERT_NE(box, RECT{});
    // Twice the size on the paper, at half the resolution.
    EXPECT_NEAR(box.right - box.left, (Marker::kWidth + Marker::kHeight) / 100.0, 1);
    // The hole must show the green plot, not the white of the paper or the red of the marker.
    const POINT middle = centerOf(box);
    EXPECT_EQ(page.at(middle.x, middle.y), kGreen);
    EXPECT_EQ(page.at(box.left, middle.y), kRed);
}

TEST(GraphSymbols, AreBlackOnAMonochromeDevice) {
    // The place is taken from a colour picture of the same size, because there is no red to look
    // for on a monochrome device.
    const RECT box = Marker{BGR_SYMBOL_HOLLOW_BOX}.picture()->boundsOf(kRed);
    ASSERT_NE(box, RECT{});
    const UniqueBitmap bitmap{CreateBitmap(Marker::kWidth, Marker::kHeight, 1, 1, nullptr)};
    const UniqueDc dc{CreateCompatibleDC(nullptr)};
    // A memory device context takes its size and colour depth from the bitmap selected into it.
    // Declared last, this is undone first, before the context and the bitmap are deleted.
    const SelectedObject selected{dc.get(), bitmap.get()};
    // A white background, so that the hole differs from the black frame when there are just two
    // colours.
    Marker{BGR_SYMBOL_HOLLOW_BOX, Canvas::kWhite}.show(dc.get());
    const POINT middle = centerOf(box);
    EXPECT_EQ(GetPixel(dc.get(), box.left, middle.y), 0u);
    EXPECT_EQ(GetPixel(dc.get(), box.right - 1, box.bottom - 1), 0u);
    EXPECT_NE(GetPixel(dc.get(), middle.x, middle.y), 0u);
}

}  // namespace
