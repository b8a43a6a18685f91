/*
 * Chooses and measures fonts, turns columns into widths, heights and headings, and appends the
 * pieces of column, compute and text objects to one growing text. measureFonts comes first,
 * because the measures and the looks read the two fonts it sets. An object then starts with a
 * begin call that writes its box, goes on with its look, and ends with the call that adds a name
 * and closes the bracket. Many choices turn on whether the columns come from a select, whose looks
 * the catalog stores, or from a description. The names taken and the next tab stop carry over
 * between objects, so the order of writing shows in the result.
 */
#include "props/generate/generator.h"

#include <kfvm/decimal.h>
#include <kfvm/drawing.h>

#include "base/quoting.h"
#include "base/regional.h"
#include "base/tokens.h"
#include "data/sql/result_names.h"
#include "model/names.h"
#include "props/generate/edit_styles.h"

namespace {

constexpr int kLengthWhenUnknown = 8;
constexpr int kTabStep = 10;

// The most digits that the general format shows of a value of a number column: a double's 17 behind the six zeros of
// a fraction that it writes before it takes an exponent, a real's 21 whole digits, and for the others the driver's
// precision, up to what the type holds. A fraction's leading zero counts too.
int numberDigits(const RvGeneratedColumn& column) {
    constexpr int kDoubleDigits = 24, kRealDigits = 21, kLongDigits = 10;
    // A length of 0 or 1 leaves no usable precision, and the type's most is taken. For a type in
    // the default case, length 6 gives 5 digits, length 13 is cut from 12 to 10, and length 0
    // gives 10.
    const int precision = column.length - 1;
    const auto upTo = [&](int most) { return precision >= 1 ? std::min(precision, most) : most; };
    switch (column.type) {
    case RvColumnType::Number: return kDoubleDigits;
    case RvColumnType::Real: return kRealDigits;
    case RvColumnType::Decimal: return upTo(VM_DECIMAL_MAX_DIGITS) + (column.decimals > 0 ? 1 : 0);
    default: return upTo(kLongDigits);
    }
}

// Dates and times get fixed counts whatever their length says. A text's length includes its
// terminator, so a text of 20 characters is counted as 21, which leaves a little room.
int characterCount(const RvGeneratedColumn& column) {
    if (column.type == RvColumnType::Date)
        return 12;
    if (column.type == RvColumnType::Time)
        return 10;
    if (column.type == RvColumnType::DateTime)
        return 22;
    return column.length == 0 ? kLengthWhenUnknown : column.length;
}

// Only the first character counts: null and a text that begins with 0 are off.
bool isOn(const char* flag) {
    return flag && *flag != '0';
}

std::string escaped(const char* text) {
    return rvSyntaxTildeEscape(textOf(text));
}

}  // namespace

std::string RvGeneratedColumn::reference() const {
    // A name that is not one word cannot stand in an expression, so the column is named by number,
    // as #3 for id 3.
    return rvIsWord(name) ? name : fmt::format("#{}", id);
}

int rvAlignmentOf(int justification, int otherwise) {
    // Relies on the stored justifications running in order from VM_DB_LEFT to VM_DB_CENTER, so
    // that the distance from the first is the alignment, with 0 for left.
    return justification >= VM_DB_LEFT && justification <= VM_DB_CENTER ? justification - VM_DB_LEFT : otherwise;
}

int rvStoredFontHeight(const RvStyle& style, int height) {
    // Narrowed before the sign is changed: the smallest int has no positive counterpart, while
    // -32768 becomes 32768 without trouble.
    height = saturate<int16_t>(height);
    return height < 0 ? style.fontHeightOfPoints(-height) : scaleBy(height, style.screen.charHeight, 64);
}

RvMeasuredFont::RvMeasuredFont(const RvStyle& style, const LOGFONTA& description) : font{description} {
    // The font is created in pixels, so the width must be converted first. The height is passed on
    // as it came and must already suit the screen.
    font.lfWidth = style.pixelsX(font.lfWidth);
    handle_.reset(vmFontCreate(&font));
    const WindowDc screen{nullptr};
    const SelectedObject selected{screen, handle_.get()};
    TEXTMETRICA metrics{};
    GetTextMetricsA(screen, &metrics);
    lineHeight = metrics.tmHeight + metrics.tmExternalLeading;
    averageWidth = metrics.tmAveCharWidth;
    // Points count the characters without their internal leading. A height of 16 with a leading of
    // 3 at 96 dots to the inch gives 13 * 72 / 96 = 9.75, which MulDiv rounds to 10.
    points = MulDiv(metrics.tmHeight - metrics.tmInternalLeading, 72, style.screen.screenDpiY);
    // A cell height read back as points would make the shown font larger than the one measured here.
    syntaxHeight = font.lfHeight < 0 ? -points : style.unitsY(font.lfHeight);
}

SIZE RvMeasuredFont::measure(std::string_view text) const {
    const WindowDc screen{nullptr};
    const SelectedObject selected{screen, handle_.get()};
    // With the line feeds gone, a carriage return and line feed pair makes one break.
    // "Unit\r\nprice" measures as two lines, as wide as the wider one, while a line feed alone
    // breaks nothing.
    const std::string unbroken = replaceAll(text, "\n", "");
    SIZE size{};
    for (const std::string_view line : split(unbroken, '\r')) {
        SIZE extent{};
        GetTextExtentPointA(screen, line.data(), line.size(), &extent);
        size = {std::max(size.cx, extent.cx), size.cy + lineHeight};
    }
    return size;
}

int RvGenerator::alignmentOf(const RvGeneratedColumn& column, int unstored) const {
    return rvAlignmentOf(column.look.justification, fromSelect ? unstored : rvIsNumeric(column.type) ? 1 : 0);
}

void RvGenerator::writeQuoted(std::string_view name, const char* value) {
    if (value)
        write(R"({}="{}" )", name, escaped(value));
}

// The catalog's font comes first, then the described one if it names a face, then the system font.
// A query style turns the first two round when a face is described.
LOGFONTA RvGenerator::chooseFont(const LOGFONTA& described, const char* purpose) const {
    const bool hasFace = described.lfFaceName[0] != '\0';
    // The test for no columns must come first, because the lookup reads the first column. Its
    // table decides for the whole presentation, even when the select joins several.
    const VmDbFont* stored = columns.empty() || (style.query && hasFace)
                                 ? nullptr
                                 : vmDbCatalogFont(catalog, columns.front().result.table, purpose);
    // A stored height of 0 means that the table has no font of its own for this purpose.
    if (stored && stored->height != 0) {
        LOGFONTA font{.lfHeight = rvStoredFontHeight(style, stored->height),
                      .lfWeight = stored->weight,
                      .lfItalic = static_cast<BYTE>(stored->italic),
                      .lfUnderline = static_cast<BYTE>(stored->underline),
                      .lfCharSet = static_cast<BYTE>(stored->charset),
                      .lfPitchAndFamily = static_cast<BYTE>(stored->pitchAndFamily)};
        copyText(font.lfFaceName, LF_FACESIZE, textOf(stored->face));
        return font;
    }
    if (hasFace)
        return described;
    return {.lfHeight = style.screen.charHeight,
            .lfWeight = FW_NORMAL,
            .lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS,
            .lfFaceName = "System"};
}

// The columns and the catalog must be in place by now, since chooseFont looks up the first
// column's table.
void RvGenerator::measureFonts(RvTextPurpose purpose) {
    columnFont = {style, chooseFont(style.column.font, "data")};
    textFont = {style, chooseFont(style.text.font, purpose == RvTextPurpose::Label ? "label" : "heading")};
}

SIZE RvGenerator::measure(const RvMeasuredFont& font, std::string_view shown) const {
    const SIZE pixels = font.measure(shown);
    return {style.unitsX(pixels.cx), style.unitsY(pixels.cy)};
}

int RvGenerator::headingWidth(std::string_view text) const {
    const RvSyntaxFontText* described = header.textFont;
    if (!described)
        return measure(textFont, text).cx;
    // The header gives its font as texts, so each number is read from the start of its text before
    // a font can be made and measured.
    const auto number = [](const char* value) { return leadingNumber<int>(textOf(value)); };
    LOGFONTA font{.lfHeight = rvStoredFontHeight(style, number(described->height)),
                  .lfWidth = number(described->width),
                  .lfWeight = number(described->weight),
                  .lfItalic = number(described->italic) != 0,
                  .lfUnderline = number(described->underline) != 0,
                  .lfCharSet = static_cast<BYTE>(number(described->charset)),
                  .lfPitchAndFamily = rvPitchAndFamily(number(described->pitch), number(described->family))};
    copyText(font.lfFaceName, LF_FACESIZE, textOf(described->face));
    return measure({style, font}, text).cx;
}

int RvGenerator::headingRoom(std::string_view text) const {
    // A heading that is empty or all blanks needs no room, not even the two blanks that part it
    // from the next.
    return text.find_first_not_of(' ') == std::string_view::npos ? 0 : headingWidth(fmt::format("{}  ", text));
}

int RvGenerator::heightOf(const RvGeneratedColumn& column, int usual) const {
    // Stored heights are in 64ths of the system font's height. With a system height of 16, a
    // stored 80 is 20 pixels, which are then turned into the style's units.
    return column.look.height == 0 || style.query
               ? usual
               : style.unitsY(scaleBy(column.look.height, style.screen.charHeight, 64));
}

int RvGenerator::tallestStored(int usual) const {
    // Compares in the stored 64ths, so the usual height must come in that measure too and the
    // result still has to be converted. A query style ignores what is stored.
    for (const RvGeneratedColumn& column : columns)
        usual = style.query ? usual : std::max(usual, column.look.height);
    return usual;
}

int RvGenerator::widthOf(const RvGeneratedColumn& column) const {
    // Three quarters of the screen is the limit for widths worked out here and for described ones.
    // A width stored in the catalog is not held to it.
    const int widest = style.unitsX(GetSystemMetrics(SM_CXSCREEN)) * 3 / 4;
    const auto ofCharacters = [&](int count) {
        return std::min(style.unitsX(scaleBy(count, columnFont.averageWidth, 1)), widest);
    };
    if (!fromSelect) {
        const bool guesses = style.kind == RvGeneratorKind::Group || style.kind == RvGeneratorKind::Crosstab;
        // A described width may be negative and keeps its sign, so the limit holds in both
        // directions. Only a width of 0 is worked out from the length, and an unknown length
        // counts as 8 characters just for the group and crosstab styles.
        if (column.width != 0)
            return std::clamp(column.width, -widest, widest);
        return ofCharacters(column.length == 0 && guesses ? kLengthWhenUnknown : column.length);
    }
    // Stored widths are in 32nds of the system font's character width: 320 with a character width
    // of 8 is 80 pixels. A number is measured by its digits, since the average character width may
    // be too narrow for it.
    const int width = column.look.width != 0     ? style.unitsX(scaleBy(column.look.width, style.screen.charWidth, 32))
                      : rvIsNumeric(column.type) ? std::min(style.unitsX(widestNumber(column)), widest)
                                                 : ofCharacters(characterCount(column));
    // A query's fields are at least an inch wide, whatever the column holds.
    return style.query ? std::max(width, style.unitsX(style.screen.screenDpiX)) : width;
}

// In pixels: every digit the widest of the font's, with a sign and a decimal point, and the pixel that a grid's line
// takes from a cell.
int RvGenerator::widestNumber(const RvGeneratedColumn& column) const {
    // Digits need not be equally wide in every font, so the widest is looked for. If that is 8 and
    // the column shows 5 digits, the text measured is "-.88888".
    char widestDigit = '0';
    for (char digit = '1'; digit <= '9'; ++digit) {
        if (columnFont.measure({&digit, 1}).cx > columnFont.measure({&widestDigit, 1}).cx)
            widestDigit = digit;
    }
    return columnFont.measure("-." + std::string(numberDigits(column), widestDigit)).cx + 1;
}

std::string RvGenerator::headingOf(const RvGeneratedColumn& column) const {
    if (!fromSelect)
        return column.heading.value_or(rvNameToLabel(column.name));
    // A query passes over the stored heading and makes one from the column's name.
    if (column.look.heading && !style.query)
        return column.look.heading;
    const std::string name{rvUnqualifiedName(column.result)};
    // With several tables the table's name stands on a line above the column's, so that equal
    // column names can be told apart. headingLines counts that break by its line feed, and measure
    // by its carriage return, so both characters are needed.
    return rvNameToLabel(tableCount > 1 ? fmt::format("{}\r\n{}", column.result.table, name) : name);
}

int RvGenerator::headingLines() const {
    int lines = 1;
    for (const RvGeneratedColumn& column : columns)
        lines = std::max(lines, 1 + std::ranges::count(headingOf(column), '\n'));
    return lines;
}

void RvGenerator::beginField(const RvGeneratedColumn& column, std::string_view band, const RvBox& box) {
    // A computed entry has no number in the table clause, so it is written without an id. Either
    // bracket stays open until endField.
    if (column.expression) {
        write("\r\ncompute(band={} expression = \"{}\" {}", band, *column.expression, box);
    } else {
        write("\r\ncolumn(band={} id={} {}", band, column.id, box);
    }
}

void RvGenerator::beginText(std::string_view band, std::string_view shown, const RvBox& box) {
    write("\r\ntext(band={} text=\"{}\" {}", band, rvSyntaxTildeEscape(shown), box);
}

void RvGenerator::writeTabStop(const RvGeneratedColumn& column) {
    // The old value is written and the next one kept, which gives 10, 20, 30. A column that takes
    // no focus uses up no number.
    if (takesFocus(column))
        write("tabsequence={} ", std::exchange(nextTabStop_, nextTabStop_ + kTabStep));
}

bool RvGenerator::takesFocus(const RvGeneratedColumn& column) const {
    if (!fromSelect)
        return !style.report && style.kind != RvGeneratorKind::Crosstab && !column.isComputed();
    // A query accepts entries in columns that could not be updated, so neither the update flag nor
    // the stored tab setting counts there. Timestamps are passed over in both cases.
    return (style.query || (updatable && !column.look.noTabStop)) && column.type != RvColumnType::Timestamp;
}

void RvGenerator::writeStoredLook(const RvGeneratedColumn& column, bool withLimit) {
    if (!fromSelect)
        return;
    if (!style.query) {
        text += column.look.isBitmap ? "bitmapname=yes " : "";
        writeQuoted("format", column.look.format);
    }
    // A stored edit style replaces the limit and the letter case, so nothing more is written after
    // it.
    if (const VmDbEditStyle* stored = storedStyleOf(column))
        return rvWriteStoredEditStyle(*this, column.look.editStyle, *stored);
    if (!withLimit)
        return;
    // The length of a text includes its terminator, so length 21 gives a limit of 20. A query
    // writes 0 instead.
    if (column.type == RvColumnType::Char)
        write("edit.limit={} ", style.query ? 0 : column.length - 1);
    if (column.look.letterCase != 0)
        write("edit.case={} ", column.look.letterCase == VM_DB_UPPER ? "upper" : "lower");
}

const VmDbEditStyle* RvGenerator::storedStyleOf(const RvGeneratedColumn& column) const {
    return column.look.editStyle ? vmDbCatalogEditStyle(catalog, column.look.editStyle) : nullptr;
}

void RvGenerator::writeLook(const RvGeneratedLook& look, const RvMeasuredFont& measured, int weight) {
    const LOGFONTA& font = measured.font;
    // The low bits hold the pitch and the rest, counted in steps of FF_ROMAN, the family.
    // VARIABLE_PITCH with FF_SWISS is 34, which gives pitch 2 and family 34 / 16 = 2. A family
    // beyond FF_DECORATIVE is written as 0.
    const int pitch = font.lfPitchAndFamily & FIXED_PITCH ? FIXED_PITCH : font.lfPitchAndFamily & VARIABLE_PITCH;
    const int family = font.lfPitchAndFamily / FF_ROMAN;
    write(R"(font.face="{}" font.height="{}" font.weight="{}" font.charset="{}" font.pitch="{}" font.family="{}" )",
          escaped(font.lfFaceName), measured.syntaxHeight, weight, font.lfCharSet, pitch,
          family * FF_ROMAN <= FF_DECORATIVE ? family : 0);
    write(
        R"(font.underline="{:d}" font.italic="{:d}" border="{}" color="{}" background.mode="{}" background.color="{}" )",
        font.lfUnderline != 0, font.lfItalic != 0, look.border, look.color, look.backgroundMode, look.backgroundColor);
}

void RvGenerator::writeFont(const RvSyntaxFontText& font, bool bold) {
    writeQuoted("font.face", font.face);
    writeQuoted("font.height", font.height);
    // Bold overrides the header's own weight, and writes one even when the header gives none.
    writeQuoted("font.weight", bold ? "700" : font.weight);
    writeQuoted("font.charset", font.charset);
    writeQuoted("font.pitch", font.pitch);
    writeQuoted("font.family", font.family);
    text += isOn(font.underline) ? R"(font.underline="1")" : "";
    text += isOn(font.italic) ? R"(font.italic="1")" : "";
}

void RvGenerator::writeColors(const RvInfoBackground* background, const char* color, const char* border) {
    if (background) {
        text += ' ';
        writeQuoted("background.mode", background->mode);
        writeQuoted("background.color", background->color);
    }
    writeQuoted("color ", color);
    writeQuoted("border ", border);
}

void RvGenerator::writeFieldLook(const RvGeneratedColumn& column) {
    if (column.look.tag)
        write(R"(tag="{}")", escaped(column.look.tag));
    // A font in the description's header wins over the measured one. Either way a computed field
    // is made bold.
    if (header.columnFont) {
        writeFont(*header.columnFont, column.isComputed());
    } else {
        writeLook(style.column, columnFont, column.isComputed() ? FW_BOLD : columnFont.font.lfWeight);
    }
    // A stored edit style brings its own settings, and a computed field cannot be edited, so these
    // options are for the remaining columns. The test must match the one in writeStoredLook.
    if (!column.isComputed() && !storedStyleOf(column)) {
        write(" edit.autoselect={} edit.autohscroll={} edit.autovscroll={} edit.focusrectangle={} ",
              rvYesNo(style.autoSelect), rvYesNo(style.autoHScroll), rvYesNo(style.autoVScroll),
              rvYesNo(style.focusRectangle));
    }
    writeColors(header.columnBackground, header.columnColor, header.columnBorder);
}

void RvGenerator::writeTextLook(int alignment) {
    // The same preference as in headingWidth. If the two differed, headings would be measured in
    // one font and shown in another.
    if (header.textFont) {
        writeFont(*header.textFont, false);
    } else {
        writeLook(style.text, textFont, textFont.font.lfWeight);
    }
    writeAlignment(alignment);
    writeColors(header.textBackground, header.textColor, header.textBorder);
}

std::string RvGenerator::takeName(const RvGeneratedColumn& column, bool heading, int row, bool needed) {
    const bool crosstab = style.kind == RvGeneratorKind::Crosstab;
    std::string name =
        rvResultColumnName(column.result, {.number = column.id,
                                           .withTable = (tableCount > 1 || style.qualifyNames) && !crosstab,
                                           .heading = heading,
                                           .repeat = style.rowsPerDetail == 1 ? -1 : row});
    // Trying the name and recording it are one step, so the first column to ask keeps the plain
    // name.
    if (names_.insert(name).second)
        return name;
    // A crosstab never gets a substitute for a name already taken: the object stays unnamed, as it
    // does when the caller can do without a name.
    if (!needed || crosstab)
        return {};
    // The heading's ending is taken off before a variant is sought, so "price_t" is varied from
    // "price". The heading flag goes along to say which kind of name is wanted.
    const std::string_view base =
        std::string_view{name}.substr(0, name.size() - (heading && name.ends_with("_t") ? 2 : 0));
    const auto unique =
        rvMakeUniqueName(base, heading, [&](std::string_view candidate) { return names_.contains(candidate); });
    // The substitute is recorded as well, or a later column could be given the same one. When none
    // is found the name is empty and the callers leave it out.
    return unique ? *names_.insert(*unique).first : "";
}

// With one row to a detail, a select's column object takes the name of its table column.
void RvGenerator::endField(const RvGeneratedColumn& column, int row) {
    const bool repeated = style.rowsPerDetail != 1;
    if (fromSelect) {
        const std::string name = repeated ? takeName(column, false, row, true) : "";
        text += name.empty() ? ")" : fmt::format(" name={} )", name);
    } else if (!rvIsWord(column.name)) {
        text += ')';
    } else {
        // Rows count from 0 but names from 1: "price" in the second row of several becomes
        // price_2. With one row to a detail it stays price.
        write("{}name={}{} )", column.isComputed() ? " " : "", column.name,
              repeated ? fmt::format("_{}", row + 1) : "");
    }
}

void RvGenerator::endHeading(const RvGeneratedColumn& column, int row) {
    if (fromSelect) {
        // A heading asks for a name even with one row to a detail, where endField leaves the
        // field's name out.
        const std::string name = takeName(column, true, row, true);
        text += name.empty() ? ")" : fmt::format(" name={} )", name);
    } else if (!rvIsWord(column.name)) {
        text += ')';
    } else {
        // The row number follows the heading's ending: "price" gives price_t with one row to a
        // detail, and price_t_1 for the first of several.
        write(" name={}_t{})", column.name, style.rowsPerDetail != 1 ? fmt::format("_{}", row + 1) : "");
    }
}
