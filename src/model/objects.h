// Every object record, and dispatch on an object's kind.
#pragma once

#include <type_traits>

#include "model/column_object.h"
#include "model/composite_objects.h"
#include "model/drawing_objects.h"
#include "model/graph_object.h"

// A new object with the defaults of its kind; null for a number that is no kind.
std::shared_ptr<RvObject> rvMakeObject(RvObjectKind kind);

// The table column that a column or blob object shows; 0 for every other kind.
int rvColumnNumberOf(const RvObject& object);

// Calls the visitor with the object as the record of its kind.
template <class Object, class Visitor>
decltype(auto) rvVisit(Object& object, Visitor&& visitor) {
    std::conditional_t<std::is_const_v<Object>, const RvObject, RvObject>& any = object;
    switch (any.kind) {
    case RvObjectKind::Bitmap: return visitor(*any.template as<RvBitmap>());
    case RvObjectKind::Column: return visitor(*any.template as<RvColumn>());
    case RvObjectKind::Compute: return visitor(*any.template as<RvCompute>());
    case RvObjectKind::Ellipse: return visitor(*any.template as<RvEllipse>());
    case RvObjectKind::Line: return visitor(*any.template as<RvLine>());
    case RvObjectKind::Rectangle: return visitor(*any.template as<RvRectangle>());
    case RvObjectKind::RoundRectangle: return visitor(*any.template as<RvRoundRectangle>());
    case RvObjectKind::Text: return visitor(*any.template as<RvText>());
    case RvObjectKind::TableBlob: return visitor(*any.template as<RvTableBlob>());
    case RvObjectKind::Graph: return visitor(*any.template as<RvGraph>());
    case RvObjectKind::Crosstab: return visitor(*any.template as<RvCrosstabDef>());
    case RvObjectKind::Report: return visitor(*any.template as<RvReport>());
    case RvObjectKind::Ole: return visitor(*any.template as<RvOle>());
    case RvObjectKind::Button: return visitor(*any.template as<RvButton>());
    case RvObjectKind::GroupBox: break;
    }
    return visitor(*any.template as<RvGroupBox>());
}
