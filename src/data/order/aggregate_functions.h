// Computing one aggregate function over a range of primary rows.
#pragma once

#include "model/aggregate.h"
#include "model/value.h"

// Over rows first..end - 1 of the context's table. Nulls, and rows that are being removed, never count.
RvAggregateValue rvAggrCompute(const RvExprNode& aggregate, const RvEvalContext& context, int first, int end);

// One of the values among which a median, mode or rank is sought.
struct RvAggrItem {
    int row;
    RvValue value;
};
