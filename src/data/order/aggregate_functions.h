// Computing one aggregate function over a range of primary rows.
#pragma once

#include <optional>

#include "data/order/aggregate_results.h"
#include "model/value.h"

// Over those rows of the context's table. Nulls, and rows that are being removed, never count.
RvAggregateValue rvAggrCompute(const RvExprNode& aggregate, const RvEvalContext& context, RvRowRange rows);

// The same answer as rvAggrCompute, resumed from the checkpoints of a table-wide scan and leaving new ones there;
// none for an aggregate whose value in a row may depend on other rows, or that cannot be resumed.
std::optional<RvAggregateValue> rvAggrComputeFrom(const RvExprNode& aggregate, const RvEvalContext& context,
                                                  RvRowRange rows, RvAggrCheckpoints& checkpoints);

// One of the values among which a median, mode or rank is sought.
struct RvAggrItem {
    int row;
    RvValue value;
};
