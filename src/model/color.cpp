/*
 * Resolves a colour word to a COLORREF, trying the fixed system colour bits before the index bit
 * and plain RGB.
 */
#include "model/color.h"

#include <windows.h>

#include <utility>

namespace {

// The first bit that is set decides.
constexpr std::pair<RvColorWord, int> kSystemColors[] = {
    {kColorWindow, COLOR_WINDOW},      {kColorWorkspace, COLOR_APPWORKSPACE}, {kColorTransparent, COLOR_WINDOW},
    {kColorButtonFace, COLOR_BTNFACE}, {kColorWindowText, COLOR_WINDOWTEXT},
};

}  // namespace

uint32_t rvResolveColor(RvColorWord color) {
    for (const auto& [bit, index] : kSystemColors) {
        if (color & bit)
            return GetSysColor(index);
    }
    // 0x08000005 asks for system colour 5; 0x000000FF is returned as it is.
    return color & kColorSystemIndex ? GetSysColor(LOWORD(color)) : color & kColorRgbMask;
}
