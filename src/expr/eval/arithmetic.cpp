#include "expr/eval/arithmetic.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>

namespace {

constexpr double kLargestFactorial = 170;
constexpr double kRandomRange = 32768;
static_assert(RAND_MAX + 1 == kRandomRange);

// From here on every double is a whole number.
constexpr double kWholeFrom = 0x1p52;

double factorial(double x) {
    if (x < 1 || x > kLargestFactorial || x != std::floor(x))
        return kRvNullNumber;
    double product = 1;
    for (int factor = 2; factor <= x; ++factor)
        product *= factor;
    return product;
}

// An odd root of a negative number is real.
double power(double base, double exponent) {
    if (base >= 0 || exponent <= 0 || exponent >= 1)
        return std::pow(base, exponent);
    const double degree = 1 / exponent;
    return std::fmod(degree, 2) == 1 ? -std::pow(-base, exponent) : kRvNullNumber;
}

// A decimal such as 1.005 is stored a hair below its value; one step up puts it on the right side of the half.
double roundHalfUp(double magnitude) {
    const double raised = magnitude + 0.5;
    return std::floor(raised == std::floor(raised) ? raised : std::nextafter(raised, kWholeFrom));
}

// Likewise 4.35 * 100 is a hair below 435.
double cutFraction(double magnitude) {
    constexpr double kAbsoluteSlack = 5e-15;
    constexpr double kRelativeSlack = 2 * std::numeric_limits<double>::epsilon();
    const double above = std::ceil(magnitude);
    return above - magnitude <= std::max(kAbsoluteSlack, magnitude * kRelativeSlack) ? above : std::floor(magnitude);
}

// Powers of ten above 1 are exact and their reciprocals are not, so the scale is never inverted.
double toPlaces(double x, double places, double (*toWhole)(double)) {
    const double scale = std::pow(10.0, std::abs(places));
    const double scaled = places >= 0 ? std::abs(x) * scale : std::abs(x) / scale;
    if (!(scaled < kWholeFrom))
        return x;
    const double whole = toWhole(scaled);
    return whole == 0 ? 0 : std::copysign(places >= 0 ? whole / scale : whole * scale, x);
}

}  // namespace

double rvApplyFunction(RvOp op, double x) {
    switch (op) {
    case RvOp::Negate: return -x;
    case RvOp::Abs: return std::abs(x);
    case RvOp::Ceiling: return std::ceil(x);
    case RvOp::Int: return std::floor(x);
    case RvOp::Cos: return std::cos(x);
    case RvOp::Sin: return std::sin(x);
    case RvOp::Tan: return std::tan(x);
    case RvOp::Exp: return std::exp(x);
    case RvOp::Log: return std::log(x);
    case RvOp::LogTen: return std::log10(x);
    case RvOp::Pi: return x * std::numbers::pi;
    case RvOp::Sqrt: return x < 0 ? kRvNullNumber : std::sqrt(x);
    case RvOp::Sign: return (x > 0) - (x < 0);
    case RvOp::Fact: return factorial(x);
    case RvOp::Rand: return x <= 0 ? kRvNullNumber : std::ceil(std::rand() / kRandomRange * x);
    default: return kRvNullNumber;
    }
}

double rvApplyFunction(RvOp op, double x, double y) {
    switch (op) {
    case RvOp::Multiply: return x * y;
    case RvOp::Add: return x + y;
    case RvOp::Subtract: return x - y;
    case RvOp::Divide: return y == 0 ? kRvNullNumber : x / y;
    case RvOp::Power: return power(x, y);
    case RvOp::Mod: return std::fmod(x, y);
    case RvOp::Round: return toPlaces(x, y, roundHalfUp);
    case RvOp::Truncate: return toPlaces(x, y, cutFraction);
    default: return kRvNullNumber;
    }
}
