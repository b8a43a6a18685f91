// Buttons and group boxes.
#include <kfvm/drawing.h>

#include <algorithm>

#include "base/strings.h"
#include "expr/attributes.h"
#include "model/instance.h"
#include "model/units.h"
#include "window/art/art_ids.h"
#include "window/edit/editing.h"
#include "window/paint/context.h"
#include "window/paint/field_text.h"
#include "window/paint/frames.h"
#include "window/paint/painters.h"
#include "window/paint/primitives.h"

namespace {

// By action code, from 1. The two after these have no picture.
constexpr int kActionPictures[] = {IDB_RETRIEVE,   IDB_RETRIEVE,   IDB_CANCEL,    IDB_NEXT_PAGE, IDB_PRIOR_PAGE,
                                   IDB_FIRST_PAGE, IDB_LAST_PAGE,  IDB_SORT,      IDB_FILTER,    IDB_DELETE_ROW,
                                   IDB_APPEND_ROW, IDB_INSERT_ROW, IDB_UPDATE,    IDB_SAVE_AS,   IDB_PRINT,
                                   IDB_PREVIEW,    IDB_RULERS,     IDB_QUERY_MODE};

// By the values of htextalign and vtextalign; any other is the first.
constexpr UINT kHorizontalAlignments[] = {DT_CENTER, DT_LEFT, DT_RIGHT};
// The first three keep the text on one line, which DrawText needs before it heeds DT_VCENTER or
// DT_BOTTOM. Only value 3 lets the text wrap, and it then starts at the top.
constexpr UINT kVerticalAlignments[] = {DT_SINGLELINE | DT_VCENTER, DT_SINGLELINE | DT_TOP, DT_SINGLELINE | DT_BOTTOM,
                                        DT_WORDBREAK};

// A negative index or one past the end falls back to the first entry: 3 gives DT_CENTER from the
// horizontal table, but DT_WORDBREAK from the vertical one, which has a fourth entry.
UINT pick(std::span<const UINT> choices, int index) {
    return choices[index > 0 && index < std::ssize(choices) ? index : 0];
}

// Printing is tested first, so on paper the print flag alone decides, even when the view is paged
// as well.
bool showsButtons(const RvInstance& view) {
    if (view.isPrinting())
        return view.auxFlags.has(RvAux::PrintButtons);
    return !view.isPaged() || view.auxFlags.has(RvAux::PreviewButtons);
}

void drawActionPicture(RvPaintContext& context, int action, const RECT& face) {
    // Codes start at 1 and the table at 0, hence the `action - 1` below. With 18 entries, codes 0
    // and 19 draw nothing.
    if (action < 1 || action > std::ssize(kActionPictures))
        return;
    const UniqueBitmap bitmap{LoadBitmapA(rvModule(), MAKEINTRESOURCEA(kActionPictures[action - 1]))};
    // The caller must have selected the button's background by now, as it is read back from the
    // context here. A transparent one is replaced by the system's button colour.
    vmDrawButtonPicture(context.dc, bitmap.get(), &face, rvScaleLikeBorder(context.view, 100).cx,
                        context.background().value_or(GetSysColor(COLOR_BTNFACE)));
}

struct GroupBoxLayout {
    RECT frame{};
    RECT captionCell{};  // the gap in the frame
    RECT captionText{};
};

// Measures with the font that is selected, so the caller selects the caption's font first. An
// empty caption has no height either, and so does not push the frame down.
SIZE captionSize(RvPaintContext& context, const std::string& caption) {
    SIZE size{};
    if (caption.empty())
        return size;
    TEXTMETRICA metrics{};
    GetTextMetricsA(context.measuringDc(), &metrics);
    GetTextExtentPoint32A(context.measuringDc(), caption.data(), static_cast<int>(caption.size()), &size);
    // The extent counts the ampersand that marks a mnemonic, though it is not drawn. One average
    // character is taken off as an estimate, however many ampersands there are.
    if (caption.find('&') != std::string::npos)
        size.cx -= metrics.tmAveCharWidth;
    const RvInstance& view = context.view;
    // The view's zoom and the preview's are combined before the test, so an enlargement that the
    // other zoom cancels adds no extra width.
    if (rvZoomed(rvZoomed(kRvNoZoom, view.zoom), view.isPaged() ? view.previewZoom : 0) > kRvNoZoom)
        size.cx += metrics.tmAveCharWidth / 2;
    return size;
}

// For a box of 200 by 100 at the origin, border widths of 8 and a caption of 40 by 16, `pad` is 2.
// The frame starts at 0 + 8 + 4 = 12, the cell runs from 8 to 50 and the text from 9 to 49,
// exactly the caption's 40. Right to left, the cell runs from 150 to 192.
GroupBoxLayout layOutGroupBox(const RECT& rect, const RECT& widths, SIZE caption, bool rightToLeft) {
    const int pad = widths.left / 4;
    GroupBoxLayout layout;
    layout.frame = {rect.left, rect.top + caption.cy / 2 + widths.top / 2, rect.right, rect.bottom};
    RECT& cell = layout.captionCell;
    cell = {rect.left + widths.left, rect.top, rect.right - widths.left, rect.top + caption.cy};
    // The cell grows from its fixed side by the caption's width and stops at the box's edge, so a
    // long caption is cut there.
    if (rightToLeft)
        cell.left = std::max(rect.left, cell.right - pad - caption.cx);
    else
        cell.right = std::min(rect.right, cell.left + caption.cx + pad);
    layout.captionText = cell;
    InflateRect(&layout.captionText, pad / 2 - pad, 0);
    return layout;
}

}  // namespace

void rvPaintButton(RvPaintContext& context, const RvButton& button, int row, const RECT& rect) {
    RvInstance& view = context.view;
    if (!showsButtons(view) || !context.isVisible(rect))
        return;
    const bool pressed = rvIsButtonDown(view, button, row);
    // Taken from the raised style in both states, so that the face keeps its size when the button
    // is pressed.
    const int frameWidth = rvBorderWidths(view, RvFrameStyle::ButtonUp).left;
    RECT face = rect;
    InflateRect(&face, -frameWidth, -frameWidth);
    RECT content = face;
    // Only the picture, text and focus rectangle move with the press; the face and its frame stay
    // where they are.
    if (const SIZE offset = rvScaleLikeBorder(view, 1); pressed)
        OffsetRect(&content, offset.cx, offset.cy);

    context.selectFont(button.font, row);
    context.selectBackground(button.background, row);
    if (context.background())
        rvFillRect(context.dc, face, *context.background());
    if (button.buttonFlags.has(RvButtonFlag::DefaultPicture))
        drawActionPicture(context, rvExprEvalNumberAttr(view, button.action, row), content);
    else
        rvDrawPicture(context, rvPictureOf(view, button, row), content);

    rvSelectTextColors(context, button, row);
    // rvSelectTextColors may have set an opaque background again. Were it left on,
    // rvDrawObjectText would fill `content` with it and cover the picture just drawn.
    context.setBackground(std::nullopt);
    const UINT flags = pick(kHorizontalAlignments, rvExprEvalNumberAttr(view, button.hTextAlign, row)) |
                       pick(kVerticalAlignments, rvExprEvalNumberAttr(view, button.vTextAlign, row));
    rvDrawObjectText(context, rvObjectText(view, button, row).text, content, flags,
                     button.flags.has(RvObjectFlag::HeightAutosize));
    if (rvIsButtonTracked(view, button, row))
        DrawFocusRect(context.dc, &content);
    rvDrawFrame3D(context, face, pressed ? RvFrameStyle::ButtonDown : RvFrameStyle::ButtonUp);
}

void rvPaintGroupBox(RvPaintContext& context, const RvGroupBox& box, int row, const RECT& rect) {
    RvInstance& view = context.view;
    const RvFrameStyle border = rvBorderOf(view, box, row);
    // Tested with the border's outer rectangle, since a border may still show where the box itself
    // does not.
    if (!context.isVisible(rvBorderOuterRect(view, border, rect)))
        return;
    const bool rightToLeft = box.flags.has(RvObjectFlag::RightToLeft);
    const std::string caption = rvObjectText(view, box, row).text;
    context.selectFont(box.font, row);
    const GroupBoxLayout layout =
        layOutGroupBox(rect, rvBorderWidths(view, border), captionSize(context, caption), rightToLeft);

    rvSelectTextColors(context, box, row);
    rvDrawGroupFrame(context, layout.frame, border, layout.captionCell);
    if (context.background()) {
        // The frame starts about half way down the caption, so the upper part of the caption's
        // cell lies outside it and needs a fill of its own.
        rvFillRect(context.dc, layout.frame, *context.background());
        rvFillRect(context.dc, layout.captionCell, *context.background());
    }
    rvDrawObjectText(context, caption, layout.captionText, DT_SINGLELINE | (rightToLeft ? DT_RTLREADING : 0));
}
