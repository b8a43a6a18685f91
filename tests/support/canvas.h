// A bitmap to draw on, and questions about its pixels.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <span>
#include <string>

#include "common/handles.h"

// GDI draws through the device context into memory that the tests read directly. Colours go in and
// come out as COLORREF, while the memory holds them with red and blue swapped.
class Canvas : NonCopyable {
public:
    static constexpr COLORREF kWhite = RGB(255, 255, 255);
    static constexpr RECT kEverywhere{0, 0, LONG_MAX, LONG_MAX};

    Canvas(int width, int height, COLORREF background = kWhite) : size_{width, height}, background_{background} {
        BITMAPINFO info{};
        // The negative height puts the top row first in memory, so that pixel (x, y) is at y *
        // width + x.
        info.bmiHeader = {sizeof info.bmiHeader, width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        bitmap_.reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        pixels_ = {static_cast<uint32_t*>(bits), static_cast<size_t>(width * height)};
        std::ranges::fill(pixels_, swapRedAndBlue(background));
        SelectObject(dc_.get(), bitmap_.get());
    }

    // What the window's client area shows now, without painting it anew.
    explicit Canvas(HWND window) : Canvas{clientRect(window).right, clientRect(window).bottom} {
        BitBlt(dc_.get(), 0, 0, size_.cx, size_.cy, WindowDc{window}, 0, 0, SRCCOPY);
    }

    operator HDC() const { return dc_.get(); }
    SIZE size() const { return size_; }

    COLORREF at(int x, int y) const {
        // GDI may hold drawing calls back in a batch, so they must be carried out before the
        // memory is read.
        GdiFlush();
        return swapRedAndBlue(pixels_[y * size_.cx + x]);
    }

    // The smallest rectangle around the pixels that match; all zero when none does.
    template <class Match>
    RECT boundsWhere(Match matches, const RECT& within = kEverywhere) const {
        RECT bounds{};
        for (int y = within.top; y < std::min(within.bottom, size_.cy); ++y) {
            for (int x = within.left; x < std::min(within.right, size_.cx); ++x) {
                // UnionRect ignores an empty rectangle, so the zeros at the start do not pull the
                // result to the corner. Pixels (3, 2) and (5, 4) give (3, 2, 6, 5), with right and
                // bottom just outside.
                if (const RECT pixel{x, y, x + 1, y + 1}; matches(x, y))
                    UnionRect(&bounds, &bounds, &pixel);
            }
        }
        return bounds;
    }
    RECT boundsOf(COLORREF color, const RECT& within = kEverywhere) const {
        return boundsWhere([&](int x, int y) { return at(x, y) == color; }, within);
    }
    RECT inkBounds(const RECT& within = kEverywhere) const {
        return boundsWhere([&](int x, int y) { return at(x, y) != background_; }, within);
    }
    // Goes over this canvas's size and reads the same places in the other, which must be at least
    // as large.
    RECT differenceFrom(const Canvas& other) const {
        return boundsWhere([&](int x, int y) { return at(x, y) != other.at(x, y); });
    }
    // A match at x makes the right edge at least x + 1, so 0 there means that no pixel matched.
    bool hasInk(const RECT& within = kEverywhere) const { return inkBounds(within).right != 0; }

    // RGB(255, 0, 0) is 0x0000FF and becomes 0xFF0000. Swapping again gives the colour back,
    // without its top byte.
    static constexpr uint32_t swapRedAndBlue(uint32_t color) {
        return (color & 0xFF) << 16 | (color & 0xFF00) | (color >> 16 & 0xFF);
    }

private:
    static RECT clientRect(HWND window) {
        RECT rect{};
        GetClientRect(window, &rect);
        return rect;
    }

    SIZE size_;
    COLORREF background_;
    UniqueBitmap bitmap_;
    // Declared after the bitmap and so destroyed before it: a bitmap cannot be deleted while it is
    // selected into a context.
    UniqueDc dc_{CreateCompatibleDC(nullptr)};
    std::span<uint32_t> pixels_;
};

// The bytes of a bitmap file that holds one row of pixels.
inline std::string bitmapFile(std::initializer_list<COLORREF> row) {
    constexpr DWORD kHeaders = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    std::string bytes;
    const auto append = [&](const auto& value) { bytes.append(reinterpret_cast<const char*>(&value), sizeof value); };
    // The low byte is stored first, so the file begins with B and then M. The headers take 14 + 40
    // = 54 bytes, and two colours make a file of 62. Pixels of 32 bits need no padding at the end
    // of a row.
    append(BITMAPFILEHEADER{'B' | 'M' << 8, kHeaders + row.size() * sizeof(COLORREF), 0, 0, kHeaders});
    append(BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), static_cast<LONG>(row.size()), 1, 1, 32, BI_RGB, 0, 0, 0, 0, 0});
    for (const COLORREF color : row)
        append(Canvas::swapRedAndBlue(color));
    return bytes;
}

inline bool operator==(const RECT& a, const RECT& b) {
    return EqualRect(&a, &b);
}

inline void PrintTo(const RECT& rect, std::ostream* out) {
    *out << '(' << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom << ')';
}
