// Finding where groups begin and end. Sorting, filtering and inserting leave the breaks with the rows that had them.
#pragma once

#include <cstddef>
#include <vector>

#include "model/aggregate.h"

// Writes every primary row's RvRowLayout::groupBreak, totals the groups, and orders them by their sort keys.
void rvGroupBreaksCompute(RvInstance& view);

// Scans, and answers the rows' indexes as the groups' sort keys would order them. Empty without such keys.
std::vector<int> rvGroupSortOrder(RvInstance& view);

bool rvGroupsHaveAggregates(const RvInstance& view);

// Values have changed: the groups are scanned again before any of their totals is read.
void rvGroupTotalsChanged(RvInstance& view);
// Does that scan now, if it is due.
void rvGroupTotalsRefresh(RvInstance& view);

// A total of the group instance around the context's row; null for a row that no scan has seen.
const RvAggregateValue* rvGroupTotal(const RvEvalContext& context, int level, size_t slot);

// After rows were loaded: sorts, filters, groups and totals them, and lays them out. Further rows of a retrieve that is
// still open are not sorted.
void rvArrangeLoadedRows(RvInstance& view, bool sort = true);
