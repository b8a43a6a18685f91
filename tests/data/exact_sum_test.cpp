// The sum behind totals: exact until read, so that the order of its terms and terms taken away leave no trace.
#include "base/exact_sum.h"

#include <gtest/gtest.h>

#include <new>

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

#include "support/allocation_failure.h"

namespace {

double sumOf(const std::vector<double>& terms) {
    RvExactSum sum;
    for (const double term : terms)
        sum.add(term);
    return sum.value();
}

TEST(ExactSum, IsTheExactSumRoundedOnce) {
    EXPECT_EQ(sumOf({}), 0);
    EXPECT_EQ(sumOf(std::vector<double>(10, 0.1)), 1.0);  // one by one it comes to 0.9999999999999999
    EXPECT_EQ(sumOf({1e100, 1.0, -1e100}), 1.0);
    EXPECT_EQ(sumOf({1.0, 1e100, 1.0, -1e100}), 2.0);
    // Halfway between two doubles, the terms below the rounding decide.
    EXPECT_EQ(sumOf({1.0, 0x1p-53, 0x1p-106}), 1.0 + 0x1p-52);
    EXPECT_EQ(sumOf({1.0, 0x1p-53, -0x1p-106}), 1.0);
    EXPECT_FALSE(std::signbit(sumOf({-0.0})));
}

TEST(ExactSum, TakingATermAwayLeavesNoTrace) {
    const std::vector<double> terms{0.1, 1e-30, 7.25, -3.3, 1e20, 0.7};
    RvExactSum sum;
    for (const double term : terms)
        sum.add(term);
    sum.add(12345.678);
    sum.subtract(1e20);
    sum.subtract(12345.678);
    EXPECT_EQ(sum.value(), sumOf({0.1, 1e-30, 7.25, -3.3, 0.7}));
    for (const double term : terms)
        sum.subtract(term);
    sum.add(1e20);
    EXPECT_EQ(sum.value(), 0);
}

TEST(ExactSum, InfinitiesAndNansComeAndGo) {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    RvExactSum sum;
    sum.add(2.5);
    sum.add(kInfinity);
    EXPECT_EQ(sum.value(), kInfinity);
    sum.add(-kInfinity);
    EXPECT_TRUE(std::isnan(sum.value()));
    sum.subtract(kInfinity);
    EXPECT_EQ(sum.value(), -kInfinity);
    sum.subtract(-kInfinity);
    sum.add(std::nan(""));
    EXPECT_TRUE(std::isnan(sum.value()));
    sum.subtract(std::nan(""));
    EXPECT_EQ(sum.value(), 2.5);
    EXPECT_TRUE(sum.isExact());
}

TEST(ExactSum, AnOverflowOnTheWayIsNoLongerExact) {
    RvExactSum sum;
    sum.add(DBL_MAX);
    sum.add(DBL_MAX);
    EXPECT_FALSE(sum.isExact());
    EXPECT_EQ(sum.value(), std::numeric_limits<double>::infinity());
    sum.subtract(DBL_MAX);
    EXPECT_EQ(sum.value(), std::numeric_limits<double>::infinity());
}

// Terms far apart each keep a partial of their own, so that the partials grow past each step of their capacity.
TEST(ExactSum, AFailedAllocationLeavesTheSumAsItWas) {
    RvExactSum sum;
    double expected = 0;
    for (int exponent = 0; exponent > -600; exponent -= 60) {
        const double term = std::ldexp(1.0, exponent) * 3;
        const double before = sum.value();
        bool threw = false;
        const bool failed = withFailingAllocation(1, [&] {
            try {
                sum.add(term);
            } catch (const std::bad_alloc&) {
                threw = true;
            }
        });
        EXPECT_EQ(threw, failed) << exponent;
        if (failed) {
            EXPECT_EQ(sum.value(), before) << exponent;
            sum.add(term);
        }
        expected += term;
        EXPECT_EQ(sum.value(), expected) << exponent;
    }
}

}  // namespace
