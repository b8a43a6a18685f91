/*
 * Lays out two stacked arrow buttons at the right edge of a cell, up above down. Hit testing and
 * drawing take their rectangles from the same function, so a click matches what is seen.
 */
#include "vm/edit_mask/spin_buttons.h"

#include <kfvm/edit_mask.h>

#include <algorithm>
#include <numeric>

namespace vm {
namespace {

RECT buttonRect(const RECT& cell, int direction) {
    RECT button{cell.right - vmEditMaskSpinWidth(&cell), cell.top, cell.right, cell.bottom};
    (direction > 0 ? button.bottom : button.top) = std::midpoint(cell.top, cell.bottom);
    return button;
}

}  // namespace

int spinDirectionAt(const RECT& cell, POINT point) {
    for (const int direction : {1, -1}) {
        if (const RECT button = buttonRect(cell, direction); PtInRect(&button, point))
            return direction;
    }
    return 0;
}

void drawSpinButtons(HDC dc, const RECT& cell, int pressedDirection) {
    for (const int direction : {1, -1}) {
        RECT button = buttonRect(cell, direction);
        DrawFrameControl(
            dc, &button, DFC_SCROLL,
            (direction > 0 ? DFCS_SCROLLUP : DFCS_SCROLLDOWN) | (direction == pressedDirection ? DFCS_PUSHED : 0));
    }
}

}  // namespace vm

// They grow with the cell's height, and so with the zoom and a printer's resolution.
int VM_API vmEditMaskSpinWidth(const RECT* cell) {
    // A cell 20 high and 100 wide gets 16, one only 30 wide gets 10; an inverted rectangle gets 0.
    return std::max<int>(std::min((cell->bottom - cell->top) * 4 / 5, (cell->right - cell->left) / 3), 0);
}

void VM_API vmEditMaskDrawSpin(HDC dc, const RECT* cell) {
    // Direction 0 matches neither button, so both are drawn released.
    vm::drawSpinButtons(dc, *cell, 0);
}
