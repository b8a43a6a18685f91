// One named attribute of a record: how its value is written, where it is kept, who accepts it and what follows a
// change.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "common/flags.h"
#include "model/column_object.h"

enum class RvValueForm : uint8_t {
    // Quoted texts that are compiled into an RvAttr.
    Number,
    XLength,
    YLength,
    Double,
    Boolean,
    Text,
    DateTime,
    Pointer,
    Format,
    Expression,
    List,
    // Kept in an RvScalarField.
    Integer,
    OneOrZero,
    YesNo,
    LabelShape,
    // Kept in an RvTextField.
    String,
    EscapedString,  // Describe answers it with the escapes that it needs between quotes.
    Word,
    // Without a field: each reader and writer knows them by their form or name.
    AttributeList,
    KindName,
    Band,
    SlideUp,
    LetterCase,
    Special,
};

enum class RvRule : uint16_t {
    NotListed = 0x1,
    NotCompiled = 0x2,
    NotDescribed = 0x4,
    NotModified = 0x8,
    Required = 0x10,
    RequiredInBand = 0x20,  // Rich-text fields flow with the text and need no position.
    RichTextOnly = 0x40,    // For Describe and Modify; a definition may always give it.
    EmptyWhenAbsent = 0x80,
    Alias = 0x100,             // A second name of another attribute.
    AnyStyle = 0x200,          // A setting that several edit styles have in common.
    TableColumn = 0x400,       // Belongs to the table column, and so needs no object.
    DescribedAsDigit = 0x800,  // For a switch that a definition gives as yes or no.
    ModifiedAsDigit = 0x1000,
};

// What Modify must do after it has changed the attribute.
enum class RvAfter : uint32_t {
    GrowWidth = 0x1,
    Relayout = 0x2,
    RelayoutNow = 0x4,
    Relabel = 0x8,
    Repaint = 0x10,
    ReloadPicture = 0x20,
    TrackMouse = 0x40,
    RefreshPointer = 0x80,
    GridMove = 0x100,
    GridApply = 0x200,
    GridRebuild = 0x400,
    PageMetrics = 0x800,
    CarryOver = 0x2000,  // A crosstab takes the change over without being recalculated.
    Mirror = 0x4000,     // The same, by being given the setting as well.
    NewEditor = 0x8000,
};

// Reads and writes a number, an enumeration, a bool or one flag of a word as an int.
class RvScalarField {
public:
    template <class Scalar>
    requires std::is_integral_v<Scalar> || std::is_enum_v<Scalar> RvScalarField(Scalar& value)
        : target_{&value},
          get_{[](const RvScalarField& self) { return static_cast<int>(self.target<Scalar>()); }},
          set_{[](const RvScalarField& self, int to) { self.target<Scalar>() = static_cast<Scalar>(to); }} {}

    template <class Flag>
    RvScalarField(Flags<Flag>& flags, Flag flag)
        : target_{&flags},
          bits_{static_cast<uint32_t>(flag)},
          get_{[](const RvScalarField& self) -> int {
              return self.target<Flags<Flag>>().has(static_cast<Flag>(self.bits_));
          }},
          set_{[](const RvScalarField& self, int to) {
              self.target<Flags<Flag>>().set(static_cast<Flag>(self.bits_), to != 0);
          }} {}

    RvScalarField(uint32_t& word, uint32_t bits);

    // The same switch, read and written the other way round.
    RvScalarField inverted() const;

    int get() const { return inverted_ ? !get_(*this) : get_(*this); }
    void set(int value) const { set_(*this, inverted_ ? !value : value); }

private:
    template <class Target>
    Target& target() const {
        return *static_cast<Target*>(target_);
    }

    void* target_;
    uint32_t bits_ = 0;
    bool inverted_ = false;
    int (*get_)(const RvScalarField&);
    void (*set_)(const RvScalarField&, int);
};

// A plain string counts as absent when it is empty.
class RvTextField {
public:
    RvTextField(std::string& text) : plain_{&text} {}
    RvTextField(std::optional<std::string>& text) : optional_{&text} {}

    std::optional<std::string_view> get() const;
    void set(std::optional<std::string_view> text) const;

private:
    std::string* plain_ = nullptr;
    std::optional<std::string>* optional_ = nullptr;
};

struct RvRange {
    constexpr bool contains(int value) const { return value >= low && value <= high; }

    int low = std::numeric_limits<int>::min();
    int high = std::numeric_limits<int>::max();
};

// The largest value of a setting that images keep in 16 bits.
inline constexpr int kMaxSetting = 32000;

struct RvAttribute {
    bool has(RvRule rule) const { return rules.has(rule); }
    bool isNamed(std::string_view word) const;
    std::string fullName() const { return std::string{prefix}.append(name); }

    // Each of these needs the field to be of its sort.
    bool isExpression() const { return std::holds_alternative<RvAttr*>(field); }
    RvAttr& expression() const { return *std::get<RvAttr*>(field); }
    const RvScalarField& scalar() const { return std::get<RvScalarField>(field); }
    const RvTextField& text() const { return std::get<RvTextField>(field); }
    RvAttrKind kind() const;
    RvUnitKind unit() const;

    // Takes the value of the same attribute of another record.
    void assign(const RvAttribute& other) const;

    // For the tables.
    RvAttribute& is(Flags<RvRule> more);
    RvAttribute& then(Flags<RvAfter> more);
    RvAttribute& within(RvRange range);
    RvAttribute& modifiedWithin(RvRange range);

    std::string_view prefix, name;  // In lower case.
    RvValueForm form = RvValueForm::Special;
    std::variant<std::monostate, RvAttr*, RvScalarField, RvTextField> field;
    Flags<RvRule> rules;
    Flags<RvAfter> after;
    RvRange compileRange, modifyRange;
    std::optional<RvEditKind> style;  // The edit style whose setting it is.
    int section = 0;                  // Lists give the names section by section; 0 is the record's own.
};

// The attributes of one record, bound to its fields. It must not outlive the record.
class RvAttributeTable {
public:
    // In any case; null for an unknown name.
    const RvAttribute* find(std::string_view name) const;
    // For a name that the table is known to have.
    const RvAttribute& operator[](std::string_view name) const;
    RvAttribute& operator[](std::string_view name);

    auto begin() const { return attributes_.begin(); }
    auto end() const { return attributes_.end(); }

    // The listed names, separated by tabs.
    std::string listing() const;

    // The result is good until the next attribute is added.
    RvAttribute& add(std::string_view name, RvValueForm form = RvValueForm::Special);
    RvAttribute& add(std::string_view name, RvValueForm form, RvAttr& field);
    RvAttribute& add(std::string_view name, RvValueForm form, RvScalarField field);
    RvAttribute& add(std::string_view name, RvValueForm form, RvTextField field);
    void addAlias(std::string_view name, std::string_view original);

    // Both apply to the attributes added from here on.
    void usePrefix(std::string_view prefix) { prefix_ = prefix; }
    void startSection() { ++section_; }

private:
    std::vector<RvAttribute> attributes_;
    std::string_view prefix_;
    int section_ = 0;
};
