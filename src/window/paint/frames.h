// Borders. They lie outside the rectangle of their object, and grow with the zoom and the printer's resolution.
#pragma once

#include <windows.h>

#include "model/object.h"

struct RvInstance;
class RvPaintContext;

// None for a kind of object that has no border.
RvFrameStyle rvBorderOf(RvInstance& view, const RvObject& object, int row);

// Four distances, not a rectangle.
RECT rvBorderWidths(const RvInstance& view, RvFrameStyle style);
RECT rvBorderOuterRect(const RvInstance& view, RvFrameStyle style, const RECT& rect);
// A screen length as the borders scale it; at least one pixel.
SIZE rvScaleLikeBorder(const RvInstance& view, int pixels);

// The room that layout leaves for the object's border, which does not scale.
RECT rvInflateRectForBorder(RvInstance& view, const RvObject& object, int row, RECT rect);

void rvDrawFrame3D(RvPaintContext& context, const RECT& rect, RvFrameStyle style);
// The 3-D styles are etched, and the frame leaves out the caption.
void rvDrawGroupFrame(RvPaintContext& context, const RECT& rect, RvFrameStyle style, const RECT& caption);
