// The colour word: an RGB value in the low 24 bits, unless one of its high bits selects another colour.
#pragma once

#include <cstdint>

using RvColorWord = uint32_t;

inline constexpr RvColorWord kColorRgbMask = 0x00FFFFFF;
inline constexpr RvColorWord kColorWindowText = 0x02000000;
inline constexpr RvColorWord kColorButtonFace = 0x04000000;
inline constexpr RvColorWord kColorSystemIndex = 0x08000000;  // The low 16 bits are a GetSysColor index.
inline constexpr RvColorWord kColorWorkspace = 0x10000000;
inline constexpr RvColorWord kColorTransparent = 0x20000000;
inline constexpr RvColorWord kColorWindow = 0x40000000;

constexpr bool rvIsTransparent(RvColorWord color) {
    return (color & kColorTransparent) != 0;
}

// The COLORREF that the word stands for. Transparent resolves to the window colour.
uint32_t rvResolveColor(RvColorWord color);
