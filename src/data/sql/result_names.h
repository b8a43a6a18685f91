// The names that the columns of a result set get in a definition.
#pragma once

#include <kfvm/database.h>

#include <string>
#include <string_view>

// The name without the table that may stand before it.
std::string_view rvUnqualifiedName(const VmDbColumn& result);

// "table.column", or a made-up name for an expression. The number counts from 1.
std::string rvResultDbName(const VmDbColumn& result, int number);

struct RvNameChoices {
    int number = 0;  // Of the column, from 1.
    bool withTable = false;
    bool heading = false;
    int repeat = -1;  // The row of a detail with several, from 0.
};

// A word of the definition syntax, in lower case. It need not be unique.
std::string rvResultColumnName(const VmDbColumn& result, const RvNameChoices& choices);
