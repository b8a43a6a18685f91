// Placing the bands and deriving the visible rows.
#pragma once

struct RvInstance;

// Derives the band positions from the viewport's client size or sheet.
void rvPlaceBandsInViewport(RvInstance& view);

// Derives the visible rows from the viewport's position, whoever the viewport belongs to.
void rvSetVisibleRows(RvInstance& view);

// Places the bands in a client area of that size.
void rvPlaceBands(RvInstance& view, int width, int height);
// The same for the size that the client area has.
void rvPlaceBands(RvInstance& view);
