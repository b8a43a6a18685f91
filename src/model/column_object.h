// The object that shows a table column, and its edit style.
#pragma once

#include <optional>
#include <string>

#include "model/object.h"

// Each kind is one bit in the low byte of the style word. The option bits below all lie at
// 0x00080000 or higher, so kind and options can share the word without overlapping.
enum class RvEditKind : uint32_t {
    Edit = 1,
    DropDownList = 2,
    CheckBox = 4,
    RadioButtons = 8,
    DropDownView = 16,
    EditMask = 32,
};

// The option bits of the edit style word. Each kind gives the bits its own meaning.

enum class RvEditOption : uint32_t {
    UpperCase = 0x80000000,
    LowerCase = 0x40000000,
    AutoSelect = 0x20000000,
    Password = 0x10000000,
    AutoHScroll = 0x08000000,
    AutoVScroll = 0x04000000,
    HScrollBar = 0x02000000,
    VScrollBar = 0x01000000,
    CodeTable = 0x00800000,
    ValidateCode = 0x00400000,  // edit.validatecode=yes sets CodeTable too.
    DisplayOnly = 0x00200000,
    NilIsNull = 0x00100000,
    Required = 0x00080000,
};

// The same bit differs between kinds: 0x80000000 is Required here but UpperCase in RvEditOption.
enum class RvMaskOption : uint32_t {
    Required = 0x80000000,
    AutoSkip = 0x40000000,
    Spin = 0x20000000,
    ReadOnly = 0x10000000,
    CodeTable = 0x08000000,
    UseFormat = 0x04000000,
};

enum class RvDdlbOption : uint32_t {
    Sorted = 0x80000000,
    AllowEdit = 0x40000000,
    AutoHScroll = 0x20000000,
    VScrollBar = 0x10000000,
    ShowList = 0x08000000,
    UseAsBorder = 0x04000000,
    UpperCase = 0x02000000,
    LowerCase = 0x01000000,
    NilIsNull = 0x00800000,
    Required = 0x00400000,
};

// Close to RvDdlbOption but not interchangeable: UseAsBorder is 0x00200000 here and 0x04000000
// there.
enum class RvDdrvOption : uint32_t {
    AllowEdit = 0x80000000,
    AutoHScroll = 0x40000000,
    VScrollBar = 0x20000000,
    ShowList = 0x10000000,
    UpperCase = 0x08000000,
    LowerCase = 0x04000000,
    HScrollBar = 0x02000000,
    HSplitScroll = 0x01000000,
    NilIsNull = 0x00800000,
    Required = 0x00400000,
    UseAsBorder = 0x00200000,
};

enum class RvCheckBoxOption : uint32_t {
    LeftText = 0x80000000,
    HasOther = 0x40000000,
    ThreeD = 0x20000000,
    Scale = 0x10000000,
};

// LeftText has the same bit as for check boxes, while ThreeD and Scale are each one bit higher.
enum class RvRadioOption : uint32_t {
    LeftText = 0x80000000,
    ThreeD = 0x40000000,
    Scale = 0x20000000,
};

// These overloads tie each option enum to its kind through the argument's type; the value is
// ignored. A new option enum needs its own overload before RvColumnStyle::has() accepts it.
constexpr RvEditKind rvKindOf(RvEditOption) {
    return RvEditKind::Edit;
}
constexpr RvEditKind rvKindOf(RvMaskOption) {
    return RvEditKind::EditMask;
}
constexpr RvEditKind rvKindOf(RvDdlbOption) {
    return RvEditKind::DropDownList;
}
constexpr RvEditKind rvKindOf(RvDdrvOption) {
    return RvEditKind::DropDownView;
}
constexpr RvEditKind rvKindOf(RvCheckBoxOption) {
    return RvEditKind::CheckBox;
}
constexpr RvEditKind rvKindOf(RvRadioOption) {
    return RvEditKind::RadioButtons;
}

struct RvMaskSettings {
    RvAttr mask;
    std::optional<std::string> spinRange;
    int spinIncrement = 0;
};

struct RvDdrvSettings {
    std::string name, displayColumn, dataColumn;
    int percentWidth = 100;
    int lines = 0;
};

struct RvCheckBoxSettings {
    std::string text, on, off;
    std::optional<std::string> other;
};

// Only the settings of the current kind mean anything.
struct RvColumnStyle {
    static constexpr uint32_t kKindMask = 0xFF;

    // False for an option of another kind than the style's.
    template <class Option>
    constexpr bool has(Option option) const {
        // The kind is compared first because the bit alone is ambiguous. With kind EditMask and
        // bit 0x80000000 set, has(RvMaskOption::Required) is true and has(RvEditOption::UpperCase)
        // is false.
        return kind == rvKindOf(option) && (options & static_cast<uint32_t>(option)) != 0;
    }
    // Neither checks nor changes the kind. An option set for another kind lands in the shared bits
    // and is then read as whatever the current kind makes of it.
    template <class Option>
    constexpr void set(Option option, bool on = true) {
        options = on ? options | static_cast<uint32_t>(option) : options & ~static_cast<uint32_t>(option);
    }
    // A default style gives 0x20000001: AutoSelect together with Edit.
    constexpr uint32_t word() const { return options | static_cast<uint32_t>(kind); }

    // At most one of these tests can succeed, since has() fails for the kinds that are not
    // current. Check boxes and radio buttons have no such option and are never required.
    constexpr bool required() const {
        return has(RvEditOption::Required) || has(RvMaskOption::Required) || has(RvDdlbOption::Required) ||
               has(RvDdrvOption::Required);
    }
    // False for edit masks too, which have no such bit.
    constexpr bool nilIsNull() const {
        return has(RvEditOption::NilIsNull) || has(RvDdlbOption::NilIsNull) || has(RvDdrvOption::NilIsNull);
    }
    constexpr bool upperCase() const {
        return has(RvEditOption::UpperCase) || has(RvDdlbOption::UpperCase) || has(RvDdrvOption::UpperCase);
    }
    constexpr bool lowerCase() const {
        return has(RvEditOption::LowerCase) || has(RvDdlbOption::LowerCase) || has(RvDdrvOption::LowerCase);
    }

    RvEditKind kind = RvEditKind::Edit;
    // This default suits Edit only. Left in place under another kind, the bit 0x20000000 means
    // Spin for an edit mask or VScrollBar for a DropDownView, so a change of kind has to replace
    // the options as well.
    uint32_t options = static_cast<uint32_t>(RvEditOption::AutoSelect);
    std::optional<std::string> name;  // edit.name
    int limit = 0;                    // Most characters of an entry; the number of columns of radio buttons.
    int imeMode = 0;
    bool focusRectangle = true;  // Edits and edit masks.
    RvAttr editFormat;           // Edits.
    RvMaskSettings mask;
    RvDdrvSettings ddrv;
    RvCheckBoxSettings checkBox;
};

inline constexpr int kNoTabStop = 32766;

struct RvColumn : RvObjectOf<RvColumn, RvObjectKind::Column, RvFieldObject> {
    RvAttr protect;
    int rowInDetail = 0;  // From 0.
    // Unlike rowInDetail this counts from 1, so the initial 0 is no table column.
    int column = 0;       // The table column shown, from 1.
    int tabSequence = kNoTabStop;
    char accelerator = '\0';
    RvColumnStyle style;
};
