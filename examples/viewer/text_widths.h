// Generated text columns as wide as what they hold, where the driver's declared length says nothing.
#pragma once

#include <vector>

class Viewer;

// A generated text field is as wide as its column's declared length, up to three quarters of the screen. A driver that
// declares every text column long, as SQLite's does for `text`, gives each of them that largest width, and a row of
// such a grid takes screens to read. The viewer narrows each such column of a grid to its longest value among the
// rows retrieved, and its heading, within that largest width, until the user gives it a width of their own.
class TextWidths {
public:
    // Remembers the text columns of a generated grid that took the largest width.
    void find(const Viewer& viewer);
    // Gives each of them the width of what it shows now.
    void fit(const Viewer& viewer);

private:
    struct Narrowed {
        short column;
        int width;  // as the generator or the latest fit left it, in the definition's units
    };
    std::vector<Narrowed> columns_;
    int widest_ = 0;  // in the definition's units
};
