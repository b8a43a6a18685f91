/*
 * Gives the value of an aggregate over all rows, the page, a group or an object, and voids results
 * when rows change. Table-wide results live in state kept on the table, page and object results in
 * state kept on the view, and group totals come from the group code. Reading through rvAggrValue
 * computes stale table-wide and page results, while object results must be computed beforehand by
 * rvAggrEvaluate. rvDataChanged and rvModifyRecalc also have groups scanned and laid out, or note
 * that this is due.
 */
#include "data/order/aggregates.h"

#include <algorithm>
#include <ranges>

#include "data/order/aggregate_results.h"
#include "data/order/groups.h"
#include "data/rows/refresh.h"
#include "expr/tree.h"
#include "model/instance.h"
#include "model/row_store.h"
#include "services/data.h"
#include "services/window.h"

namespace {

// Results that are void once the table shows another store, as query mode and nested reports make it do.
class StoreResults {
public:
    RvAggregateResults& of(const RvTableDesc& table) {
        // Neither owner coming before the other means the same store. This compares ownership
        // rather than addresses, so it holds even when the remembered store is gone and a new one
        // sits at its address.
        if (store_.owner_before(table.rows) || table.rows.owner_before(store_)) {
            store_ = table.rows;
            results_.markStale();
        }
        return results_;
    }
    void markStale() { results_.markStale(); }
    void markStaleFrom(int row) { results_.markStaleFrom(row); }

private:
    std::weak_ptr<RvRowStore> store_;
    RvAggregateResults results_;
};

struct TableTotals : StoreResults {};

struct ViewTotals {
    StoreResults page;
    RvRowRange pageRows;
    RvAggregateResults objects;
    // Set when regroup puts its work off, so that the next rvDataChanged tries again even if no
    // group has aggregates.
    bool regroupDue = false;
};

const RvAggregateValue* pageValue(const RvEvalContext& context, size_t slot) {
    const RvTableDesc& table = *context.table;
    auto& totals = context.view->state<ViewTotals>();
    // lastVisibleRow is itself on the page, so visible rows 10 to 19 give the range 10 to 20.
    // Results do not record their range, so a different one voids them.
    const RvRowRange rows{table.firstVisibleRow, table.lastVisibleRow + 1};
    if (std::exchange(totals.pageRows, rows) != rows)
        totals.page.markStale();
    return totals.page.of(table).get(context.view->pageAggregates, slot, context, rows);
}

// A nested report and a metafile are drawn without a window of their own, so they cannot wait for one.
bool mustWait(const RvInstance& view, bool alsoWhenHidden) {
    if (view.isNested() || view.modeFlags.has(RvMode::MetafileOutput))
        return false;
    return view.stateFlags.has(RvState::RedrawOff) || (alsoWhenHidden && !IsWindowVisible(view.window));
}

// Answers whether the groups were scanned and laid out, rather than left for later.
bool regroup(RvInstance& view, bool waitWhenHidden) {
    const bool waits = mustWait(view, waitWhenHidden);
    view.state<ViewTotals>().regroupDue = waits;
    view.stateFlags.set(RvState::RecalcDeferred, waits);
    if (waits) {
        rvGroupTotalsChanged(view);
        return false;
    }
    rvGroupBreaksCompute(view);
    rvRelayoutRows(view);
    return true;
}

}  // namespace

const RvAggregateValue* rvAggrValue(const RvEvalContext& context, RvAggregateRange range, size_t slot) {
    const RvTableDesc& table = *context.table;
    switch (range) {
    case RvAggregateRange::All:
        return table.state<TableTotals>().of(table).get(table.aggregates, slot, context, {0, table.rowCount()});
    case RvAggregateRange::Page: return pageValue(context, slot);
    case RvAggregateRange::Object:
        // Only looked up, not computed, since the rows of an object are passed to rvAggrEvaluate
        // alone; null until that has run.
        return context.view->state<ViewTotals>().objects.find(context.view->objectAggregates, slot);
    }
    const std::optional<int> level = rvGroupLevelOf(range);
    return level ? rvGroupTotal(context, *level, slot) : nullptr;
}

bool rvAggrAnyExist(const RvInstance& view) {
    return !view.table().aggregates.empty() || !view.pageAggregates.empty();
}

// Other rows may now stand on the page, even where its range is the same.
void rvAggrTableChanged(RvInstance& view) {
    view.table().state<TableTotals>().markStale();
    rvAggrPageChanged(view);
}

void rvAggrRowsChangedFrom(RvInstance& view, int row) {
    view.table().state<TableTotals>().markStaleFrom(row);
    rvAggrPageChanged(view);
}

void rvAggrRowArrived(RvInstance& view, int row) {
    const RvTableDesc& table = view.table();
    table.state<TableTotals>().of(table).rowArrived(table.aggregates, {view, row});
    rvAggrPageChanged(view);
}

void rvAggrRowsMovedFrom(RvInstance& view, int row) {
    const RvTableDesc& table = view.table();
    table.state<TableTotals>().of(table).rowsMovedFrom(row);
    rvAggrPageChanged(view);
}

// Must run while the row still holds its values, because the tallies take away what they read from
// it.
void rvAggrRowLeaving(RvInstance& view, int row) {
    const RvTableDesc& table = view.table();
    // One that is already on its way out counts in nothing.
    if (!table.rows->contains(row) || table.rows->row(row).flags.has(RvRowFlag::Removed))
        return rvAggrRowsChangedFrom(view, row);
    table.state<TableTotals>().of(table).rowLeaving(table.aggregates, {view, row});
    rvAggrPageChanged(view);
}

void rvAggrPageChanged(RvInstance& view) {
    view.state<ViewTotals>().page.markStale();
}

void rvAggrRecompute(RvInstance& view) {
    rvGroupTotalsRefresh(view);
    const RvTableDesc& table = view.table();
    table.state<TableTotals>().of(table).computeAll(table.aggregates, {view, 0}, {0, table.rowCount()});
}

void rvDataChanged(RvInstance& view) {
    rvAggrTableChanged(view);
    // With no group aggregates and no regrouping put off, marking the totals stale is enough.
    if (!rvGroupsHaveAggregates(view) && !view.state<ViewTotals>().regroupDue) {
        view.stateFlags.clear(RvState::RecalcDeferred);
        return;
    }
    // Read before the layout is redone, so that the same position can be shown again afterwards.
    const int shownY = rvScrollPosition(view).y;
    if (regroup(view, true) && !view.isNested()) {
        rvScrollToY(view, std::max(shownY, 0));
        rvInvalidate(view);
    }
}

void rvModifyRecalc(RvInstance& view) {
    rvAggrTableChanged(view);
    // Unlike rvDataChanged, this regroups even when no group has aggregates, and a hidden window
    // does not delay it.
    if (!view.groups.empty())
        regroup(view, false);
}

void rvAggrEvaluate(RvInstance& view, std::span<const RvAttr> expressions, int first, int end,
                    const std::vector<int>* order) {
    std::vector<RvExpr> aggregates;
    for (const RvAttr& expression : expressions) {
        rvExprBindAggregates(view, expression);
        std::ranges::copy(rvExprCollectAggregates(expression), std::back_inserter(aggregates));
    }
    // Backwards, so that an aggregate inside another one is there when that reads it.
    RvAggregateResults& results = view.state<ViewTotals>().objects;
    for (const RvExpr& aggregate : aggregates | std::views::reverse) {
        if (const std::optional<size_t> slot = view.objectAggregates.slotOf(*aggregate)) {
            // A good result may stem from other rows, such as 0 to 9 when 10 to 19 are now asked
            // for, and get would return it unchanged.
            results.markStale(*slot);
            results.get(view.objectAggregates, *slot, {view, first}, {first, end, order});
        }
    }
}
