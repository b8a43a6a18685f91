// From an object's font attributes to a font on a device.
#pragma once

#include <windows.h>

#include <memory>

struct RvCachedFont;
struct RvFont;
struct RvInstance;

// For the device that the instance is converting for, with its zooms.
LOGFONTA rvFontAttrToLogFont(RvInstance& view, const RvFont& font, int row);
// The LOGFONT height of the font on the screen without any zoom, for which the definition was drawn.
int rvPlainFontHeight(RvInstance& view, const RvFont& font, int row);

// `dc` is asked about the font, and keeps the one that it has selected.
std::shared_ptr<const RvCachedFont> rvCachedFont(RvInstance& view, const RvFont& font, int row, HDC dc);
