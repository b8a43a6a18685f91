// Divides a stretch of time into about ten round steps. Moments are counts of microseconds: from the start of 1970, or
// from midnight for times of day.
#pragma once

#include <cstdint>

#include "bgraph/model/axis.h"

struct BgrTimeSteps {
    int64_t earliest;
    int64_t latest;
    int unit;
    int64_t count;  // Of units in a step.

    // The moment so many steps after the earliest. A day that its month lacks becomes the month's last.
    int64_t at(int steps) const;
};

// Unless the bounds are fixed they are widened, never narrowed; only an axis that scales itself rounds them to steps.
BgrTimeSteps bgrChooseTimeSteps(const BgrAxis& axis, const RvDateTime& first, const RvDateTime& last, bool fixed);

int64_t bgrMicrosecondsOf(const RvDateTime& record);
RvDateTime bgrMomentAt(int64_t microseconds, BgrDataType type);

// The distance on an axis that steps by the unit: there, all months are equally long.
double bgrUnitsBetween(int64_t from, int64_t to, int unit);
