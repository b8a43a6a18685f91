// What follows when the window is sized, moved, shown, enabled, activated or closed.
#pragma once

#include <windows.h>

struct RvInstance;

void rvOnSize(RvInstance& view, WPARAM kind, int width, int height);
// Answers the host's reply.
LRESULT rvOnMove(RvInstance& view);
void rvOnShowWindow(RvInstance& view, bool shown);
void rvOnSetRedraw(RvInstance& view, bool redraw);
void rvEnableChildren(RvInstance& view, bool enabled);
void rvOnActivate(RvInstance& view, bool active);
// Serves WM_QUERYNEWPALETTE and WM_PALETTECHANGED. True when any colour changed.
bool rvOnPaletteMessage(RvInstance& view, UINT message, WPARAM wParam, LPARAM lParam);
