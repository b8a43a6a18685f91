// Columns and computed fields under the one set of numbers by which callers address them. Rows are indexed from 0.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/value.h"

class RvInstance;
struct RvCompute;

// Null for a column's number, and for one that no computed field has.
RvCompute* rvFindComputedField(const RvInstance& view, int number);

// The number of the column, column object or computed field of that name; 0 when there is none.
int rvItemNumber(const RvInstance& view, std::string_view name);

std::optional<RvColumnType> rvItemType(const RvInstance& view, int number);

// In a primary row; null for a row or number that does not exist.
RvValue rvItemValue(RvInstance& view, int row, int number);

// A column without its display format, a computed field with it. Nothing for null.
std::optional<std::string> rvItemText(RvInstance& view, int row, int number);
