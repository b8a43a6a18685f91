/*
 * Turns the texts and lines of the graph's parts into shapes for the scene. A text is split into
 * lines that share one font, colour and clip, and is added as a single shape with its bounds. The
 * line helpers all end in addLine, which chooses between a polyline in space and a flat one, so a
 * line type of none is dropped there for each of them.
 */
#include "bgraph/render/pass.h"

#include "common/text.h"

namespace {

RECT rectOf(const BgrBox& box) {
    return {box.x, box.y, box.right(), box.bottom()};
}

}  // namespace

int BgrPass::symbolSize() const {
    // Integer division: a graph of 640 by 480 gives 1120 / 100 = 11, and one whose sides add up to
    // less than 100 gives 0.
    constexpr int kSymbolsPerHalfPerimeter = 100;
    return (graph.width() + graph.height()) / kSymbolsPerHalfPerimeter;
}

void BgrPass::addText(const BgrTarget& target, BgrTextKind kind, const BgrText& text, const BgrTextPlace& place,
                      bool inSpace) const {
    const BgrTextAttr& attr = graph.text(kind);
    const BgrPoint3 seen = inSpace ? scene.projection().project(place.anchor) : place.anchor;
    const POINT anchor{seen.x + place.offset.x, seen.y + place.offset.y};
    // The clip follows this whole shift, offset included. The box takes the offset back out, so it
    // moves only as far as the projection moved the anchor.
    const POINT shift{anchor.x - place.anchor.x, anchor.y - place.anchor.y};
    BgrTextShape shape{.font = fonts.of(attr),
                       .alignment = place.alignment,
                       .color = text.color != 0 ? text.color : attr.style.color(),
                       .background = attr.style.background(),
                       .clip = bgrMoved(place.clip, shift)};

    const BgrBox box{place.box.x + shift.x - place.offset.x, place.box.y + shift.y - place.offset.y, place.box.width,
                     place.box.height};
    int number = 0;
    for (std::string_view line : split(text.text, '\n')) {
        // The number goes up before empty lines are dropped, so a blank line still counts towards
        // the origin of those after it.
        const POINT origin = shape.font->lineOrigin(anchor, number++);
        line = line.substr(0, line.find('\r'));
        if (shape.clip.empty() && box.width > 0)
            line = shape.font->fit(line, origin, box);
        if (!line.empty())
            shape.lines.push_back({origin, std::string{line}});
    }

    RECT bounds = shape.clip.empty() ? rectOf(box) : bgrBoundsOf(shape.clip);
    if (inSpace && shape.clip.empty())
        bounds = rectOf(shape.font->placement(anchor, text.text, place.alignment));
    scene.addText({target, inSpace ? kBgrNoDepth : kBgrFrontDepth}, std::move(shape), bounds, inSpace);
}

void BgrPass::addLine(const BgrMark& mark, BgrPoint3 from, BgrPoint3 to, const BgrInk& ink, int lineType) const {
    if (lineType == BGR_LINE_NONE)
        return;
    if (graph.is3D)
        scene.addPolyline3D({mark.target, kBgrNoDepth, mark.visible}, {from, to}, ink, lineType);
    else
        scene.addPolyline(mark, {from.flat(), to.flat()}, ink, lineType);
}

void BgrPass::addHitLine(const BgrTarget& target, BgrPoint3 from, BgrPoint3 to) const {
    addLine({.target = target, .depth = kBgrFrontDepth, .visible = false}, from, to, {}, BGR_LINE_SOLID);
}

void BgrPass::addAxisLine(const BgrAxis& axis, BgrPoint3 from, BgrPoint3 to, int lineType, int depth) const {
    addLine({{axis.objectType()}, depth}, from, to, {graph.style}, lineType);
}
