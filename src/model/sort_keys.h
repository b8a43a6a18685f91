// The sort criteria of a table or a group.
#pragma once

#include <vector>

#include "model/expression.h"

struct RvSortKey {
    RvAttr expression;
    bool descending = false;
};

using RvSortKeyList = std::vector<RvSortKey>;
