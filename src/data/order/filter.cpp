/*
 * Sets a table's filter condition and moves the rows that fail it into the Filter buffer.
 * rvSetFilter only compiles and stores the condition; rows move when rvApplyFilter runs. The two
 * share the setAnew flag, which makes the first application after a condition is set bring the
 * hidden rows back before testing. Later applications test the primary rows alone, so rows already
 * hidden stay hidden.
 */
#include "data/order/filter.h"

#include <recordview/results.h>

#include "common/handles.h"
#include "data/order/aggregates.h"
#include "data/order/sort.h"
#include "data/query/query_mode.h"
#include "data/rows/buffer.h"
#include "data/rows/refresh.h"
#include "data/rows/tab_order.h"
#include "data/values/entry.h"
#include "expr/compile.h"
#include "expr/dependencies.h"
#include "expr/evaluate.h"
#include "expr/tree.h"
#include "model/instance.h"
#include "services/dialogs.h"
#include "services/editor.h"
#include "services/window.h"

namespace {

struct FilterState {
    bool setAnew = false;
};

// Totals that the condition reads must not change as the rows leave.
void settleTotals(RvInstance& view, const RvAttr& condition) {
    rvExprBindAggregates(view, condition);
    // A computed field may in turn read an aggregate, so a reference to one counts as well.
    if (rvExprHasAggregate(condition) || !rvExprCollectComputeRefs(condition).empty())
        rvAggrRecompute(view);
}

// Answers whether there were any.
bool returnHiddenRows(RvRowStore& store) {
    const int hidden = store.count(RvBuffer::Filter);
    for (RvRow& row : store.rows(RvBuffer::Filter))
        ++row.changeCount;
    // They go after the last primary row: 5 hidden rows behind 40 primary ones become rows 40 to
    // 44. That is why moveRows sorts again when there were any.
    store.move(RvBuffer::Filter, 0, hidden, RvBuffer::Primary, store.count());
    store.clear(RvBuffer::Filter);
    return hidden > 0;
}

void moveRows(RvInstance& view) {
    const RvAttr condition = view.table().filter;
    settleTotals(view, condition);
    // Keeps the store alive while the condition is evaluated, even if the table is given another
    // one meanwhile.
    const std::shared_ptr<RvRowStore> store = view.table().rows;
    const bool returned = std::exchange(view.table().state<FilterState>().setAnew, false) && returnHiddenRows(*store);
    if (condition)
        store->filter([&](int row) { return rvExprEvalBool(condition, {view, row}) == 1; });
    rvAggrTableChanged(view);
    if (returned)
        rvSortRows(view);
}

void showFirstRow(RvInstance& view) {
    if (!view.isRichText()) {
        const bool hasRows = view.table().rowCount() > 0;
        rvEditShowAtCurrent(view, hasRows ? 0 : -1, hasRows ? 0 : kRvNoColumn, true);
        rvScrollToTop(view);
    }
    rvRepaintNow(view);
}

}  // namespace

int rvSetFilter(RvInstance& view, std::optional<std::string_view> text) {
    if (!text && view.isQuiet())
        return RV_ERROR;
    const std::optional<std::string> condition = text ? std::string{*text} : rvFilterDialog(view);
    if (!condition)
        return RV_ERROR;
    // Empty text leaves no condition, so the next rvApplyFilter returns the hidden rows and tests
    // none.
    RvAttr compiled = condition->empty() ? nullptr : rvExprCompile(view, *condition, RvAttrKind::Boolean);
    if (!compiled && text && !text->empty())
        return RV_ERROR;
    view.table().filter = std::move(compiled);
    view.table().state<FilterState>().setAnew = true;
    view.stateFlags.set(RvState::SyntaxModified);
    return RV_OK;
}

int rvApplyFilter(RvInstance& view, bool redraw, bool relayout) {
    const bool showsData = !view.inQueryMode();
    const RvDataRowsScope dataRows{view};
    ++rvRowSetVersion(view);
    // Done before any row moves, so a failure here returns with the rows where they were.
    if (redraw && showsData && !view.isRichText()) {
        if (!rvSetItemFromText(view))
            return RV_ERROR;
        rvEditShowAtCurrent(view, view.table().currentRow, kRvNoColumn, false);
    }

    const WaitCursor waiting;
    if (relayout)
        rvDropNestedReports(view);
    moveRows(view);
    rvRedrawAllObjects(view);
    if (showsData && !view.isRichText())
        rvRelayoutFromTop(view);
    else
        rvRecalcLayout(view);
    rvResetRowPictures(view);
    if (redraw && showsData)
        showFirstRow(view);
    return view.table().rows->count(RvBuffer::Filter);
}
