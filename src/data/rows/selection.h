// The rows selected in one window. Rows count from 1.
#pragma once

class RvInstance;

// Row 0 or below is every row. Answers a result code.
int rvSelectRows(RvInstance& view, int row, bool select, bool updateNow);

// 1 or 0; -1 for a row outside the buffer.
int rvIsRowSelected(RvInstance& view, int row);

// The first selected row after the given one, or 0.
int rvNextSelectedRow(RvInstance& view, int after);
