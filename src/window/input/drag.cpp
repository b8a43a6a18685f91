/*
 * Draws the lines and frames of a drag straight onto the window, in a pen mode where repeating the
 * same drawing restores what was there.
 */
#include "window/input/drag.h"

#include <algorithm>

namespace {

constexpr COLORREF kFrameGrey = RGB(0xC1, 0xC1, 0xC1);

}  // namespace

RvDragFeedback::RvDragFeedback(HWND window, Pen pen)
    : dc_{window},
      penWidth_{pen == Pen::Thin ? 1 : std::max(GetSystemMetrics(SM_CXFRAME) - GetSystemMetrics(SM_CXBORDER), 1)},
      pen_{CreatePen(PS_INSIDEFRAME, penWidth_, pen == Pen::Thin ? RGB(0, 0, 0) : kFrameGrey)},
      saved_{dc_} {
    // saved_ is the last member and so is destroyed first, before the pen and the device context
    // that it refers to.
    SetROP2(dc_, R2_NOTXORPEN);
    SelectObject(dc_, pen_.get());
    SelectObject(dc_, GetStockObject(NULL_BRUSH));
}

void RvDragFeedback::line(POINT from, POINT to) const {
    MoveToEx(dc_, from.x, from.y, nullptr);
    LineTo(dc_, to.x, to.y);
}

void RvDragFeedback::rectangle(const RECT& rect) const {
    Rectangle(dc_, rect.left, rect.top, rect.right, rect.bottom);
}
