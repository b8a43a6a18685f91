// The criteria and the query sort as text: SQL, or clauses of a KFSELECT description, as the select is.
#pragma once

#include <kfvm/database.h>

#include <string>
#include <string_view>

struct RvInstance;

// Empty when nothing has been entered.
struct RvQueryTexts {
    std::string where;  // One condition in parentheses, or WHERE clauses.
    std::string sort;   // An order list, or ORDER clauses.
};

RvQueryTexts rvQueryTexts(RvInstance& view, VmDbStatement* statement, std::string_view select);
