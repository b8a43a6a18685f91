// The current cell as callers see it: rows and columns count from 1.
#pragma once

#include <string>

class RvInstance;

// 0 for none, and always for a nested report.
int rvGetCurrentRowNumber(const RvInstance& view);
int rvGetCurrentColumnNumber(const RvInstance& view);

// The object's name, or else its column's; null where the number is 0. It lasts as long as the object or column.
const std::string* rvGetCurrentColumnName(const RvInstance& view);

// Column 0 changes only the row. Answers a result code, which is RV_OK also when the host keeps the current row.
int rvMoveCurrentCell(RvInstance& view, int row, int column);
