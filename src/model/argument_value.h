// The values given for a table's retrieval arguments.
#pragma once

#include <vector>

#include "model/value.h"

struct RvArgumentValue {
    RvColumnType type{};  // Char, Number, DateTime, Date or Time.
    bool isList = false;
    std::vector<RvValue> elements;  // Exactly one unless it is a list.
};

using RvArgumentValues = std::vector<RvArgumentValue>;
