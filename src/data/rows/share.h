// Several RecordViews showing one row store. The primary owns the data; each secondary has a layout slot in every row.
#pragma once

#include <memory>
#include <vector>

class RvInstance;
struct RvTableDesc;

// Null unless the RecordView is a secondary.
RvInstance* rvSharePrimary(const RvInstance& view);
// The primary of a secondary, otherwise the RecordView itself.
RvInstance& rvDataOwner(RvInstance& view);
// In the order in which they joined. A snapshot: check isAlive() after anything that may have fired an event.
std::vector<std::shared_ptr<RvInstance>> rvShareSecondaries(const RvInstance& primary);
// Whether it is a secondary or has any.
bool rvIsShared(const RvInstance& view);

// Whether rows can pass between the tables: RV_OK, RV_BAD_COLUMN for another number of columns, or RV_BAD_ARGUMENT for
// other types.
int rvCheckSameColumns(const RvTableDesc& a, const RvTableDesc& b);

// Answers a result code.
int rvShareJoin(RvInstance& primary, RvInstance& secondary);

// A secondary is left without rows; a primary keeps them, and all its secondaries lose them. Safe for a RecordView
// whose window is being destroyed, which is not redrawn.
void rvShareLeave(RvInstance& view, bool closing = false);

// After rows came, went or moved: every secondary starts again at its first row. Nothing without secondaries.
// Clearing or refilling the primary's store needs no more than this, and neither does replacing its table's store.
void rvShareRefreshAll(RvInstance& primary, bool showEditor = true);

// After each row of an interactive retrieve: the secondaries' visible rows and scroll bars follow.
void rvShareSyncBuffers(RvInstance& primary);

// Shows an item's new value in every window of the share but the one that changed it. The row counts from 0.
void rvShareItemChanged(RvInstance& changer, int row, int column);

// Accepts the text pending in the secondaries; false when one refuses it.
bool rvShareAcceptAllText(RvInstance& primary);
