// Fills, one-pixel lines and the focus rectangle.
#pragma once

#include <windows.h>

struct RvInstance;

void rvFillRect(HDC dc, const RECT& rect, COLORREF color);

// The end point is left out. On a printer the device's own rules are used where it has them, which are black.
void rvDrawLine(HDC dc, POINT from, POINT to, COLORREF color, bool printing);

// Horizontal when both ends have the same y, else vertical. It shows on any window colour.
void rvDrawDottedLine(const RvInstance& view, HDC dc, POINT from, POINT to);

// Inverts, so drawing it twice removes it. Nothing is drawn where nothing can be edited.
void rvDrawFocusRect(const RvInstance& view, HDC dc, const RECT& rect);

// One of the cursors of art/art_ids.h. It is shared and needs no freeing.
HCURSOR rvArtCursor(int id);
