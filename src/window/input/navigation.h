// Moving the current cell. Rows count from 0.
#pragma once

struct RvInstance;

enum class RvMove {
    None = 0,
    PreviousRow = 1,
    NextRow = 2,
    PreviousColumn = 3,
    NextColumn = 4,
    FirstColumn = 5,
    FirstCell = 6,
    LastColumn = 7,
    LastCell = 8,
    PageUp = 9,
    PageDown = 10,
    ToRow = 11,     // The argument is a row, from 1.
    ToColumn = 12,  // The argument is a column number.
};

// Accepts the pending text, scrolls and moves the current cell. True when there is no row or column that way.
bool rvNavigate(RvInstance& view, RvMove move, int argument = 0);
