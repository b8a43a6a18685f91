// Query mode, in which the table holds rows of criteria in place of its data. Each cell of those rows holds its
// criteria as typed, and nothing else is kept about them. Rows are indexed from 0.
#pragma once

#include <span>

#include "common/scope.h"
#include "model/row_store.h"

struct RvInstance;

bool rvCanUseQueryMode(const RvInstance& view);

// Enters or leaves query mode. False when it cannot be entered.
bool rvQueryModeSwitch(RvInstance& view, bool redraw);
// Toggles the sort row, and enters query mode.
void rvQueryModeSort(RvInstance& view);
// Empties the criteria rows and turns the sort off. The data is not touched.
void rvQueryResetCriteria(RvInstance& view);
// Leaves query mode and forgets the criteria rows.
void rvQueryCriteriaFree(RvInstance& view);
// After the table's columns changed: new column k takes the criteria of old column `sources[k - 1]`, or none for 0.
void rvQueryRemapColumns(RvInstance& view, std::span<const int> sources);

// These two answer the same in and out of query mode. There are no criteria rows before it was first entered.
RvRowStore& rvDataRows(const RvInstance& view);
RvRowStore* rvCriteriaRows(const RvInstance& view);

// With a query sort, row 0 holds the directions and the criteria begin at row 1.
int rvFirstCriteriaRow(const RvInstance& view);

// Puts the data rows into the table for a scope, if query mode hides them. Nothing is drawn and no event is fired.
class [[nodiscard]] RvDataRowsScope : NonCopyable {
public:
    explicit RvDataRowsScope(RvInstance& view);
    ~RvDataRowsScope();

    // Whether query mode was on.
    bool left() const { return left_; }

private:
    RvInstance& view_;
    bool left_;
    bool editWasPending_;
};
