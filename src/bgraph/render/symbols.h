// The markers of line and scatter graphs: monochrome bitmaps of the module, named after their shapes. Each is loaded
// once and shared for as long as any drawing shows it.
#pragma once

#include <windows.h>

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "common/handles.h"

class BgrSymbolBitmap : NonCopyable {
public:
    explicit BgrSymbolBitmap(UniqueBitmap bitmap);

    HBITMAP get() const { return bitmap_.get(); }
    SIZE size() const { return {info_.bmWidth, info_.bmHeight}; }
    // Its black is then the marker, which takes the colour of its series, and its white shows what lies beneath.
    bool isMonochrome() const { return info_.bmPlanes * info_.bmBitsPixel == 1; }

    // The black of a row of the bitmap stretched to the size, as runs of columns from the first to before the last.
    // A pixel that stands for several of the bitmap's is black when any of them is, so that thin strokes stay.
    std::vector<std::pair<int, int>> inkRuns(SIZE size, int row) const;

private:
    bool isInk(int x, int y) const { return ink_[static_cast<size_t>(y * info_.bmWidth + x)]; }

    UniqueBitmap bitmap_;
    BITMAP info_{};
    std::vector<bool> ink_;  // From the top left; empty for a bitmap in colour.
};

using BgrSymbolBitmapRef = std::shared_ptr<const BgrSymbolBitmap>;

// From the graph engine's resource module, or else from the library. Null when neither has a bitmap of that name.
BgrSymbolBitmapRef bgrLoadSymbolBitmap(std::string_view name);
// Of a built-in symbol; null for none and for a code that names none.
BgrSymbolBitmapRef bgrSymbolBitmap(int symbol);
