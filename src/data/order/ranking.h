// Ordering rows by sort keys. Each key is evaluated once per row and reduced to a rank, and only ranks are compared, so
// a key such as rand() cannot upset the sort.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "model/sort_keys.h"

// Small numbers that are equal for equal keys.
using RvRanks = std::vector<uint32_t>;

// Nulls come first in either direction, except that a sort of rows puts them last when it descends on a plain long,
// real or unsigned long column.
enum class RvSortOf { Rows, Groups };

// One rank for each of the primary rows listed, with the key's direction applied.
RvRanks rvRankRows(RvInstance& view, const RvSortKey& key, std::span<const int> rows, RvSortOf subject);

// 0, 1, 2 ... count - 1.
std::vector<int> rvNaturalOrder(int count);

// Rearranges `order`, whose entries index `ranks`, by rising rank. Entries of equal rank keep their order.
void rvOrderByRanks(std::vector<int>& order, const RvRanks& ranks);

// The positions in `rows`, sorted by all the keys.
std::vector<int> rvSortedOrder(RvInstance& view, const RvSortKeyList& keys, std::span<const int> rows,
                               RvSortOf subject);
