// Gives an engine graph the type, colours, axes and texts that a graph object asks for. What the object leaves out
// keeps the engine's default.
#pragma once

#include <array>
#include <optional>

#include "bgraph/model/graph.h"

struct RvGraph;
struct RvInstance;

// Attributes are evaluated in the row, from 0.
void bgrApplySettings(BgrGraph& graph, RvInstance& view, const RvGraph& object, int row);

// For the device and the zoom that the instance draws with at present; nothing for a text that names no height.
using BgrFontHeights = std::array<std::optional<int>, kBgrTextKindCount>;
BgrFontHeights bgrFontHeightsOf(const BgrGraph& graph, RvInstance& view, const RvGraph& object, int row);
