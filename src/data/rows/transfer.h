// Moving, copying and discarding ranges of rows. Rows count from 1; both answer a result code.
#pragma once

#include "model/row_store.h"

class RvInstance;

struct RvRowSource {
    RvInstance& view;
    RvBuffer buffer;
    int first;
    int last;  // May lie past the end.
};

struct RvRowTarget {
    RvInstance& view;
    RvBuffer buffer;
    int before;  // May lie past the end.
};

// Rows that are moved inside one store keep their identity and status. All others arrive as new, modified rows. The
// RecordViews are the owners of their data, and attached when nested.
int rvTransferRows(const RvRowSource& source, const RvRowTarget& target, bool copy);

// The rows are gone for good: Update does not delete them.
int rvDiscardRows(const RvRowSource& rows);
