/*
 * Carries the drawing state of one paint: the device, the clip, and the font, pen, brush and
 * colours selected into it. Attributes are evaluated for a row, turned into GDI objects through a
 * cache that nested views share with their outermost parent, and then selected. The context holds
 * a reference to each selected object, so clearing the cache cannot free one still in use. Clips
 * nest through RvClipScope, and painters ask isVisible before doing costly work. An optional
 * reference device receives the same fonts, so that text can be measured for another output.
 */
#include "window/paint/context.h"

#include <algorithm>

#include "expr/attributes.h"
#include "model/instance.h"
#include "model/nesting.h"
#include "window/layout/viewport.h"
#include "window/paint/fonts.h"
#include "window/paint/gdi_cache.h"

namespace {

constexpr RECT kUnclipped{-kRvCoordinateLimit, -kRvCoordinateLimit, kRvCoordinateLimit, kRvCoordinateLimit};
constexpr int kTransparentMode = 1;

// The values of brush.hatch. The next one is a solid fill, and any other no fill.
constexpr int kHatches[] = {HS_HORIZONTAL, HS_BDIAGONAL, HS_VERTICAL, HS_CROSS, HS_FDIAGONAL, HS_DIAGCROSS};
// One past the last pattern: 0 to 5 pick a hatch and 6 a solid brush.
constexpr int kSolidHatch = std::ssize(kHatches);

// Returns either the printer's device, which belongs to the viewport, or a new one that the caller
// must delete. The constructor that uses it tells them apart by comparing with outputDc.
HDC measuringDevice(const RvInstance& view) {
    const HDC printer = view.isPrinting() ? rvViewport(view).outputDc : nullptr;
    return printer ? printer : CreateCompatibleDC(nullptr);
}

std::shared_ptr<void> ownGdiObject(HGDIOBJ object) {
    return {object, handle_release::gdiObject};
}

// Packs the colour above bit 32, the style from bit 16 and the width below it, so style and width
// must each fit in 16 bits. Colour 0xFF, style 1 and width 2 give 0x000000FF00010002.
constexpr uint64_t keyOf(COLORREF color, int style, int width = 0) {
    return uint64_t{color} << 32 | static_cast<uint32_t>(style) << 16 | static_cast<uint32_t>(width);
}

// Early systems dither coloured text on a monochrome printer until it cannot be read.
bool printsTextBlack(const RvInstance& view, HDC dc) {
    return view.isPrinting() && !view.modeFlags.has(RvMode::Windows4) &&
           GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES) == 1 && GetDeviceCaps(dc, NUMCOLORS) <= 2;
}

}  // namespace

RvGdiCache& rvGdiCache(const RvInstance& view) {
    const RvInstance* parent = rvNestParent(view);
    return parent ? rvGdiCache(*parent) : view.state<RvGdiCache>();
}

// Looks only at the view itself, not at its parents, so a nested view does not empty the cache it
// shares.
void rvFreeGdiCache(const RvInstance& view) {
    if (RvGdiCache* cache = view.findState<RvGdiCache>())
        *cache = {};
}

RvPaintContext::RvPaintContext(RvInstance& instance, HDC target, HDC reference)
    : view{instance}, dc{target}, reference_{reference}, clip_{kUnclipped}, savedDc_{target} {
    // selectFont changes the reference device too, so its state is saved along with the target's.
    if (reference)
        savedReference_.emplace(reference);
    if (!isMetafile())
        SetMapMode(dc, MM_TEXT);
    setBackground(std::nullopt);
}

RvPaintContext::RvPaintContext(RvInstance& instance) : RvPaintContext{instance, measuringDevice(instance)} {
    // Only a device created for this context is owned; deleting the printer's would end the print
    // job.
    if (dc != rvViewport(view).outputDc)
        ownDc_.reset(dc);
}

RvPaintContext::~RvPaintContext() = default;

bool RvPaintContext::isMetafile() const {
    return view.modeFlags.has(RvMode::MetafileOutput);
}

// Everything counts as visible in a metafile, which has no update region to save work for.
// Elsewhere the rectangle must meet the clip, and the part within the clip must meet the update
// region if there is one. An empty rectangle is not visible.
bool RvPaintContext::isVisible(const RECT& rect) const {
    RECT shown;
    return isMetafile() ||
           (IntersectRect(&shown, &rect, &clip_) && (!updateRegion || RectInRegion(updateRegion, &shown)));
}

void RvPaintContext::setClip(const RECT& rect) {
    clip_ = rect;
    if (isMetafile())
        return;
    // IntersectClipRect can only shrink a region, so the old one is removed first. Otherwise
    // returning to a wider clip would have no effect.
    SelectClipRgn(dc, nullptr);
    IntersectClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
}

void RvPaintContext::selectFont(const RvFont& font, int row) {
    std::shared_ptr<const RvCachedFont> wanted = rvCachedFont(view, font, row, measuringDc());
    // The comparison is by pointer: the same cached font again means that both devices already
    // have it.
    if (wanted == font_)
        return;
    for (const HDC target : {dc, reference_}) {
        if (target) {
            SelectObject(target, wanted->handle.get());
            SetTextCharacterExtra(target, wanted->characterExtra);
        }
    }
    // The old font is let go only after the new one is selected, so it is not freed while a device
    // still uses it. Pens and brushes keep the same order.
    font_ = std::move(wanted);
}

const LOGFONTA& RvPaintContext::font() const {
    static constexpr LOGFONTA kNone{};
    return font_ ? font_->description : kNone;
}

int RvPaintContext::lineHeight() const {
    return font_ ? font_->lineHeight : 0;
}

void RvPaintContext::selectPen(const RvPen& pen, int row) {
    const int asked = rvExprEvalNumberAttr(view, pen.style, row);
    // Unknown styles become solid.
    const int style = asked > PS_SOLID && asked <= PS_INSIDEFRAME ? asked : PS_SOLID;
    // At least 1. CreatePen keeps dashes only at that width and draws wider pens solid.
    const int width = std::clamp(rvExprEvalNumberAttr(view, pen.width, row), 1, kRvCoordinateLimit);
    const COLORREF color = rvResolveColor(rvExprEvalNumberAttr(view, pen.color, row));
    std::shared_ptr<void> wanted = rvGdiCache(view).pens.obtain(
        keyOf(color, style, width), [&] { return ownGdiObject(CreatePen(style, width, color)); });
    SelectObject(dc, wanted.get());
    pen_ = std::move(wanted);
}

void RvPaintContext::selectBrush(const RvBrush& brush, int row) {
    const int hatch = rvExprEvalNumberAttr(view, brush.hatch, row);
    const COLORREF color = rvResolveColor(rvExprEvalNumberAttr(view, brush.color, row));
    std::shared_ptr<void> wanted;
    if (hatch >= 0 && hatch <= kSolidHatch) {
        wanted = rvGdiCache(view).brushes.obtain(keyOf(color, hatch), [&] {
            return ownGdiObject(hatch == kSolidHatch ? CreateSolidBrush(color)
                                                     : CreateHatchBrush(kHatches[hatch], color));
        });
    }
    // A hatch outside 0 to 6 gets the null brush, which leaves the inside of a shape unpainted.
    SelectObject(dc, wanted ? wanted.get() : GetStockObject(NULL_BRUSH));
    brush_ = std::move(wanted);
}

void RvPaintContext::selectBackground(const RvBackground& background, int row) {
    const int mode = rvExprEvalNumberAttr(view, background.mode, row);
    const RvColorWord color = rvExprEvalNumberAttr(view, background.color, row);
    // Either a transparent mode or a transparent colour is enough to leave the background alone.
    setBackground(mode == kTransparentMode || rvIsTransparent(color) ? std::nullopt
                                                                     : std::optional<COLORREF>{rvResolveColor(color)});
}

void RvPaintContext::setBackground(std::optional<COLORREF> color) {
    background_ = color;
    SetBkMode(dc, color ? OPAQUE : TRANSPARENT);
    if (color)
        SetBkColor(dc, *color);
}

void RvPaintContext::setTextColor(RvColorWord color) {
    // kColorRgbMask is exempt and keeps its own colour even where other text is forced to black.
    SetTextColor(dc, color != kColorRgbMask && printsTextBlack(view, dc) ? RGB(0, 0, 0) : rvResolveColor(color));
}

// A scope can only narrow the clip it finds. If the rectangles do not meet, the inner clip is
// empty and isVisible answers false for everything outside a metafile.
RvClipScope::RvClipScope(RvPaintContext& context, const RECT& rect) : context_{context}, outer_{context.clip()} {
    RECT inner;
    IntersectRect(&inner, &outer_, &rect);
    context.setClip(inner);
}

bool rvRealizePicturePalettes(RvInstance& view, bool inBackground) {
    const WindowDc dc{view.window};
    bool changed = false;
    for (const auto& [key, picture] : rvGdiCache(view).pictures.entries()) {
        if (const HPALETTE palette = vmImagePalette(picture.get())) {
            const HPALETTE previous = SelectPalette(dc, palette, inBackground);
            const UINT entries = RealizePalette(dc);
            // RealizePalette answers how many entries it mapped, or GDI_ERROR. One picture that
            // changed any is enough for the result.
            changed |= entries != 0 && entries != GDI_ERROR;
            // The previous palette goes back in after each picture, so no cached palette stays
            // selected in the window's device.
            SelectPalette(dc, previous, TRUE);
            RealizePalette(dc);
        }
    }
    return changed;
}
