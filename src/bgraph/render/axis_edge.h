// The edge of the plot along which an axis puts its ticks and texts.
#pragma once

#include "bgraph/render/pass.h"

struct BgrAxisEdge {
    BgrDirection direction;
    int position;  // Across the direction.
    int outward;   // 1 or -1: the way out of the plot.

    // The ends of a tick of that type that crosses a line parallel to the edge.
    BgrSpan tickAt(int line, int type, int length) const;
};

// Places the texts of an axis, each in a slot of the strip beside the edge.
class BgrTextStrip {
public:
    BgrTextStrip(const BgrPass& pass, const BgrAxis& axis, const BgrAxisEdge& edge, int breadth);

    // Along the edge.
    int largestText() const { return edge_.direction.vertical ? largest_.cy : largest_.cx; }
    BgrTextPlace place(int along, int slotLength, int z = 0) const;

private:
    enum class Slot { Starts, Centered, Ends };

    void alignHorizontally();
    void alignVertically();

    BgrAxisEdge edge_;
    int escapement_;
    int line_;  // Texts are anchored on it.
    int breadth_;
    SIZE largest_;
    BgrAlignment alignment_;
    int shift_ = 0;
    Slot slot_ = Slot::Centered;
};

// Whether the text with that number, from 1, is among those that the axis shows.
inline bool bgrShowsText(const BgrAxis& axis, int number) {
    return axis.labelEveryN <= 1 || (number - 1) % axis.labelEveryN == 0;
}
