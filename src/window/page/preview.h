// The sheet that the paged view shows: its size, its rulers and the dragging of its margins.
#pragma once

#include <windows.h>

struct RvInstance;
class RvPaintContext;

// Asks the printer again, after the print settings, the preview zoom or the rulers changed; works out the zoom that
// fits the window when that is wanted. Without a printer the paper is 8.5 by 11 inches. Follow it with rvRefreshLayout.
void rvComputePageMetrics(RvInstance& view);

// The paper, the margins and, when they are on, the rulers.
void rvDrawRulers(RvPaintContext& context);

// The values are the drag states of the mouse.
enum class RvMargin { None = 0, Left = 11, Right = 12, Top = 13, Bottom = 14 };

struct RvMarginHit {
    RvMargin margin = RvMargin::None;
    HCURSOR cursor = nullptr;  // null between the margins
};

// A margin can be taken hold of where it crosses a ruler.
RvMarginHit rvPreviewMarginCursor(RvInstance& view, POINT point);

void rvMarginDragStart(RvInstance& view, RvMargin margin);
void rvMarginDragTrack(RvInstance& view, POINT point);
// Ends the drag and changes the margin through Modify.
void rvPrintMargins(RvInstance& view, POINT point);
