// The text that an object shows in a row (from 0), and the colours that it has there.
#pragma once

#include <windows.h>

#include <string>

#include "base/display_format.h"
#include "model/column_object.h"

class RvPaintContext;

// As it is painted: through its format, code table, drop-down list or edit mask; a password as mask characters.
RvFormattedText rvColumnDisplayText(RvInstance& view, const RvColumn& column, int row);
// Of a column, computed field, text, button or group box.
RvFormattedText rvObjectText(RvInstance& view, const RvTextualObject& object, int row);

// Whether what the object shows in a row is a number: a numeric column's value through its format or edit mask, and
// not its code table's text, or a computed number.
bool rvShowsNumber(const RvInstance& view, const RvTextualObject& object, const RvFormattedText& shown);

// How a number shows in a field `width` pixels wide, in `font` for the row, selected into the context: whole when it
// fits, else as "#" signs that fill the field, so that no digit is lost without a sign (cut at either end it would read
// as another number). On paper and at a zoom a font runs a little wider or narrower than on the screen at its size, for
// which the field was drawn, so there the number is also measured as the screen shows it, and then may run a little
// past the field's edge, as a printed text may. A rotated number runs across its field, which does not limit it.
// `clearOfLine` keeps the pixel at the field's right free of the number's ink, as the screen draws it: a grid's line
// stands next to it. A last glyph whose ink fills its advance or reaches past it (an italic's last stroke, the round
// digits of some hinted faces) needs `inkRoom` pixels more than its advance, which the text keeps free at the right;
// "#" signs alike.
struct RvShownNumber {
    std::string text;
    bool mayOverflow = false;
    int inkRoom = 0;
};
RvShownNumber rvNumberThatFits(const RvPaintContext& context, const RvFont& font, int row, std::string number,
                               int width, bool clearOfLine = false);

// DT_LEFT, DT_RIGHT, DT_CENTER or VM_DT_JUSTIFY.
UINT rvTextAlignmentFlags(RvInstance& view, const RvTextualObject& object, int row);

// Whether the object lies on the highlight of a selected row, which is never printed.
bool rvIsHighlighted(const RvInstance& view, const RvObject& object, int row);

// Sets the context's background and text colour from the object, the colour that its format names (0 for none), the
// row's highlight and the cell selection.
void rvSelectTextColors(RvPaintContext& context, const RvTextualObject& object, int row, COLORREF formatColor = 0);

// The pixels at the right of a text's rectangle that it keeps free of the column line on a printed grid; 0 elsewhere.
// A text that grows its row is measured without them too.
int rvGridLineRoom(const RvInstance& view);
// The pixels at the right of a grid's cell that a number keeps free, on screen of the line that takes the cell's last
// pixel too: a number whose last stroke ran under it would read as cut, all the more in white on a selected cell.
int rvGridNumberRoom(const RvInstance& view);

// Fills the rectangle when the context's background is opaque, and draws the text with DrawText flags, to which
// VM_DT_JUSTIFY may be added. Rotated text and metafiles are seen to. With `exactWrap`, lines break where they were
// measured. On a single line, each line break of the text shows as a space. The text keeps `clearRight` pixels at the
// rectangle's right free, which the background still fills.
void rvDrawObjectText(RvPaintContext& context, const std::string& text, const RECT& rect, UINT flags,
                      bool exactWrap = false, int clearRight = 0);
