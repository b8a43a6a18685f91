// The title of a graph and the labels of its axes.
#include "bgraph/render/pass.h"

namespace {

// The wording of this kind must hold at least one text, as its front is measured here. The
// vertical alignment is used up in finding the anchor, so the place itself reports Top.
BgrTextPlace placeIn(const BgrPass& pass, BgrTextKind kind, const BgrBox& box) {
    const BgrAlignment alignment = pass.graph.text(kind).alignment;
    const POINT anchor = pass.fontOf(kind).anchorIn(box, pass.wording[kind].front().text, alignment);
    return {{alignment.horizontal, BgrVAlign::Top}, {anchor.x, anchor.y}, box};
}

// In space a label hangs on the edge of the plot, and keeps its flat distance from it.
void drawLabel(const BgrPass& pass, BgrAxisKind kind, const BgrBox& box, BgrDirection direction, int edge, int z = 0) {
    const BgrAxis& axis = pass.graph.axis(kind);
    BgrTextPlace place = placeIn(pass, axis.labelKind(), box);
    if (pass.graph.is3D) {
        const BgrPoint3 flat = place.anchor;
        // The flat position is copied first because this line overwrites the anchor. For a
        // horizontal label flat at (100, 250) and an edge at 230, the anchor moves onto 230 and
        // the offset keeps the remaining (0, 20).
        place.anchor = direction.at(direction.vertical ? flat.y : flat.x, edge, z);
        place.offset = {flat.x - place.anchor.x, flat.y - place.anchor.y};
    }
    pass.addText({axis.labelObjectType()}, axis.labelKind(), pass.wording[axis.labelKind()].front(), place,
                 pass.graph.is3D);
}

}  // namespace

void bgrDrawTitle(const BgrPass& pass) {
    constexpr BgrTextKind kTitle = BgrTextKind::Title;
    pass.addText({BGR_OBJECT_TITLE}, kTitle, pass.wording[kTitle].front(), placeIn(pass, kTitle, pass.layout.title));
}

void bgrDrawAxisLabels(const BgrPass& pass) {
    constexpr BgrDirection kAcross{.vertical = false};
    constexpr BgrDirection kUp{.vertical = true};
    const BgrLayout& layout = pass.layout;
    const BgrBox& plot = layout.plot;
    // Both flat labels hang on the edges where the floor and the side wall meet, the same choice
    // that Corners makes for its x and y.
    drawLabel(pass, bgrAxisAlong(pass.graph, kAcross), layout.horizontal.label, kAcross,
              layout.fromBelow ? plot.y : plot.bottom());
    drawLabel(pass, bgrAxisAlong(pass.graph, kUp), layout.vertical.label, kUp, layout.fromLeft ? plot.right() : plot.x);
    if (pass.graph.is3D) {
        drawLabel(pass, BgrAxisKind::Series, layout.series.label, kUp,
                  layout.fromLeft ? plot.x + 2 * layout.textGap() : plot.right(), layout.depth);
    }
}
