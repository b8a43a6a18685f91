// What the lower folders ask of the graphs in a definition. Rows count from 0.
#pragma once

#include <windows.h>

struct RvGraph;
struct RvInstance;

// Builds the row's graph when it is missing, and draws it. With a reference context the graph is measured on that one
// and drawn directly, as a printer or a metafile needs; without, it is drawn from its cached picture.
void rvGraphPaint(RvInstance& view, RvGraph& object, int row, HDC dc, HDC reference, const RECT& bounds);

// Drops built graphs, so that they are fed from the rows again.
void rvGraphDestroy(RvInstance& view, RvGraph& object);
void rvGraphDestroyAll(RvInstance& view);

// The engine's graph behind the object, for callers of the graph interface; null until it has been built.
void* rvBuiltGraph(const RvGraph& object);
