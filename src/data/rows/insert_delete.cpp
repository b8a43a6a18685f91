#include "data/rows/insert_delete.h"

#include <recordview/results.h>

#include <algorithm>

#include "common/scope.h"
#include "data/order/aggregates.h"
#include "data/order/groups.h"
#include "data/rows/buffer.h"
#include "data/rows/refresh.h"
#include "data/rows/repeat_cells.h"
#include "data/rows/tab_order.h"
#include "data/sql/retrieve.h"
#include "data/values/drop_down.h"
#include "data/values/entry.h"
#include "expr/dependencies.h"
#include "model/instance.h"
#include "services/editor.h"
#include "services/events.h"
#include "services/window.h"

namespace {

constexpr int kDeleted = 1;

// What an edit invalidates is painted when it ends, and what it left unpainted goes to the window.
class RepaintsHeld : NonCopyable {
public:
    explicit RepaintsHeld(const RvInstance& view) : view_{view} { rvHoldRepaints(view); }
    ~RepaintsHeld() { rvReleaseRepaints(view_); }

private:
    const RvInstance& view_;
};

// The rows below move, and with groups or pages anything may.
void invalidateFrom(RvInstance& view, int index) {
    const RvTableDesc& table = view.table();
    if (!view.groups.empty() || view.isPaged() || view.processing == RvProcessing::Crosstab) {
        rvInvalidate(view);
        return;
    }
    const int lineStart = index - index % std::max(view.rowsPerDetail, 1);
    if (lineStart <= table.lastVisibleRow + 1)
        rvInvalidateRowsFrom(view, std::max(lineStart, table.firstVisibleRow));
}

void showFirstRow(RvInstance& view) {
    rvRetrieveChild(view);
    if (view.table().rowCount() == 0)
        return;
    const int oldRow = view.table().currentRow;
    {
        // The row-focus event comes once, when the editor is in place.
        const ScopedFlag placing{view.modeFlags, RvMode::InRowFocusEvent};
        rvEditShowAtCurrent(view, 0, std::max(rvTabOrder(view).current, 0), true);
    }
    if (view.table().rowCount() > 0)
        rvSetCurrentRow(view, 0, oldRow);
}

// The current cell stays with its row, which the inserted one has pushed down, unless the host objects.
void followCurrentRow(RvInstance& view, int inserted) {
    const int oldRow = view.table().currentRow;
    if (!rvCurrentColumn(view) || oldRow < inserted)
        return;
    if (rvRowFocusChanging(view, oldRow, inserted)) {
        rvEditRefreshText(view);
        return;
    }
    if (oldRow + 1 >= view.table().rowCount())
        return;
    rvEditReposition(view);
    rvSetCurrentRow(view, oldRow + 1, oldRow);
    RvColumn* object = rvCurrentColumn(view);
    rvFireEvent(view, RVN_ITEM_FOCUS_CHANGED,
                {view.table().currentRow + 1, RvEventObject{object, object ? object->column : 0}});
}

void enterLineOf(RvInstance& view, int inserted) {
    if (view.rowsPerDetail < 2 || !rvCurrentColumn(view))
        return;
    rvSetItemFromText(view);
    const RvTabOrder& order = rvTabOrder(view);
    const int nextStop = order.current + 1 < order.stops ? order.current + 1 : 0;
    rvSetCurrentCell(view, inserted - inserted % view.rowsPerDetail, nextStop);
}

RvShownCell cellAbove(const RvInstance& view) {
    const RvShownCell current{view.table().currentRow, rvTabOrder(view).current};
    const std::optional<RvDataCell> item = rvRepeatCellToData(view, current);
    const std::optional<RvShownCell> above =
        item ? rvDataToRepeatCell(view, {item->row - 1, item->column}) : std::nullopt;
    return above.value_or(RvShownCell{current.row - 1, current.tabIndex});
}

// Moves the current cell to where it belongs once the row has gone.
void stepAside(RvInstance& view, int index) {
    const int count = view.table().rowCount();
    const int current = rvCurrentDataRow(view);
    if (count == 1) {
        rvEditShowAtCurrent(view, -1, kRvNoColumn, true);
    } else if (index < current || (index == current && index == count - 1)) {
        const RvShownCell above = cellAbove(view);
        rvEditShowAtCurrent(view, above.row, above.tabIndex, true);
    }
}

// Answers the row's index once the events of leaving it have run; nothing when their handlers took it away.
std::optional<int> prepareRemoval(RvInstance& view, int index) {
    const std::shared_ptr<RvRowStore> store = view.table().rows;
    const uint32_t id = store->row(index).id;
    rvAggrRowLeaving(view, index);
    store->row(index).flags.set(RvRowFlag::Removed);

    const uint32_t version = rvRowSetVersion(view);
    const auto find = [&](RvBuffer buffer) -> std::optional<int> {
        const std::optional<int> found = store->findId(id, buffer);
        return found && store->row(*found, buffer).flags.has(RvRowFlag::Removed) ? found : std::nullopt;
    };
    // The row stays, and counts again. Its totals exist by now, so marking them allocates nothing.
    ScopeExit spareRow{[&] {
        for (const RvBuffer buffer : {RvBuffer::Primary, RvBuffer::Filter}) {
            for (RvRow& row : store->rows(buffer))
                row.flags.set(RvRowFlag::Removed, row.id != id && row.flags.has(RvRowFlag::Removed));
        }
        rvAggrTableChanged(view);
    }};
    stepAside(view, index);
    if (view.table().rows != store)
        return std::nullopt;
    const bool undisturbed = rvRowSetVersion(view) == version && store->contains(index) && store->row(index).id == id;
    const std::optional<int> place = undisturbed ? index : find(RvBuffer::Primary);
    if (place)
        spareRow.dismiss();
    return place;
}

// Loads the editor from the row that has come to lie under it, and gives it back what the user had typed there.
void reloadEditor(RvInstance& view, const std::optional<RvEnteredText>& typed) {
    const RvTableDesc& table = view.table();
    if (table.currentRow < 0 || table.currentRow >= table.rowCount())
        return;
    rvEditShowAtCurrent(view, table.currentRow, rvTabOrder(view).current, false);
    if (typed) {
        rvEditSetText(view, *typed);
        view.stateFlags.set(RvState::EditPending);
    }
}

// What was shown stays in view when a row above it goes.
void scrollAfterDelete(RvInstance& view, int index, int firstVisible) {
    RvScrollPosition position = rvScrollPosition(view);
    const bool wasLast = index == view.table().rowCount() && index > 0;
    const bool moves = view.stateFlags.has(RvState::SmallArea) ? wasLast : index < firstVisible;
    if (moves && position.y > 0) {
        position.y = std::max(position.y - rvUnitsToPixelsY(view, view.detail->height), 0);
        rvSetScrollPosition(view, position);
    }
    rvRelayoutRows(view);
    if (moves || view.table().firstVisibleRow != firstVisible)
        rvInvalidate(view);
}

}  // namespace

int rvInsertRow(RvInstance& view, int before) {
    const RepaintsHeld held{view};
    rvDropNestedReports(view);
    ++rvRowSetVersion(view);
    // An entry whose item-changed handler inserts a row is moot, and must not be stored on the way.
    if (!view.isRichText() && !view.modeFlags.has(RvMode::InItemChanged))
        rvSetItemFromText(view);

    RvRowStore& store = *view.table().rows;
    const int oldCount = store.count();
    const int index = before >= 1 && before <= oldCount ? before - 1 : oldCount;
    rvSetInitialValues(view);
    // Counted where it was made, so that it counts should moving it fail.
    rvAggrRowArrived(view, oldCount);
    if (index != oldCount) {
        store.move(RvBuffer::Primary, oldCount, 1, RvBuffer::Primary, index);
        rvAggrRowsMovedFrom(view, index);
    }
    if (view.isRichText())
        return index + 1;

    rvRelayoutRows(view);
    invalidateFrom(view, index);
    rvRedrawDependents(view, RvDependency::RowSet);
    for (int column = 1; column <= view.table().columnCount(); ++column)
        rvRedrawColumnDependents(view, column, index);

    if (oldCount == 0)
        showFirstRow(view);
    else
        followCurrentRow(view, index);
    enterLineOf(view, index);
    rvUpdateNow(view);
    return index + 1;
}

int rvDeleteRow(RvInstance& view, int row) {
    const RepaintsHeld held{view};
    ++rvRowSetVersion(view);
    if (row < 0 || (row == 0 && rvTabOrder(view).size() == 0))
        return RV_ERROR;
    const int current = rvCurrentDataRow(view);
    const int asked = row == 0 ? current : row - 1;
    if (!view.table().rows->contains(asked))
        return RV_ERROR;
    rvDropNestedReports(view);

    std::optional<RvEnteredText> typed;
    if (asked < current && view.stateFlags.has(RvState::EditPending))
        typed = rvEditGetText(view);
    const std::optional<int> index = prepareRemoval(view, asked);
    if (!index)
        return RV_ERROR;

    const int firstVisible = view.table().firstVisibleRow;
    invalidateFrom(view, *index);
    RvRow& leaving = view.table().rows->row(*index);
    ScopeExit spareRow{[&] {
        leaving.flags.clear(RvRowFlag::Removed);
        rvAggrTableChanged(view);
    }};
    rvBufferDeleteRow(view, *index);
    spareRow.dismiss();
    rvAggrRowsMovedFrom(view, *index);
    rvGroupBreaksCompute(view);
    scrollAfterDelete(view, *index, firstVisible);
    if (asked <= current)
        reloadEditor(view, typed);
    rvRedrawDependents(view, RvDependency::RowSet);
    rvRedrawDependents(view, RvDependency::Page);

    rvRetrieveMore(view, false);
    rvUpdateNow(view);
    if (view.table().currentRow >= view.table().rowCount()) {
        view.table().currentRow = -1;
        rvTabOrder(view).current = kRvNoColumn;
    }
    return kDeleted;
}
