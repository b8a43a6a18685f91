// Records of the form "name.attribute = value;".
#include <algorithm>

#include "common/text.h"
#include "compiler/release1/records.h"

namespace {

// A longer face name is cut to this length, not refused.
constexpr size_t kLongestFace = 31;

constexpr RvWord<int> kModes[] = {{"bkgrndtransparent", 1}};
constexpr RvWord<int> kAlignments[] = {{"textalignleft", 0}, {"textalignright", 1}, {"textaligncenter", 2}};

// Pairs an attribute's word with the member that it sets. One table holds members of a single type
// only, which is why fonts and columns need several.
template <class Record, class Field>
using Fields = RvWord<Field Record::*>;
using OptionalText = std::optional<std::string>;

constexpr Fields<RvR1Brush, int> kBrushNumbers[] = {{"hatch", &RvR1Brush::hatch}, {"color", &RvR1Brush::color}};
constexpr Fields<RvR1Pen, int> kPenNumbers[] = {
    {"style", &RvR1Pen::style}, {"width", &RvR1Pen::width}, {"color", &RvR1Pen::color}};
constexpr Fields<RvR1Font, int> kFontNumbers[] = {{"height", &RvR1Font::height}, {"weight", &RvR1Font::weight}};
constexpr Fields<RvR1Font, uint8_t> kFontBytes[] = {{"charset", &RvR1Font::charset},
                                                    {"pitch", &RvR1Font::pitch},
                                                    {"family", &RvR1Font::family},
                                                    {"underline", &RvR1Font::underline},
                                                    {"italic", &RvR1Font::italic}};
// RvR1Font has no members for these. They are listed so that their numbers are read and dropped;
// otherwise such a record would be an error.
constexpr std::string_view kUnwrittenFontNumbers[] = {"width", "strikeout", "escapement", "orientation"};

// Any of the first two groups gives the column an object.
constexpr Fields<RvR1Column, int> kColumnLooks[] = {{"width", &RvR1Column::width},
                                                    {"height", &RvR1Column::height},
                                                    {"x", &RvR1Column::x},
                                                    {"y", &RvR1Column::y},
                                                    {"color", &RvR1Column::color}};
constexpr Fields<RvR1Column, OptionalText> kColumnNames[] = {{"font", &RvR1Column::font},
                                                             {"bk", &RvR1Column::background}};
// Setting one of these, or one of the texts below, does not mark the column as displayed.
constexpr Fields<RvR1Column, int> kColumnNumbers[] = {{"editstyle", &RvR1Column::editStyle},
                                                      {"tabseq", &RvR1Column::tabSequence},
                                                      {"accent", &RvR1Column::accent},
                                                      {"bitmap", &RvR1Column::bitmap}};
constexpr Fields<RvR1Column, OptionalText> kColumnTexts[] = {{"format", &RvR1Column::format},
                                                             {"pattern", &RvR1Column::validation},
                                                             {"initial", &RvR1Column::initial},
                                                             {"values", &RvR1Column::values}};

// Reads the value into a record of any kind. False when that kind has no such attribute.
struct Assignment {
    // The attribute is looked up before anything is read, so a miss leaves the tokens alone and
    // callers can try one table after another with ||.
    template <class Record, class Field, size_t Count, class Value>
    bool set(Record& record, const Fields<Record, Field> (&fields)[Count], Value (RvR1Context::*read)()) const {
        const std::optional<Field Record::*> field = rvValueOfWord(fields, attribute);
        // The inner * takes the member pointer out of the optional, and .* applies it to the
        // record. For a byte member the cast keeps the low 8 bits, so 257 is stored as 1.
        if (field)
            record.** field = static_cast<Field>((context.*read)());
        return field.has_value();
    }

    template <size_t Count>
    int numberOr(const RvWord<int> (&words)[Count]) const {
        // A word is tried first and must be in the table; only when there is none is a number
        // read. For an alignment, "textalignright" and 1 therefore give the same result.
        const std::optional<std::string> word = context.tokens.word();
        return word ? rvRequired(rvValueOfWord(words, *word)) : context.number();
    }

    // std::visit picks the overload by the kind of the declared record. In each of them false
    // means that no value has been read, and the caller turns it into a syntax error.
    bool operator()(RvR1Background& background) const {
        if (attribute == "mode")
            background.mode = numberOr(kModes);
        else if (attribute == "color")
            background.color = context.number();
        else
            return false;
        return true;
    }

    bool operator()(RvR1Brush& brush) const { return set(brush, kBrushNumbers, &RvR1Context::number); }
    bool operator()(RvR1Pen& pen) const { return set(pen, kPenNumbers, &RvR1Context::number); }

    bool operator()(RvR1Font& font) const {
        // The face is the only text among the font's attributes. The others are numbers, of which
        // some are dropped and the rest go to int or byte members.
        if (attribute == "face")
            font.face = context.string().substr(0, kLongestFace);
        else if (std::ranges::count(kUnwrittenFontNumbers, attribute) > 0)
            context.number();
        else
            return set(font, kFontNumbers, &RvR1Context::number) || set(font, kFontBytes, &RvR1Context::number);
        return true;
    }

    // The pointer leads to the column in the table itself, so the column statement written at the
    // end sees what is set here.
    bool operator()(RvR1Column* column) const {
        // Alignment is stored but does not display the column. Setting "x" does, while "tabseq"
        // falls through to the last branch and does not.
        if (attribute == "alignment")
            column->alignment = numberOr(kAlignments);
        else if (set(*column, kColumnLooks, &RvR1Context::number) || set(*column, kColumnNames, &RvR1Context::word))
            column->displayed = true;
        else
            return set(*column, kColumnNumbers, &RvR1Context::number) ||
                   set(*column, kColumnTexts, &RvR1Context::string);
        return true;
    }

    bool operator()(RvR1Table* table) const {
        if (attribute != "filter")
            return false;
        // A later filter replaces an earlier one.
        table->filter = context.string();
        return true;
    }

    RvR1Context& context;
    std::string attribute;  // Lower case.
};

}  // namespace

void rvR1SetAttribute(RvR1Context& context, std::string_view target) {
    context.expectSymbol("=");
    // The last dot separates the attribute, so a name may have dots itself: "a.b.color" sets
    // "color" of "a.b".
    const size_t dot = target.rfind('.');
    rvRequire(dot != std::string_view::npos);
    RvR1Context::Declaration* record = context.find(target.substr(0, dot));
    // An assignment to an undeclared name is passed over up to and including its ";", and the
    // conversion goes on.
    if (!record)
        return context.skipRecord();
    // For a declared name, in contrast, an attribute that its kind lacks is an error. Only the
    // attribute is put in lower case; the name is looked up as given.
    rvRequire(std::visit(Assignment{context, toLower(target.substr(dot + 1))}, *record));
    context.expectSymbol(";");
}
