#include "window/paint/fonts.h"

#include "common/numbers.h"
#include "expr/attributes.h"
#include "model/instance.h"
#include "window/layout/viewport.h"
#include "window/paint/gdi_cache.h"

namespace {

constexpr int kPointsPerInch = 72;
constexpr char kScalableFace[] = "Arial";
constexpr int kBiasToPrinter = 1;

BYTE pitchAndFamily(int pitch, int family) {
    constexpr BYTE kFamilies[] = {FF_DONTCARE, FF_ROMAN, FF_SWISS, FF_MODERN, FF_SCRIPT, FF_DECORATIVE};
    return (family > 0 && family < std::ssize(kFamilies) ? kFamilies[family] : FF_DONTCARE) |
           (pitch == FIXED_PITCH || pitch == VARIABLE_PITCH ? pitch : DEFAULT_PITCH);
}

// A negative height is in points, any other in the definition's units.
int fontHeight(const RvInstance& view, int height) {
    if (height >= 0)
        return rvUnitsToPixelsY(view, height);
    const int dpi = view.isPrinting() ? view.metrics.outputDpiY : view.metrics.screenDpiY;
    const int pixels = rvZoomed(MulDiv(-std::max(height, -SHRT_MAX), dpi, kPointsPerInch), view.zoom);
    return -std::max(rvZoomed(pixels, view.isPaged() ? view.previewZoom : 0), 1);
}

bool isZoomed(const RvInstance& view) {
    const auto zooms = [](int percent) { return percent > 0 && percent != kRvNoZoom; };
    return zooms(view.zoom) || (view.isPaged() && zooms(view.previewZoom));
}

bool isPrinter(HDC dc) {
    const int technology = GetDeviceCaps(dc, TECHNOLOGY);
    return technology == DT_RASPRINTER || technology == DT_PLOTTER;
}

TEXTMETRICA metricsOf(HDC dc, HFONT font) {
    const SelectedObject selected{dc, font};
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    return metrics;
}

// A raster font comes in a few sizes only; one that is too large would spill out of its zoomed box.
bool isLargerThanAsked(HDC dc, const RvCachedFont& font) {
    const TEXTMETRICA metrics = metricsOf(dc, font.handle.get());
    const int points =
        MulDiv(metrics.tmHeight - metrics.tmInternalLeading, kPointsPerInch, GetDeviceCaps(dc, LOGPIXELSY));
    return points > vmFontPointSize(dc, &font.description);
}

// What each character needs on the screen for a line to run as wide as it will in print.
int characterExtra(RvInstance& view, const RvFont& attributes, int row, int screenWidth) {
    const HDC printer = rvViewport(view).outputDc;
    if (!printer)
        return 0;
    LOGFONTA description;
    {
        const RvPrinterUnits printerUnits{view};
        description = rvFontAttrToLogFont(view, attributes, row);
    }
    description.lfWidth = 0;
    const UniqueFont font{vmFontCreate(&description)};
    const RvMetrics& metrics = view.metrics;
    const int printed = scaleBy(metricsOf(printer, font.get()).tmAveCharWidth, 1000, metrics.outputDpiX);
    const int shown = scaleBy(screenWidth, 1000, metrics.screenDpiX);
    return ((rvZoomed(printed, view.previewZoom) - shown) * metrics.screenDpiX + 499) / 1000;
}

// A height of 0 asks the font mapper for its default size. The screen's mapper gives one, but a printer's may make a
// font of no size at all, which draws nothing or makes a document that the printer refuses; so on paper such a font
// takes the size that the screen gives it, at the paper's scale, as every other height is scaled.
int defaultHeightOnPaper(const RvInstance& view, const LOGFONTA& description) {
    const HDC screen = GetDC(nullptr);
    if (!screen)
        return 0;
    const UniqueFont font{vmFontCreate(&description)};
    const TEXTMETRICA metrics = metricsOf(screen, font.get());
    ReleaseDC(nullptr, screen);
    const int points = metrics.tmHeight - metrics.tmInternalLeading;
    return points > 0 ? -std::max(MulDiv(points, view.metrics.outputDpiY, view.metrics.screenDpiY), 1) : 0;
}

}  // namespace

LOGFONTA rvFontAttrToLogFont(RvInstance& view, const RvFont& font, int row) {
    const auto value = [&](const RvAttr& attribute) { return rvExprEvalNumberAttr(view, attribute, row); };
    LOGFONTA description{};
    description.lfCharSet = static_cast<BYTE>(value(font.charset));
    copyText(description.lfFaceName, LF_FACESIZE, rvExprEvalStringAttr(view, font.face, row).value_or(""));
    description.lfHeight = fontHeight(view, rvExprEvalUnitsAttr(view, font.height, row));
    description.lfItalic = value(font.italic) != 0;
    description.lfPitchAndFamily = pitchAndFamily(value(font.pitch), value(font.family));
    description.lfStrikeOut = value(font.strikethrough) != 0;
    description.lfWeight = value(font.weight);
    description.lfWidth = value(font.width);
    description.lfUnderline = value(font.underline) != 0;
    description.lfOrientation = value(font.orientation);
    description.lfEscapement = value(font.escapement);
    if (description.lfHeight == 0 && view.isPrinting())
        description.lfHeight = defaultHeightOnPaper(view, description);
    return description;
}

int rvPlainFontHeight(RvInstance& view, const RvFont& font, int row) {
    const int height = rvExprEvalUnitsAttr(view, font.height, row);
    if (height >= 0)
        return rvScreenPixelsY(view.metrics, view.units, height);
    return -std::max(MulDiv(-std::max(height, -SHRT_MAX), view.metrics.screenDpiY, kPointsPerInch), 1);
}

std::shared_ptr<const RvCachedFont> rvCachedFont(RvInstance& view, const RvFont& font, int row, HDC dc) {
    const bool printer = view.isPrinting() && isPrinter(dc);
    const bool scalable = isZoomed(view);
    const bool biased = view.isPaged() && view.fontBias == kBiasToPrinter;
    LOGFONTA description = rvFontAttrToLogFont(view, font, row);
    description.lfOutPrecision = scalable ? OUT_TT_ONLY_PRECIS : OUT_DEFAULT_PRECIS;
    description.lfQuality = printer || scalable ? PROOF_QUALITY : DRAFT_QUALITY;

    std::string key{reinterpret_cast<const char*>(&description), sizeof description};
    key += {printer, biased};
    return rvGdiCache(view).fonts.obtain(key, [&] {
        auto made = std::make_shared<RvCachedFont>(RvCachedFont{description, UniqueFont{vmFontCreate(&description)}});
        if (scalable && isLargerThanAsked(dc, *made)) {
            copyText(made->description.lfFaceName, LF_FACESIZE, kScalableFace);
            made->description.lfPitchAndFamily = DEFAULT_PITCH;
            made->handle.reset(vmFontCreate(&made->description));
        }
        const TEXTMETRICA metrics = metricsOf(dc, made->handle.get());
        made->lineHeight = metrics.tmHeight + metrics.tmExternalLeading;
        made->characterExtra = biased ? characterExtra(view, font, row, metrics.tmAveCharWidth) : 0;
        return made;
    });
}
