// Where the rows lie and which pages they are on. Rows count from 0.
#pragma once

#include <vector>

#include "services/window.h"

struct RvBand;

// The first row of the n-up line that holds the row.
int rvLineStart(const RvInstance& view, int row);

// Of all rows with their group bands and the summary. Places every row that has not been placed.
int rvLayoutHeight(RvInstance& view);

// Whether asking for the whole layout would take long now.
bool rvLayoutIsFarFromDone(RvInstance& view);

// One appearance of a band in the detail area.
struct RvBandStrip {
    RvBand* band = nullptr;
    int row = 0;  // that it is drawn for
    int y = 0;    // from the top of the first row
    int height = 0;
    bool startsPage = false;
};

// The group headers, rows, trailers and summary that show at least in part, from the top down.
std::vector<RvBandStrip> rvVisibleStrips(RvInstance& view);

// The last row that shows at least in part; -1 when none does.
int rvLastShownRow(RvInstance& view);

// The first row of the line at that distance from the top of the first row; -1 without rows.
int rvRowAtY(RvInstance& view, int y);
