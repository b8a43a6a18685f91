/*
 * Lets several windows show one row store: joining replaces the secondary's store pointer with the
 * primary's and gives the secondary a layout slot of its own. The primary lists its secondaries
 * and each secondary points back, both weakly, so neither keeps the other alive. Joining,
 * refreshing and leaving with the window still open all end in adoptRows, which installs a store
 * and starts the view again at its first row. A changed item is passed on more cheaply, by
 * redrawing it in the other windows.
 */
#include "data/rows/share.h"

#include <kfrtc/messages.h>
#include <recordview/messages.h>

#include <algorithm>

#include "data/order/aggregates.h"
#include "data/order/groups.h"
#include "data/query/query_mode.h"
#include "data/rows/buffer.h"
#include "data/rows/refresh.h"
#include "data/rows/tab_order.h"
#include "data/sql/retrieve.h"
#include "data/values/drop_down.h"
#include "data/values/entry.h"
#include "data/values/item_change.h"
#include "expr/dependencies.h"
#include "services/editor.h"
#include "services/enter.h"
#include "services/frame.h"
#include "services/window.h"

namespace {

// One state serves both roles: a secondary fills `primary` and `slot`, a primary fills
// `secondaries`. Slot 0 belongs to a view that is not a secondary.
struct Share {
    std::weak_ptr<RvInstance> primary;
    std::vector<std::weak_ptr<RvInstance>> secondaries;
    int slot = 0;  // It stays the same for as long as the secondary shares.
};

// Each window is entered on its own, so that one which an event handler destroys does not stop the others.
template <class Action>
void visit(RvInstance& window, Action action) {
    rvEnter(&window, RvEntry<bool>{}, [&action](RvInstance& view) {
        action(view);
        if (view.isNested())
            rvNestSaveRowState(view);
        return true;
    });
}

// The list may change under the walk, so each secondary is checked when its turn comes.
template <class Action>
void visitSecondaries(RvInstance& primary, Action action) {
    // The snapshot holds shared pointers, so a secondary that leaves or closes during the walk can
    // still be asked for its primary.
    for (const auto& secondary : rvShareSecondaries(primary)) {
        if (rvSharePrimary(*secondary) == &primary)
            visit(*secondary, action);
        primary.checkAlive();
    }
}

// The new store and slot must be in place, and the old current row forgotten, before aggregates,
// group breaks and layout are worked out from them.
void adoptRows(RvInstance& view, std::shared_ptr<RvRowStore> rows, bool showEditor) {
    RvTableDesc& table = view.table();
    view.retire(std::exchange(table.rows, std::move(rows)));
    table.layoutSlot = view.state<Share>().slot;
    table.currentRow = -1;
    ++rvRowSetVersion(view);
    rvAggrTableChanged(view);
    rvGroupBreaksCompute(view);
    // A nested view stops here with its recalculation put off; the layout, editor and scroll steps
    // below are for views with a window.
    if (view.isNested()) {
        view.stateFlags.set(RvState::RecalcDeferred);
        return;
    }
    rvRelayoutRows(view);
    if (view.table().rowCount() > 0)
        rvEditShowAtCurrent(view, 0, 0, showEditor);
    else
        rvEditShowAtCurrent(view, -1, kRvNoColumn, false);
    rvResetRowPictures(view);
    rvScrollToTop(view);
    rvInvalidate(view);
}

// The lowest number from 1 that no living secondary holds: with 1 and 3 taken, the answer is 2.
// Slot 0 is not given out.
int freeSlot(const RvInstance& primary) {
    const auto secondaries = rvShareSecondaries(primary);
    const auto slotOf = [](const auto& secondary) { return secondary->template state<Share>().slot; };
    int slot = 1;
    while (std::ranges::find(secondaries, slot, slotOf) != secondaries.end())
        ++slot;
    return slot;
}

// Leaving the old share comes first, so that the reset cannot reach rows which other windows still
// show. A former secondary comes out of it with an empty store and needs no reset.
void giveUpOwnData(RvInstance& view) {
    rvShareLeave(view);
    rvQueryCriteriaFree(view);
    rvRetrieveClose(view);
    if (view.table().rowCount() > 0)
        rvSend(view, RVM_RESET);
}

// All buffers are walked, because freeSlot may give the same number to a later secondary, which
// would otherwise find the old layouts, selected flags included.
void dropLayouts(const RvRowStore& store, int slot) {
    for (const RvBuffer buffer : kAllBuffers) {
        for (RvRow& row : store.rows(buffer))
            row.dropLayout(slot);
    }
}

void detach(RvInstance& secondary, RvInstance& primary, bool closing) {
    std::erase_if(primary.state<Share>().secondaries,
                  [&secondary](const auto& listed) { return listed.expired() || listed.lock().get() == &secondary; });
    // Emptying the state first makes the view count as unshared and its slot 0, which adoptRows
    // then reads; the old number is kept for dropLayouts.
    const int slot = std::exchange(secondary.state<Share>(), {}).slot;
    // A closing window is not entered or redrawn; it just gets an empty store.
    if (closing) {
        dropLayouts(rvDataRows(primary), slot);
        secondary.retire(std::exchange(secondary.table().rows, std::make_shared<RvRowStore>()));
        secondary.table().layoutSlot = 0;
        return;
    }
    visit(secondary, [slot](RvInstance& view) {
        // This has to come before adoptRows, since until then the table still points at the shared
        // store.
        dropLayouts(*view.table().rows, slot);
        auto own = std::make_shared<RvRowStore>();
        own->setStorageMode(view.table().diskStorage ? RvStorageMode::Disk : RvStorageMode::Memory);
        adoptRows(view, std::move(own), true);
    });
}

void showChangedItem(RvInstance& view, int row, int column) {
    rvDataChanged(view);
    if (view.isNested() || view.inQueryMode())
        return;
    rvDropDownRedrawOwner(view);
    rvRefreshEditorAt(view, row, column);
    rvRedrawColumnDependents(view, column, row);
    rvInvalidateSparseRows(view, row);
    const RvColumnDesc* desc = view.table().findColumn(column);
    if (RvObject* object = desc ? desc->object.get() : nullptr) {
        rvRedrawObjectInRow(view, *object, row, false);
        rvFitRowToObject(view, *object, row);
    }
}

}  // namespace

// The lock is released before the pointer is returned, so a caller that runs events must keep the
// primary alive itself. A primary that is no longer alive counts as none.
RvInstance* rvSharePrimary(const RvInstance& view) {
    const Share* share = view.findState<Share>();
    RvInstance* primary = share ? share->primary.lock().get() : nullptr;
    return primary && primary->isAlive() ? primary : nullptr;
}

RvInstance& rvDataOwner(RvInstance& view) {
    RvInstance* primary = rvSharePrimary(view);
    return primary ? *primary : view;
}

std::vector<std::shared_ptr<RvInstance>> rvShareSecondaries(const RvInstance& primary) {
    std::vector<std::shared_ptr<RvInstance>> alive;
    if (const Share* share = primary.findState<Share>()) {
        for (const auto& listed : share->secondaries) {
            if (auto secondary = listed.lock(); secondary && secondary->isAlive())
                alive.push_back(std::move(secondary));
        }
    }
    return alive;
}

bool rvIsShared(const RvInstance& view) {
    return rvSharePrimary(view) || !rvShareSecondaries(view).empty();
}

// Names play no part. Matching types need not be identical, which is why rvTransferRows fits date
// and time values to the column they land in.
int rvCheckSameColumns(const RvTableDesc& a, const RvTableDesc& b) {
    if (a.columnCount() != b.columnCount())
        return RV_BAD_COLUMN;
    const bool match = std::ranges::equal(a.columns, b.columns, rvTypesMatch, &RvColumnDesc::type, &RvColumnDesc::type);
    return match ? RV_OK : RV_BAD_ARGUMENT;
}

int rvShareJoin(RvInstance& named, RvInstance& secondary) {
    // Naming a secondary leads to its primary: if B shares the rows of A, joining C to B makes C a
    // secondary of A, so a share stays one level deep.
    RvInstance& primary = rvDataOwner(named);
    if (&named == &secondary || &primary == &secondary || named.isNested() || primary.isNested())
        return RV_BAD_ARGUMENT;
    const RvPin primaryPin{primary}, secondaryPin{secondary};
    const RvNestAttachment attachment{secondary};
    if (attachment.failed())
        return RV_BAD_ARGUMENT;
    if (const int mismatch = rvCheckSameColumns(primary.table(), secondary.table()))
        return mismatch;
    // Asked before giveUpOwnData, so that joining the same primary twice costs the secondary
    // neither its rows nor its place.
    if (rvSharePrimary(secondary) == &primary)
        return RV_OK;

    // From here on a refusal no longer leaves the secondary as it was, because its earlier share
    // and data have been given up.
    giveUpOwnData(secondary);
    primary.checkAlive();
    // The handlers of the events that this fired may have made other shares.
    if (rvIsShared(secondary) || rvSharePrimary(primary))
        return RV_BAD_ARGUMENT;

    const RvDataRowsScope dataRows{primary};
    const int slot = freeSlot(primary);
    Share& share = secondary.state<Share>();
    // Both ends are linked and the slot is stored before adoptRows runs, which takes the slot from
    // the state.
    primary.state<Share>().secondaries.push_back(secondary.weak_from_this());
    share = {primary.weak_from_this(), {}, slot};
    secondary.table().diskStorage = primary.table().diskStorage;
    adoptRows(secondary, primary.table().rows, true);
    if (secondary.isNested())
        rvNestSaveRowState(secondary);
    rvRetrieveChild(secondary);
    if (secondary.isRichText())
        rvSend(secondary, RTC_ROWSCHANGED);
    return RV_OK;
}

void rvShareLeave(RvInstance& view, bool closing) {
    if (RvInstance* primary = rvSharePrimary(view))
        detach(view, *primary, closing);
    for (const auto& secondary : rvShareSecondaries(view)) {
        // Events in one secondary may have moved another elsewhere, so the link is checked again.
        // It is read directly because rvSharePrimary answers null for a primary that is no longer
        // alive. The secondaries stay open, so they are detached as such even when the primary is
        // closing.
        if (secondary->state<Share>().primary.lock().get() == &view)
            detach(*secondary, view, false);
    }
    if (!closing)
        view.checkAlive();
}

void rvShareRefreshAll(RvInstance& primary, bool showEditor) {
    if (primary.stateFlags.has(RvState::QuerySwitching))
        return;
    visitSecondaries(primary, [&](RvInstance& view) {
        // In query mode the primary's table shows the criteria, and the secondaries already hold the data.
        adoptRows(view, primary.inQueryMode() ? view.table().rows : primary.table().rows, showEditor);
    });
}

void rvShareSyncBuffers(RvInstance& primary) {
    visitSecondaries(primary, [](RvInstance& view) {
        if (!view.isNested()) {
            rvUpdateVisibleRows(view);
            rvAdjustScrollBars(view);
        }
    });
}

void rvShareItemChanged(RvInstance& changer, int row, int column) {
    RvInstance& primary = rvDataOwner(changer);
    std::vector<std::shared_ptr<RvInstance>> windows = rvShareSecondaries(primary);
    // The primary is not in its own list, so it is put in front; the changer may be either kind.
    windows.insert(windows.begin(), primary.shared_from_this());
    for (const auto& window : windows) {
        if (window.get() != &changer)
            visit(*window, [&](RvInstance& view) { showChangedItem(view, row, column); });
    }
    changer.checkAlive();
}

bool rvShareAcceptAllText(RvInstance& primary) {
    bool accepted = true;
    visitSecondaries(primary, [&accepted](RvInstance& view) {
        // After one refusal the remaining secondaries are not asked. Setting false beforehand also
        // means that an entry cut short, say by an event handler that destroys the view, counts as
        // a refusal.
        if (!std::exchange(accepted, false))
            return;
        accepted = rvSetItemFromText(view);
        if (accepted && !view.isNested())
            UpdateWindow(view.window);
    });
    return accepted;
}
