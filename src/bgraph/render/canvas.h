// Paints a graph's shapes on a device. It alone makes pens and brushes, and leaves the device as it found it.
#pragma once

#include "bgraph/model/graph.h"
#include "bgraph/render/scene.h"

// Such a device gets black hatches in place of colours.
bool bgrIsMonochrome(HDC dc);

// The graph's top left corner goes to the origin, in the target's logical units.
void bgrPaint(const BgrGraph& graph, const BgrScene& scene, HDC target, POINT origin, bool monochrome);
