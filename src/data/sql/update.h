// Writing a RecordView's changes to its update table, and reading one row back.
#pragma once

struct RvInstance;

struct RvUpdateOptions {
    bool acceptsText = true;
    bool resetsStatus = true;
};

// Answers 0, or -1 with the rows as they were.
int rvUpdateRun(RvInstance& view, RvUpdateOptions options);

// Empties the delete buffer and marks the other rows as unchanged, for all who share them.
void rvResetUpdateStatus(RvInstance& view);

// The row counts from 1. Answers 1, or -1 with the row as it was.
int rvReselectRow(RvInstance& view, int row);
