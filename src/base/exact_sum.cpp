#include "base/exact_sum.h"

#include <cmath>
#include <limits>
#include <utility>

// Each term is split against the partials into a rounded sum and the error of that rounding, both exactly
// representable, so that the partials always add up to the exact sum of the terms.
void RvExactSum::take(double term, int direction) {
    if (std::isnan(term)) {
        nans_ += direction;
        return;
    }
    if (std::isinf(term)) {
        // A subtracted infinity arrives negated: it takes away what the same infinity added.
        (term > 0) == (direction > 0) ? positiveInfinities_ += direction : negativeInfinities_ += direction;
        return;
    }
    if (overflowed_)
        return;
    // The partials are rewritten in place, so the room for one more is made before: a failed allocation then
    // leaves the sum as it was.
    partials_.reserve(partials_.size() + 1);
    size_t kept = 0;
    for (double partial : partials_) {
        double big = term, small = partial;
        if (std::fabs(big) < std::fabs(small))
            std::swap(big, small);
        const double high = big + small;
        if (std::isinf(high)) {
            overflowed_ = true;
            overflow_ = high;
            partials_.clear();
            return;
        }
        const double low = small - (high - big);
        if (low != 0)
            partials_[kept++] = low;
        term = high;
    }
    partials_.resize(kept);
    if (term != 0)
        partials_.push_back(term);
}

double RvExactSum::value() const {
    if (nans_ > 0 || (positiveInfinities_ > 0 && negativeInfinities_ > 0))
        return std::numeric_limits<double>::quiet_NaN();
    if (positiveInfinities_ > 0)
        return std::numeric_limits<double>::infinity();
    if (negativeInfinities_ > 0)
        return -std::numeric_limits<double>::infinity();
    if (overflowed_)
        return overflow_;
    if (partials_.empty())
        return 0;
    // From the largest partial down, until one does not fit exactly; the rest can then only decide a tie.
    size_t next = partials_.size() - 1;
    double high = partials_[next];
    double low = 0;
    while (next > 0) {
        const double above = high;
        const double partial = partials_[--next];
        high = above + partial;
        low = partial - (high - above);
        if (low != 0)
            break;
    }
    if (next > 0 && ((low < 0 && partials_[next - 1] < 0) || (low > 0 && partials_[next - 1] > 0))) {
        const double doubled = low * 2;
        const double rounded = high + doubled;
        if (doubled == rounded - high)
            high = rounded;
    }
    return high + 0.0;  // no negative zero
}
