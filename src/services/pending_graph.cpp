/*
 * Draws nothing and builds no graph, so rvBuiltGraph answers null even after a paint.
 */
#include "services/graph.h"

void rvGraphPaint(RvInstance&, RvGraph&, int, HDC, HDC, const RECT&) {}
void rvGraphDestroy(RvInstance&, RvGraph&) {}
void rvGraphDestroyAll(RvInstance&) {}

void* rvBuiltGraph(const RvGraph&) {
    return nullptr;
}
