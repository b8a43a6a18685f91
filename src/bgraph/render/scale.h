// How an axis of numbers, dates or times divides its range, and where values lie on it.
#pragma once

#include <optional>
#include <vector>

#include "bgraph/model/graph.h"
#include "bgraph/render/geometry.h"

// A major division's start. Fractions are of the axis' length, from its minimum.
struct BgrStop {
    BgrValue value;
    int number;  // From 1, counted away from the first stop in both directions.
    double fraction;
    double stride;  // To the next stop above.
};

class BgrScale {
public:
    // Has no stops, and puts every value at the low end.
    BgrScale() = default;
    // Fits the axis to the lowest and highest of its values, which may be null. An axis that scales itself, and one of
    // dates or times that has no bounds yet, gets new bounds.
    BgrScale(BgrAxis& axis, const BgrValue& lowest, const BgrValue& highest);

    // Upwards from zero, or from the end nearest to it, and then downwards.
    const std::vector<BgrStop>& stops() const { return stops_; }

    // Values beyond the range lie at its ends, and values of the wrong type at the low end.
    int position(BgrSpan span, const BgrValue& value) const;
    int position(BgrSpan span, double number) const;
    // Where 0 lies, or 1 on a logarithmic axis, if that is within the range.
    std::optional<int> baseline(BgrSpan span) const;
    // Where bars start: the baseline, or else the end nearest to it.
    int footing(BgrSpan span) const;
    bool crossesZero() const { return scaleType_ == BGR_SCALE_LINEAR && low_ < 0 && high_ > 0; }

private:
    void scaleNumbers(BgrAxis& axis, double lowest, double highest);
    void addNumberStops(const BgrAxis& axis, double step, int divisions);
    void scaleMoments(BgrAxis& axis, const BgrValue& lowest, const BgrValue& highest);

    double transform(double number) const;
    double untransform(double number) const;
    double fractionAt(double coordinate) const;

    int scaleType_ = BGR_SCALE_LINEAR;
    int unit_ = BGR_UNIT_DEFAULT;  // BGR_UNIT_UNITS for numbers, else the unit of the steps.
    double low_ = 0;               // Transformed, or in that unit.
    double high_ = 0;
    int64_t earliest_ = 0;  // In microseconds.
    std::vector<BgrStop> stops_;
};

// Scales the axis to the graph's data. An axis of names gets a scale without stops.
BgrScale bgrScaleAxis(BgrGraph& graph, BgrAxisKind kind);
