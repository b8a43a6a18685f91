// Computing one aggregate function over a range of primary rows.
#pragma once

#include "data/order/aggregate_results.h"
#include "model/value.h"

// Over those rows of the context's table. Nulls, and rows that are being removed, never count.
RvAggregateValue rvAggrCompute(const RvExprNode& aggregate, const RvEvalContext& context, RvRowRange rows);

// One of the values among which a median, mode or rank is sought.
struct RvAggrItem {
    int row;
    RvValue value;
};
