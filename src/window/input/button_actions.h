// What a button does when it is pressed.
#pragma once

struct RvButton;
struct RvInstance;

// Runs the button's action between its two events. The row, from 0, is the one in which it was pressed.
void rvButtonAction(RvInstance& view, RvButton& button, int row);
