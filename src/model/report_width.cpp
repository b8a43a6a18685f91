/*
 * Derives the report width from the designed positions and widths of the objects, ignoring any
 * expressions on them.
 */
#include "model/report_width.h"

#include <algorithm>

#include "common/numbers.h"
#include "model/definition.h"
#include "model/drawing_objects.h"

namespace {

double designValue(const RvAttr& length) {
    return length ? length->defaultNumber : 0;
}

}  // namespace

double rvDesignedRightEdge(const RvObject& object) {
    // A line has two end points in either order, so the larger x counts.
    if (const auto* line = object.as<RvLine>())
        return std::max(designValue(line->x1), designValue(line->x2));
    const auto* box = object.as<RvBoxObject>();
    return box ? designValue(box->x) + designValue(box->width) : 0;
}

void rvComputeReportWidth(RvDefinition& definition) {
    // Starting from 0 keeps the width from going negative, also when no object qualifies.
    double widest = 0;
    for (const RvObject* object : definition.objects()) {
        if (object->band && !object->flags.has(RvObjectFlag::SizeToDisplay))
            widest = std::max(widest, rvDesignedRightEdge(*object));
    }
    definition.reportWidth = saturate<int>(widest);
}
