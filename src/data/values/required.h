// Finding items that must have a value and have none. Rows and columns count from 1.
#pragma once

#include <optional>
#include <string>

#include "model/row_store.h"

class RvInstance;

struct RvMissingItem {
    int row;
    int column;
    std::string name;  // Of the column's object.
};

// Searches row by row from the given item on. With `updatedOnly`, only what Update would write counts.
std::optional<RvMissingItem> rvFindMissingItem(const RvInstance& view, RvBuffer buffer, int row, int column,
                                               bool updatedOnly);
