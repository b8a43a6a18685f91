/*
 * Turns a border style into distances around an object's rectangle and paints the border there as
 * solid strips. Painting and measuring share rvBorderWidths, so what drawFrame paints stays within
 * what rvBorderOuterRect reports. drawFrame grows the rectangle and hands it to a FramePainter,
 * whose methods end in fill, the one place that spares a caption. rvInflateRectForBorder stands
 * apart: it works from unscaled widths, so layout does not move with the zoom.
 */
#include "window/paint/frames.h"

#include <algorithm>
#include <cstdlib>

#include "common/numbers.h"
#include "expr/attributes.h"
#include "model/instance.h"
#include "window/paint/context.h"
#include "window/paint/primitives.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr int kShadowBoxWidth = 4;
constexpr int kBevelWidth = 2;
constexpr int kUnderlineRoom = 2;

struct Scale {
    double x = 1, y = 1;
};

// Output dots for one screen pixel on each axis: 600 dpi against a screen of 96 gives 6.25. Off
// the printer both are 1.
Scale printScale(const RvInstance& view) {
    const RvMetrics& metrics = view.metrics;
    if (!view.isPrinting())
        return {};
    return {1.0 * metrics.outputDpiX / metrics.screenDpiX, 1.0 * metrics.outputDpiY / metrics.screenDpiY};
}

// A percentage of zero or less counts as no zoom, which is why an unpaged view passes 0 here. A
// zoom of 200 previewed at 50 gives 2.0 * 0.5 = 1.0.
double zoomFactor(const RvInstance& view) {
    const auto factor = [](int percent) { return percent > 0 ? percent / 100.0 : 1.0; };
    return factor(view.zoom) * factor(view.isPaged() ? view.previewZoom : 0);
}

// System colour indices, each side from the outside in.
struct BevelColors {
    // Lit means the left and top sides and shaded the right and bottom ones, whatever colours they
    // hold: kLowered has its dark colours in the lit pair.
    int litOuter, litInner, shadedOuter, shadedInner;
};

constexpr BevelColors kLowered{COLOR_BTNSHADOW, COLOR_3DDKSHADOW, COLOR_3DHILIGHT, COLOR_3DLIGHT};
constexpr BevelColors kRaised{COLOR_3DLIGHT, COLOR_3DHILIGHT, COLOR_3DDKSHADOW, COLOR_BTNSHADOW};
constexpr BevelColors kEtchedIn{COLOR_BTNSHADOW, COLOR_3DHILIGHT, COLOR_3DHILIGHT, COLOR_BTNSHADOW};
constexpr BevelColors kEtchedOut{COLOR_3DHILIGHT, COLOR_BTNSHADOW, COLOR_BTNSHADOW, COLOR_3DHILIGHT};
constexpr BevelColors kButtonUp{COLOR_3DHILIGHT, COLOR_3DLIGHT, COLOR_3DDKSHADOW, COLOR_BTNSHADOW};
constexpr BevelColors kButtonDown{COLOR_BTNSHADOW, COLOR_3DLIGHT, COLOR_BTNSHADOW, COLOR_3DLIGHT};

// `done` of `steps` equal steps, the first of which share what does not divide.
COLORREF blend(COLORREF from, COLORREF to, int done, int steps) {
    COLORREF color = 0;
    for (const int shift : {0, 8, 16}) {
        const int start = from >> shift & 0xFF;
        const int change = static_cast<int>(to >> shift & 0xFF) - start;
        // Division truncates towards zero, so the remainder has the sign of the change and is
        // spread by hand. From 0 to 10 in 4 steps there are 2 a step and 2 over: 3, 6, 8, 10,
        // which ends exactly on `to`.
        const int spread = std::min(done, std::abs(change % steps));
        color |= static_cast<COLORREF>(start + change / steps * done + (change < 0 ? -spread : spread)) << shift;
    }
    return color;
}

RECT inflated(RECT rect, int by) {
    InflateRect(&rect, by, by);
    return rect;
}

class FramePainter {
public:
    FramePainter(RvPaintContext& context, const RECT& gap) : dc_{context.dc}, gap_{gap} {
        // On a fine printer a ring of one dot would not show.
        const Scale scale = printScale(context.view);
        // The smaller scale decides: 6.25 becomes 6 dots and a ring of 3. Below 3 dots a ring
        // stays one dot wide.
        const int dots = static_cast<int>(std::min(scale.x, scale.y));
        ringWidth_ = dots >= 3 ? (dots + 1) / 2 : 1;
    }

    void fill(const RECT& strip, COLORREF color) const {
        RECT hole;
        if (!IntersectRect(&hole, &strip, &gap_))
            return rvFillRect(dc_, strip, color);
        // What surrounds the hole goes in up to four pieces, and rvFillRect drops the empty ones.
        // A strip {0, 0, 100, 1} with a caption {10, -5, 40, 8} keeps 0 to 10 and 40 to 100.
        rvFillRect(dc_, {strip.left, strip.top, strip.right, hole.top}, color);
        rvFillRect(dc_, {strip.left, hole.top, hole.left, hole.bottom}, color);
        rvFillRect(dc_, {hole.right, hole.top, strip.right, hole.bottom}, color);
        rvFillRect(dc_, {strip.left, hole.bottom, strip.right, strip.bottom}, color);
    }

    void ring(const RECT& outer, int width, COLORREF lit, COLORREF shaded) const {
        const auto [left, top, right, bottom] = outer;
        // The strips meet without overlapping. The shaded pair takes the bottom left and top right
        // corners, so the lit pair stops short of them.
        fill({left, bottom - width, right, bottom}, shaded);
        fill({right - width, top, right, bottom - width}, shaded);
        fill({left, top, left + width, bottom - width}, lit);
        fill({left + width, top, right - width, top + width}, lit);
    }

    void flat(const RECT& outer, int width, COLORREF color) const { ring(outer, width, color, color); }

    void bevel(const RECT& outer, int width, const BevelColors& colors) const {
        const int rings = width / ringWidth_;
        // Normally the index of the ring that reaches the inner colours. A width of 6 in rings of
        // 2 has rings 0 to 2, so 2 steps; a width of 7 adds a narrower fourth ring, so 3. A width
        // of 1 has a single ring, which takes the colour halfway.
        const int steps = width == 1 ? 2 : rings <= 2 ? 1 : rings - (width % ringWidth_ == 0);
        for (int inset = 0; inset < width; inset += ringWidth_) {
            const int done = width == 1 ? 1 : std::min(inset / ringWidth_, steps);
            ring(inflated(outer, -inset), std::min(ringWidth_, width - inset),
                 blend(GetSysColor(colors.litOuter), GetSysColor(colors.litInner), done, steps),
                 blend(GetSysColor(colors.shadedOuter), GetSysColor(colors.shadedInner), done, steps));
        }
    }

    void resizeFrame(const RECT& outer, int width) const {
        // From the outside in: a raised bevel, the border colour and a light line. Bevel and line
        // are cut to the width available, so the middle cannot become negative. With a system
        // frame of 4 and a width of 10 the scale is 2.5, and the parts are 5, 3 and 2.
        const double scale = 1.0 * width / std::max({GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME), 1});
        const int bevelWidth = std::min(scale < 1 ? kBevelWidth : static_cast<int>(kBevelWidth * scale), width);
        const int lightWidth = std::min(std::max(static_cast<int>(scale), 1), width - bevelWidth);
        bevel(outer, bevelWidth, kRaised);
        flat(inflated(outer, -bevelWidth), width - bevelWidth - lightWidth, GetSysColor(COLOR_INACTIVEBORDER));
        flat(inflated(outer, lightWidth - width), lightWidth, GetSysColor(COLOR_3DLIGHT));
    }

    void shadow(const RECT& box, SIZE depth) const {
        const COLORREF color = GetSysColor(COLOR_BTNSHADOW);
        fill({box.left + depth.cx, box.bottom, box.right + depth.cx, box.bottom + depth.cy}, color);
        fill({box.right, box.top + depth.cy, box.right + depth.cx, box.bottom}, color);
    }

private:
    HDC dc_;
    RECT gap_;
    int ringWidth_;
};

void drawFrame(RvPaintContext& context, const RECT& rect, RvFrameStyle style, const RECT& gap, bool etched) {
    if (style == RvFrameStyle::None || IsRectEmpty(&rect))
        return;
    const RECT widths = rvBorderWidths(context.view, style);
    // The left width serves all sides here. For a shadow box it is 1, so the ring already covers
    // one pixel of the right and bottom widths, and an unscaled 4 leaves a shadow 3 deep.
    const RECT outer = inflated(rect, widths.left);
    const FramePainter painter{context, gap};
    switch (style) {
    case RvFrameStyle::ShadowBox:
        painter.flat(outer, widths.left, kBlack);
        return painter.shadow(outer, {widths.right - widths.left, widths.bottom - widths.top});
    case RvFrameStyle::Box: return painter.flat(outer, widths.left, kBlack);
    case RvFrameStyle::Resize: return painter.resizeFrame(outer, widths.left);
    case RvFrameStyle::Underline:
        return painter.fill({rect.left, rect.bottom, rect.right, rect.bottom + widths.bottom}, kBlack);
    case RvFrameStyle::Lowered: return painter.bevel(outer, widths.left, etched ? kEtchedIn : kLowered);
    case RvFrameStyle::Raised: return painter.bevel(outer, widths.left, etched ? kEtchedOut : kRaised);
    case RvFrameStyle::ButtonUp: return painter.bevel(outer, widths.left, kButtonUp);
    case RvFrameStyle::ButtonDown: return painter.bevel(outer, widths.left, kButtonDown);
    case RvFrameStyle::None: return;
    }
}

RECT widenedBy(const RECT& rect, const RECT& widths) {
    return {rect.left - widths.left, rect.top - widths.top, rect.right + widths.right, rect.bottom + widths.bottom};
}

RECT allAround(int width) {
    return {width, width, width, width};
}

}  // namespace

RvFrameStyle rvBorderOf(RvInstance& view, const RvObject& object, int row) {
    const auto* framed = object.as<RvFramedObject>();
    const auto style = static_cast<RvFrameStyle>(framed ? rvExprEvalNumberAttr(view, framed->border, row) : 0);
    // The attribute can evaluate to a number that is no style; such a value becomes None before it
    // reaches a switch.
    return style > RvFrameStyle::None && style <= RvFrameStyle::ButtonDown ? style : RvFrameStyle::None;
}

SIZE rvScaleLikeBorder(const RvInstance& view, int pixels) {
    const Scale scale = printScale(view);
    const double length = pixels * zoomFactor(view);
    // The lower bound keeps a small zoom from losing the border: 4 pixels at 10 percent come to
    // 0.4 and still give 1.
    return {std::max<int>(saturate<short>(length * scale.x), 1), std::max<int>(saturate<short>(length * scale.y), 1)};
}

RECT rvBorderWidths(const RvInstance& view, RvFrameStyle style) {
    switch (style) {
    case RvFrameStyle::ShadowBox: {
        const SIZE depth = rvScaleLikeBorder(view, kShadowBoxWidth);
        return {1, 1, depth.cx, depth.cy};
    }
    // A box and an underline stay one dot wide at any zoom or resolution.
    case RvFrameStyle::Box: return allAround(1);
    case RvFrameStyle::Resize:
        // The smaller axis is taken because a ring has one width for all its sides.
        return allAround(std::min(rvScaleLikeBorder(view, GetSystemMetrics(SM_CXFRAME)).cx,
                                  rvScaleLikeBorder(view, GetSystemMetrics(SM_CYFRAME)).cy));
    case RvFrameStyle::Underline: return {0, 0, 0, 1};
    case RvFrameStyle::Lowered:
    case RvFrameStyle::Raised:
    case RvFrameStyle::ButtonUp:
    case RvFrameStyle::ButtonDown: {
        const SIZE width = rvScaleLikeBorder(view, kBevelWidth);
        return allAround(std::min(width.cx, width.cy));
    }
    case RvFrameStyle::None: break;
    }
    return {};
}

RECT rvBorderOuterRect(const RvInstance& view, RvFrameStyle style, const RECT& rect) {
    return widenedBy(rect, rvBorderWidths(view, style));
}

RECT rvInflateRectForBorder(RvInstance& view, const RvObject& object, int row, RECT rect) {
    switch (rvBorderOf(view, object, row)) {
    case RvFrameStyle::ShadowBox: return widenedBy(rect, {1, 1, kShadowBoxWidth, kShadowBoxWidth});
    case RvFrameStyle::Box: return inflated(rect, 1);
    case RvFrameStyle::Resize:
        InflateRect(&rect, GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME));
        return rect;
    case RvFrameStyle::Underline: return widenedBy(rect, {0, 0, 0, kUnderlineRoom});
    case RvFrameStyle::Lowered:
    case RvFrameStyle::Raised: return inflated(rect, kBevelWidth);
    default: return rect;
    }
}

void rvDrawFrame3D(RvPaintContext& context, const RECT& rect, RvFrameStyle style) {
    drawFrame(context, rect, style, {}, false);
}

void rvDrawGroupFrame(RvPaintContext& context, const RECT& rect, RvFrameStyle style, const RECT& caption) {
    drawFrame(context, rect, style, caption, true);
}
