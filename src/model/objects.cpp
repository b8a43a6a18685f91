/*
 * Creates an empty record for a kind and reads the column number from the kinds that have one.
 */
#include "model/objects.h"

namespace {

template <class... Records>
std::shared_ptr<RvObject> makeOneOf(RvObjectKind kind) {
    // The fold stops at the first record type whose holds accepts the kind; if none does, the
    // pointer stays null.
    std::shared_ptr<RvObject> object;
    ((Records::holds(kind) && (object = std::make_shared<Records>())) || ...);
    return object;
}

}  // namespace

std::shared_ptr<RvObject> rvMakeObject(RvObjectKind kind) {
    return makeOneOf<RvBitmap, RvColumn, RvCompute, RvEllipse, RvLine, RvRectangle, RvRoundRectangle, RvText,
                     RvTableBlob, RvGraph, RvCrosstabDef, RvReport, RvOle, RvButton, RvGroupBox>(kind);
}

int rvColumnNumberOf(const RvObject& object) {
    if (const auto* column = object.as<RvColumn>())
        return column->column;
    if (const auto* blob = object.as<RvTableBlob>())
        return blob->column;
    return 0;
}
