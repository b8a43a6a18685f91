/*
 * Translates between model state and the words of the syntax where a plain lookup is not enough:
 * two flags behind one word, a case option stored by edit style, a type with its size, and a band
 * with its number. The setters look the word up first and write only when it is known, so an
 * unknown word leaves the object untouched.
 */
#include "model/attributes/words.h"

#include <fmt/format.h>

namespace {

using ObjectFlags = Flags<RvObjectFlag>;

// Both bits as a mask, so that setting one choice also clears the other.
constexpr ObjectFlags kSlideUp{RvObjectFlag::SlideUpAllAbove, RvObjectFlag::SlideUpDirectlyAbove};

// The order matters. An empty set is contained in any flags, so "no" ends every search by flags
// and must stay below the two real choices. With both bits set, "allabove" wins.
constexpr RvWord<ObjectFlags> kSlideUpWords[] = {
    {"allabove", RvObjectFlag::SlideUpAllAbove},
    {"directlyabove", RvObjectFlag::SlideUpDirectlyAbove},
    {"no", {}},
    {"false", {}},
    {"off", {}},
    {"0", {}},
};

enum class LetterCase { Any, Upper, Lower };

constexpr RvWord<LetterCase> kLetterCaseWords[] = {
    {"any", LetterCase::Any}, {"upper", LetterCase::Upper}, {"lower", LetterCase::Lower}};

// Does nothing unless the style is of the kind that `Option` belongs to. Both bits are written
// each time, so "any" clears the two of them.
template <class Option>
void setCaseOptions(RvColumnStyle& style, LetterCase letterCase) {
    if (style.kind != rvKindOf(Option{}))
        return;
    style.set(Option::UpperCase, letterCase == LetterCase::Upper);
    style.set(Option::LowerCase, letterCase == LetterCase::Lower);
}

}  // namespace

std::string rvColumnTypeText(const RvColumnDesc& column) {
    const std::string_view word = rvWordOfValue(kColumnTypeWords, column.type);
    switch (column.type) {
    // The stored length is one more than the written one: 21 gives "char(20)". A length of 0 gives
    // "char(0)" and not a negative number.
    case RvColumnType::Char: return fmt::format("{}({})", word, std::max(column.length - 1, 0));
    case RvColumnType::Decimal: return fmt::format("{}({})", word, column.decimals);
    default: return std::string{word};
    }
}

std::string rvBandName(const RvDefinition& definition, const RvBand& band) {
    switch (band.kind) {
    case RvBandKind::Header:
        // The number appears only when there are several headers: index 1 is then "header[2]",
        // while a single header is just "header".
        return definition.headers.size() > 1 ? fmt::format("header[{}]", band.index + 1) : "header";
    case RvBandKind::GroupHeader: return fmt::format("header.{}", band.index + 1);
    case RvBandKind::GroupTrailer: return fmt::format("trailer.{}", band.index + 1);
    case RvBandKind::Footer: return "footer";
    case RvBandKind::Summary: return "summary";
    case RvBandKind::Background: return "background";
    case RvBandKind::Foreground: return "foreground";
    case RvBandKind::Detail: break;
    }
    return "detail";
}

std::string_view rvSlideUpWord(const RvObject& object) {
    const auto applies = [&](const RvWord<ObjectFlags>& word) { return object.flags.hasAll(word.value); };
    // The search cannot run off the end, because the empty set of "no" matches any flags.
    return std::ranges::find_if(kSlideUpWords, applies)->text;
}

bool rvSetSlideUp(RvObject& object, std::string_view word) {
    const std::optional<ObjectFlags> flags = rvValueOfWord(kSlideUpWords, word);
    if (flags) {
        object.flags.clear(kSlideUp);
        object.flags.set(*flags);
    }
    return flags.has_value();
}

std::string_view rvLetterCaseWord(const RvColumnStyle& style) {
    // Upper case is asked first, so it wins if both options are set.
    if (style.upperCase())
        return rvWordOfValue(kLetterCaseWords, LetterCase::Upper);
    return rvWordOfValue(kLetterCaseWords, style.lowerCase() ? LetterCase::Lower : LetterCase::Any);
}

bool rvSetLetterCase(RvColumnStyle& style, std::string_view word) {
    const std::optional<LetterCase> letterCase = rvValueOfWord(kLetterCaseWords, word);
    if (letterCase) {
        // A style has one kind, so at most one of these three calls changes anything.
        setCaseOptions<RvEditOption>(style, *letterCase);
        setCaseOptions<RvDdlbOption>(style, *letterCase);
        setCaseOptions<RvDdrvOption>(style, *letterCase);
    }
    return letterCase.has_value();
}
