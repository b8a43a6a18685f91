// What the parts of one drawing share, and the parts themselves. Each only adds shapes to the scene.
#pragma once

#include <array>

#include "bgraph/render/layout.h"
#include "bgraph/render/scene.h"

struct BgrTextPlace {
    BgrAlignment alignment;
    BgrPoint3 anchor;
    BgrBox box;       // Lines are cut to fit it, unless it has no width.
    POINT offset{};   // Moves a text in space after it is projected.
    BgrPolygon clip;  // Takes the place of the box.
};

struct BgrPass {
    const BgrGraph& graph;
    const BgrLayout& layout;
    const std::array<BgrScale, BGR_AXIS_COUNT>& scales;
    const BgrWording& wording;
    BgrFonts& fonts;
    BgrScene& scene;

    const BgrAxis& categoryAxis() const { return graph.axis(BgrAxisKind::Category); }
    const BgrAxis& valueAxis() const { return graph.axis(BgrAxisKind::Value); }
    const BgrScale& scaleOf(BgrAxisKind kind) const { return scales[static_cast<size_t>(kind)]; }
    const BgrScale& valueScale() const { return scaleOf(BgrAxisKind::Value); }
    BgrDirection categoryDirection() const { return {.vertical = graph.isBar()}; }
    const BgrFont& fontOf(BgrTextKind kind) const { return *fonts.of(graph.text(kind)); }
    int symbolSize() const;

    // Text in space is given no depth; flat text is painted in front.
    void addText(const BgrTarget& target, BgrTextKind kind, const BgrText& text, const BgrTextPlace& place,
                 bool inSpace = false) const;
    // Adds nothing for BGR_LINE_NONE. The depth counts only in a flat graph.
    void addLine(const BgrMark& mark, BgrPoint3 from, BgrPoint3 to, const BgrInk& ink, int lineType) const;
    // A line that is there only to be hit.
    void addHitLine(const BgrTarget& target, BgrPoint3 from, BgrPoint3 to) const;
    void addAxisLine(const BgrAxis& axis, BgrPoint3 from, BgrPoint3 to, int lineType, int depth) const;
};

void bgrDrawTitle(const BgrPass& pass);
void bgrDrawAxisLabels(const BgrPass& pass);
void bgrDrawLegend(const BgrPass& pass);
void bgrDrawWalls(const BgrPass& pass);
void bgrDrawSeriesAxis(const BgrPass& pass);
void bgrDrawAxis(const BgrPass& pass, BgrDirection direction);

void bgrDrawBars(const BgrPass& pass);
void bgrDrawAreas(const BgrPass& pass);
// The series of a line graph, or the overlay series of another.
void bgrDrawLines(const BgrPass& pass);
void bgrDrawScatter(const BgrPass& pass);
void bgrDrawPie(const BgrPass& pass);
