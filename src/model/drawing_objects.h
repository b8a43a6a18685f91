// The records of shapes, lines, pictures, texts, buttons and computed fields.
#pragma once

#include "model/object.h"

struct RvRectangle : RvObjectOf<RvRectangle, RvObjectKind::Rectangle, RvShapeObject> {};

struct RvEllipse : RvObjectOf<RvEllipse, RvObjectKind::Ellipse, RvShapeObject> {};

struct RvRoundRectangle : RvObjectOf<RvRoundRectangle, RvObjectKind::RoundRectangle, RvShapeObject> {
    RvAttr ellipseHeight, ellipseWidth;
};

struct RvLine : RvObjectOf<RvLine, RvObjectKind::Line, RvObject> {
    RvBackground background;
    RvPen pen;
    RvAttr x1, y1, x2, y2;
};

struct RvBitmap : RvObjectOf<RvBitmap, RvObjectKind::Bitmap, RvFramedObject> {
    RvAttr fileName, stretch, invert, transparentColor, rotation, page;
};

struct RvText : RvObjectOf<RvText, RvObjectKind::Text, RvTextualObject> {
    RvAttr text;
};

struct RvGroupBox : RvObjectOf<RvGroupBox, RvObjectKind::GroupBox, RvTextualObject> {
    RvAttr text;
};

enum class RvButtonFlag : uint16_t {
    SuppressEventProcessing = 0x40,
    DefaultPicture = 0x80,
};

struct RvButton : RvObjectOf<RvButton, RvObjectKind::Button, RvTextualObject> {
    RvAttr action, vTextAlign, hTextAlign, fileName, text, transparentColor, rotation, page;
    Flags<RvButtonFlag> buttonFlags;
};

// Callers address a computed field by its id as they address a column by its number; ids follow this one.
inline constexpr int kComputeIdBase = 1000;
inline constexpr int kMaxComputeId = 32000;

struct RvCompute : RvObjectOf<RvCompute, RvObjectKind::Compute, RvFieldObject> {
    RvAttr expression;
    int id = 0;  // 0 once the ids have run out.
};
