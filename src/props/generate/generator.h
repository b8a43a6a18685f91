// One run of a generator: the columns to lay out, the measured fonts, the text so far, and the pieces of it that all
// presentation styles share.
#pragma once

#include <fmt/format.h>
#include <kfvm/catalog.h>
#include <recordview/generate.h>

#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/handles.h"
#include "common/numbers.h"
#include "props/generate/style.h"

// Ends a run with the text for the caller's error buffer.
struct RvGenerateError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// An entry of a description, or a column of a described select.
struct RvGeneratedColumn {
    bool isComputed() const { return expression.has_value(); }
    // How an expression names it.
    std::string reference() const;

    std::string name;  // In the table clause. Empty when it has none there.
    int id = 0;        // Computed entries take no number of their own.
    RvColumnType type = RvColumnType::Char;
    int length = 0;  // Of a text from a select: with its terminator.
    int decimals = 0;

    // From a description.
    int width = 0;
    std::optional<std::string> heading, expression;
    const RvSyntaxDescModel* model = nullptr;

    // From a select.
    VmDbColumn result{};
    VmDbColumnLook look{};
};

struct RvBox {
    int x, y, height, width;
};

template <>
struct fmt::formatter<RvBox> : fmt::formatter<std::string_view> {
    auto format(const RvBox& box, auto& context) const {
        return fmt::format_to(context.out(), R"(x="{}" y="{}" height="{}" width="{}" )", box.x, box.y, box.height,
                              box.width);
    }
};

class RvMeasuredFont {
public:
    RvMeasuredFont() = default;
    // The width of the description is in the style's units.
    RvMeasuredFont(const RvStyle& style, const LOGFONTA& description);

    // In pixels; a carriage return begins a line.
    SIZE measure(std::string_view text) const;

    LOGFONTA font{};
    int lineHeight = 0, averageWidth = 0, points = 0;
    // What the definition's font.height says for it: points when negative, else units, as the font was described.
    int syntaxHeight = 0;

private:
    UniqueFont handle_;
};

enum class RvTextPurpose { Heading, Label };

class RvGenerator {
public:
    explicit RvGenerator(const RvStyle& settings) : style{settings} {}

    template <class... Arguments>
    void write(fmt::format_string<Arguments...> format, Arguments&&... arguments) {
        fmt::format_to(std::back_inserter(text), format, std::forward<Arguments>(arguments)...);
    }
    // name="value" and a blank; nothing for a null value.
    void writeQuoted(std::string_view name, const char* value);

    // ---- Measures, in the style's units ----

    void measureFonts(RvTextPurpose purpose);
    SIZE measure(const RvMeasuredFont& font, std::string_view shown) const;
    // In the font that the headings are written in: the one that the description's header gives, else the text font.
    int headingWidth(std::string_view text) const;
    // What a field needs for its heading to read apart from the next one: its text and two blanks.
    int headingRoom(std::string_view text) const;
    int textLines(int count) const { return style.unitsY(textFont.lineHeight * count); }
    int objectHeight() const { return style.unitsY(columnFont.lineHeight + 3); }
    // Its stored height, else the usual one.
    int heightOf(const RvGeneratedColumn& column, int usual) const;
    int widthOf(const RvGeneratedColumn& column) const;
    // The tallest stored height, as it is stored, or the usual one when that is more.
    int tallestStored(int usual) const;

    std::string headingOf(const RvGeneratedColumn& column) const;
    int headingLines() const;

    // ---- Pieces of object statements ----

    // Up to and including its box: a column, or a computed field for an entry with an expression.
    void beginField(const RvGeneratedColumn& column, std::string_view band, const RvBox& box);
    void beginText(std::string_view band, std::string_view shown, const RvBox& box);
    bool takesFocus(const RvGeneratedColumn& column) const;
    const VmDbEditStyle* storedStyleOf(const RvGeneratedColumn& column) const;
    void writeTabStop(const RvGeneratedColumn& column);
    // The format and edit style that the catalog has, or else, if asked, a limit and letter case.
    void writeStoredLook(const RvGeneratedColumn& column, bool withLimit = true);
    void writeAlignment(int alignment) { write(R"(alignment="{}" )", alignment); }
    // The stored one; else, for a select's column, `unstored`, and for a description's entry right for a number and
    // left for the rest.
    int alignmentOf(const RvGeneratedColumn& column, int unstored = 0) const;
    // Font, colours and edit options.
    void writeFieldLook(const RvGeneratedColumn& column);
    void writeTextLook(int alignment);
    void writeBoldFont() { writeLook(style.column, columnFont, FW_BOLD); }
    void writeFont(const RvSyntaxFontText& font, bool bold);
    void writeColors(const RvInfoBackground* background, const char* color, const char* border = nullptr);
    // The row counts from 0. A name that is not one word is left out.
    void endField(const RvGeneratedColumn& column, int row = 0);
    void endHeading(const RvGeneratedColumn& column, int row = 0);

    // A name for a select's column that no other has; empty when there is to be none.
    std::string takeName(const RvGeneratedColumn& column, bool heading, int row, bool needed);

    RvStyle style;
    bool fromSelect = false;
    std::vector<RvGeneratedColumn> columns;
    RvSyntaxDescHeader header{};
    const VmDbCatalog* catalog = nullptr;
    int tableCount = 1;
    bool updatable = false;
    RvMeasuredFont columnFont, textFont;
    std::string text;
    // Where the tabular style put the field of each column, in the first row of the detail.
    std::vector<RvBox> fieldBoxes;

private:
    void writeLook(const RvGeneratedLook& look, const RvMeasuredFont& font, int weight);
    // Of a number column's widest value, in pixels.
    int widestNumber(const RvGeneratedColumn& column) const;
    LOGFONTA chooseFont(const LOGFONTA& described, const char* purpose) const;

    std::set<std::string, std::less<>> names_;
    int nextTabStop_ = 10;
};

// The alignment attribute for a stored justification.
int rvAlignmentOf(int justification, int otherwise);

// Moves a position on. Lengths come from outside, so the sum may not fit.
int rvAdvance(int position, auto... lengths) {
    return saturate<int>((int64_t{position} + ... + lengths));
}

// The height that a font's number stands for: points when negative, else 64ths of the system font.
int rvStoredFontHeight(const RvStyle& style, int height);

// The presentation styles. Each follows the table clause.
void rvGenerateTabular(RvGenerator& generator);
void rvGenerateForm(RvGenerator& generator);
void rvGenerateLabels(RvGenerator& generator);
void rvGenerateGroupReport(RvGenerator& generator);
void rvGenerateCrosstabTotals(RvGenerator& generator);
void rvGenerateGraph(RvGenerator& generator);
void rvGenerateOle(RvGenerator& generator);
void rvGenerateRichText(RvGenerator& generator);

// How wide the first field of a crosstab is at least, for the label of its grand total; 0 without totals.
int rvCrosstabLabelWidth(const RvGenerator& generator);
// Where a crosstab's cells stand in the detail: as those of its first entry with a model, so that an entry without one
// stands on their line; the top margin when none has a model.
int rvCrosstabCellTop(const RvGenerator& generator);
// Writes the crosstab's entry with the look of its model, and answers its width.
int rvCopyCrosstabEntry(RvGenerator& generator, const RvGeneratedColumn& column, int x, int width);
