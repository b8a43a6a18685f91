#include "compiler/placement.h"

#include "common/numbers.h"
#include "expr/attributes.h"
#include "expr/dependencies.h"
#include "model/attributes/tables.h"
#include "model/objects.h"
#include "model/report_width.h"
#include "model/units.h"

namespace {

constexpr int kShadowPixels = 4;
constexpr int kBoxPixels = 1;
constexpr int kBevelPixels = 2;

int borderPixels(const RvObject& object) {
    const auto* framed = object.as<RvFramedObject>();
    if (!framed || !framed->border || object.as<RvOle>() || object.as<RvButton>() || object.as<RvGroupBox>())
        return 0;
    switch (static_cast<RvFrameStyle>(saturate<int>(framed->border->defaultNumber))) {
    case RvFrameStyle::ShadowBox: return kShadowPixels;
    case RvFrameStyle::Box: return kBoxPixels;
    case RvFrameStyle::Resize: return GetSystemMetrics(SM_CXFRAME);
    case RvFrameStyle::Lowered:
    case RvFrameStyle::Raised: return kBevelPixels;
    default: return 0;
    }
}

// An object that names no background lets the band show through. One loaded from an image keeps what it had, and the
// syntax writer always writes the background, so that every definition that was stored shows as it did.
void takeBandBackground(RvObject& object) {
    const RvAttributeTable attributes = rvAttributesOf(object);
    if (const RvAttribute* mode = attributes.find("background.mode"); mode && !mode->expression())
        mode->expression() = rvIntegerAttr(RvBackground::kTransparent);
}

}  // namespace

RvObject& rvPlaceObject(RvCompileContext& context, RvBand& band, std::shared_ptr<RvObject> object) {
    RvInstance& view = context.view;
    RvObject& placed = *object;
    takeBandBackground(placed);
    if (view.isRichText() && placed.as<RvColumn>()) {
        view.richText.inputFields.push_back(std::move(object));
    } else if (view.isRichText() && placed.as<RvCompute>()) {
        view.richText.computes.insert(view.richText.computes.begin(), std::move(object));
    } else {
        band.add(std::move(object));
        rvGrowReportWidth(view, placed);
    }
    view.enterName(placed);
    if (placed.flags.hasAny({RvObjectFlag::Moveable, RvObjectFlag::Resizeable}))
        view.stateFlags.set(RvState::TracksMouse);
    if (RvColumnDesc* shown = view.table().findColumn(rvColumnNumberOf(placed)); shown && !shown->object)
        shown->object = &placed;
    if (!context.unfinished)
        rvRegisterObjectDeps(view, placed);
    return placed;
}

bool rvGrowReportWidth(RvInstance& view, const RvObject& object) {
    const int edge = saturate<int>(rvDesignedRightEdge(object) + rvObjPixelsToUnitsX(view, borderPixels(object)));
    const bool grows = edge > view.reportWidth && !object.flags.has(RvObjectFlag::SizeToDisplay);
    if (grows)
        view.reportWidth = edge;
    return grows;
}

void rvTypeFormats(const RvTableSpec& table, RvFieldObject& field) {
    if (auto* compute = field.as<RvCompute>()) {
        compute->format = rvAttrWithFormatType(compute->format, rvExprResultKind(compute->expression));
    } else if (const RvColumnDesc* shown = table.findColumn(rvColumnNumberOf(field))) {
        RvAttr& editFormat = field.as<RvColumn>()->style.editFormat;
        field.format = rvAttrWithFormatType(field.format, shown->type);
        editFormat = rvAttrWithFormatType(editFormat, shown->type);
    }
}
