/*
 * Holds a picture as premultiplied 32-bit pixels, filled from an image file through GDI+ or from a
 * GDI bitmap. Pixels can be replaced by colour or made clear, then stored back or drawn. Drawing
 * depends on whether every pixel is known to be opaque: if so the pixels are stretched straight
 * onto the target, and if not they are blended, or first laid on white where blending is refused
 * or not wanted. The rows stay bottom first throughout, which is what the bitmap headers built
 * here announce.
 */
#include "vm/drawing/raster.h"

#include <objidl.h>
// The decoder's headers need the stream interface declared first.
#include <gdiplus.h>

#include <algorithm>

#include "common/handles.h"

namespace vm {
namespace {

constexpr uint32_t kAlphaMask = 0xFF000000;
constexpr int kAlphaShift = 24;
// A number up to 255 multiplied by this appears in the red, green and blue bytes at once.
constexpr uint32_t kEveryChannel = 0x010101;
constexpr uint64_t kMaxPixels = 64 << 20;  // a quarter of a gigabyte

// A COLORREF keeps red in its lowest byte and a pixel keeps blue there, so the two swap places:
// RGB(255, 128, 0), which is 0x000080FF, becomes 0xFFFF8000.
constexpr uint32_t opaquePixel(COLORREF color) {
    return kAlphaMask | (color & 0xFF) << 16 | (color & 0xFF00) | (color >> 16 & 0xFF);
}

// The decoders run only while a file is read: they cannot be shut down when the library is unloaded.
class Decoders : NonCopyable {
public:
    Decoders() {
        const Gdiplus::GdiplusStartupInput input;
        started_ = Gdiplus::GdiplusStartup(&token_, &input, nullptr) == Gdiplus::Ok;
    }
    ~Decoders() {
        // Shutdown must match a startup that succeeded; otherwise there is no token to give back.
        if (started_)
            Gdiplus::GdiplusShutdown(token_);
    }
    explicit operator bool() const { return started_; }

private:
    ULONG_PTR token_ = 0;
    bool started_;
};

std::wstring widen(const std::string& text) {
    // The text has at least as many bytes as it needs wide characters, so this is enough room; the
    // resize then cuts it to the length really written.
    std::wstring wide(text.size(), L'\0');
    const int size = static_cast<int>(text.size());
    wide.resize(MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), size));
    return wide;
}

void selectPage(Gdiplus::Bitmap& bitmap, int page) {
    GUID dimension{};
    // A page beyond the last is ignored, which leaves the first one active.
    if (page > 0 && bitmap.GetFrameDimensionsList(&dimension, 1) == Gdiplus::Ok &&
        static_cast<UINT>(page) < bitmap.GetFrameCount(&dimension))
        bitmap.SelectActiveFrame(&dimension, page);
}

}  // namespace

Raster::Raster(SIZE size) : size_{size}, pixels_(static_cast<size_t>(size.cx) * size.cy) {}

std::optional<Raster> Raster::fromFile(const std::string& path, int page, int quarterTurns) {
    // Declared before the bitmap and so destroyed after it: GDI+ objects must be gone before the
    // library is shut down.
    const Decoders decoders;
    if (!decoders)
        return std::nullopt;
    Gdiplus::Bitmap bitmap{widen(path).c_str()};
    if (bitmap.GetLastStatus() != Gdiplus::Ok)
        return std::nullopt;
    selectPage(bitmap, page);
    // The four plain rotations are consecutive values, so the number of clockwise quarter turns
    // can be added. This follows the choice of page, because it turns the active frame, and
    // precedes the reading of width and height, which it may swap.
    if (quarterTurns != 0)
        bitmap.RotateFlip(static_cast<Gdiplus::RotateFlipType>(Gdiplus::RotateNoneFlipNone + quarterTurns));
    // Multiplied in 64 bits, so a huge picture cannot wrap round to a small area and pass the
    // limit.
    const uint64_t area = uint64_t{bitmap.GetWidth()} * bitmap.GetHeight();
    if (area == 0 || area > kMaxPixels)
        return std::nullopt;

    Raster raster{{static_cast<LONG>(bitmap.GetWidth()), static_cast<LONG>(bitmap.GetHeight())}};
    const auto [width, height] = raster.size_;
    const Gdiplus::Rect all{0, 0, width, height};
    Gdiplus::BitmapData data{};
    // Asks GDI+ to convert to premultiplied pixels, the form that alpha blending expects.
    if (bitmap.LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppPARGB, &data) != Gdiplus::Ok)
        return std::nullopt;
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const Pixel*>(static_cast<const char*>(data.Scan0) + y * data.Stride);
        // Turns the rows over: of three rows, row 0 is written at 2 * width and row 2 at the
        // start.
        std::copy_n(line, width, raster.pixels_.begin() + (height - 1 - y) * width);
    }
    bitmap.UnlockBits(&data);
    // Alpha is the top byte, so a pixel is at least the mask exactly when its alpha is 255.
    raster.opaque_ = std::ranges::all_of(raster.pixels_, [](Pixel pixel) { return pixel >= kAlphaMask; });
    return raster;
}

std::optional<Raster> Raster::fromBitmap(HBITMAP bitmap) {
    BITMAP header{};
    if (GetObjectType(bitmap) != OBJ_BITMAP || !GetObjectA(bitmap, sizeof header, &header))
        return std::nullopt;
    Raster raster{{header.bmWidth, header.bmHeight}};
    BITMAPINFO info = raster.format();
    if (!GetDIBits(WindowDc{nullptr}, bitmap, 0, header.bmHeight, raster.pixels_.data(), &info, DIB_RGB_COLORS))
        return std::nullopt;
    // The fourth byte from GetDIBits is not a dependable alpha. Setting it makes the pixels agree
    // with opaque_ and lets replaceColor find them, at the price of any alpha the bitmap had.
    for (Pixel& pixel : raster.pixels_)
        pixel |= kAlphaMask;
    return raster;
}

void Raster::replaceColor(COLORREF from, COLORREF to) {
    // Compares whole pixels, alpha included, so partly transparent ones and near shades are left
    // alone.
    std::ranges::replace(pixels_, opaquePixel(from), opaquePixel(to));
}

void Raster::makeTransparent(COLORREF color) {
    // With premultiplied colours a clear pixel is zero in every byte, not just in its alpha.
    std::ranges::replace(pixels_, opaquePixel(color), Pixel{0});
    opaque_ = false;
}

bool Raster::storeIn(HBITMAP bitmap) const {
    const BITMAPINFO info = format();
    // Sends all rows in this raster's own dimensions, so the bitmap should be as large as the one
    // the pixels came from.
    return SetDIBits(WindowDc{nullptr}, bitmap, 0, size_.cy, pixels_.data(), &info, DIB_RGB_COLORS) != 0;
}

void Raster::draw(HDC dc, const RECT& target) const {
    if (opaque_ || !blend(dc, target))
        drawOnWhite(dc, target);
}

void Raster::drawOnWhite(HDC dc, const RECT& target) const {
    if (opaque_)
        return stretch(dc, target, pixels_);
    std::vector<Pixel> flat = pixels_;
    // Adds to each channel the white that shows through. Half-transparent black, 0x80000000, gets
    // 0x7F in each and becomes 0xFF7F7F7F; a clear pixel becomes white. No channel overflows into
    // the next, because a premultiplied colour is at most its alpha.
    for (Pixel& pixel : flat)
        pixel = (pixel | kAlphaMask) + (~pixel >> kAlphaShift) * kEveryChannel;
    stretch(dc, target, flat);
}

BITMAPINFO Raster::format() const {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size_.cx;
    // A positive height declares the bottom row first, as the pixels are stored.
    info.bmiHeader.biHeight = size_.cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    return info;
}

bool Raster::blend(HDC dc, const RECT& target) const {
    // The old metafile format has no record for alpha blending, so the caller falls back to white.
    if (GetObjectType(dc) == OBJ_METADC)
        return false;
    const BITMAPINFO info = format();
    void* bits = nullptr;
    const UniqueBitmap bitmap{CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0)};
    const UniqueDc source{CreateCompatibleDC(nullptr)};
    if (!bitmap || !source)
        return false;
    // Rows of 32-bit pixels need no padding and both sides use the same row order, so one copy
    // does it.
    std::ranges::copy(pixels_, static_cast<Pixel*>(bits));
    const SelectedObject selected{source.get(), bitmap.get()};
    // The constant alpha of 255 leaves the pixels' own alpha as the only one that counts. A device
    // that cannot blend makes this fail, and draw() then uses white.
    return GdiAlphaBlend(dc, target.left, target.top, target.right - target.left, target.bottom - target.top,
                         source.get(), 0, 0, size_.cx, size_.cy, {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
}

void Raster::stretch(HDC dc, const RECT& target, const std::vector<Pixel>& pixels) const {
    const int width = target.right - target.left;
    const int height = target.bottom - target.top;
    const BITMAPINFO info = format();
    const SavedDc saved{dc};
    // HALFTONE averages the pixels that are merged when either side shrinks; enlarging only
    // repeats pixels and keeps their exact colours.
    SetStretchBltMode(dc, width < size_.cx || height < size_.cy ? HALFTONE : COLORONCOLOR);
    StretchDIBits(dc, target.left, target.top, width, height, 0, 0, size_.cx, size_.cy, pixels.data(), &info,
                  DIB_RGB_COLORS, SRCCOPY);
}

}  // namespace vm
