// A picture as 32-bit pixels in memory, which any device context accepts.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vm {

class Raster {
public:
    // Any format that the system's decoders know; the page counts from 0.
    static std::optional<Raster> fromFile(const std::string& path, int page, int quarterTurns);
    static std::optional<Raster> fromBitmap(HBITMAP bitmap);

    SIZE size() const { return size_; }

    void replaceColor(COLORREF from, COLORREF to);
    void makeTransparent(COLORREF color);
    bool storeIn(HBITMAP bitmap) const;

    // Lets the background show through where the device can blend; else as drawOnWhite().
    void draw(HDC dc, const RECT& target) const;
    void drawOnWhite(HDC dc, const RECT& target) const;

private:
    using Pixel = uint32_t;  // 0xAARRGGBB, the colours multiplied by alpha

    explicit Raster(SIZE size);
    BITMAPINFO format() const;
    bool blend(HDC dc, const RECT& target) const;
    void stretch(HDC dc, const RECT& target, const std::vector<Pixel>& pixels) const;

    SIZE size_;
    std::vector<Pixel> pixels_;  // bottom row first, the only order that every metafile player takes
    bool opaque_ = true;
};

}  // namespace vm
