// Divides a graph's rectangle among its title, legend, axis texts and plot.
#pragma once

#include "bgraph/render/font.h"
#include "bgraph/render/projection.h"
#include "bgraph/render/wording.h"

struct BgrAxisBoxes {
    BgrBox label;
    BgrBox texts;
};

struct BgrLayout {
    SIZE margin{};
    int majorTick = 0;
    int minorTick = 0;

    BgrBox title;
    BgrBox legend;
    BgrBox region;  // What the axes and the plot share.
    BgrBox plot;
    BgrAxisBoxes horizontal;
    BgrAxisBoxes vertical;
    BgrAxisBoxes series;

    bool hasPlot = false;
    POINT center{};
    int diameter = 0;  // Of a pie.
    int depth = 0;     // Of the plot.

    // Seen like that, the axes in front change sides.
    bool fromBelow = false;
    bool fromLeft = false;

    // Between an axis and its texts.
    int textGap() const { return 3 * majorTick / 2; }
};

// The categories of a bar graph run up its side, and its values along the bottom.
inline BgrAxisKind bgrAxisAlong(const BgrGraph& graph, BgrDirection direction) {
    return direction.vertical == graph.isBar() ? BgrAxisKind::Category : BgrAxisKind::Value;
}

// Shrinks the auto-sized texts that do not fit.
BgrLayout bgrLayOut(BgrGraph& graph, const BgrWording& wording, BgrFonts& fonts);

// Answers the view of the laid-out graph, and moves the axis texts of a 3-D one to the sides that face the viewer.
BgrProjection bgrTurnToViewer(const BgrGraph& graph, BgrLayout& layout);

// The width of the widest and the height of the highest.
SIZE bgrLargestExtent(const std::vector<BgrText>& texts, const BgrFont& font);
