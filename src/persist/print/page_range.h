// The pages that a print job sends.
#pragma once

#include <string_view>
#include <vector>

struct RvPageSpan {
    int first = 0, last = 0;
};

struct RvPageRange {
    std::vector<RvPageSpan> spans;  // empty: every page
    bool complete = true;           // false when the text ended in a syntax error; the spans before it are kept
};

// Numbers and "first-last" spans, separated by "," or, after a single number, by blanks.
RvPageRange rvParsePageRange(std::string_view text);

// With 1 only even pages, with 2 only odd pages. Pages count from 1.
bool rvPageSelected(const RvPageRange& range, int include, int page);
