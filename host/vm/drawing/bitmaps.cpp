/*
 * Draws and recolours GDI bitmaps by way of a Raster, a copy of the pixels that lasts for one
 * call. Each entry point hands withPixels an action, which runs only if the bitmap could be read.
 * Drawing leaves the caller's bitmap as it was, even where the copy is recoloured first;
 * recolouring through a palette index is the one path that writes the copy back.
 */
#include <kfvm/drawing.h>

#include <algorithm>
#include <array>

#include "common/numbers.h"
#include "vm/drawing/raster.h"

namespace vm {
namespace {

constexpr std::array<COLORREF, 16> kStandardPalette = {
    RGB(0, 0, 0),     RGB(128, 0, 0),     RGB(0, 128, 0),     RGB(128, 128, 0),   RGB(0, 0, 128), RGB(128, 0, 128),
    RGB(0, 128, 128), RGB(192, 192, 192), RGB(128, 128, 128), RGB(255, 0, 0),     RGB(0, 255, 0), RGB(255, 255, 0),
    RGB(0, 0, 255),   RGB(255, 0, 255),   RGB(0, 255, 255),   RGB(255, 255, 255),
};

// Returns whether the action ran. Running out of memory, in the copying or inside the action, also
// ends here as false, so that std::bad_alloc does not leave the exported functions.
template <class Action>
bool withPixels(HBITMAP bitmap, Action action) try {
    std::optional<Raster> raster = Raster::fromBitmap(bitmap);
    if (raster)
        action(*raster);
    return raster.has_value();
} catch (const std::bad_alloc&) {
    return false;
}

// Shrinks a size that is too large, keeping its proportions, but never enlarges it. A picture of
// 200 by 100 on a face of 100 by 80 becomes 100 by 50 and starts 15 below the top.
RECT centerWithin(SIZE size, const RECT& face) {
    const SIZE room{face.right - face.left, face.bottom - face.top};
    if (size.cx > room.cx)
        size = {room.cx, scaleBy(size.cy, room.cx, size.cx)};
    if (size.cy > room.cy)
        size = {scaleBy(size.cx, room.cy, size.cy), room.cy};
    const POINT corner{face.left + (room.cx - size.cx) / 2, face.top + (room.cy - size.cy) / 2};
    return {corner.x, corner.y, corner.x + size.cx, corner.y + size.cy};
}

}  // namespace
}  // namespace vm

void VM_API vmBitmapDraw(HDC dc, HBITMAP bitmap, int x, int y) {
    vm::withPixels(bitmap, [&](const vm::Raster& raster) {
        raster.draw(dc, {x, y, x + raster.size().cx, y + raster.size().cy});
    });
}

void VM_API vmDrawRowPointer(HDC dc, HBITMAP bitmap, int x, int y, int width, int height) {
    vm::withPixels(bitmap, [&](const vm::Raster& raster) { raster.draw(dc, {x, y, x + width, y + height}); });
}

BOOL VM_API vmBitmapRecolor(HBITMAP bitmap, int paletteIndex, COLORREF color) {
    if (paletteIndex < 0 || paletteIndex >= std::ssize(vm::kStandardPalette))
        return FALSE;
    // Stays false when the bitmap cannot be read, since the action then does not run.
    bool stored = false;
    vm::withPixels(bitmap, [&](vm::Raster& raster) {
        raster.replaceColor(vm::kStandardPalette[paletteIndex], color);
        stored = raster.storeIn(bitmap);
    });
    return stored;
}

void VM_API vmDrawButtonPicture(HDC dc, HBITMAP bitmap, const RECT* face, int percent, COLORREF background) {
    if (!face || IsRectEmpty(face))
        return;
    vm::withPixels(bitmap, [&](vm::Raster& raster) {
        // Must come before the drawing. It changes the copy alone, so the same bitmap can be drawn
        // again on another background.
        raster.replaceColor(vm::kStandardPalette[VM_BACKGROUND_INDEX], background);
        const SIZE size{scaleBy(raster.size().cx, percent, 100), scaleBy(raster.size().cy, percent, 100)};
        raster.draw(dc, vm::centerWithin(size, *face));
    });
}
