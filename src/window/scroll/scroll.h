// Scrolling, the scroll bars and the split between the two panes.
#pragma once

#include <windows.h>

#include "services/window.h"  // rvAdjustScrollBars, rvScrollToY

// Serve WM_HSCROLL and WM_VSCROLL; `bar` is null for the window's own.
void rvHScroll(RvInstance& view, HWND bar, int code, int thumb);
void rvVScroll(RvInstance& view, HWND bar, int code, int thumb);

// Moves by so many pixels as far as the ranges allow, repaints, and fires the scroll events. In small-area mode `dy`
// moves from row to row. False when nothing moved.
bool rvScrollBy(RvInstance& view, bool rightPane, int dx, int dy);

// The windows that stand in for the scroll bars when the horizontal one can be split. The values are their control ids.
enum class RvPaneChild { LeftBar = 1, RightBar = 2, VerticalBar = 3, Splitter = 4, Filler = 5 };

// Makes or destroys them, to match the instance's style.
void rvCreatePaneScrollBars(RvInstance& view);
// Null when it does not exist.
HWND rvPaneChild(const RvInstance& view, RvPaneChild child);

// Whether the client point is on the box by which the split is dragged.
bool rvHitSecondPaneBar(const RvInstance& view, POINT point);
// Takes the dragged bar off the screen and, unless `eraseOnly`, draws it at x.
void rvDrawSplitDrag(RvInstance& view, int x, bool eraseOnly);
// At either edge of the window the split is removed.
void rvSetHSplit(RvInstance& view, int x);
