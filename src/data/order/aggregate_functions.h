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

// Whether the aggregate over those rows is a sum, an average or a count that can follow single rows: one that adds up
// the value of each row, read from that row alone.
bool rvAggrIsTally(const RvExprNode& aggregate, RvRowRange rows);
RvAggrTally rvAggrTallyRows(const RvExprNode& aggregate, const RvEvalContext& context, RvRowRange rows);
// Adds the value of the context's row, or with a direction of -1 takes it away, whether or not the row is being
// removed.
void rvAggrTallyRow(const RvExprNode& aggregate, const RvEvalContext& context, int direction, RvAggrTally& tally);
RvAggregateValue rvAggrTallyValue(const RvExprNode& aggregate, const RvAggrTally& tally);

// One of the values among which a median, mode or rank is sought.
struct RvAggrItem {
    int row;
    RvValue value;
};
