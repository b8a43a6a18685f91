/*
 * Converts lengths between a definition's units and pixels, with each axis handled apart. An Axis
 * gathers the screen's density, the density of the device drawn on and the base-unit ratio;
 * toPixels and toUnits do the arithmetic, and withZooms then applies the window's zoom and the
 * preview zoom. The conversions that work in screen pixels alone take the screen as the device and
 * skip the zooms. Several steps round, so merging or swapping them changes results.
 */
#include "model/units.h"

#include "common/numbers.h"
#include "model/instance.h"

namespace {

constexpr int kThousandthsPerInch = 1000;
constexpr int kMetricThousandthsPerInch = 2540;

// Base units: 3072 make seven logical inches across, and 384 make one inch down.
constexpr int kBaseUnitsAcross = 3072, kBaseInchesAcross = 7;
constexpr int kBaseUnitsDown = 384, kBaseInchesDown = 1;

struct Axis {
    int screenDpi;
    int deviceDpi;
    int baseUnits;  // so many base units make `baseInches` inches
    int baseInches;
};

Axis across(const RvMetrics& metrics, bool printing) {
    return {metrics.screenDpiX, printing ? metrics.outputDpiX : metrics.screenDpiX, kBaseUnitsAcross,
            kBaseInchesAcross};
}

Axis down(const RvMetrics& metrics, bool printing) {
    return {metrics.screenDpiY, printing ? metrics.outputDpiY : metrics.screenDpiY, kBaseUnitsDown, kBaseInchesDown};
}

// Rounds to the nearest whole number, halves away from zero: 5 / 2 gives (10 + 2) / 4 = 3, and -5
// / 2 gives -3. A divisor of 0 gives 0.
int divideAwayFromZero(int64_t value, int64_t divisor) {
    return divisor == 0 ? 0 : saturate<int>((2 * value + (value < 0 ? -divisor : divisor)) / (2 * divisor));
}

int toPixels(RvUnits units, const Axis& axis, int64_t length) {
    // Adding one less than half makes an exact half round down: at 1000 per inch, 1500 gives 1999
    // / 1000 = 1 and 1501 gives 2. The division cuts toward zero, so -1501 gives -1.
    const auto physical = [&](int perInch) {
        return saturate<int>((length * axis.deviceDpi + perInch / 2 - 1) / perInch);
    };
    switch (units) {
    case RvUnits::ThousandthsInch: return physical(kThousandthsPerInch);
    case RvUnits::ThousandthsCentimetre: return physical(kMetricThousandthsPerInch);
    case RvUnits::Pixels: break;
    // Base units become screen pixels first (at 96 dpi, 32 units across are 32 * 96 * 7 / 3072 =
    // 7) and only then device pixels, so printed positions follow the screen's rounding.
    default: length = divideAwayFromZero(length * axis.screenDpi * axis.baseInches, axis.baseUnits);
    }
    const int pixels = static_cast<int>(length);
    return axis.deviceDpi == axis.screenDpi ? pixels : scaleBy(pixels, axis.deviceDpi, axis.screenDpi);
}

int toUnits(RvUnits units, const Axis& axis, int pixels) {
    switch (units) {
    case RvUnits::ThousandthsInch: return scaleBy(pixels, kThousandthsPerInch, axis.deviceDpi);
    case RvUnits::ThousandthsCentimetre: return scaleBy(pixels, kMetricThousandthsPerInch, axis.deviceDpi);
    case RvUnits::Pixels: break;
    // Device pixels are converted as if they were screen pixels; the scaling below then corrects
    // for the device's density.
    default: pixels = divideAwayFromZero(int64_t{pixels} * axis.baseUnits, axis.screenDpi * axis.baseInches);
    }
    return scaleBy(pixels, axis.screenDpi, axis.deviceDpi);
}

// The preview zoom counts only in a paged view; elsewhere 0 is passed, which rvZoomed and
// rvUnzoomed take as no change.
int withZooms(const RvInstance& view, int pixels, int (*apply)(int, int)) {
    return apply(apply(pixels, view.zoom), view.isPaged() ? view.previewZoom : 0);
}

}  // namespace

int rvUnitsToPixelsX(const RvInstance& view, int length) {
    return withZooms(view, toPixels(view.units, across(view.metrics, view.isPrinting()), length), rvZoomed);
}

int rvUnitsToPixelsY(const RvInstance& view, int length) {
    return withZooms(view, toPixels(view.units, down(view.metrics, view.isPrinting()), length), rvZoomed);
}

// The zoom is taken out after the conversion, in units: at 96 dpi and 200 percent, 96 pixels are
// 1000 thousandths of an inch, then 500.
int rvObjPixelsToUnitsX(const RvInstance& view, int pixels) {
    return withZooms(view, toUnits(view.units, across(view.metrics, view.isPrinting()), pixels), rvUnzoomed);
}

int rvObjPixelsToUnitsY(const RvInstance& view, int pixels) {
    return withZooms(view, toUnits(view.units, down(view.metrics, view.isPrinting()), pixels), rvUnzoomed);
}

int rvUnitsToPlainPixelsX(const RvInstance& view, int length) {
    return toPixels(view.units, across(view.metrics, false), length);
}

int rvPlainPixelsToPixelsX(const RvInstance& view, int pixels) {
    const Axis axis = across(view.metrics, view.isPrinting());
    const int device = axis.deviceDpi == axis.screenDpi ? pixels : scaleBy(pixels, axis.deviceDpi, axis.screenDpi);
    return withZooms(view, device, rvZoomed);
}

int rvPlainPixelsToUnitsX(const RvInstance& view, int pixels) {
    return toUnits(view.units, across(view.metrics, false), pixels);
}

int rvScreenPixelsX(const RvMetrics& metrics, RvUnits units, int length) {
    return toPixels(units, across(metrics, false), length);
}

int rvScreenPixelsY(const RvMetrics& metrics, RvUnits units, int length) {
    return toPixels(units, down(metrics, false), length);
}

int rvScreenUnitsX(const RvMetrics& metrics, RvUnits units, int pixels) {
    return toUnits(units, across(metrics, false), pixels);
}

int rvScreenUnitsY(const RvMetrics& metrics, RvUnits units, int pixels) {
    return toUnits(units, down(metrics, false), pixels);
}

uint16_t rvRichTextUnitsPerInch(const RvInstance& view) {
    return view.units == RvUnits::ThousandthsInch ? kThousandthsPerInch : kMetricThousandthsPerInch;
}

int rvZoomed(int pixels, int percent) {
    return percent > 0 ? scaleBy(pixels, percent, kRvNoZoom) : pixels;
}

int rvUnzoomed(int pixels, int percent) {
    return percent > 0 ? scaleBy(pixels, kRvNoZoom, percent) : pixels;
}
