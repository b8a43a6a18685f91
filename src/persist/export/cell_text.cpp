/*
 * Turns one object of a band, at one row, into its displayed text and, on request, a style of
 * resolved colours, font and alignment. Both entry points first pass the row through rvCellRow,
 * and answer an empty cell for objects without text, for group boxes and for rows out of range.
 * Style attributes can be expressions, so they are evaluated for the row that is really shown, not
 * for the first row of the line.
 */
#include "persist/export/cell_text.h"

#include <fmt/format.h>

#include "expr/attributes.h"
#include "model/column_object.h"
#include "model/drawing_objects.h"
#include "model/instance.h"
#include "model/units.h"
#include "window/paint/field_text.h"

namespace {

constexpr int kTransparentMode = 1;
constexpr int kPointsPerInch = 72;
constexpr int kFixedPitch = 1;

// The object's own colour comes first, then that of its band, then that of the view. Transparent
// mode discards the object's colour even when one is set, so the band shows through.
COLORREF backgroundOf(RvInstance& view, const RvTextualObject& object, int row) {
    const int mode = rvExprEvalNumberAttr(view, object.background.mode, row);
    RvColorWord color =
        object.background.color ? rvExprEvalNumberAttr(view, object.background.color, row) : kColorTransparent;
    if (mode == kTransparentMode)
        color = kColorTransparent;
    if (rvIsTransparent(color) && object.band && object.band->color)
        color = rvExprEvalNumberAttr(view, object.band->color, row);
    if (rvIsTransparent(color))
        color = view.color;
    return rvResolveColor(color);
}

std::string genericFamily(int family, int pitch) {
    switch (family) {
    case 1:
    case 3: return ", serif";
    case 2: return ", sans-serif";
    case 4: return ", cursive";
    case 5: return ", fantasy";
    default: return pitch == kFixedPitch ? ", monospaced" : "";
    }
}

// A CSS string holds any face: what could end it or the style element is written as an escape.
std::string cssString(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        // Unsigned, so that bytes from 0x80 up, as in UTF-8 text, are not negative and taken for
        // control characters.
        const auto byte = static_cast<unsigned char>(c);
        // The space after the hex digits ends the escape; without it a following "a" would be read
        // as one more digit. A double quote becomes \22 and a space.
        if (c == '"' || c == '\\' || c == '<' || c == '>' || c == '&' || byte < 0x20)
            quoted += fmt::format("\\{:x} ", byte);
        else
            quoted += c;
    }
    return quoted + '"';
}

// A negative height is in points; a positive one is in the definition's units.
int pointSize(const RvInstance& view, int height) {
    if (height < 0)
        return -height;
    // Pixels become points through the screen resolution: 16 pixels at 96 dpi are 16 * 72 / 96 =
    // 12 points.
    return MulDiv(rvUnitsToPixelsY(view, height), kPointsPerInch, view.metrics.screenDpiY);
}

std::string fontText(RvInstance& view, const RvFont& font, int row) {
    const std::string face = rvExprEvalStringAttr(view, font.face, row).value_or("");
    return fmt::format(
        "{}pt {}{}", pointSize(view, rvExprEvalNumberAttr(view, font.height, row)), cssString(face),
        genericFamily(rvExprEvalNumberAttr(view, font.family, row), rvExprEvalNumberAttr(view, font.pitch, row)));
}

}  // namespace

std::optional<int> rvCellRow(const RvInstance& view, const RvBoxObject& object, int row) {
    // The row passed in is the first of its line. With an offset of 1, row 4 of a five-row table
    // becomes 5, which does not exist, and the cell stays empty. Kinds other than Column skip the
    // range check, so a text in a header still shows when there are no rows.
    if (const auto* column = object.as<RvColumn>())
        row += column->rowInDetail;
    if (object.kind == RvObjectKind::Column && (row < 0 || row >= view.table().rowCount()))
        return std::nullopt;
    return row;
}

std::string rvCellText(RvInstance& view, const RvBoxObject& object, int row) {
    const auto* textual = object.as<RvTextualObject>();
    const std::optional<int> shown = rvCellRow(view, object, row);
    if (!textual || object.kind == RvObjectKind::GroupBox || !shown)
        return {};
    return rvObjectText(view, *textual, *shown).text;
}

RvCell rvStyledCell(RvInstance& view, const RvBoxObject& object, int row) {
    const auto* textual = object.as<RvTextualObject>();
    const std::optional<int> shown = rvCellRow(view, object, row);
    if (!textual || object.kind == RvObjectKind::GroupBox || !shown)
        return {};
    const RvFormattedText text = rvObjectText(view, *textual, *shown);
    RvCell cell{text.text};
    RvCellStyle& style = cell.style;
    // A colour that comes with the formatted text wins over the object's colour attribute; zero
    // there means that it brought none.
    style.text = text.color ? text.color : rvResolveColor(rvExprEvalNumberAttr(view, textual->color, *shown));
    style.background = backgroundOf(view, *textual, *shown);
    const int alignment = rvExprEvalNumberAttr(view, textual->alignment, *shown);
    style.alignment = alignment >= 0 && alignment <= 3 ? alignment : 0;
    style.weight = rvExprEvalNumberAttr(view, textual->font.weight, *shown);
    style.italic = rvExprEvalNumberAttr(view, textual->font.italic, *shown) != 0;
    style.underline = rvExprEvalNumberAttr(view, textual->font.underline, *shown) != 0;
    style.strikethrough = rvExprEvalNumberAttr(view, textual->font.strikethrough, *shown) != 0;
    style.font = fontText(view, textual->font, *shown);
    return cell;
}
