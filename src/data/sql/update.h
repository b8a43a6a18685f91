// Writing a RecordView's changes to its update table, and reading one row back.
#pragma once

#include <cstdint>

struct RvInstance;
enum class RvBuffer : uint8_t;

struct RvUpdateOptions {
    bool acceptsText = true;
    bool resetsStatus = true;
};

// Answers 0, or -1 with the rows as they were.
int rvUpdateRun(RvInstance& view, RvUpdateOptions options);

// Empties the delete buffer and marks the other rows as unchanged, for all who share them.
void rvResetUpdateStatus(RvInstance& view);

// The row counts from 1 in its buffer. Answers 1, or -1 with the row as it was: also for a new row, which the database
// does not hold yet.
int rvReselectRow(RvInstance& view, RvBuffer buffer, int row);
