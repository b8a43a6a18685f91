// What the evaluator and the compiler ask of data/.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "model/aggregate.h"
#include "model/expr_node.h"
#include "model/sort_keys.h"
#include "model/value.h"

class RvExprScope;
struct RvColumn;

// An aggregate's result for the context's row, brought up to date; valid until the next evaluation. Null when there is
// none, and for an aggregate that depends on itself.
const RvAggregateValue* rvAggrValue(const RvEvalContext& context, RvAggregateRange range, size_t slot);

// What the column shows in a primary row, after its display format and its code table or drop-down list.
std::string rvLookupDisplay(RvInstance& view, int row, int column);

// The index of the row that the current cell shows: in an n-up detail, not the first of its line.
int rvCurrentDataRow(const RvInstance& view);

// The text being entered while a validation rule or an item event runs; null at other times and for a null entry.
const std::string* rvPendingText(const RvInstance& view);

// Reads sort criteria such as "name A, 2D" or "len(name) desc". A blank text gives no keys, a faulty one nothing.
std::optional<RvSortKeyList> rvParseSortKeys(const RvExprScope& scope, const RvTableDesc& table, std::string_view text);
