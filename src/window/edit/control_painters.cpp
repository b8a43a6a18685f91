// Paints the cells that look like controls: check boxes, radio buttons and drop-down fields.
#include <kfvm/drawing.h>

#include <algorithm>

#include "data/rows/tab_order.h"
#include "expr/attributes.h"
#include "model/instance.h"
#include "window/edit/drop_down.h"
#include "window/edit/editing.h"
#include "window/edit/toggles.h"
#include "window/paint/context.h"
#include "window/paint/field_text.h"
#include "window/paint/frames.h"
#include "window/paint/primitives.h"

namespace {

// Fills the box of a check box in the Other state, where shapes are drawn in place of images.
constexpr COLORREF kOtherStateGrey = RGB(128, 128, 128);
// Border pixels between the circle of a radio button and its dot, before rvScaleLikeBorder scales
// them.
constexpr int kRadioDotInset = 3;

// Paints one cell of one column. Every paint method runs beginCell before its first helper,
// because that sets `ink_` and `background_`, which the helpers for images and shapes read; until
// then both are 0, which is black. The class holds references to the context and column, so a
// painter must not outlive them.
class ControlPainter {
public:
    ControlPainter(RvPaintContext& context, const RvColumn& column, int row, const RECT& cell)
        : context_{context}, view_{context.view}, column_{column}, row_{row}, cell_{cell} {
        context.selectFont(column.font, row);
    }

    void paintCheckBox() {
        beginCell(0);
        const RvToggleLayout layout = rvLayOutToggle(context_, column_, row_, cell_);
        // Where rvCheckState yields nothing, the box is painted as Off.
        const RvCheckState state = rvCheckState(view_, column_, row_).value_or(RvCheckState::Off);
        drawLabel(column_.style.checkBox.text, layout.label);
        if (usesImages(RvCheckBoxOption::Scale, RvCheckBoxOption::ThreeD)) {
            // Indexed by the numeric value of the state, so the order here must follow that of
            // RvCheckState.
            constexpr int kImages[] = {VM_CHECK_OFF, VM_CHECK_ON, VM_CHECK_OTHER};
            drawImage(VM_CHECK_BOX, kImages[static_cast<int>(state)], RvCheckBoxOption::ThreeD, layout.box);
            return;
        }
        // As a shape, Off is an empty box, Other a grey one, and On an empty one with a tick drawn
        // over it in the text colour.
        drawShape(Rectangle, layout.box, state == RvCheckState::Other ? kOtherStateGrey : background_);
        if (state == RvCheckState::On)
            vmDrawCheckMark(context_.dc, &layout.box, ink_);
    }

    void paintRadioButtons() {
        beginCell(0);
        // Compared with each index below, so a selection outside 0 to count - 1 leaves all the
        // buttons empty.
        const int selected = rvRadioSelection(view_, column_, row_);
        const auto items = rvRadioItems(view_, column_);
        const int count = static_cast<int>(items.size());
        for (int index = 0; index < count; ++index) {
            const RECT item = rvRadioItemRect(column_, cell_, count, index);
            // The first item without a rectangle ends the painting; the items after it are not
            // tried.
            if (IsRectEmpty(&item))
                return;
            const RvToggleLayout layout = rvLayOutToggle(context_, column_, row_, item);
            drawLabel(items[index]->display, layout.label);
            drawRadioButton(layout.box, index == selected);
        }
    }

    void paintDropDown(const RvCellStyle& style) {
        // Formatted before beginCell, which needs the colour that comes with the text.
        const RvFormattedText shown = rvColumnDisplayText(view_, column_, row_);
        if (rvBorderOf(view_, column_, row_) == RvFrameStyle::None)
            rvDrawFrame3D(context_, cell_, RvFrameStyle::Box);
        beginCell(shown.color);
        RECT text = rvDropDownTextRect(view_, column_, style, cell_);
        // Either style on its own gives an indent of 1 pixel; a cell with neither gets 2.
        text.left += style.allowsEdit || style.showsList ? 1 : 2;
        rvDrawObjectText(context_, shown.text, text, DT_SINGLELINE | DT_NOPREFIX | directionFlags());
        // With `showsList` there is no arrow, and rvDropDownTextRect has left the text the full
        // cell.
        if (!style.showsList)
            drawArrowButton(rvDropDownButton(view_, column_, style, cell_));
    }

private:
    // Fills an opaque cell; what is drawn afterwards lets the fill show through.
    void beginCell(COLORREF formatColor) {
        // Has to come first: the ink for boxes, ticks and dots is read back from the device
        // context just below.
        rvSelectTextColors(context_, column_, row_, formatColor);
        // A metafile cannot be asked for its text colour.
        ink_ = context_.isMetafile()
                   ? rvResolveColor(static_cast<RvColorWord>(rvExprEvalNumberAttr(view_, column_.color, row_)))
                   : GetTextColor(context_.dc);
        if (const std::optional<COLORREF> opaque = context_.background()) {
            background_ = *opaque;
            rvFillRect(context_.dc, cell_, background_);
            context_.setBackground(std::nullopt);
        } else {
            // Nothing is filled here. The colour is only kept for the images and shapes, which
            // paint their own interior and have to match what lies around them.
            background_ =
                rvIsHighlighted(view_, column_, row_) ? GetSysColor(COLOR_HIGHLIGHT) : rvResolveColor(view_.color);
        }
    }

    UINT directionFlags() const { return column_.flags.has(RvObjectFlag::RightToLeft) ? DT_RIGHT | DT_RTLREADING : 0; }

    void drawLabel(const std::string& text, const RECT& rect) {
        if (!text.empty())
            rvDrawObjectText(context_, text, rect, DT_SINGLELINE | directionFlags());
    }

    // A template because check boxes and radio buttons have separate option types. Images are for
    // the screen: a printer or metafile gets shapes. On screen, Scale without ThreeD gives shapes,
    // while Scale with ThreeD, or no Scale at all, gives images.
    template <class Option>
    bool usesImages(Option scale, Option threeD) const {
        return !view_.isPrinting() && !context_.isMetafile() &&
               (!column_.style.has(scale) || column_.style.has(threeD));
    }

    template <class Option>
    void drawImage(int kind, int state, Option threeD, const RECT& box) const {
        const UniqueBitmap image{vmCheckImageCreate(context_.dc, kind, state, background_, column_.style.has(threeD))};
        // The image keeps its own size and is centred by the width: a box of 17 and an image of 13
        // give an inset of 2. In a box smaller than the image the inset is 0, so the image starts
        // at the corner and sticks out at the right and bottom.
        const int inset = std::max<int>(box.right - box.left - vmCheckImageSize(), 0) / 2;
        vmBitmapDraw(context_.dc, image.get(), box.left + inset, box.top + inset);
    }

    // Takes Rectangle or Ellipse, which share one signature. PS_INSIDEFRAME keeps a pen wider than
    // one pixel within `rect`.
    void drawShape(decltype(&Rectangle) shape, const RECT& rect, COLORREF fill) const {
        const UniquePen pen{CreatePen(PS_INSIDEFRAME, rvScaleLikeBorder(view_, 1).cx, ink_)};
        const UniqueBrush brush{CreateSolidBrush(fill)};
        // Declared after the pen and brush, so destroyed before them: a GDI object must not be
        // deleted while it is selected.
        const SelectedObject selectedPen{context_.dc, pen.get()};
        const SelectedObject selectedBrush{context_.dc, brush.get()};
        shape(context_.dc, rect.left, rect.top, rect.right, rect.bottom);
    }

    void drawRadioButton(RECT box, bool selected) const {
        if (usesImages(RvRadioOption::Scale, RvRadioOption::ThreeD)) {
            drawImage(VM_RADIO_BUTTON, selected ? VM_CHECK_ON : VM_CHECK_OFF, RvRadioOption::ThreeD, box);
            return;
        }
        drawShape(Ellipse, box, background_);
        // The box is a copy, shrunk here to the dot. Where the inset stays 3 pixels, a circle 13
        // wide leaves a dot 7 wide.
        const SIZE inset = rvScaleLikeBorder(view_, kRadioDotInset);
        InflateRect(&box, -inset.cx, -inset.cy);
        if (selected)
            drawShape(Ellipse, box, ink_);
    }

    void fill(const RECT& rect, int systemColor) const { rvFillRect(context_.dc, rect, GetSysColor(systemColor)); }

    // Each ring of the edge is light at the top and left, and dark at the bottom and right.
    void drawArrowButton(const RvArrowButton& arrow) const {
        // Each fill covers part of the one before, and the strip left uncovered is one side of a
        // ring, so the order of the five fills matters.
        const RECT& outer = arrow.button;
        const RECT& face = arrow.face;
        // The edge is halved into an outer and an inner ring. An edge of 2 pixels gives 1 each; an
        // edge of 1 gives 0, so `inner` equals `outer` and just the inner ring stays visible.
        const LONG ringX = (face.left - outer.left) / 2;
        const LONG ringY = (face.top - outer.top) / 2;
        const RECT inner{outer.left + ringX, outer.top + ringY, outer.right - ringX, outer.bottom - ringY};
        fill(outer, COLOR_3DDKSHADOW);
        fill({outer.left, outer.top, inner.right, inner.bottom}, COLOR_3DLIGHT);
        fill(inner, COLOR_BTNSHADOW);
        fill({inner.left, inner.top, face.right, face.bottom}, COLOR_3DHILIGHT);
        fill(face, COLOR_BTNFACE);
        drawArrow(face);
    }

    void drawArrow(const RECT& face) const {
        const int width = face.right - face.left;
        const int height = face.bottom - face.top;
        // The arrow is built from horizontal lines, each shorter and lower than the last. For a
        // face of 12 by 12, `half` is min(8, 23) / 2 = 4 and the first length 7, so lines of 7, 5,
        // 3 and 1 pixels start 2 from the left and 4 from the top. The lower limits of 2 keep
        // `half` at 1 or more on a tiny face.
        const int half = std::min(std::max(2 * width / 3, 2), std::max(2 * height - 1, 2)) / 2;
        // Half a border pixel, rounded up: 1 and 2 give 1, 3 gives 2. The loop ends only because
        // this is at least 1.
        const int step = (rvScaleLikeBorder(view_, 1).cy + 1) / 2;
        int length = std::max(2 * half - 1, 2);
        RECT line{face.left + (width - length) / 2, face.top + (height - half + 1) / 2, 0, 0};
        for (; length > 0; length -= 2 * step, line.left += step, line.top += step)
            rvFillRect(context_.dc, {line.left, line.top, line.left + length, line.top + step}, RGB(0, 0, 0));
    }

    RvPaintContext& context_;
    RvInstance& view_;
    const RvColumn& column_;
    int row_;
    RECT cell_;
    COLORREF background_ = 0;
    COLORREF ink_ = 0;
};

// The column is compared by address, so callers must pass the view's own column, not a copy. The
// protect expression stands last, so it is evaluated for no cell but the current one.
bool isBeingEdited(RvInstance& view, const RvColumn& column, int row) {
    return &column == rvCurrentColumn(view) && row == rvCurrentDataRow(view) &&
           view.stateFlags.has(RvState::HasFocus) && !view.isPaged() && !view.isPrinting() &&
           column.tabSequence != kNoTabStop && rvExprEvalNumberAttr(view, column.protect, row) == 0;
}

}  // namespace

bool rvPaintControlColumn(RvPaintContext& context, const RvColumn& column, int row, const RECT& cell) {
    const RvCellStyle style = rvCellStyle(context.view, column, row);
    // A painter is made only in a branch that paints, so an answer of false leaves the context's
    // font as it was. That is also the answer for a drop-down that does not keep its arrow and is
    // not being edited.
    if (style.kind == RvEditKind::CheckBox)
        ControlPainter{context, column, row, cell}.paintCheckBox();
    else if (style.kind == RvEditKind::RadioButtons)
        ControlPainter{context, column, row, cell}.paintRadioButtons();
    else if (style.isDropDown() && (style.keepsArrow || isBeingEdited(context.view, column, row)))
        ControlPainter{context, column, row, cell}.paintDropDown(style);
    else
        return false;
    return true;
}
