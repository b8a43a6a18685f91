/*
 * Turns a symbol's code into a name and the name into a bitmap that is shared by all who hold it.
 * A monochrome bitmap is read once into a mask of its black pixels, from which the rows of a
 * marker of any size are then derived. The cache holds weak references, so a bitmap goes when its
 * last holder does and is loaded anew on the next request.
 */
#include "bgraph/render/symbols.h"

#include <map>
#include <string>

#include "base/strings.h"
#include "bgraph/model/names.h"
#include "bgraph/model/style.h"

namespace {

// One entry for each name that was ever loaded, which finds its bitmap for as long as any drawing holds it.
std::map<std::string, std::weak_ptr<const BgrSymbolBitmap>, std::less<>>& loaded() {
    static std::map<std::string, std::weak_ptr<const BgrSymbolBitmap>, std::less<>> bitmaps;
    return bitmaps;
}

UniqueBitmap loadBitmap(const std::string& name) {
    for (const HINSTANCE module : {bgrResourceModule(), rvModule()}) {
        // A null module has to be skipped, because LoadBitmapA would take it to mean the system's
        // own bitmaps.
        if (module) {
            if (UniqueBitmap bitmap{LoadBitmapA(module, name.c_str())})
                return bitmap;
        }
    }
    return nullptr;
}

}  // namespace

BgrSymbolBitmap::BgrSymbolBitmap(UniqueBitmap bitmap) : bitmap_{std::move(bitmap)} {
    // If this fails, info_ stays zero, the bitmap does not count as monochrome and the mask
    // remains empty.
    GetObjectA(bitmap_.get(), sizeof info_, &info_);
    if (!isMonochrome() || info_.bmWidth < 1 || info_.bmHeight < 1)
        return;
    BITMAPINFO format{};
    // The negative height asks for rows from the top down, and 32 bits a pixel leave no padding
    // between rows, so a pixel's index is y * width + x.
    format.bmiHeader = {sizeof format.bmiHeader, info_.bmWidth, -info_.bmHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    std::vector<uint32_t> pixels(static_cast<size_t>(info_.bmWidth * info_.bmHeight));
    const UniqueDc dc{CreateCompatibleDC(nullptr)};
    if (GetDIBits(dc.get(), bitmap_.get(), 0, info_.bmHeight, pixels.data(), &format, DIB_RGB_COLORS) != info_.bmHeight)
        return;
    ink_.reserve(pixels.size());
    for (const uint32_t pixel : pixels)
        ink_.push_back((pixel & kBgrRgbMask) == 0);
}

// The size must be positive and the row within it, as the scaling divides by the one and indexes
// the mask by the other.
std::vector<std::pair<int, int>> BgrSymbolBitmap::inkRuns(SIZE size, int row) const {
    std::vector<std::pair<int, int>> runs;
    if (ink_.empty())
        return runs;
    // The bitmap's pixels from the first to before the last that the box's pixel n of length stands for.
    const auto coveredBy = [](int n, int length, int of) {
        // Shrinking 10 pixels to 4 gives the ranges 0-2, 2-5, 5-7 and 7-10, which leave out none.
        // When enlarging, the range would often be empty, so it is widened to one pixel.
        const int first = n * of / length;
        return std::pair{first, std::max((n + 1) * of / length, first + 1)};
    };
    const auto [top, bottom] = coveredBy(row, size.cy, info_.bmHeight);
    const auto isInkAt = [&](int column) {
        const auto [left, right] = coveredBy(column, size.cx, info_.bmWidth);
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                if (isInk(x, y))
                    return true;
            }
        }
        return false;
    };
    // Takes either a whole run of black or a single white column each time round, so it always
    // advances.
    for (int column = 0; column < size.cx;) {
        const int first = column;
        while (column < size.cx && isInkAt(column))
            ++column;
        if (column > first)
            runs.emplace_back(first, column);
        else
            ++column;
    }
    return runs;
}

BgrSymbolBitmapRef bgrLoadSymbolBitmap(std::string_view name) {
    auto& bitmaps = loaded();
    if (const auto found = bitmaps.find(name); found != bitmaps.end()) {
        // Locking tests and takes hold of the bitmap in one step. An expired entry falls through
        // to a new load, which replaces it.
        if (BgrSymbolBitmapRef shared = found->second.lock())
            return shared;
    }
    std::string key{name};
    UniqueBitmap bitmap = loadBitmap(key);
    // A failure is not remembered, so the next request for the name searches the modules again.
    if (!bitmap)
        return nullptr;
    auto shared = std::make_shared<const BgrSymbolBitmap>(std::move(bitmap));
    bitmaps.insert_or_assign(std::move(key), shared);
    return shared;
}

BgrSymbolBitmapRef bgrSymbolBitmap(int symbol) {
    if (symbol < BGR_SYMBOL_HOLLOW_BOX || symbol > BGR_SYMBOL_LAST)
        return nullptr;
    const std::optional<std::string> name = bgrNameOf(BgrFamily::Symbol, symbol);
    return name ? bgrLoadSymbolBitmap(*name) : nullptr;
}
