// Texts, computed fields and columns.
#include <kfvm/drawing.h>
#include <kfvm/edit_mask.h>

#include <optional>

#include "model/instance.h"
#include "model/row_store.h"
#include "window/edit/editing.h"
#include "window/paint/context.h"
#include "window/paint/field_text.h"
#include "window/paint/frames.h"
#include "window/paint/painters.h"

namespace {

bool showsDefinition(const RvInstance& view) {
    return view.stateFlags.has(RvState::ShowDefinition);
}

// Rotated text may leave its rectangle.
bool mayShow(RvPaintContext& context, const RvTextualObject& object, RvFrameStyle border, const RECT& rect) {
    // Any nonzero escapement passes without a test. Otherwise the border's outer rectangle is
    // tested, not the object's own, so an object of which only the frame needs painting is still
    // painted.
    return object.font.escapement || context.isVisible(rvBorderOuterRect(context.view, border, rect));
}

// Less than one and a half lines of room is one line.
UINT lineFlags(const RvPaintContext& context, const RECT& rect, bool forceOneLine = false) {
    const int line = context.lineHeight();
    // With a line height of 16 the limit is 24: a rectangle 24 high wraps its text, one 23 high
    // keeps it on a single line.
    if (!forceOneLine && rect.bottom - rect.top >= line + line / 2)
        return DT_WORDBREAK;
    // DT_VCENTER only has an effect together with DT_SINGLELINE, so wrapped text never gets it. On
    // the screen a single line stays at the top.
    return DT_SINGLELINE | (context.view.isPrinting() ? DT_VCENTER : 0);
}

// Shared by computed fields and columns. A number is first fitted into the width left of the grid
// line, while other text goes through unchanged. When the definition is shown, the text is kept on
// one line and HeightAutosize is ignored.
void drawField(RvPaintContext& context, const RvFieldObject& field, int row, const RvFormattedText& text,
               const RECT& rect, UINT alignment) {
    const bool definition = showsDefinition(context.view);
    // A number is drawn within the room that it was measured in: a right-aligned one stays clear of the line too.
    const bool number = rvShowsNumber(context.view, field, text);
    const int lineRoom = number ? rvGridNumberRoom(context.view) : rvGridLineRoom(context.view);
    // Only a number on the screen, beside a grid line that takes room, has to keep clear of that
    // line. On a printer the number is fitted without this demand.
    const bool clearOfLine = number && lineRoom > 0 && !context.view.isPrinting();
    const RvShownNumber shown =
        number ? rvNumberThatFits(context, field.font, row, text.text, rect.right - rect.left - lineRoom, clearOfLine)
               : RvShownNumber{text.text};
    // A last glyph whose ink reaches past its advance is drawn whole, up to the line.
    const bool inkPastText = shown.inkRoom > 1;
    // The optional lives until the function returns, so the clip is still in force during the
    // drawing below. DT_NOCLIP then turns off the text call's own clipping, and this rectangle is
    // what stops the ink: with a right edge of 110 and a line room of 1, at 109.
    std::optional<RvClipScope> clip;
    if (inkPastText)
        clip.emplace(context, RECT{rect.left, rect.top, rect.right - lineRoom, rect.bottom});
    rvDrawObjectText(context, shown.text, rect,
                     DT_NOPREFIX | alignment | lineFlags(context, rect, definition) |
                         (shown.mayOverflow || inkPastText ? DT_NOCLIP : 0),
                     field.flags.has(RvObjectFlag::HeightAutosize) && !definition, lineRoom + shown.inkRoom);
}

// Reads through compute.expression, so a caller must have ruled out null first, as rvPaintCompute
// does.
bool isPictureExpression(const RvInstance& view, const RvCompute& compute) {
    return compute.expression->kind == RvAttrKind::Bitmap && !showsDefinition(view);
}

// Right-to-left wins over everything, even over the left alignment that a shown definition gets.
UINT columnAlignment(RvInstance& view, const RvColumn& column, int row) {
    if (column.flags.has(RvObjectFlag::RightToLeft))
        return DT_RIGHT | DT_RTLREADING;
    return showsDefinition(view) ? DT_LEFT : rvTextAlignmentFlags(view, column, row);
}

}  // namespace

void rvPaintText(RvPaintContext& context, const RvText& text, int row, const RECT& rect) {
    RvInstance& view = context.view;
    const RvFrameStyle border = rvBorderOf(view, text, row);
    // Nothing is selected into the DC before this test, so an object out of view costs only its
    // border lookup.
    if (!mayShow(context, text, border, rect))
        return;
    context.selectFont(text.font, row);
    rvSelectTextColors(context, text, row);
    // A printer's text may run a little wider than the screen's, for which the box was drawn.
    const bool mayOverflow = view.isPrinting() && border == RvFrameStyle::None && !view.isGridLike();
    // Wrapping or a single line follows from the height of the rectangle. DT_NOCLIP is added only
    // for a borderless text on a printer outside grid-like views, where the overrun crosses
    // neither a frame nor a grid line.
    const UINT flags = rvTextAlignmentFlags(view, text, row) | lineFlags(context, rect) | (mayOverflow ? DT_NOCLIP : 0);
    rvDrawObjectText(context, rvObjectText(view, text, row).text, rect, flags,
                     text.flags.has(RvObjectFlag::HeightAutosize), rvGridLineRoom(view));
    rvDrawFrame3D(context, rect, border);
}

void rvPaintCompute(RvPaintContext& context, const RvCompute& compute, int row, const RECT& rect) {
    RvInstance& view = context.view;
    const RvFrameStyle border = rvBorderOf(view, compute, row);
    // Without an expression not even the frame is drawn. This test also has to precede
    // isPictureExpression, which dereferences the pointer.
    if (!compute.expression || !mayShow(context, compute, border, rect))
        return;
    // Formatted before the colours are selected, because the result brings a colour of its own
    // along. For a picture its text is what rvDrawPicture gets.
    const RvFormattedText shown = rvObjectText(view, compute, row);
    if (isPictureExpression(view, compute)) {
        rvDrawPicture(context, {shown.text}, rect);
    } else {
        context.selectFont(compute.font, row);
        rvSelectTextColors(context, compute, row, shown.color);
        drawField(context, compute, row, shown, rect, rvTextAlignmentFlags(view, compute, row));
    }
    rvDrawFrame3D(context, rect, border);
}

void rvPaintColumn(RvPaintContext& context, const RvColumn& column, int row, const RECT& rect) {
    RvInstance& view = context.view;
    // A row that the store does not hold paints nothing, neither frame nor background.
    if (!view.table().rows->contains(row))
        return;
    const RvColumnStyle& style = column.style;
    // A query substitute in query mode loses what the edit style adds: the box of the two
    // drop-down styles and the spin buttons.
    const bool ownStyle = !view.inQueryMode() || !rvIsQuerySubstitute(view, column, row);
    const bool boxed = ownStyle && (style.has(RvDdlbOption::UseAsBorder) || style.has(RvDdrvOption::UseAsBorder));
    // UseAsBorder replaces the column's own border, and the visibility test below then reckons
    // with the box.
    const RvFrameStyle border = boxed ? RvFrameStyle::Box : rvBorderOf(view, column, row);
    if (!mayShow(context, column, border, rect))
        return;
    context.selectFont(column.font, row);
    // The frame comes before the contents here, since rvPaintControlColumn may finish the job and
    // return early. Drawn at the end, it would be missing from those columns.
    rvDrawFrame3D(context, rect, border);
    if (rvPaintControlColumn(context, column, row, rect))
        return;

    const RvFormattedText shown = rvColumnDisplayText(view, column, row);
    // With the definition shown or in query mode the column falls through and is drawn as plain
    // text.
    if (column.fieldFlags.has(RvFieldFlag::BitmapName) && !showsDefinition(view) && !view.inQueryMode())
        return rvDrawPicture(context, {shown.text}, rect);
    rvSelectTextColors(context, column, row, shown.color);
    // A copy, because the spin buttons take room from the text only. With a column from 0 to 100
    // and buttons 17 wide, the text gets 0 to 83, and a number is fitted to that narrower width.
    RECT textRect = rect;
    if (ownStyle && style.has(RvMaskOption::Spin)) {
        vmEditMaskDrawSpin(context.dc, &rect);
        textRect.right -= vmEditMaskSpinWidth(&rect);
    }
    drawField(context, column, row, shown, textRect, columnAlignment(view, column, row));
}
