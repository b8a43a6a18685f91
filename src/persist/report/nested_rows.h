// The rows of nested reports in a saved RecordView: one data stream for each report and parent row, at every depth,
// in the storage beside the root's rows.
#pragma once

#include <objidl.h>

#include <string>

#include "common/com.h"

struct RvInstance;
struct RvReport;

enum class RvNestedRowsSide {
    Saving,
    SavingWithStatus,  // the root's rows carry their ids, which name their nested rows
    Loading,
};

// The report indices of a nested instance and of each nested parent above it, innermost first: "2_3". Empty for a
// root.
std::string rvNestName(const RvInstance& view);
// The numbers, from 1, of the parent rows of a nested instance and of each nested parent above it, as their nested
// rows are saved: "3_1". Empty for a root.
std::string rvNestNameLong(const RvInstance& view, RvNestedRowsSide side);

// Writes the rows of every nested report of the parent's primary rows, and of their own nested reports in turn. A
// report of the detail band is made, and retrieved, for each row that lacks it. False when a stream could not be
// written, or a report's rows cannot be stored.
[[nodiscard]] bool rvSaveNestedRows(IStorage& nested, RvInstance& parent, RvNestedRowsSide side);

// A copy in memory of the saved nested rows, which the root can keep once its own rows are in; null when they could
// not be copied.
ComPtr<IStorage> rvCopySavedNestedRows(IStorage& nested);

// For a child that was just made or attached for the parent's row: when the root keeps saved nested rows, the child
// takes its rows from there, or stays empty when they are missing or damaged. False when the root keeps none, so that
// the child is retrieved.
bool rvLoadSavedNestedRows(RvInstance& parent, const RvReport& report, int row, RvInstance& child);
