// The kind of edit mask that suits a column.
#pragma once

#include "base/edit_mask.h"
#include "model/value.h"

constexpr RvMaskKind rvMaskKindOf(RvColumnType type) {
    switch (type) {
    case RvColumnType::Decimal: return RvMaskKind::Decimal;
    case RvColumnType::Date: return RvMaskKind::Date;
    case RvColumnType::Time: return RvMaskKind::Time;
    case RvColumnType::DateTime: return RvMaskKind::DateTime;
    default: return rvIsNumeric(type) ? RvMaskKind::Number : RvMaskKind::Text;
    }
}
