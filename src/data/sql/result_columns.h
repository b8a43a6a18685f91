// Pairing the columns of a result set with those of a table description.
#pragma once

#include <kfvm/database.h>

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "data/sql/reports.h"
#include "model/table.h"

// The columns that a select delivers, in order: all but computed, blob and destroyed ones.
std::vector<int> rvFetchedColumns(const RvTableSpec& table);

// The type of the column that holds such values as they are.
RvColumnType rvColumnTypeOf(const VmDbColumn& result);

// Nothing, with the reason in the statement, on failure.
std::optional<std::span<const VmDbColumn>> rvDescribeResult(VmDbStatement* statement, int depth = VM_DB_DESCRIBE_TYPES);

// Has the open result fetched in the types of those columns. Either may have more than the other.
std::optional<RvDbFailure> rvDbBindColumns(VmDbStatement* statement, RvTableSpec& table, std::span<const int> columns);

// The source table of a crosstab, from a result described with its origins. With several tables, names carry theirs.
std::shared_ptr<RvTableDesc> rvBuildResultTable(RvInstance& view, std::span<const VmDbColumn> results, int tableCount);
