/*
 * Works out the text that an object shows in a row, the colours it gets there, and how it is
 * drawn. rvObjectText sends columns through their code table, drop-down, edit mask or format,
 * evaluates computed fields, and takes the caption of the rest. A painter selects the font and
 * colours into the RvPaintContext first, because the measuring and drawing here rely on what is
 * selected. Numbers can go through rvNumberThatFits, whose result says how much room to keep free
 * when rvDrawObjectText draws them. Glyph measurements are kept with the cached font, so they last
 * as long as it does.
 */
#include "window/paint/field_text.h"

#include <kfvm/drawing.h>

#include <algorithm>
#include <span>

#include "common/handles.h"
#include "common/mnemonics.h"
#include "common/text.h"
#include "data/values/drop_down.h"
#include "data/values/value_text.h"
#include "expr/attributes.h"
#include "model/code_table.h"
#include "model/drawing_objects.h"
#include "model/instance.h"
#include "model/mask_kind.h"
#include "model/row_store.h"
#include "model/units.h"
#include "window/edit/editing.h"
#include "window/grid/grid.h"
#include "window/layout/viewport.h"
#include "window/paint/context.h"
#include "window/paint/fonts.h"
#include "window/paint/frames.h"
#include "window/paint/gdi_cache.h"
#include "window/paint/primitives.h"

namespace {

constexpr char kPasswordMask = '*';

bool showsCodeTable(const RvColumnStyle& style) {
    return style.kind == RvEditKind::DropDownList || style.has(RvEditOption::CodeTable);
}

// Callers have already checked that the style shows listed text. A drop-down view is asked for its
// display value; the others are formatted by the column's number.
RvFormattedText listedText(RvInstance& view, const RvColumn& column, int row) {
    if (column.style.kind == RvEditKind::DropDownView)
        return {rvGetDisplayValue(view, row, column)};
    return rvFormatColumnValue(view, row, column.column);
}

// In query mode a cell holds what was typed as a criterion, so it is shown as it stands unless it
// is a listed value with a text to look up.
RvFormattedText criteriaText(RvInstance& view, const RvColumn& column, int row) {
    const std::string text = rvCellDataText(view, row, column.column);
    const bool sorting = view.modeFlags.has(RvMode::QuerySort);
    // "(not sorted)" is the sort row's way of being empty.
    if (sorting && row == 0 && text.starts_with('('))
        return {};
    const bool listed = showsCodeTable(column.style) || column.style.kind == RvEditKind::DropDownView;
    // Empty cells, sort rows and query substitutes hold no value of the list, so they skip the
    // lookup.
    if (listed && !text.empty() && !sorting && !rvIsQuerySubstitute(view, column, row))
        return listedText(view, column, row);
    return {text};
}

RvFormattedText maskedText(RvInstance& view, const RvColumn& column, const RvColumnDesc& desc, int row) {
    const std::string data = rvCellDataText(view, row, column.column);
    // The code table wins over the mask. Data that it lacks falls through and is shown through the
    // mask instead.
    if (column.style.has(RvMaskOption::CodeTable) && desc.codeTable) {
        if (const RvCodeTable::Entry* entry = desc.codeTable->findData(data))
            return {entry->display, 0, true};
    }
    return {rvApplyEditMask(rvExprEvalStringAttr(view, column.style.mask.mask, row).value_or(""),
                            rvMaskKindOf(desc.type), data)};
}

// The first that applies wins: listed text, then the edit mask, then the format. A mask gives way
// to the format only when its option asks for that and the column has one.
RvFormattedText valueText(RvInstance& view, const RvColumn& column, const RvColumnDesc& desc, int row) {
    const RvColumnStyle& style = column.style;
    if (showsCodeTable(style) || style.kind == RvEditKind::DropDownView)
        return listedText(view, column, row);
    if (style.kind == RvEditKind::EditMask && style.mask.mask && !(style.has(RvMaskOption::UseFormat) && column.format))
        return maskedText(view, column, desc, row);

    // Without a format of its own, the column gets one compiled from its data type.
    const auto format = column.format ? rvExprEvalFormatAttr(view, column.format, row)
                                      : rvCompileValueFormat(view, std::nullopt, desc.type);
    const RvRowStore& store = *view.table().rows;
    if (!store.contains(row))
        return {};
    // The view of the value may point into this buffer, so it has to live until rvFormatValue has
    // returned.
    std::string scratch;
    return rvFormatValue(store.view(store.row(row), desc.number, scratch), desc.type, format.get());
}

RvFormattedText computedText(RvInstance& view, const RvCompute& compute, int row) {
    if (view.stateFlags.has(RvState::ShowDefinition))
        return {std::string{rvSourceOf(compute.expression)}};
    return rvExprEvalFormatted(view, compute.expression, compute.format, row);
}

// Only for buttons, texts and group boxes: the last cast is used without a null check.
// rvObjectText deals with columns and computed fields before it gets here.
const RvAttr& captionOf(const RvTextualObject& object) {
    if (const auto* button = object.as<RvButton>())
        return button->text;
    const auto* text = object.as<RvText>();
    return text ? text->text : object.as<RvGroupBox>()->text;
}

// The host's text service always starts at the top.
RECT alignedVertically(const RvPaintContext& context, RECT rect, UINT flags) {
    // With a rectangle from 0 to 40 and a line of 16, 24 pixels are spare: bottom alignment starts
    // at 24, centred at 12 and ends at 28. A line taller than its rectangle has none to spare and
    // starts at the top.
    const int spare = std::max<int>(rect.bottom - rect.top - context.lineHeight(), 0);
    // Wrapped and rotated texts keep the whole rectangle.
    if (flags & DT_SINGLELINE && context.font().lfEscapement == 0) {
        rect.top += flags & DT_BOTTOM ? spare : flags & DT_VCENTER ? spare / 2 : 0;
        rect.bottom = std::min(rect.bottom, rect.top + context.lineHeight());
    }
    return rect;
}

// The service takes an alignment, not DrawText flags, so justified text comes out left-aligned
// here. Mnemonic marks are removed beforehand unless DT_NOPREFIX says that ampersands are meant
// literally.
void drawThroughHost(RvPaintContext& context, const std::string& text, const RECT& rect, UINT flags) {
    const UINT alignment = flags & DT_RIGHT ? VM_TEXT_RIGHT : flags & DT_CENTER ? VM_TEXT_CENTER : VM_TEXT_LEFT;
    const RECT place = alignedVertically(context, rect, flags);
    vmDrawText3D(context.dc, (flags & DT_NOPREFIX ? text : withoutMnemonics(text)).c_str(), &place, &context.font(),
                 alignment, context.measuringDc());
}

// Adds up the advances in the font selected into `dc`. Ink that runs past the last advance is not
// included, which is why inkPastAdvance exists.
int textWidth(HDC dc, std::string_view text) {
    SIZE size{};
    GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
    return static_cast<int>(size.cx);
}

// Whether the device or a zoom draws the font at another size than the screen does without a zoom.
bool isScaled(const RvInstance& view) {
    // A zoom of 0 or less counts as no zoom.
    const auto zooms = [](int percent) { return percent > 0 && percent != kRvNoZoom; };
    return view.isPrinting() || zooms(view.zoom) || (view.isPaged() && zooms(view.previewZoom));
}

// In the pixels being drawn, as the screen draws the text in the font without a zoom, scaled as the field is.
int widthAsDesigned(const RvPaintContext& context, const RvFont& attributes, int row, std::string_view text) {
    const WindowDc screen{nullptr};
    // Its own face, not one that stands in for a raster font at a zoom.
    LOGFONTA font = rvFontAttrToLogFont(context.view, attributes, row);
    const int height = rvPlainFontHeight(context.view, attributes, row);
    // Keeps the proportion of width to height: a width of 20 at a height of -40 becomes 10 at -20.
    // A height of 0 is left out, as there is nothing to divide by.
    font.lfWidth = font.lfHeight ? MulDiv(font.lfWidth, height, font.lfHeight) : font.lfWidth;
    font.lfHeight = height;
    const UniqueFont handle{vmFontCreate(&font)};
    // Declared after the font and the screen's context, so it is undone before either of them is
    // released.
    const SelectedObject selected{screen, handle.get()};
    return rvPlainPixelsToPixelsX(context.view, textWidth(screen, text));
}

// How many pixels past the end of its advance the glyph's ink reaches as the screen draws it in the font: -1 when the
// advance's last pixel stays free, as most faces leave it, 0 when the ink fills it, more when it runs into the next
// glyph's room. The metrics that the system reports do not tell these apart, so the glyph is drawn.
int measuredInkPastAdvance(HDC dc, HFONT font, char glyph) {
    const UniqueDc memory{CreateCompatibleDC(dc)};
    // A failure reports 0, as if the ink filled the advance, so the caller keeps one pixel free.
    if (!memory)
        return 0;
    const SelectedObject selectedFont{memory.get(), font};
    TEXTMETRICA metrics{};
    GetTextMetricsA(memory.get(), &metrics);
    const int advance = textWidth(memory.get(), {&glyph, 1});
    // Room on both sides, since ink can also start left of the glyph's origin.
    const int margin = metrics.tmHeight;  // more than any overhang
    const int width = advance + 2 * margin;
    const int height = std::max<int>(metrics.tmHeight, 1);
    BITMAPINFO info{};
    // The negative height puts the top row first, and 32 bits a pixel leave no padding between
    // rows, so a pixel is found at y * width + x.
    info.bmiHeader = {.biSize = sizeof info.bmiHeader,
                      .biWidth = width,
                      .biHeight = -height,
                      .biPlanes = 1,
                      .biBitCount = 32,
                      .biCompression = BI_RGB};
    void* bits = nullptr;
    const UniqueBitmap bitmap{CreateDIBSection(memory.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0)};
    if (!bitmap)
        return 0;
    const SelectedObject selectedBitmap{memory.get(), bitmap.get()};
    constexpr uint32_t kPaper = 0xFFFFFF;
    const std::span pixels{static_cast<uint32_t*>(bits), static_cast<size_t>(width) * height};
    std::ranges::fill(pixels, kPaper);
    SetBkMode(memory.get(), TRANSPARENT);
    SetTextColor(memory.get(), RGB(0, 0, 0));
    TextOutA(memory.get(), margin, 0, &glyph, 1);
    // GDI may batch its drawing; without the flush the pixels could be read before the glyph is in
    // them.
    GdiFlush();
    // Goes from the right, so the first column with any ink is the last one the glyph reaches.
    // With a margin of 16 and an advance of 8, ink in column 23 gives 24 - 24 = 0, in column 22 it
    // gives -1. The mask leaves out the top byte, which is no part of the colour.
    for (int x = width - 1; x >= 0; --x) {
        for (int y = 0; y < height; ++y) {
            if ((pixels[static_cast<size_t>(y) * width + x] & kPaper) != kPaper)
                return x + 1 - (margin + advance);
        }
    }
    // No ink at all, as for a space: the whole advance is free.
    return -advance;
}

int inkPastAdvance(const RvPaintContext& context, char glyph) {
    const RvCachedFont* font = context.cachedFont();
    if (!font)
        return 0;
    // Each glyph is drawn once per cached font, on first use; later calls read the stored number.
    // The map can be filled although the font is held as const.
    const auto [entry, added] = font->inkPastAdvance.try_emplace(glyph, 0);
    if (added)
        entry->second = measuredInkPastAdvance(context.measuringDc(), font->handle.get(), glyph);
    return entry->second;
}

}  // namespace

RvFormattedText rvColumnDisplayText(RvInstance& view, const RvColumn& column, int row) {
    const RvColumnDesc* desc = view.table().findColumn(column.column);
    // Comes before the row is checked, so a definition shows without any data. A column without a
    // name of its own takes the table's.
    if (view.stateFlags.has(RvState::ShowDefinition))
        return {column.name.empty() && desc ? desc->name : column.name};
    if (!desc || desc->isBlob() || !view.table().rows->contains(row))
        return {};
    RvFormattedText shown = view.inQueryMode() ? criteriaText(view, column, row) : valueText(view, column, *desc, row);
    // One mask character per byte, so an empty password stays empty. A query substitute is no
    // password and stays readable.
    if (column.style.has(RvEditOption::Password) && !(view.inQueryMode() && rvIsQuerySubstitute(view, column, row)))
        shown.text.assign(shown.text.size(), kPasswordMask);
    return shown;
}

RvFormattedText rvObjectText(RvInstance& view, const RvTextualObject& object, int row) {
    if (const auto* column = object.as<RvColumn>())
        return rvColumnDisplayText(view, *column, row);
    if (const auto* compute = object.as<RvCompute>())
        return computedText(view, *compute, row);
    return {rvExprEvalStringAttr(view, captionOf(object), row).value_or("")};
}

bool rvShowsNumber(const RvInstance& view, const RvTextualObject& object, const RvFormattedText& shown) {
    if (view.stateFlags.has(RvState::ShowDefinition))
        return false;
    if (const auto* compute = object.as<RvCompute>()) {
        // Judged by the expression's kind, without evaluating it; a missing expression counts as
        // no number.
        const RvAttrKind kind = compute->expression ? compute->expression->kind : RvAttrKind::Placeholder;
        return kind == RvAttrKind::Double || kind == RvAttrKind::Integer;
    }
    const auto* column = object.as<RvColumn>();
    const RvColumnDesc* desc = column ? view.table().findColumn(column->column) : nullptr;
    // Query mode shows criteria, which are text even in a numeric column.
    if (!desc || !rvIsNumeric(desc->type) || view.inQueryMode())
        return false;
    // A value that its code table lacks shows as itself.
    const RvColumnStyle& style = column->style;
    return !shown.coded && style.kind != RvEditKind::DropDownView && !style.has(RvEditOption::Password);
}

// Tries the cheapest answer first: the width in the font already selected, then the screen's
// width, which takes a font of its own, then the signs. In a field of 30 pixels, a number of 40
// with signs of 8 becomes "###", as 30 / 8 is 3.
RvShownNumber rvNumberThatFits(const RvPaintContext& context, const RvFont& font, int row, std::string number,
                               int width, bool clearOfLine) {
    if (number.empty() || context.font().lfEscapement != 0)
        return {std::move(number)};
    // Turns the overshoot into pixels to keep free: -1 needs none, 0 needs one and 2 needs three.
    // Blank glyphs, far below -1, are held at none.
    const auto inkRoomOf = [&](char last) { return clearOfLine ? std::max(inkPastAdvance(context, last) + 1, 0) : 0; };
    const int inkRoom = inkRoomOf(number.back());
    if (textWidth(context.measuringDc(), number) + inkRoom <= width)
        return {std::move(number), false, inkRoom};
    // The two scalings of the field and of the text may each round by a pixel.
    if (isScaled(context.view) && widthAsDesigned(context, font, row, number) <= width + 1)
        return {std::move(number), true};
    const int hashInkRoom = inkRoomOf('#');
    const int hashWidth = std::max(textWidth(context.measuringDc(), "#"), 1);
    // Even a field with no width shows one sign, and `hashWidth` is at least 1, so the division is
    // defined.
    return {std::string(std::max((width - hashInkRoom) / hashWidth, 1), '#'), false, hashInkRoom};
}

UINT rvTextAlignmentFlags(RvInstance& view, const RvTextualObject& object, int row) {
    constexpr UINT kAlignments[] = {DT_LEFT, DT_RIGHT, DT_CENTER, VM_DT_JUSTIFY};
    const int alignment = rvExprEvalNumberAttr(view, object.alignment, row);
    // Unknown values, negative ones included, align left.
    return alignment > 0 && alignment < std::ssize(kAlignments) ? kAlignments[alignment] : DT_LEFT;
}

// An n-up line has no highlighted background of its own, so there only the columns are highlighted.
bool rvIsHighlighted(const RvInstance& view, const RvObject& object, int row) {
    const RvTableDesc& table = view.table();
    // That the row exists is tested before it is read, so the order of the conditions matters.
    return object.band == view.detail.get() && !rvShowsPages(view) && !view.isNested() && table.rows->contains(row) &&
           (view.rowsPerDetail <= 1 || object.kind == RvObjectKind::Column) &&
           std::as_const(table.rows->row(row)).layout(table.layoutSlot).selected;
}

// A selected cell comes before the row's highlight, and that before the object's own colours.
// `formatColor` counts only in the last case, so a highlighted text stays legible whatever its
// format says.
void rvSelectTextColors(RvPaintContext& context, const RvTextualObject& object, int row, COLORREF formatColor) {
    RvInstance& view = context.view;
    if (object.band == view.detail.get() && rvIsCellSelected(view, object, row) && !view.isPrinting()) {
        context.setBackground(RGB(0, 0, 0));
        context.setTextColor(RGB(255, 255, 255));
    } else if (rvIsHighlighted(view, object, row)) {
        // With one row per detail the highlight already lies behind the object, so the text is
        // drawn transparently on it; in an n-up line each column fills its own.
        context.setBackground(view.rowsPerDetail > 1 ? std::optional{GetSysColor(COLOR_HIGHLIGHT)} : std::nullopt);
        context.setTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
        context.selectBackground(object.background, row);
        context.setTextColor(formatColor ? formatColor : rvExprEvalNumberAttr(view, object.color, row));
    }
}

// On screen a grid column's line takes the last pixel of its cells, and their texts have the room left of it. On paper
// the line is one printer pixel wide, so the texts keep clear of the screen pixel's width, scaled, and a right-aligned
// number stands as far from the line as on screen.
int rvGridLineRoom(const RvInstance& view) {
    return view.isPrinting() && view.isGridLike() && rvGridShowLines(view) ? rvScaleLikeBorder(view, 1).cx : 0;
}

int rvGridNumberRoom(const RvInstance& view) {
    constexpr int kScreenLine = 1;
    // On paper the scaled width is used, on screen a single pixel, and without grid lines nothing
    // is kept free.
    return view.isPrinting() ? rvGridLineRoom(view) : view.isGridLike() && rvGridShowLines(view) ? kScreenLine : 0;
}

void rvDrawObjectText(RvPaintContext& context, const std::string& shown, const RECT& rect, UINT flags, bool exactWrap,
                      int clearRight) {
    // On one line a line break would show as a box.
    const bool oneLine = flags & DT_SINGLELINE && shown.find_first_of("\r\n") != std::string::npos;
    const std::string joined = oneLine ? replaceLineBreaks(shown, " ") : std::string{};
    const std::string& text = oneLine ? joined : shown;
    // Rotated text leaves before the fill, so neither the background nor `clearRight` applies to
    // it here.
    if (context.font().lfEscapement != 0)
        return drawThroughHost(context, text, rect, flags);

    const std::optional<COLORREF> background = context.background();
    if (background)
        rvFillRect(context.dc, rect, *background);
    if (text.empty())
        return;
    // The rectangle is filled already, so the text itself goes on transparently. The early return
    // for empty text comes before this change, and the last line restores the background for the
    // caller.
    context.setBackground(std::nullopt);
    RECT bounds = rect;
    // When more is to be kept free than the rectangle is wide, it ends up with no width instead of
    // turning inside out.
    bounds.right = std::max(bounds.left, bounds.right - clearRight);
    if (context.isMetafile())
        drawThroughHost(context, text, bounds, flags);
    else if (exactWrap || flags & VM_DT_JUSTIFY)
        vmDrawText(context.dc, text.c_str(), static_cast<int>(text.size()), &bounds, flags, nullptr);
    else
        DrawTextA(context.dc, text.c_str(), static_cast<int>(text.size()), &bounds, flags);
    context.setBackground(background);
}
