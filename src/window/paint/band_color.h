// The colours that bands are filled with.
#pragma once

#include <windows.h>

#include <optional>

#include "expr/attributes.h"
#include "model/instance.h"

// Nothing for a band that has none or is transparent.
inline std::optional<COLORREF> rvBandColor(RvInstance& view, const RvBand& band, int row) {
    const RvColorWord color = band.color ? rvExprEvalNumberAttr(view, band.color, row) : kColorTransparent;
    return rvIsTransparent(color) ? std::nullopt : std::optional<COLORREF>{rvResolveColor(color)};
}

// What shows behind a row.
inline COLORREF rvDetailColor(RvInstance& view, int row) {
    return rvBandColor(view, *view.detail, row).value_or(rvResolveColor(view.color));
}
