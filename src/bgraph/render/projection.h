// The view of a three-dimensional graph: turned about the middle of its plot, scaled to fit, and in perspective.
#pragma once

#include "bgraph/render/geometry.h"

struct BgrViewpoint {
    SIZE room;  // What the turned plot should fit into.
    POINT center;
    int depth;
    int elevation;  // Degrees
    int rotation;   // Degrees
    int perspective;
    bool shrinksToFit;
};

class BgrProjection {
public:
    // A flat graph's, which moves nothing.
    BgrProjection() = default;
    explicit BgrProjection(const BgrViewpoint& view);

    // The result's z grows away from the viewer, and is 0 in the middle of the plot.
    BgrPoint3 project(BgrPoint3 point) const;
    double scale() const { return scale_; }

private:
    struct Turn {
        double cos = 1;
        double sin = 0;
    };
    static Turn turnOf(int degrees);

    bool flat_ = true;
    POINT center_{};
    double depth_ = 0;
    Turn elevation_;
    Turn rotation_;
    double perspective_ = 0;
    double scale_ = 1;
};
