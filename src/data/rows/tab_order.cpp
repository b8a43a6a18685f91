/*
 * Keeps a table's column objects sorted by tab sequence, those with a tab stop in front, and finds
 * the current one by its index. Lookups go through RvTabOrder::at, so a bad index or a destroyed
 * object comes out as null.
 */
#include "data/rows/tab_order.h"

#include <algorithm>

#include "model/instance.h"

RvColumn* RvTabOrder::at(int index) const {
    return index >= 0 && index < size() ? columns[static_cast<size_t>(index)].as<RvColumn>() : nullptr;
}

int RvTabOrder::indexOf(const RvObject& object) const {
    const auto found = std::ranges::find(columns, &object, &RvObjectRef::get);
    return found == columns.end() ? -1 : static_cast<int>(found - columns.begin());
}

RvTabOrder& rvTabOrder(const RvInstance& view) {
    return view.table().state<RvTabOrder>();
}

int rvTabRank(const RvColumn* object) {
    return object ? object->tabSequence : kNoTabStop + 1;
}

void rvSortTabOrder(RvInstance& view) {
    RvTabOrder& order = rvTabOrder(view);
    const auto rank = [](const RvObjectRef& object) { return rvTabRank(object.as<RvColumn>()); };
    // Stable, so objects with the same tab sequence keep their order.
    std::ranges::stable_sort(order.columns, {}, rank);
    // Ranks 10, 20, kNoTabStop and kNoTabStop + 1 give 2 stops; the search relies on the sort just
    // done.
    order.stops =
        static_cast<int>(std::ranges::lower_bound(order.columns, kNoTabStop, {}, rank) - order.columns.begin());
}

RvColumn* rvCurrentColumn(const RvInstance& view) {
    const RvTabOrder& order = rvTabOrder(view);
    return order.at(order.current);
}

RvCodeTable* rvCurrentColumnCodeTable(const RvInstance& view) {
    const RvColumn* object = rvCurrentColumn(view);
    const RvColumnDesc* column = object ? view.table().findColumn(object->column) : nullptr;
    return column ? column->codeTable.get() : nullptr;
}

int rvCurrentDataRow(const RvInstance& view) {
    const RvColumn* object = rvCurrentColumn(view);
    // Line row 6 with rowInDetail 1 gives 7.
    return view.table().currentRow + (object ? object->rowInDetail : 0);
}
