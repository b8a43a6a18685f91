/*
 * Maps a point of the plot to the drawing. The constructor works out the sines, cosines and scale
 * once; project then moves the point relative to the plot's middle, scales it, tilts it by the
 * elevation, turns it by the rotation and divides by its distance. The tilt must come before the
 * turn, since the turn uses the tilted depth.
 */
#include "bgraph/render/projection.h"

#include <cmath>

namespace {

constexpr double kRadiansPerDegree = 0.01745328888888889;  // With pi taken as 3.141592.
constexpr double kLargestScale = 0.8;
constexpr double kAllowedOverhang = 1.3;
constexpr double kPerspectiveUnit = 0.04;

double scaleToFit(double side, double depth, double cos, double sin) {
    // A side of 100 with a depth of 100, turned by 90 degrees, takes up 200 and gets 1.3 * 100 /
    // 200 = 0.65. The constructor keeps the smallest of both directions and 0.8.
    const double turned = std::abs(side * cos) + std::abs(2 * depth * sin);
    return turned <= side ? 1 : kAllowedOverhang * side / turned;
}

}  // namespace

BgrProjection::Turn BgrProjection::turnOf(int degrees) {
    return {std::cos(degrees * kRadiansPerDegree), std::sin(degrees * kRadiansPerDegree)};
}

BgrProjection::BgrProjection(const BgrViewpoint& view)
    : flat_{false},
      center_{view.center},
      depth_{static_cast<double>(view.depth)},
      elevation_{turnOf(-view.elevation)},
      rotation_{turnOf(view.rotation)},
      perspective_{view.perspective == 0 ? 1 : view.perspective * kPerspectiveUnit},
      scale_{kLargestScale} {
    if (view.shrinksToFit) {
        scale_ = std::min({scale_, scaleToFit(view.room.cy, depth_, elevation_.cos, elevation_.sin),
                           scaleToFit(view.room.cx, depth_, rotation_.cos, rotation_.sin)});
    }
}

BgrPoint3 BgrProjection::project(BgrPoint3 point) const {
    if (flat_)
        return point;
    const double right = scale_ * (point.x - center_.x);
    const double up = scale_ * (center_.y - point.y);
    const double back = scale_ * (point.z - depth_ / 2);

    const double y = up * elevation_.cos - back * elevation_.sin;
    const double tilted = up * elevation_.sin + back * elevation_.cos;
    const double x = right * rotation_.cos - tilted * rotation_.sin;
    const double z = right * rotation_.sin + tilted * rotation_.cos;

    // A perspective of 25 gives a factor of 1, so a point half the depth behind the middle is at
    // distance 2 and is drawn at half its offset. The lower limit of 1 keeps nearer points from
    // being enlarged.
    const double distance = depth_ == 0 ? 1 : std::max(1 + perspective_ * (depth_ / 2 + z) / depth_, 1.0);
    return {bgrRound(center_.x + x / distance), bgrRound(center_.y - y / distance), bgrRound(z)};
}
