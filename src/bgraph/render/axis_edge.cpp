/*
 * Works out where an axis puts its ticks and texts beside the plot. The constructor of the strip
 * measures the largest text and, from the edge and the escapement, settles one alignment, shift
 * and slot for the whole axis. After that, place applies them to one position at a time and
 * changes nothing, so its calls need no order. A tick needs just the edge.
 */
#include "bgraph/render/axis_edge.h"

#include <cmath>

namespace {

constexpr double kRadiansPerTenth = 0.001745328888888889;

// Quarter turns give 0, since the tangent has no finite value at 90 and 270 degrees. Eighth turns
// are exact, because the rounded factor gives slightly less than 1, which could cost a breadth of
// 20 a unit when cut to a whole number.
double slopeOf(int escapement) {
    if (escapement % kBgrQuarterTurn == 0)
        return 0;
    if (escapement == kBgrEighthTurn || escapement == kBgrSevenEighthsTurn)
        return escapement == kBgrEighthTurn ? 1 : -1;
    return std::tan(escapement * kRadiansPerTenth);
}

bool isSteep(int escapement) {
    return escapement > kBgrEighthTurn && escapement < kBgrSevenEighthsTurn;
}

}  // namespace

BgrSpan BgrAxisEdge::tickAt(int line, int type, int length) const {
    const bool inside = type == BGR_TICK_INSIDE || type == BGR_TICK_STRADDLE;
    const bool outside = type == BGR_TICK_OUTSIDE || type == BGR_TICK_STRADDLE;
    const bool before = outward > 0 ? inside : outside;
    const bool after = outward > 0 ? outside : inside;
    return {before ? line - length : line, after ? line + length : line};
}

BgrTextStrip::BgrTextStrip(const BgrPass& pass, const BgrAxis& axis, const BgrAxisEdge& edge, int breadth)
    : edge_{edge},
      escapement_{axis.textAttr.escapement()},
      line_{edge.position + edge.outward * pass.layout.textGap()},
      breadth_{breadth},
      largest_{bgrLargestExtent(pass.wording[axis.textKind()], pass.fontOf(axis.textKind()))} {
    if (edge.direction.vertical)
        alignVertically();
    else
        alignHorizontally();
}

void BgrTextStrip::alignHorizontally() {
    const bool below = edge_.outward > 0;
    alignment_ = {BgrHAlign::Center, below ? BgrVAlign::Top : BgrVAlign::Bottom};
    if (escapement_ == 0)
        return;
    const bool rises = escapement_ <= kBgrHalfTurn;
    // A text that rises below the plot ends at the edge, as does one that falls above it. The
    // other two start there.
    alignment_.horizontal = rises == below ? BgrHAlign::Right : BgrHAlign::Left;
    if (escapement_ % kBgrHalfTurn == kBgrQuarterTurn) {
        alignment_.vertical = BgrVAlign::Top;
        // The text's top is on its left when it rises and on its right when it falls, so a width
        // of 12 needs a shift of -6 or 6 to centre it.
        shift_ = rises ? -(largest_.cx / 2) : largest_.cx / 2;
        return;
    }
    if (isSteep(escapement_))
        alignment_.vertical = BgrVAlign::Baseline;
    slot_ = alignment_.horizontal == BgrHAlign::Left ? Slot::Ends : Slot::Starts;
}

void BgrTextStrip::alignVertically() {
    const bool left = edge_.outward < 0;
    alignment_ = {left ? BgrHAlign::Right : BgrHAlign::Left, BgrVAlign::Top};
    if (escapement_ == 0) {
        shift_ = -(largest_.cy / 2);
        return;
    }
    const bool rises = escapement_ <= kBgrHalfTurn;
    alignment_.vertical = rises == left ? BgrVAlign::Bottom : BgrVAlign::Top;
    if (escapement_ % kBgrHalfTurn == kBgrQuarterTurn) {
        alignment_.horizontal = BgrHAlign::Center;
        return;
    }
    if (isSteep(escapement_))
        alignment_.vertical = BgrVAlign::Baseline;
    slot_ = alignment_.vertical == BgrVAlign::Bottom ? Slot::Ends : Slot::Starts;
}

BgrTextPlace BgrTextStrip::place(int along, int slotLength, int z) const {
    const BgrDirection direction = edge_.direction;
    // For along 100 and a length of 40, the slot begins at 100, 60 or 80. The shift moves the text
    // but not its slot.
    const int start = along - (slot_ == Slot::Starts ? 0 : slot_ == Slot::Ends ? slotLength : slotLength / 2);
    const int end = start + slotLength;
    const int outer = line_ + edge_.outward * breadth_;
    BgrTextPlace place{alignment_, direction.at(along + shift_, line_, z),
                       direction.box(start, slotLength, std::min(line_, outer), breadth_)};
    if (escapement_ != 0) {
        const int slant = -edge_.outward * bgrTrunc(breadth_ * slopeOf(escapement_));
        // The corners go round the outline, near side first, so that its sides do not cross.
        place.clip = {direction.at(start, line_).flat(), direction.at(end, line_).flat(),
                      direction.at(end + slant, outer).flat(), direction.at(start + slant, outer).flat()};
    }
    return place;
}
