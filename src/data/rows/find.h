// Searching the primary rows. Rows count from 1, and 0 means that none was found.
#pragma once

#include <optional>
#include <string_view>

class RvInstance;

// Searches upwards when `start` is past `end`. Nothing for a condition that does not compile.
std::optional<int> rvFindRow(RvInstance& view, std::string_view condition, int start, int end);

// The first row from `start` on at which a group of the level (from 1), or one around it, begins.
int rvFindGroupStart(RvInstance& view, int start, int level);
