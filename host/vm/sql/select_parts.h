// The select list, the tables and the clause boundaries of a SELECT.
#pragma once

#include <kfvm/sql.h>

#include <string_view>
#include <vector>

#include "vm/sql/scanner.h"

namespace vm {

// The expressions of the result columns without their aliases, as far as the first "*".
std::vector<VmSqlSpan> columnExpressions(const SqlTokens& tokens);
std::vector<VmSqlTable> selectTables(const SqlTokens& tokens);

// Offsets in the text; 0 for its end.
size_t wherePosition(std::string_view sql, const SqlReading& reading);
size_t orderPosition(std::string_view sql, const SqlReading& reading);

}  // namespace vm
