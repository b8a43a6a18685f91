// Placing the bands, as the layout's own files need it.
#pragma once

struct RvInstance;

// Derives the band positions from the viewport's client size or sheet.
void rvPlaceBandsInViewport(RvInstance& view);

// Derives the visible rows from the viewport's position, whoever the viewport belongs to.
void rvSetVisibleRows(RvInstance& view);
