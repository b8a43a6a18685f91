#include "bgraph/model/style.h"

#include <utility>

BgrColor bgrResolveColor(BgrColor color) {
    static constexpr std::pair<BgrColor, int> kSystemColors[] = {
        {BGR_COLOR_DESKTOP, COLOR_BACKGROUND},     {BGR_COLOR_WINDOW_TEXT, COLOR_WINDOWTEXT},
        {BGR_COLOR_WORKSPACE, COLOR_APPWORKSPACE}, {BGR_COLOR_WINDOW, COLOR_WINDOW},
        {BGR_COLOR_BUTTON_FACE, COLOR_BTNFACE},
    };
    const BgrColor flags = color & ~kBgrRgbMask;
    for (const auto& [flag, index] : kSystemColors) {
        if (flags & flag)
            return GetSysColor(index) | flags;
    }
    return flags & BGR_COLOR_SYSTEM_INDEX ? GetSysColor(static_cast<int16_t>(color)) | flags : color;
}

BgrColor bgrHalfColor(BgrColor color) {
    constexpr BgrColor kLowBitsOfChannels = 0x7F7F7F;
    return (color >> 1 & kLowBitsOfChannels) | (color & ~kBgrRgbMask);
}

BgrColor bgrDefaultSeriesColor(int number) {
    static constexpr BgrColor kPalette[kBgrPaletteSize] = {
        0x808080, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFFFF00, 0xFF00FF,
        0x000080, 0x008000, 0x800000, 0x008080, 0x808000, 0x800080, 0xC000C0,
    };
    return kPalette[static_cast<unsigned>(number) % kBgrPaletteSize];
}

int BgrStyle::setColor(BgrColorRole role, BgrColor color) {
    const BgrColor old = std::exchange(colors_[static_cast<size_t>(role)], color);
    return bgrResolveColor(old) == bgrResolveColor(color) ? BGR_UNCHANGED : BGR_OK;
}

int BgrStyle::setPattern(int pattern) {
    return std::exchange(pattern_, pattern) == pattern ? BGR_UNCHANGED : BGR_OK;
}

void BgrStyle::usePaletteColor(int number) {
    setColor(BgrColorRole::Main, bgrDefaultSeriesColor(number));
    setColor(BgrColorRole::Shade, bgrHalfColor(bgrDefaultSeriesColor(number)));
}
