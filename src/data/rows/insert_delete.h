// Inserting and deleting a row, with the current cell, the layout and the display following. Rows count from 1. These
// work on the RecordView they are given: forwarding to a primary and refreshing its sharers is the caller's part.
#pragma once

class RvInstance;

// Inserts before the row, or appends when that is not in the buffer. Answers the new row's number.
int rvInsertRow(RvInstance& view, int before);

// Row 0 is the current row. Answers 1, or -1 when there is no such row.
int rvDeleteRow(RvInstance& view, int row);
