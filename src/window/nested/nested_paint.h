// Painting a nested report with its child's own painter.
#pragma once

#include <windows.h>

class RvPaintContext;
struct RvReport;

// `rect` is the report's rectangle for the row, in the client area. Draws the border too.
void rvPaintReport(RvPaintContext& context, const RvReport& report, int row, const RECT& rect);
