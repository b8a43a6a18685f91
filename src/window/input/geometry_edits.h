// Writing what a drag has changed into the definition.
#pragma once

#include "expr/attributes.h"
#include "model/units.h"

// Each becomes a constant of that many pixels, in the definition's units.
inline void rvSetPixelsX(const RvInstance& view, RvAttr& attribute, int pixels) {
    attribute = rvIntegerAttr(rvObjPixelsToUnitsX(view, pixels), RvUnitKind::Horizontal);
}

inline void rvSetPixelsY(const RvInstance& view, RvAttr& attribute, int pixels) {
    attribute = rvIntegerAttr(rvObjPixelsToUnitsY(view, pixels), RvUnitKind::Vertical);
}
