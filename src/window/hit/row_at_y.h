// The row that a drag has reached.
#pragma once

struct RvInstance;

// From 0; -1 without rows. Above and below the rows that show it is the first or last of them, and a group's header and
// trailer count as the row that they adjoin.
int rvRowAtClientY(RvInstance& view, int y);
