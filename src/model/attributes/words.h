// The fixed words of the definition syntax, in both directions. Words are found in any case.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/text.h"
#include "model/column_object.h"
#include "model/definition.h"

// One entry of a word table. `text` is a view, so it must point at storage that lasts, as the
// literals below do. Several texts may share a value, and their order in the table then decides
// which one is written.
template <class Value>
struct RvWord {
    std::string_view text;
    Value value;
};

// Compares the whole word, without regard to case, and takes the first match. The result is
// optional because a found value may itself be false or empty, as "no" is in kBooleanWords.
template <class Value, size_t Count>
constexpr std::optional<Value> rvValueOfWord(const RvWord<Value> (&words)[Count], std::string_view text) {
    for (const RvWord<Value>& word : words) {
        if (equalsNoCase(word.text, text))
            return word.value;
    }
    return std::nullopt;
}

// The first word for the value; empty when it has none.
template <class Value, size_t Count>
constexpr std::string_view rvWordOfValue(const RvWord<Value> (&words)[Count], Value value) {
    // Scans from the front, so the first spelling is the one written and later ones are only
    // understood when read: UnsignedLong gives "ulong", though "unsignedlong" is read as well.
    for (const RvWord<Value>& word : words) {
        if (word.value == value)
            return word.text;
    }
    return {};
}

// "yes" and "no" stand before "true" and "false", so that rvYesNo writes the former while all four
// are read.
inline constexpr RvWord<bool> kBooleanWords[] = {{"yes", true}, {"no", false}, {"true", true}, {"false", false}};

// Both values have a word in the table, so the result is never empty.
constexpr std::string_view rvYesNo(bool value) {
    return rvWordOfValue(kBooleanWords, value);
}

// "ellipse" has to stay above "oval": both are read as an ellipse, and the upper one is the word
// written.
inline constexpr RvWord<RvObjectKind> kObjectKindWords[] = {
    {"bitmap", RvObjectKind::Bitmap},       {"button", RvObjectKind::Button},
    {"column", RvObjectKind::Column},       {"compute", RvObjectKind::Compute},
    {"crosstab", RvObjectKind::Crosstab},   {"ellipse", RvObjectKind::Ellipse},
    {"graph", RvObjectKind::Graph},         {"groupbox", RvObjectKind::GroupBox},
    {"line", RvObjectKind::Line},           {"ole", RvObjectKind::Ole},
    {"oval", RvObjectKind::Ellipse},        {"rectangle", RvObjectKind::Rectangle},
    {"report", RvObjectKind::Report},       {"roundrectangle", RvObjectKind::RoundRectangle},
    {"tableblob", RvObjectKind::TableBlob}, {"text", RvObjectKind::Text},
};

// Here "oval" stands above "ellipse", the other way round from kObjectKindWords, so a label with
// an elliptical shape is written as "oval".
inline constexpr RvWord<RvObjectKind> kLabelShapeWords[] = {
    {"rectangle", RvObjectKind::Rectangle},
    {"roundrectangle", RvObjectKind::RoundRectangle},
    {"oval", RvObjectKind::Ellipse},
    {"ellipse", RvObjectKind::Ellipse},
};

// Any kind that is not a label shape falls back to "roundrectangle", so the result is never empty;
// Text, for example, gives "roundrectangle".
constexpr std::string_view rvLabelShapeWord(RvObjectKind shape) {
    const std::string_view word = rvWordOfValue(kLabelShapeWords, shape);
    return word.empty() ? rvWordOfValue(kLabelShapeWords, RvObjectKind::RoundRectangle) : word;
}

// Holds the bare words; rvColumnTypeText adds the length or the decimals in brackets for "char"
// and "decimal".
inline constexpr RvWord<RvColumnType> kColumnTypeWords[] = {
    {"blob", RvColumnType::Blob},          {"char", RvColumnType::Char},
    {"date", RvColumnType::Date},          {"datetime", RvColumnType::DateTime},
    {"decimal", RvColumnType::Decimal},    {"long", RvColumnType::Long},
    {"number", RvColumnType::Number},      {"real", RvColumnType::Real},
    {"time", RvColumnType::Time},          {"timestamp", RvColumnType::Timestamp},
    {"ulong", RvColumnType::UnsignedLong}, {"unsignedlong", RvColumnType::UnsignedLong},
};

// Each may be followed by "list".
inline constexpr RvWord<RvColumnType> kArgumentTypeWords[] = {
    {"string", RvColumnType::Char}, {"number", RvColumnType::Number}, {"datetime", RvColumnType::DateTime},
    {"date", RvColumnType::Date},   {"time", RvColumnType::Time},
};

inline constexpr RvWord<RvEditKind> kEditKindWords[] = {
    {"edit", RvEditKind::Edit},         {"ddlb", RvEditKind::DropDownList}, {"ddrv", RvEditKind::DropDownView},
    {"checkbox", RvEditKind::CheckBox}, {"editmask", RvEditKind::EditMask}, {"radiobuttons", RvEditKind::RadioButtons},
};

inline constexpr RvWord<RvStorageMode> kStorageWords[] = {{"memory", RvStorageMode::Memory},
                                                          {"disk", RvStorageMode::Disk}};

// "char(20)", "decimal(2)", "long" and so on; empty for a type that the syntax has no word for.
std::string rvColumnTypeText(const RvColumnDesc& column);

// "detail", "header[2]", "trailer.1" and so on.
std::string rvBandName(const RvDefinition& definition, const RvBand& band);

// Each setter answers false, and changes nothing, for a word that is not one of its own.
std::string_view rvSlideUpWord(const RvObject& object);
// Takes "false", "off" and "0" as well as "no", but rvSlideUpWord gives back "no" for all of them.
bool rvSetSlideUp(RvObject& object, std::string_view word);

// Gives "any" when neither case option is set.
std::string_view rvLetterCaseWord(const RvColumnStyle& style);
// True means that the word was known, whether or not the style had a case option to change.
bool rvSetLetterCase(RvColumnStyle& style, std::string_view word);
