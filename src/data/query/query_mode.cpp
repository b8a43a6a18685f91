#include "data/query/query_mode.h"

#include <kfvm/sql.h>

#include "base/strings.h"
#include "data/order/aggregates.h"
#include "data/rows/buffer.h"
#include "data/rows/refresh.h"
#include "data/rows/share.h"
#include "data/rows/tab_order.h"
#include "data/sql/retrieve.h"
#include "data/values/drop_down.h"
#include "data/values/entry.h"
#include "model/instance.h"
#include "model/nesting.h"
#include "services/editor.h"
#include "services/enter.h"
#include "services/window.h"

namespace {

constexpr int kCriteriaRowCount = 24;

// The rows that the table is not showing: the data in query mode, else the criteria.
struct RvQuerySave {
    std::shared_ptr<RvRowStore> rows = std::make_shared<RvRowStore>();
    int currentRow = 0;
    int firstVisibleRow = 0;
    int lastVisibleRow = 0;
};

void swapRows(RvInstance& view) noexcept {
    RvQuerySave& hidden = *view.findState<RvQuerySave>();
    RvTableDesc& table = view.table();
    std::swap(table.rows, hidden.rows);
    std::swap(table.currentRow, hidden.currentRow);
    std::swap(table.firstVisibleRow, hidden.firstVisibleRow);
    std::swap(table.lastVisibleRow, hidden.lastVisibleRow);
    view.stateFlags.set(RvState::QueryMode, !view.inQueryMode());
    // What was typed for one side must not be stored in the other.
    view.stateFlags.clear(RvState::EditPending);
    // A secondary or a filter may have taken rows away while they were hidden.
    table.currentRow = std::min(table.currentRow, table.rowCount() - 1);
    rvGuarded(false, [&] {
        rvAggrTableChanged(view);
        rvRecalcLayout(view);
        return true;
    });
}

void insertBlankRows(RvRowStore& rows, int index, int count, std::span<const RvValue> values = {}) {
    RvRowStore::Rows added;
    while (std::ssize(added) < count)
        added.emplace_back(rows.makeRow(values))->flags.set(RvRowFlag::New);
    rows.insert(RvBuffer::Primary, index, std::move(added));
}

void addSortRow(const RvInstance& view, RvRowStore& criteria) {
    insertBlankRows(criteria, 0, 1,
                    std::vector<RvValue>(view.table().columnCount(), rvMessageLoad(RvString::NotSorted)));
}

void makeCriteriaRows(RvInstance& view) {
    RvQuerySave made;
    insertBlankRows(*made.rows, 0, kCriteriaRowCount);
    if (view.modeFlags.has(RvMode::QuerySort))
        addSortRow(view, *made.rows);
    view.state<RvQuerySave>() = std::move(made);
}

void showFromStart(RvInstance& view) {
    rvSetScrollPosition(view, {});
    rvRelayoutRows(view);
    rvScrollToTop(view);
    SendMessageA(view.window, WM_HSCROLL, SB_TOP, 0);
    view.checkAlive();
    rvInvalidate(view);
}

void editFirstCell(RvInstance& view) {
    const RvTabOrder& order = rvTabOrder(view);
    const RvColumnDesc* first = view.table().findColumn(1);
    const int index = first && first->object ? order.indexOf(*first->object.get()) : 0;
    rvEditShowAtCurrent(view, 0, index >= 0 && index < order.stops ? index : 0, true);
}

// The criteria rows have changed under the editor.
void showChangedCriteria(RvInstance& view) {
    ++rvRowSetVersion(view);
    view.stateFlags.clear(RvState::EditPending);
    rvEditQueryModeChanged(view);
    showFromStart(view);
    editFirstCell(view);
}

}  // namespace

bool rvCanUseQueryMode(const RvInstance& view) {
    const std::string& select = view.table().selectText;
    if (rvNestParent(view) || rvIsFetching(view) || rvSharePrimary(view) || view.processing >= RvProcessing::Crosstab ||
        select.empty())
        return false;
    if (startsWithNoCase(select, "KFSELECT("))
        return findNoCase(select, " UNION ") == std::string::npos;
    return vmSqlHasKeyword(rvActiveTransaction(view), select.c_str(), "union", VM_SQL_ANY_DEPTH, nullptr) == 0 &&
           vmSqlHasKeyword(rvActiveTransaction(view), select.c_str(), "select", VM_SQL_ANY_DEPTH, nullptr) == 1;
}

bool rvQueryModeSwitch(RvInstance& view, bool redraw) {
    const bool enters = !view.inQueryMode();
    if (enters) {
        if (!rvCanUseQueryMode(view) || view.processing == RvProcessing::Label ||
            view.processing == RvProcessing::Graph)
            return false;
        rvRetrieveChild(view);
        if (!view.findState<RvQuerySave>())
            makeCriteriaRows(view);
    }
    if (view.inQueryMode() != enters)
        swapRows(view);
    ++rvRowSetVersion(view);
    if (view.isNested())
        return true;
    rvEditQueryModeChanged(view);
    if (redraw) {
        showFromStart(view);
        editFirstCell(view);
    }
    return true;
}

void rvQueryModeSort(RvInstance& view) {
    if (rvIsFetching(view))
        return;
    rvSetItemFromText(view);
    const bool sorts = !view.modeFlags.has(RvMode::QuerySort);
    if (RvRowStore* criteria = rvCriteriaRows(view); criteria && sorts)
        addSortRow(view, *criteria);
    else if (criteria && criteria->count() > 0)
        criteria->take(RvBuffer::Primary, 0, 1);
    view.modeFlags.set(RvMode::QuerySort, sorts);
    if (view.inQueryMode())
        showChangedCriteria(view);
    else
        rvQueryModeSwitch(view, true);
}

void rvQueryResetCriteria(RvInstance& view) {
    RvRowStore* criteria = rvCriteriaRows(view);
    if (!criteria)
        return;
    view.modeFlags.clear(RvMode::QuerySort);
    criteria->clear();
    insertBlankRows(*criteria, 0, kCriteriaRowCount);
    if (view.inQueryMode() && !view.isNested())
        showChangedCriteria(view);
}

void rvQueryCriteriaFree(RvInstance& view) {
    if (view.inQueryMode())
        rvQueryModeSwitch(view, false);
    view.dropState<RvQuerySave>();
}

void rvQueryRemapColumns(RvInstance& view, std::span<const int> sources) {
    if (RvRowStore* criteria = rvCriteriaRows(view))
        criteria->remapColumns(sources);
}

RvRowStore& rvDataRows(const RvInstance& view) {
    const RvQuerySave* hidden = view.findState<RvQuerySave>();
    return hidden && view.inQueryMode() ? *hidden->rows : *view.table().rows;
}

RvRowStore* rvCriteriaRows(const RvInstance& view) {
    const RvQuerySave* hidden = view.findState<RvQuerySave>();
    return !hidden ? nullptr : view.inQueryMode() ? view.table().rows.get() : hidden->rows.get();
}

int rvFirstCriteriaRow(const RvInstance& view) {
    return view.modeFlags.has(RvMode::QuerySort) ? 1 : 0;
}

RvDataRowsScope::RvDataRowsScope(RvInstance& view)
    : view_{view},
      left_{view.inQueryMode() && view.findState<RvQuerySave>()},
      editWasPending_{view.stateFlags.has(RvState::EditPending)} {
    if (left_)
        swapRows(view);
}

RvDataRowsScope::~RvDataRowsScope() {
    if (!left_ || !view_.isAlive() || view_.inQueryMode() || !view_.findState<RvQuerySave>())
        return;
    swapRows(view_);
    view_.stateFlags.set(RvState::EditPending, editWasPending_);
}
