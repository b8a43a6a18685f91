/*
 * Stores sort criteria and sorts the primary rows by them. rvSetSortSpec only replaces the
 * criteria and moves no row; rvSortRows works out the new order and applies it to the row store.
 * rvSortRowsCmd surrounds that with what the user sees: it takes in the pending entry first, and
 * afterwards lays out, scrolls to the top and redraws.
 */
#include "data/order/sort.h"

#include <recordview/results.h>

#include "common/handles.h"
#include "data/order/aggregates.h"
#include "data/order/ranking.h"
#include "data/query/query_mode.h"
#include "data/rows/buffer.h"
#include "data/rows/refresh.h"
#include "data/rows/tab_order.h"
#include "data/values/entry.h"
#include "expr/dependencies.h"
#include "expr/scope.h"
#include "model/instance.h"
#include "services/data.h"
#include "services/dialogs.h"
#include "services/editor.h"
#include "services/window.h"

namespace {

constexpr int kDone = 1;
constexpr int kNothingToSort = 0;
constexpr std::string_view kAskUser = "?";

bool hasAnythingToSort(const RvTableDesc& table) {
    return !table.sort.empty() && table.rowCount() > 0;
}

}  // namespace

int rvSetSortSpec(RvInstance& view, std::optional<std::string_view> text) {
    // A "?" asks the user just as a missing text does. An empty text is passed on to the parser,
    // which reads it as an empty list, so it clears the criteria.
    const std::optional<std::string> criteria = text && text != kAskUser ? std::string{*text} : rvSortDialog(view);
    std::optional<RvSortKeyList> keys =
        criteria ? rvParseSortKeys(RvViewScope{view}, view.table(), *criteria) : std::nullopt;
    if (!keys)
        return RV_ERROR;
    view.table().sort = std::move(*keys);
    view.stateFlags.set(RvState::SyntaxModified);
    return kDone;
}

bool rvSortRows(RvInstance& view, bool relayout) {
    const RvDataRowsScope dataRows{view};
    if (!hasAnythingToSort(view.table()))
        return false;
    rvDropNestedReports(view);
    const std::vector<int> rows = rvNaturalOrder(view.table().rowCount());
    const std::vector<int> order = rvSortedOrder(view, view.table().sort, rows, RvSortOf::Rows);
    // A key may have run a script that added or removed rows.
    if (std::ssize(order) == view.table().rowCount())
        view.table().rows->reorder(order);
    // Aggregates may depend on which rows stand where, so they are told before any new layout.
    rvAggrTableChanged(view);
    if (relayout)
        rvRecalcLayout(view);
    return true;
}

int rvSortRowsCmd(RvInstance& view) {
    // In query mode the rows are sorted and laid out without the steps for the editor, scrolling
    // and redrawing.
    if (view.inQueryMode()) {
        ++rvRowSetVersion(view);
        return rvSortRows(view, true) ? kDone : kNothingToSort;
    }
    // Tested before the pending entry is taken in, so a command with nothing to sort leaves the
    // entry alone.
    if (!hasAnythingToSort(view.table()))
        return kNothingToSort;
    ++rvRowSetVersion(view);
    const WaitCursor waiting;
    if (!view.isRichText()) {
        // The entry must reach its row before the rows move.
        if (!rvSetItemFromText(view))
            return RV_ERROR;
        rvEditShowAtCurrent(view, 0, kRvNoColumn, false);
    }
    rvSortRows(view);
    if (!view.isRichText()) {
        rvRelayoutFromTop(view);
        rvEditShowAtCurrent(view, 0, 0, true);
        rvScrollToTop(view);
    }
    rvRedrawAllObjects(view);
    rvRepaintNow(view);
    return kDone;
}
