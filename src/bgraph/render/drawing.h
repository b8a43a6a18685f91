// A graph laid out and turned into shapes for one device: ready to be painted, and to say what is where.
#pragma once

#include <optional>

#include "bgraph/render/layout.h"
#include "bgraph/render/scene.h"

struct BgrHit {
    int object;
    int painterObject;
    int series = 0;  // Its present number.
    int item = 0;
};

class BgrDrawing {
public:
    // Empty: nothing is hit.
    BgrDrawing() = default;
    // Leaves the bounds of self-scaling axes and the heights of auto-sized fonts in the graph.
    BgrDrawing(BgrGraph& graph, BgrTextSource& source, HDC reference);

    const BgrLayout& layout() const { return layout_; }
    const BgrScene& scene() const { return scene_; }

    // The topmost shape, or else the axis in whose strip the point lies. What has left the graph since is passed over.
    std::optional<BgrHit> hitTest(const BgrGraph& graph, POINT point) const;
    // Of the title, the legend, an axis or an axis label; empty for anything else.
    BgrPolygon outlineOf(const BgrGraph& graph, int object) const;

private:
    BgrPolygon outlineOfLabel(const BgrGraph& graph, BgrAxisKind kind) const;
    BgrPolygon outlineOfAxis(const BgrGraph& graph, BgrAxisKind kind) const;

    BgrLayout layout_;
    BgrScene scene_;
};
