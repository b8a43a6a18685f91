// The pair of arrow buttons at the right of a spin mask. A direction is 1 for up, -1 for down and 0 for neither.
#pragma once

#include <windows.h>

namespace vm {

int spinDirectionAt(const RECT& cell, POINT point);
void drawSpinButtons(HDC dc, const RECT& cell, int pressedDirection);

}  // namespace vm
