// The colours and fill pattern of a drawn part of a graph.
#pragma once

#include <recordview/graph_types.h>

#include <array>
#include <cstdint>

// RGB, or flags that select a system colour or transparency.
using BgrColor = uint32_t;

inline constexpr BgrColor kBgrBlack = 0x000000;
inline constexpr BgrColor kBgrWhite = 0xFFFFFF;
inline constexpr BgrColor kBgrRgbMask = 0xFFFFFF;
inline constexpr int kBgrPaletteSize = 14;

// The present system colour that the word selects, with the word's flag byte; any other word as it is.
BgrColor bgrResolveColor(BgrColor color);
BgrColor bgrHalfColor(BgrColor color);
BgrColor bgrDefaultSeriesColor(int number);

constexpr bool bgrIsTransparent(BgrColor color) {
    return (color & BGR_COLOR_TRANSPARENT) != 0;
}

// The main colour serves lines, texts and fills, the background boxes and outlines, the shade the sides of solids.
enum class BgrColorRole { Main, Background, Shade };

// Keeps its colour words as given, so that it follows the system colours.
class BgrStyle {
public:
    BgrStyle() = default;
    BgrStyle(BgrColor main, BgrColor background, BgrColor shade) : colors_{main, background, shade} {}

    BgrColor color(BgrColorRole role = BgrColorRole::Main) const {
        return bgrResolveColor(colors_[static_cast<size_t>(role)]);
    }
    BgrColor background() const { return color(BgrColorRole::Background); }
    int pattern() const { return pattern_; }

    // These answer BGR_OK or BGR_UNCHANGED.
    int setColor(BgrColorRole role, BgrColor color);
    int setPattern(int pattern);

    // The colour of the palette for that position, shaded with half of it.
    void usePaletteColor(int number);

    bool operator==(const BgrStyle&) const = default;

private:
    static constexpr BgrColor kGrey = 0x7F7F7F;

    std::array<BgrColor, 3> colors_{kBgrBlack, kBgrWhite, kGrey};
    int pattern_ = BGR_FILL_SOLID;
};

// A line type holds a pen style and a signed width of one byte each.
constexpr int bgrPenStyle(int lineType) {
    return static_cast<uint8_t>(lineType);
}
constexpr int bgrPenWidth(int lineType) {
    return static_cast<int8_t>(lineType >> 8);
}
constexpr int bgrLineType(int penStyle, int width) {
    const bool hasNoWidth = penStyle == BGR_LINE_NONE || penStyle == BGR_INHERITED || penStyle == BGR_UNKNOWN;
    return hasNoWidth ? penStyle : penStyle | width << 8;
}
