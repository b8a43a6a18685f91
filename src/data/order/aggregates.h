// Keeping totals up to date. A change only marks results as stale; each is computed when it is next read.
#pragma once

#include <span>
#include <vector>

#include "model/expression.h"

// Whether there are aggregates over all rows or over the page.
bool rvAggrAnyExist(const RvInstance& view);

// The aggregates over all rows and over the page are stale: rows or values have changed.
void rvAggrTableChanged(RvInstance& view);
// The rows before this index are as they were, in values and in order.
void rvAggrRowsChangedFrom(RvInstance& view, int row);
// A row has come at this index, and those after it have moved. Sums, averages and counts take in that row alone.
void rvAggrRowArrived(RvInstance& view, int row);
// The rows from this index on have moved, and kept their values.
void rvAggrRowsMovedFrom(RvInstance& view, int row);
// The row at this index is about to be marked as being removed. Sums, averages and counts give back that row alone.
void rvAggrRowLeaving(RvInstance& view, int row);
// Only those over the page are. A change of the visible range is noticed without this.
void rvAggrPageChanged(RvInstance& view);

// Computes the stale aggregates over all rows now, so that they hold while the rows are being rearranged.
void rvAggrRecompute(RvInstance& view);

// After values changed. Groups that have aggregates are also scanned, laid out and redrawn; while the window is hidden
// or redraw is off that waits, marked by RvState::RecalcDeferred, for the next call.
void rvDataChanged(RvInstance& view);

// After the definition changed: everything is stale, and groups are scanned and laid out unless redraw is off.
void rvModifyRecalc(RvInstance& view);

// Computes the object-range aggregates in the expressions of a graph, crosstab or OLE object over rows first..end - 1.
// The results stay until the same expressions are evaluated again. With a list of rows, first and end are places in it.
void rvAggrEvaluate(RvInstance& view, std::span<const RvAttr> expressions, int first, int end,
                    const std::vector<int>* order = nullptr);
