// The first release saved a definition as a list of records. This rewrites such a text as statements.
#pragma once

#include <string>
#include <string_view>

struct RvR1Conversion {
    std::string text;   // Begins with "release 2;".
    std::string error;  // The message, with its place in the old text; empty on success.
};

// Widths and heights were stored as corners, and were rounded to the pixels of the screen.
struct RvR1Resolution {
    int horizontal, vertical;  // Pixels per inch.
};

RvR1Conversion rvInternalParseR1(std::string_view text, RvR1Resolution resolution);
