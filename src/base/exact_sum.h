// A sum of doubles that is exact until it is read, so that it does not depend on the order of its terms and a term
// taken away again leaves it as if it had never been added.
#pragma once

#include <cstdint>
#include <vector>

class RvExactSum {
public:
    void add(double term) { take(term, 1); }
    void subtract(double term) { take(-term, -1); }

    // The exact sum rounded to the nearest double; infinite or NaN as the terms make it.
    double value() const;
    // False once finite terms overflowed the range of a double on the way: the value is then only what that step gave.
    bool isExact() const { return !overflowed_; }

private:
    void take(double term, int direction);

    std::vector<double> partials_;  // non-overlapping, by increasing magnitude
    int64_t positiveInfinities_ = 0, negativeInfinities_ = 0, nans_ = 0;
    bool overflowed_ = false;
    double overflow_ = 0;
};
