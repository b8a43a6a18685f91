// Changes to a RecordView's rows that draw nothing and fire nothing. Rows are indexed from 0. Values are read through
// the table's RvRowStore.
#pragma once

#include <cstdint>
#include <span>

#include "model/row_store.h"

class RvInstance;

// Appends a primary row as one that the database has. `values[0]` is column 1.
RvRow& rvAppendRow(RvInstance& view, std::span<const RvValueView> values = {});
RvRow& rvAppendRow(RvInstance& view, std::span<const RvValue> values);

// Changes an item as an edit does. The caller redraws, and calls rvDataChanged and rvShareItemChanged.
void rvBufferSetItem(RvInstance& view, int row, int column, const RvValueView& value,
                     RvBuffer buffer = RvBuffer::Primary);

// Moves a primary row to the delete buffer when Update will have to delete it, and frees it otherwise.
void rvBufferDeleteRow(RvInstance& view, int row);

// Appends a new row that holds the columns' initial values.
RvRow& rvSetInitialValues(RvInstance& view);

// Switches the storage of the data rows, for all who share them, and records the mode reached in the table.
void rvSetStorageMode(RvInstance& view, RvStorageMode mode);

// Raised whenever rows come, go or change places, so that code around an event can tell that its row index is stale.
uint32_t& rvRowSetVersion(const RvInstance& view);

// The rows that retrieves appended since the rows were last cleared: of a view that is not nested, its own, and on the
// root of nested reports also those of every report under it.
int& rvFetchedRowCount(RvInstance& root);

int rvDeletedCount(RvInstance& view);
// In the primary and the filter buffer.
int rvModifiedCount(RvInstance& view);
