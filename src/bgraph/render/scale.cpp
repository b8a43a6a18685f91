/*
 * Chooses the range and divisions of an axis and turns values into positions along a span.
 * bgrScaleAxis gathers the extremes of the data, and the constructor passes them to scaleNumbers
 * or scaleMoments, which set low_ and high_ and fill stops_. An automatic range is also written
 * back to the axis, so scaling changes the graph. Positions are found afterwards by way of a
 * fraction between low_ and high_; on a logarithmic axis these two are logarithms, and on a time
 * axis they count units from earliest_.
 */
#include "bgraph/render/scale.h"

#include <fmt/format.h>

#include <cmath>

#include "bgraph/render/time_steps.h"

namespace {

constexpr int kDecimals = 7;
constexpr double kPerUnit = 1e7;
constexpr double kNudge = 1e-12;
constexpr double kAlmostOne = 0.99999;
constexpr double kEndTolerance = 0.00001;
constexpr double kEmptyLinearRange = 10;
constexpr double kVanishedRange = 100;
constexpr int kMostDivisions = 7;
constexpr int kUsualDivisions = 5;
constexpr int kDivisionsOfOneStep = 4;

double roundToDecimals(double number) {
    const double rounded = std::floor(number * kPerUnit + 0.5) / kPerUnit;
    // Multiplying a huge number can overflow to infinity; such a number is passed on unrounded.
    return std::isfinite(rounded) ? rounded : number;
}

// Takes the error of a rounded step out of a number that is all but a whole count of thousandths.
double snap(double number) {
    constexpr double kThousand = 1000;
    constexpr double kReach = 0.0015;
    const double thousandths = std::round(number * kThousand);
    // 0.3000004 is 300.0004 thousandths and becomes 0.3. 0.12345 is 123.45 thousandths, too far
    // from a whole count, and is only rounded to seven decimals.
    return std::abs(number * kThousand - thousandths) < kReach ? thousandths / kThousand : roundToDecimals(number);
}

// A power of ten of the order of the range; on a linear axis less of it when the range's first digit is small.
double firstStep(double range, bool isLinear) {
    const std::string digits = fmt::format("{:.{}f}", std::abs(range), kDecimals);
    const size_t first = digits.find_first_of("123456789");
    // No such digit is found for a range that prints as zero, or for one that is not finite.
    if (first == std::string::npos)
        return 1;
    const int point = static_cast<int>(digits.find('.'));
    // The number of digits before the decimal point, or 0 and less when zeros follow it: 3 for 250
    // and -1 for 0.025. The last term makes up for the point's own place in the string. For 250
    // the power is 100, and the leading 2 halves it to 50 on a linear axis.
    const int magnitude = point - static_cast<int>(first) + (static_cast<int>(first) > point);
    const double step = std::pow(10.0, magnitude >= 1 ? magnitude - 1 : std::min(magnitude + 1, 0));
    const int digit = digits[first] - '0';
    if (!isLinear || digit > 3)
        return step;
    static constexpr double kSharesBelowOne[] = {0.1, 0.2, 0.5};
    return magnitude >= 1 ? step / 2 : step * kSharesBelowOne[digit - 1];
}

int divisionsFor(double steps) {
    int count = saturate<int>(steps + 0.5);
    if (count == 1)
        return kDivisionsOfOneStep;
    // Too many divisions are thinned by a whole factor, so that the remaining ones still fall on
    // steps: 12 becomes 6 and 14 becomes 7. A count such as 11, which none of the factors divides,
    // becomes 5.
    while (count > kMostDivisions) {
        static constexpr int kFactors[] = {2, 3, 5, 7};
        const auto factor = std::ranges::find_if(kFactors, [&](int each) { return count % each == 0; });
        count = factor != std::end(kFactors) ? count / *factor : kUsualDivisions;
        while (count < kUsualDivisions - count)
            count *= 2;
    }
    return count > 0 ? count : kUsualDivisions;
}

// Widens a range around zero so that zero falls on one of its divisions. Answers the step.
double divideAtZero(double& low, double& high, int divisions) {
    const double exactAbove = divisions * high / (high - low);
    const int above = std::clamp(bgrRound(exactAbove), 0, divisions);
    // Leaves at least one division on either side of zero. This needs two divisions or more, which
    // scaleNumbers sees to.
    const int kept = std::clamp(above, 1, divisions - 1);
    // The end that needs the larger step decides, and the other end moves outwards. With 5
    // divisions, -30 to 60 keeps 60, takes a step of 20 and starts at -40; -20 to 70 keeps -20,
    // takes a step of 20 and ends at 80.
    if (above == divisions || (above != 0 && above < exactAbove)) {
        const double step = high / kept;
        low = -(divisions - kept) * step;
        return step;
    }
    const double step = -low / (divisions - kept);
    high = kept * step;
    return step;
}

int positionAt(BgrSpan span, double fraction) {
    // The half has the sign of the direction, so the offset is rounded to the nearest whole in
    // spans that run backwards too. From 200 to 100, a fraction of 0.256 gives -26.1, cut to -26,
    // and so 174.
    return span.low + bgrTrunc(fraction * (span.high - span.low) + (span.low > span.high ? -0.5 : 0.5));
}

struct Extremes {
    BgrValue lowest;
    BgrValue highest;
};

// A logarithmic axis has no place for negative numbers, so they do not count as its lowest.
Extremes extremesOf(const BgrGraph& graph, BgrValue BgrItem::*part, const BgrAxis& axis) {
    Extremes found;
    for (const BgrSeries& series : graph.data.allSeries()) {
        for (int position = 1; position <= series.items.count(); ++position) {
            const BgrItem* item = series.items.findValue(position);
            if (!item || (item->*part).isNull())
                continue;
            const BgrValue& value = item->*part;
            const bool mayBeLowest = axis.scaleType == BGR_SCALE_LINEAR || value.numberOr(0) >= 0;
            if (mayBeLowest && (found.lowest.isNull() || found.lowest.compare(value) > 0))
                found.lowest = value;
            // Unlike the lowest, this has no test for null, so it relies on compare ranking a null
            // below a value.
            if (value.compare(found.highest) > 0)
                found.highest = value;
        }
    }
    return found;
}

Extremes stackedExtremes(const BgrGraph& graph) {
    double lowest = 0;
    double highest = 0;
    for (int position = 1, count = graph.data.slotCount(); position <= count; ++position) {
        // Negative amounts pile up apart from positive ones: 5, -2 and 3 in one slot reach from -2
        // to 8. As both extremes start at 0, the result always includes it.
        double below = 0;
        double above = 0;
        for (const BgrSeries& series : graph.data.allSeries()) {
            const double amount = series.amountAt(position);
            (amount < 0 ? below : above) += amount;
        }
        lowest = std::min(lowest, below);
        highest = std::max(highest, above);
    }
    return {BgrValue{lowest}, BgrValue{highest}};
}

}  // namespace

BgrScale bgrScaleAxis(BgrGraph& graph, BgrAxisKind kind) {
    BgrAxis& axis = graph.axis(kind);
    // Only a scatter graph has values along its category axis, taken from x. The other axes
    // handled here get a default scale.
    if (kind == BgrAxisKind::Series || (kind == BgrAxisKind::Category && !graph.isScatter()))
        return {};
    const bool isValue = kind == BgrAxisKind::Value;
    const Extremes data = isValue && graph.stacked ? stackedExtremes(graph)
                                                   : extremesOf(graph, isValue ? &BgrItem::value : &BgrItem::x, axis);
    return {axis, data.lowest, data.highest};
}

BgrScale::BgrScale(BgrAxis& axis, const BgrValue& lowest, const BgrValue& highest) {
    if (axis.dataType == BgrDataType::Number)
        scaleNumbers(axis, lowest.numberOr(0), highest.numberOr(0));
    else if (bgrIsTemporal(axis.dataType))
        scaleMoments(axis, lowest, highest);
}

void BgrScale::scaleNumbers(BgrAxis& axis, double lowest, double highest) {
    unit_ = BGR_UNIT_UNITS;
    // Must be set before the first call of transform, which goes by scaleType_.
    if (axis.scaleType == BGR_SCALE_LOG_10 || axis.scaleType == BGR_SCALE_LOG_E)
        scaleType_ = axis.scaleType;
    const bool isLinear = scaleType_ == BGR_SCALE_LINEAR;
    // An automatic range always takes in coordinate 0, which stands for the value 1 on a
    // logarithmic axis.
    low_ = axis.autoScale ? std::min(transform(lowest), 0.0) : transform(axis.minimum);
    high_ = axis.autoScale ? std::max(transform(highest), 0.0) : transform(axis.maximum);
    if (axis.autoScale && low_ == high_)
        high_ = isLinear ? kEmptyLinearRange : 1;

    double step = scaleType_ == BGR_SCALE_LOG_10 ? 1 : firstStep(high_ - low_, isLinear);
    if (axis.autoScale) {
        // The logarithm of 1 is 0, which cannot serve as a step, so the number itself is used
        // then.
        if (axis.roundTo > 0)
            step = transform(axis.roundTo) != 0 ? std::abs(transform(axis.roundTo)) : axis.roundTo;
        // Moves each end outwards to a whole step, but leaves an end that is already on one: with
        // a step of 10, 73 becomes 80 and 70 stays 70.
        high_ = std::trunc(high_ / step + kAlmostOne) * step;
        low_ = std::trunc(low_ / step - kAlmostOne) * step;
        if (low_ == high_)
            high_ = transform(kVanishedRange);
    }
    // With both ends equal, fractionAt answers 0 for every coordinate, and no stops are added.
    if (!std::isfinite(high_ - low_)) {
        low_ = high_ = 0;
        return;
    }

    int divisions = axis.majorDivisions > 0 ? axis.majorDivisions : divisionsFor((high_ - low_) / step);
    if (axis.autoScale && low_ < 0 && high_ > 0) {
        divisions = std::max(divisions, 2);
        step = divideAtZero(low_, high_, divisions);
    } else {
        // A step too small for seven decimals would be rounded to 0, so the exact quotient is kept
        // instead.
        const double rounded = roundToDecimals((high_ - low_) / divisions + kNudge);
        step = rounded > 0 ? rounded : (high_ - low_) / divisions;
    }
    if (axis.autoScale) {
        axis.minimum = untransform(low_) + 0.0;  // Never -0.
        axis.maximum = untransform(high_);
    }
    // addNumberStops reads the axis's own limits, so they must be written back by now. A fixed
    // range that is empty or reversed gets no stops.
    if (step > 0 && axis.minimum < axis.maximum)
        addNumberStops(axis, step, divisions);
}

void BgrScale::addNumberStops(const BgrAxis& axis, double step, int divisions) {
    constexpr double kSmallestSnappedStep = 0.00001;
    // Stops start at zero, or at the end nearest to it, and are added upwards first, then
    // downwards. They are therefore not sorted: -40 to 60 by 20 gives 0, 20, 40, 60, -20, -40,
    // with the second field 1, 2, 3, 4, 2, 3.
    const double first = std::clamp(0.0, axis.minimum, axis.maximum);
    const double start = transform(first);
    const double stride = 1.0 / divisions;
    stops_.push_back({BgrValue{first}, 1, fractionAt(start), stride});
    for (const int direction : {1, -1}) {
        const double end = direction > 0 ? high_ : low_;
        // Lets a last stop through that a rounded step has carried just past the end. The limit of
        // half a step keeps a further one out.
        const double slack = std::min(std::max(std::abs(end) * kEndTolerance, divisions / kPerUnit), step / 2);
        for (int count = 1; count <= divisions; ++count) {
            const double exact = start + direction * count * step;
            if (direction * (exact - end) > slack)
                break;
            // Each stop is worked out from the start, so errors do not add up. Very small steps
            // are not snapped, since rounding to seven decimals would distort them.
            const double number = untransform(step < kSmallestSnappedStep ? exact : snap(exact));
            stops_.push_back({BgrValue{number}, count + 1, fractionAt(start) + direction * count * stride, stride});
        }
    }
}

void BgrScale::scaleMoments(BgrAxis& axis, const BgrValue& lowest, const BgrValue& highest) {
    // A fixed range needs both its ends. If one is missing, the data's range is used and written
    // over both.
    const bool fixed = !axis.autoScale && axis.earliest.dateTime() && axis.latest.dateTime();
    const RvDateTime* first = (fixed ? axis.earliest : lowest).dateTime();
    const RvDateTime* last = (fixed ? axis.latest : highest).dateTime();
    if (!first || !last)
        return;
    const BgrTimeSteps steps = bgrChooseTimeSteps(axis, *first, *last, fixed);
    unit_ = steps.unit;
    earliest_ = steps.earliest;
    high_ = bgrUnitsBetween(earliest_, steps.latest, unit_);
    if (!fixed) {
        axis.earliest = BgrValue{bgrMomentAt(steps.earliest, axis.dataType)};
        axis.latest = BgrValue{bgrMomentAt(steps.latest, axis.dataType)};
    }
    if (high_ <= 0)
        return;
    for (int count = 0; steps.at(count) <= steps.latest; ++count) {
        const double fraction = bgrUnitsBetween(earliest_, steps.at(count), unit_) / high_;
        // Steps such as months differ in length, so the width of each stop is measured up to the
        // next one. For a stop at the latest moment that reaches beyond 1.
        const double next = bgrUnitsBetween(earliest_, steps.at(count + 1), unit_) / high_;
        stops_.push_back({BgrValue{bgrMomentAt(steps.at(count), axis.dataType)}, count + 1, fraction, next - fraction});
    }
}

double BgrScale::transform(double number) const {
    if (scaleType_ == BGR_SCALE_LINEAR)
        return number;
    // Numbers without a logarithm are treated like 1, so untransform does not bring them back.
    return number <= 0 ? 0 : scaleType_ == BGR_SCALE_LOG_10 ? std::log10(number) : std::log(number);
}

double BgrScale::untransform(double number) const {
    if (scaleType_ == BGR_SCALE_LINEAR)
        return number;
    return scaleType_ == BGR_SCALE_LOG_10 ? std::pow(10.0, number) : std::exp(number);
}

double BgrScale::fractionAt(double coordinate) const {
    // Values outside the range land on its nearer end, and an empty range puts everything at its
    // start.
    return high_ > low_ ? (std::clamp(coordinate, low_, high_) - low_) / (high_ - low_) : 0;
}

int BgrScale::position(BgrSpan span, const BgrValue& value) const {
    if (value.number())
        return position(span, *value.number());
    // A value of the wrong kind for the axis, or one that is neither number nor date, goes to the
    // low end.
    if (!value.dateTime() || unit_ == BGR_UNIT_UNITS)
        return span.low;
    return positionAt(span, fractionAt(bgrUnitsBetween(earliest_, bgrMicrosecondsOf(*value.dateTime()), unit_)));
}

int BgrScale::position(BgrSpan span, double number) const {
    if (unit_ != BGR_UNIT_UNITS)
        return span.low;
    if (scaleType_ != BGR_SCALE_LINEAR && number <= 0)
        return baseline(span).value_or(span.low);
    return positionAt(span, fractionAt(transform(number)));
}

std::optional<int> BgrScale::baseline(BgrSpan span) const {
    // Coordinate 0 is the value 0 on a linear axis and 1 on a logarithmic one. There is no
    // baseline when it lies outside the range or the axis shows time.
    if (unit_ != BGR_UNIT_UNITS || low_ > 0 || high_ < 0)
        return std::nullopt;
    return positionAt(span, fractionAt(0));
}

int BgrScale::footing(BgrSpan span) const {
    // Without a baseline, the end nearest to zero serves on a linear axis: the high end for -50 to
    // -10, the low end for 10 to 50.
    return baseline(span).value_or(scaleType_ == BGR_SCALE_LINEAR && high_ < 0 ? span.high : span.low);
}
