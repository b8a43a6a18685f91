// What all presentation objects have in common.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/flags.h"
#include "model/expression.h"
#include "model/layer_state.h"

struct RvBand;

enum class RvObjectKind : uint16_t {
    Bitmap = 0,
    Column = 1,
    Compute = 2,
    Ellipse = 3,
    Line = 4,
    Rectangle = 5,
    RoundRectangle = 6,
    Text = 7,
    TableBlob = 8,
    Graph = 9,
    Crosstab = 10,
    Report = 11,
    Ole = 12,
    Button = 13,
    GroupBox = 14,
};

enum class RvObjectFlag : uint16_t {
    RightToLeft = 0x0010,
    WidthAutosize = 0x0020,
    HideSnaked = 0x0040,
    SlideUpDirectlyAbove = 0x0080,
    SlideUpAllAbove = 0x0100,
    SlideLeft = 0x0200,
    SizeToDisplay = 0x0400,
    HeightAutosize = 0x0800,
    Moveable = 0x2000,
    Resizeable = 0x4000,
    Suppressed = 0x8000,  // A sparse object that repeats the row above, in the row being painted.
};

enum class RvFrameStyle : int {
    None = 0,
    ShadowBox = 1,
    Box = 2,
    Resize = 3,
    Underline = 4,
    Lowered = 5,
    Raised = 6,
    ButtonUp = 7,
    ButtonDown = 8,
};

// Every RvAttr below is null when the attribute was not given.

struct RvFont {
    RvAttr charset, face, family, height, italic, pitch, strikethrough, weight, width, underline, orientation,
        escapement;
    bool operator==(const RvFont&) const = default;
};

struct RvPen {
    RvAttr style, width, color;
};

struct RvBrush {
    RvAttr hatch, color;
};

struct RvBackground {
    // The background mode that lets the band show through.
    static constexpr int kTransparent = 1;

    RvAttr mode, color;
};

// Objects are owned through shared_ptr by their band, or by the rich-text record.
struct RvObject : RvLayerStates, std::enable_shared_from_this<RvObject> {
    virtual ~RvObject() = default;

    // The same definition, in no band and without run-time state. Attribute values are immutable, so both share them.
    virtual std::shared_ptr<RvObject> clone() const = 0;

    // This object as the given record or family of records, or null.
    template <class Record>
    Record* as() {
        return Record::holds(kind) ? static_cast<Record*>(this) : nullptr;
    }
    template <class Record>
    const Record* as() const {
        return Record::holds(kind) ? static_cast<const Record*>(this) : nullptr;
    }
    static constexpr bool holds(RvObjectKind) { return true; }

    RvObjectKind kind{};
    std::string name;        // In lower case; empty for an unnamed object.
    RvBand* band = nullptr;  // Kept by RvBand::add and remove; null for a rich-text field.
    RvAttr visible, tag, pointer;
    Flags<RvObjectFlag> flags;
    bool destroyed = false;  // Taken out of the definition, though a running call may still look at it.

protected:
    RvObject() = default;
    RvObject(const RvObject&) = default;
    RvObject& operator=(const RvObject&) = default;
};

// Gives a record its kind and its clone().
template <class Record, RvObjectKind Kind, class Family>
struct RvObjectOf : Family {
    static constexpr RvObjectKind kKind = Kind;
    static constexpr bool holds(RvObjectKind kind) { return kind == Kind; }

    std::shared_ptr<RvObject> clone() const override {
        auto copy = std::make_shared<Record>(static_cast<const Record&>(*this));
        copy->band = nullptr;
        return copy;
    }

private:
    friend Record;
    RvObjectOf() { this->kind = Kind; }
};

// A reference that may outlive a call: it reads as null once the object has been destroyed.
class RvObjectRef {
public:
    RvObjectRef() = default;
    RvObjectRef(RvObject* object) : object_{object ? object->weak_from_this() : std::weak_ptr<RvObject>{}} {}

    RvObject* get() const {
        const std::shared_ptr<RvObject> object = object_.lock();
        return object && !object->destroyed ? object.get() : nullptr;
    }
    template <class Record>
    Record* as() const {
        RvObject* object = get();
        return object ? object->as<Record>() : nullptr;
    }
    explicit operator bool() const { return get() != nullptr; }

private:
    std::weak_ptr<RvObject> object_;
};

// An object with a position and a size: every kind but lines and the crosstab.
struct RvBoxObject : RvObject {
    static constexpr bool holds(RvObjectKind kind) {
        return kind != RvObjectKind::Line && kind != RvObjectKind::Crosstab;
    }
    RvAttr x, y, height, width;
};

// A rectangle, rounded rectangle or ellipse.
struct RvShapeObject : RvBoxObject {
    static constexpr bool holds(RvObjectKind kind) {
        return kind == RvObjectKind::Ellipse || kind == RvObjectKind::Rectangle || kind == RvObjectKind::RoundRectangle;
    }
    RvPen pen;
    RvBrush brush;
    RvBackground background;
};

struct RvFramedObject : RvBoxObject {
    static constexpr bool holds(RvObjectKind kind) { return RvBoxObject::holds(kind) && !RvShapeObject::holds(kind); }
    RvAttr border;
};

// An object that shows text. Buttons and group boxes leave the alignment null.
struct RvTextualObject : RvFramedObject {
    static constexpr bool holds(RvObjectKind kind) {
        return kind == RvObjectKind::Column || kind == RvObjectKind::Compute || kind == RvObjectKind::Text ||
               kind == RvObjectKind::Button || kind == RvObjectKind::GroupBox;
    }
    RvFont font;
    RvBackground background;
    RvAttr color, alignment;
};

enum class RvFieldFlag : uint16_t {
    Multiline = 0x02,
    LineRemove = 0x04,
    CrosstabRepeat = 0x10,
    BitmapName = 0x20,            // Columns only.
    CriteriaOverrideEdit = 0x40,  // Columns only.
    CriteriaRequired = 0x80,      // Columns only.
};

// A column or a computed field: shows a formatted value of the row.
struct RvFieldObject : RvTextualObject {
    static constexpr bool holds(RvObjectKind kind) {
        return kind == RvObjectKind::Column || kind == RvObjectKind::Compute;
    }
    RvAttr format;
    Flags<RvFieldFlag> fieldFlags;
};
