// Lengths in a definition's units and in device pixels. Stored geometry rests on the exact rounding.
#pragma once

#include <cstdint>

enum class RvUnits : uint16_t;
struct RvInstance;
struct RvMetrics;

// Pixels of the output device while printing, else of the screen, with the zoom and the preview zoom applied.
int rvUnitsToPixelsX(const RvInstance& view, int length);
int rvUnitsToPixelsY(const RvInstance& view, int length);

int rvObjPixelsToUnitsX(const RvInstance& view, int pixels);
int rvObjPixelsToUnitsY(const RvInstance& view, int pixels);

// Screen pixels without any zoom, whatever is being drawn on.
int rvUnitsToPlainPixelsX(const RvInstance& view, int length);
int rvPlainPixelsToUnitsX(const RvInstance& view, int pixels);
// From screen pixels without any zoom to the pixels of rvUnitsToPixelsX.
int rvPlainPixelsToPixelsX(const RvInstance& view, int pixels);

// Screen pixels for a definition that is not yet an instance.
int rvScreenPixelsX(const RvMetrics& metrics, RvUnits units, int length);
int rvScreenPixelsY(const RvMetrics& metrics, RvUnits units, int length);
int rvScreenUnitsX(const RvMetrics& metrics, RvUnits units, int pixels);
int rvScreenUnitsY(const RvMetrics& metrics, RvUnits units, int pixels);

// The rich-text control measures in thousandths of an inch if the definition does, else of a centimetre.
uint16_t rvRichTextUnitsPerInch(const RvInstance& view);

// A zoom of this percentage, or of 0, shows things at their size.
inline constexpr int kRvNoZoom = 100;

int rvZoomed(int pixels, int percent);
int rvUnzoomed(int pixels, int percent);
