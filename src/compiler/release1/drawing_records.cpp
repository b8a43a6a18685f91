// Regions and drawing records, each of which becomes one statement. Arguments that are read and dropped have no meaning
// in later releases.
#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "base/quoting.h"
#include "common/numbers.h"
#include "common/text.h"
#include "compiler/release1/records.h"

namespace {

// Each axis makes `resolution` pixels of so many units.
constexpr int kHorizontalStep = 32;
// At 96 pixels per inch, one unit is 3 pixels across but only 1.5 down.
constexpr int kVerticalStep = 64;

// The band numbers of region records, from 1.
constexpr std::string_view kNumberedBands[] = {"header", "detail", "summary", "footer"};

// The position is kept as it was read; only the width and height are worked out from the corners.
struct Box {
    int x, y, width, height;
};

// The distance between two coordinates, each first cut to a whole pixel. Both ends count.
int span(int64_t from, int64_t to, int64_t resolution, int step) {
    // Cutting each coordinate before subtracting makes the result depend on position. With 96
    // pixels to 64 units, 1 to 2 gives 3 - 1 = 2 pixels and a span of 2, but 2 to 3 gives 4 - 3 =
    // 1 pixel and a span of 1. The resolution must not be 0, since the way back to units divides
    // by it.
    const int64_t pixels = to * resolution / step - from * resolution / step;
    return saturate<int>(pixels * step / resolution + 1);
}

Box nextBox(RvR1Context& context) {
    // Every read takes the next token, so the corners are read in statements of their own. Inside
    // the arguments of one call their order would not be fixed.
    const int left = context.nextNumber(), top = context.nextNumber();
    const int right = context.nextNumber(), bottom = context.nextNumber();
    return {left, top, span(left, right, context.resolution.horizontal, kHorizontalStep),
            span(top, bottom, context.resolution.vertical, kVerticalStep)};
}

std::string boxText(const Box& box) {
    return fmt::format(R"(x="{}" y="{}" width="{}" height="{}")", box.x, box.y, box.width, box.height);
}

// The text is made at once from the record as it stands, so the background must be declared
// earlier, and assignments after the drawing do not reach it. The same holds for pens, brushes and
// fonts.
std::string nextBackground(RvR1Context& context) {
    return rvR1BackgroundText(context.declared<RvR1Background>(context.nextWord()));
}

std::string nextPen(RvR1Context& context) {
    const RvR1Pen& pen = context.declared<RvR1Pen>(context.nextWord());
    return fmt::format(R"(pen.color="{}" pen.style="{}" pen.width="{}")", pen.color, pen.style, pen.width);
}

// The font, background, colour, border and alignment of a text or a computed field.
std::string nextLettering(RvR1Context& context) {
    const std::string font = rvR1FontText(context.declared<RvR1Font>(context.nextWord()));
    const std::string background = nextBackground(context);
    context.nextNumber();
    const int color = context.nextNumber();
    // One number holds both: the border is in the high word and the alignment in the low word.
    // 131073 is 2 * 65536 + 1, so border 2 and alignment 1.
    const int packed = context.nextNumber();
    return fmt::format(R"(border="{}" alignment="{}" {} color="{}" {})", HIWORD(packed), LOWORD(packed), background,
                       color, font);
}

std::string bitmap(RvR1Context& context) {
    context.nextNumber();
    const Box box = nextBox(context);
    // Only one read may stand among these arguments, which is why the box is read beforehand.
    return fmt::format(R"(filename={} {} stretch="1")", rvR1Constant(context.nextString()), boxText(box));
}

std::string compute(RvR1Context& context) {
    context.nextWord();
    context.nextString();
    const std::string lettering = nextLettering(context);
    const Box box = nextBox(context);
    // The format comes before the expression in the record. It is written as a constant, while the
    // expression is only quoted, so that it remains an expression.
    const std::string format = context.nextString();
    return fmt::format("expression={} {} format={} {}", rvSyntaxString(context.nextString()), lettering,
                       rvR1Constant(format), boxText(box));
}

// The record gives pen, brush, background, a dropped number and the box; the statement puts the
// background first.
std::string shape(RvR1Context& context) {
    const std::string pen = nextPen(context);
    const RvR1Brush& brush = context.declared<RvR1Brush>(context.nextWord());
    const std::string background = nextBackground(context);
    context.nextNumber();
    return fmt::format(R"({} brush.color="{}" brush.hatch="{}" {} {})", background, brush.color, brush.hatch, pen,
                       boxText(nextBox(context)));
}

std::string roundedShape(RvR1Context& context) {
    // The record begins like that of any other shape, and the two ellipse sizes follow, height
    // first.
    const std::string outline = shape(context);
    const int height = context.nextNumber(), width = context.nextNumber();
    return fmt::format(R"({} ellipseheight="{}" ellipsewidth="{}")", outline, height, width);
}

std::string line(RvR1Context& context) {
    const std::string pen = nextPen(context);
    const std::string background = nextBackground(context);
    context.nextNumber();
    // Both ends are written as read. Unlike a box, a line has no size to work out, so nothing is
    // rounded to pixels.
    const int x1 = context.nextNumber(), y1 = context.nextNumber();
    const int x2 = context.nextNumber(), y2 = context.nextNumber();
    return fmt::format(R"({} {} x1="{}" x2="{}" y1="{}" y2="{}")", background, pen, x1, x2, y1, y2);
}

std::string text(RvR1Context& context) {
    const std::string lettering = nextLettering(context);
    context.nextNumber();
    const Box box = nextBox(context);
    return fmt::format("{} text={} {}", lettering, rvR1Constant(context.nextString()), boxText(box));
}

// The function reads all that follows the band's name, up to but not including the closing
// parenthesis.
struct Drawing {
    std::string_view statement;
    std::string (*readAttributes)(RvR1Context&);
};

constexpr RvWord<Drawing> kDrawings[] = {
    {"dbitmap", {"bitmap", bitmap}},  {"dcompute", {"compute", compute}},
    {"dellipse", {"ellipse", shape}}, {"dline", {"line", line}},
    {"drect", {"rectangle", shape}},  {"droundrect", {"roundrectangle", roundedShape}},
    {"dtextrect", {"text", text}},
};

std::string_view nextBand(RvR1Context& context) {
    const std::string name = context.nextWord();
    // The first region with this label wins, compared without regard to case. A region gets its
    // label only when its record is read, so that record must come before the drawings in it.
    for (const RvR1Context::Region& region : context.regions) {
        if (region.label && equalsNoCase(*region.label, name))
            return region.band;
    }
    throw RvSyntaxError{};
}

}  // namespace

void rvR1ReadRegion(RvR1Context& context, const std::optional<std::string>& label) {
    // These are positions among the record's numbers, counted from 0. kArguments follows 7 and so
    // is 8, the count of them all; the positions without a name are read and dropped.
    enum Argument { kInUse = 4, kHeight = 6, kBandNumber = 7, kArguments };
    rvRequire(label.has_value());
    context.openArguments();
    std::array<int, kArguments> numbers;
    for (int& number : numbers)
        number = context.nextNumber();
    context.closeArguments();

    // Only the low 16 bits count, so 65537 is band 1.
    const int bandNumber = static_cast<int16_t>(numbers[kBandNumber]);
    // The record has been read to its end by now, so leaving here skips just this region. It gets
    // no statement, and its label stays unknown to drawings.
    if (numbers[kInUse] == 0 || bandNumber < 1 || bandNumber > std::ssize(kNumberedBands))
        return;
    const std::string_view band = kNumberedBands[bandNumber - 1];
    // The two lists order the bands differently, so the region is found by name and not by index.
    // Both have the same four names, so the search cannot fail.
    std::ranges::find(context.regions, band, &RvR1Context::Region::band)->label = label;
    context.bandStatements += fmt::format("{}(height = {})\r\n", band, numbers[kHeight]);
}

bool rvR1ReadDrawing(RvR1Context& context, std::string_view record) {
    const std::optional<Drawing> drawing = rvValueOfWord(kDrawings, record);
    if (!drawing)
        return false;
    context.openArguments();
    const std::string_view band = nextBand(context);
    const std::string attributes = drawing->readAttributes(context);
    context.closeArguments();
    // The statement is added only after the whole record has been read.
    context.objectStatements += fmt::format("{}(band={} {})\r\n", drawing->statement, band, attributes);
    return true;
}
