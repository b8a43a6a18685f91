// The label style: the detail band describes one label, and is drawn once in every cell of a sheet.
#pragma once

#include <windows.h>

#include <optional>
#include <vector>

struct RvInstance;
class RvPaintContext;
struct RvBand;

// Derives the band heights, the rows per detail and the report width from the label settings, and turns the paged view
// on. Call it again after any change to the definition; the objects themselves are never touched.
void rvNupSetup(RvInstance& view);

struct RvBandUse {
    int row = 0;
    std::optional<RECT> labelCell;  // in band pixels
};

// The band's one use for the row; in a sheet of labels, one for each label that has a row.
std::vector<RvBandUse> rvBandUses(const RvInstance& view, const RvBand& band, int row);

// Of every cell of the sheet whose top is at that layout position.
void rvNupPaintOutlines(RvPaintContext& context, int y);
