// The paper of the preview, with its margins and rulers.
#include <kfvm/drawing.h>

#include <array>
#include <string>

#include "common/numbers.h"
#include "model/instance.h"
#include "window/layout/viewport.h"
#include "window/page/preview.h"
#include "window/page/sheet.h"
#include "window/paint/context.h"

namespace {

constexpr COLORREF kMarginColor = RGB(0, 0, 255);
constexpr int kTicksPerInch = 16;
constexpr int kTicksPerCentimetre = 10;
constexpr int kLabelPoints = 7;
constexpr int kSparseTicksBelowZoom = 50;
constexpr int kNarrowestMarker = 4;

// A view measured in a physical unit decides for itself. Otherwise the user's regional setting
// does, where iMeasure is 0 for metric and 1 for inches; a missing entry counts as 1, so the
// rulers fall back to inches.
bool isMetric(const RvInstance& view) {
    if (view.units == RvUnits::ThousandthsCentimetre || view.units == RvUnits::ThousandthsInch)
        return view.units == RvUnits::ThousandthsCentimetre;
    return GetProfileIntA("intl", "iMeasure", 1) != 1;
}

// Whole units reach seven eighths of the gutter, the others a number of sixteenths of three
// quarters of it. With a gutter of 32, a whole inch gets 28 pixels, a half 24 * 15 / 16 = 22, a
// quarter 18, an eighth 13 and a sixteenth 9; a half centimetre gets 18 and a millimetre 9.
int tickLength(int gutter, int index, bool metric) {
    if (index % (metric ? kTicksPerCentimetre : kTicksPerInch) == 0)
        return gutter * 7 / 8;
    const int sixteenths = metric           ? (index % 5 == 0 ? 12 : 6)
                           : index % 8 == 0 ? 15
                           : index % 4 == 0 ? 12
                           : index % 2 == 0 ? 9
                                            : 6;
    return gutter * 3 / 4 * sixteenths / 16;
}

UniqueFont labelFont(const RvInstance& view) {
    LOGFONTA font{};
    // A negative height asks for the height of the characters without the internal leading. At 96
    // dpi this is -7 * 96 / 72 = -9.
    font.lfHeight = -kLabelPoints * view.metrics.screenDpiY / 72;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    copyText(font.lfFaceName, LF_FACESIZE, "Arial");
    return UniqueFont{vmFontCreate(&font)};
}

// The two rulers on opposite sides of the paper. "Along" runs with them and "across" from one to the other.
struct RulerPair {
    // Swaps the coordinates for the vertical pair, so that ticks, labels and markers are each
    // worked out once for both directions.
    POINT at(int along, int across) const { return horizontal ? POINT{along, across} : POINT{across, along}; }

    bool horizontal;
    int start, length;      // of the paper, along
    int nearEdge, farEdge;  // of the paper, across
    int gutter;
    int ticks;
    int firstMargin, secondMargin;
};

void drawLabel(HDC dc, const RulerPair& pair, int number, int along, int from, int to) {
    // The box ends at the tick and reaches one gutter back along the ruler, so a number stands
    // left of its tick on the horizontal rulers and above it on the vertical ones. The horizontal
    // flag counts as 1 below and leaves a pixel between number and tick.
    const POINT a = pair.at(along - pair.gutter, std::min(from, to));
    const POINT b = pair.at(along - pair.horizontal, std::max(from, to));
    RECT rect{a.x, a.y, b.x, b.y};
    const bool isNear = to < from;
    // Puts the number at the outer end of its tick, away from the paper. Near ticks run towards
    // smaller coordinates, so `to < from` tells the two sides apart.
    const UINT alignment = !isNear ? DT_RIGHT | DT_BOTTOM : pair.horizontal ? DT_RIGHT : DT_LEFT | DT_BOTTOM;
    DrawTextA(dc, std::to_string(number).c_str(), -1, &rect, DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX | alignment);
}

void drawTicks(HDC dc, const RulerPair& pair, bool metric, int stride) {
    const int perUnit = metric ? kTicksPerCentimetre : kTicksPerInch;
    // A paper without ticks must not enter the loop: index 0 would pass the second test and scale
    // by a divisor of zero.
    for (int index = 0; pair.ticks > 0 && index <= pair.ticks; index += stride) {
        // Each position is scaled from the start rather than added to the one before, so rounding
        // errors do not pile up along the paper.
        const int along = pair.start + scaleBy(index, pair.length, pair.ticks);
        const int length = tickLength(pair.gutter, index, metric);
        for (const auto& [from, to] :
             {std::pair{pair.nearEdge, pair.nearEdge - length}, {pair.farEdge, pair.farEdge + length}}) {
            const POINT ends[] = {pair.at(along, from), pair.at(along, to)};
            Polyline(dc, ends, std::size(ends));
            // Zero gets no number. Both units have an even count of ticks, so a stride of 2 still
            // lands on each whole unit and no number is lost.
            if (index > 0 && index % perUnit == 0)
                drawLabel(dc, pair, index / perUnit, along, from, to);
        }
    }
}

// A two-headed arrow across each ruler at each margin.
void drawMarkers(HDC dc, const RulerPair& pair) {
    SIZE letter{};
    GetTextExtentPoint32A(dc, "w", 1, &letter);
    // Half the width of an arrow head: half a letter, rounded up to an even number. A letter 11
    // wide gives 5 + 1 = 6, and one 6 wide gives 3 + 1 = 4, which is also the least.
    const int k = std::max<int>(letter.cx / 2 + letter.cx / 2 % 2, kNarrowestMarker);
    for (const int p : {pair.firstMargin, pair.secondMargin}) {
        // The arrow runs from `o` to `m` and stays a pixel inside the gutter at both ends: on the
        // near side from nearEdge - gutter + 1 to nearEdge - 1, on the far side from farEdge + 1
        // to farEdge + gutter - 1.
        for (const int o : {pair.nearEdge - pair.gutter + 1, pair.farEdge + 1}) {
            const int m = o + pair.gutter - 2;
            // Goes once round the arrow from the tip at `o`: down one side over head, shaft and
            // second head to the tip at `m`, then back up the other. The points are written as
            // along and across, and the loop below turns them for the pair. Polygon closes the
            // outline itself.
            std::array<POINT, 14> outline{{{p, o},
                                           {p - k, o + k},
                                           {p - k, o + k + 1},
                                           {p - 1, o + k + 1},
                                           {p - 1, m - k - 1},
                                           {p - k, m - k - 1},
                                           {p - k, m - k},
                                           {p, m},
                                           {p + k, m - k},
                                           {p + k, m - k - 1},
                                           {p + 1, m - k - 1},
                                           {p + 1, o + k + 1},
                                           {p + k, o + k + 1},
                                           {p + k, o + k}}};
            for (POINT& point : outline)
                point = pair.at(point.x, point.y);
            Polygon(dc, outline.data(), outline.size());
        }
    }
}

}  // namespace

void rvDrawRulers(RvPaintContext& context) {
    const RvInstance& view = context.view;
    const RvViewport& port = rvViewport(view);
    const HDC dc = context.dc;
    const SIZE gutter = rvRulerGutter(view);
    // The sheet includes a gutter on both sides, so the paper is what remains between them. The
    // offset then moves it from sheet to client coordinates by the scrolled distance.
    RECT paper{gutter.cx, gutter.cy, port.sheet.size.cx - gutter.cx, port.sheet.size.cy - gutter.cy};
    OffsetRect(&paper, -port.pane(false).position, -port.sheetY);
    const RECT margins = rvDisplayRect(view, false);

    // Pen and font are declared before `saved` so that they are destroyed after it. The device
    // context has its old objects back by then, and GDI does not delete an object that is still
    // selected.
    const UniquePen marginPen{CreatePen(PS_SOLID, 1, kMarginColor)};
    const UniqueFont font = gutter.cx > 0 ? labelFont(view) : nullptr;
    const SavedDc saved{dc};
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    SelectObject(dc, GetStockObject(BLACK_PEN));
    // Rectangle leaves out the right and bottom edges it is given; the extra pixel puts the
    // outline on them.
    Rectangle(dc, paper.left, paper.top, paper.right + 1, paper.bottom + 1);
    if (!view.hasStyle(RVS_NO_MARGINS)) {
        const SelectedObject pen{dc, marginPen.get()};
        Rectangle(dc, margins.left, margins.top, margins.right + 1, margins.bottom + 1);
    }
    // Without a gutter there is no font, and the paper and its margins are all that is drawn.
    if (!font)
        return;

    // The ticks count the paper's own inches, so they draw closer together as it shrinks.
    const bool metric = isMetric(view);
    const auto ticksOf = [&](int length, int dpi) {
        // Ticks per paper, from unzoomed screen pixels. Letter paper 816 pixels wide at 96 dpi has
        // 816 * 16 / 96 = 136 ticks, which is 8.5 inches. The metric branch uses 25.4 millimetres
        // to the inch, written as 254 over ten times the dpi.
        return metric ? scaleBy(length, 254, dpi * kTicksPerCentimetre) : scaleBy(length, kTicksPerInch, dpi);
    };
    const SIZE physical = rvPaper(view).physical;
    const RulerPair pairs[] = {
        {true, paper.left, paper.right - paper.left, paper.top, paper.bottom, gutter.cy,
         ticksOf(physical.cx, view.metrics.screenDpiX), margins.left, margins.right},
        {false, paper.top, paper.bottom - paper.top, paper.left, paper.right, gutter.cx,
         ticksOf(physical.cy, view.metrics.screenDpiY), margins.top, margins.bottom},
    };
    // Must come before the markers as well as the labels, since drawMarkers measures a letter in
    // this font to size its arrow heads.
    SelectObject(dc, font.get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    // A small zoom draws every second tick, which on a metric ruler drops the half centimetres
    // too, as their indexes are odd. A zoom of zero keeps them all.
    for (const RulerPair& pair : pairs)
        drawTicks(dc, pair, metric, view.previewZoom > 0 && view.previewZoom < kSparseTicksBelowZoom ? 2 : 1);
    // The markers come after the ticks of both pairs, so they cover the ticks and numbers beneath
    // them.
    SelectObject(dc, GetStockObject(WHITE_PEN));
    SelectObject(dc, GetStockObject(GRAY_BRUSH));
    for (const RulerPair& pair : pairs)
        drawMarkers(dc, pair);
}
