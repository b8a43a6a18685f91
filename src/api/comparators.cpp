// The library's orders in the form of comparison callbacks. Its own sorts rank all rows at once, by the same rules.
#include <recordview/rows.h>

#include <algorithm>
#include <array>
#include <compare>

#include "data/order/aggregate_functions.h"
#include "data/order/groups.h"
#include "data/order/key_values.h"
#include "data/order/ranking.h"
#include "data/rows/tab_order.h"
#include "services/enter.h"
#include "window/grid/grid.h"
#include "window/input/cell_selection.h"

namespace {

// The result when there is nothing to rank, such as a null pointer or a row outside the primary
// buffer.
constexpr short kEqual = 0;

// Greater gives 1 - 0 = 1, less gives 0 - 1 = -1, and equal gives 0. Strong orders convert to the
// weak one, so the comparisons here can return either.
short signOf(std::weak_ordering order) {
    return static_cast<short>(std::is_gt(order) - std::is_lt(order));
}

// The context is an RvEvalContext, and the rows are two of its primary RvRows.
template <class Compare>
short compareRows(const void* context, const void* rowA, const void* rowB, Compare compare) {
    if (!context || !rowA || !rowB)
        return kEqual;
    // The view is taken from the context, as these callbacks receive no window or handle.
    RvInstance* owner = static_cast<const RvEvalContext*>(context)->view;
    return rvEnter(owner, RvEntry<short>{RvWhenNested::Leave, kEqual, kEqual}, [&](RvInstance& view) {
        // Turns the row pointers into indexes, which is what the comparisons work on. An index
        // counts within its own buffer, so both rows must be in the primary one before the two can
        // be compared.
        const auto a = view.table().rows->locate(*static_cast<const RvRow*>(rowA));
        const auto b = view.table().rows->locate(*static_cast<const RvRow*>(rowB));
        const bool shown = a && b && a->buffer == RvBuffer::Primary && b->buffer == RvBuffer::Primary;
        return shown ? signOf(compare(view, a->index, b->index)) : kEqual;
    });
}

// The objects are the definition's own. Anything else, and an object of no field, compares equal.
template <class Compare>
short compareObjects(RvHandle definition, const void* objectA, const void* objectB, Compare compare) {
    // Unlike compareRows, this finds the view by its handle. The null checks on the objects come
    // before `as` is called on them.
    return rvEnter(RvInstance::fromHandle(definition), RvEntry<short>{RvWhenNested::Leave, kEqual, kEqual},
                   [&](RvInstance& view) -> short {
                       const auto* a = static_cast<const RvObject*>(objectA);
                       const auto* b = static_cast<const RvObject*>(objectB);
                       if (!a || !b || !a->as<RvFieldObject>() || !b->as<RvFieldObject>())
                           return kEqual;
                       return signOf(compare(view, *a, *b));
                   });
}

}  // namespace

short RV_API rvTableSortCmp(const void* context, const void* rowA, const void* rowB) {
    return compareRows(context, rowA, rowB, [](RvInstance& view, int a, int b) {
        // Goes through the sort keys in order, and the first one that tells the rows apart
        // decides. Ranks of 0 and 0 on the first key and 1 and 0 on the second make row a the
        // greater. Without keys the rows are equal.
        for (const RvSortKey& key : RvSortKeyList{view.table().sort}) {
            // The two rows are ranked against each other alone, so ranks[0] belongs to a and
            // ranks[1] to b, whatever their indexes are.
            if (const RvRanks ranks = rvRankRows(view, key, std::array{a, b}, RvSortOf::Rows); ranks[0] != ranks[1])
                return ranks[0] <=> ranks[1];
        }
        return std::strong_ordering::equal;
    });
}

short RV_API rvTableGroupSortCmp(const void* context, const void* rowA, const void* rowB) {
    return compareRows(context, rowA, rowB, [](RvInstance& view, int a, int b) {
        // The group order is worked out anew for each comparison, so a long sort through this
        // callback is costly.
        const std::vector<int> order = rvGroupSortOrder(view);
        // Compares places in the order, not indexes: in {4, 2, 5}, row 5 stands at 2 and row 2 at
        // 1, so row 5 comes later. A row that is not in the order ranks after those that are. An
        // empty order leaves the rows by index.
        return order.empty() ? a <=> b : std::ranges::find(order, a) <=> std::ranges::find(order, b);
    });
}

short RV_API rvTableAggrSortCmp(const void*, const void* itemA, const void* itemB) {
    if (!itemA || !itemB)
        return kEqual;
    // Needs no view: the items carry their values, and the context is ignored.
    return signOf(
        rvCompareKeys(static_cast<const RvAggrItem*>(itemA)->value, static_cast<const RvAggrItem*>(itemB)->value));
}

short RV_API rvTabSortCmp(const void* objectA, const void* objectB) {
    // Ranks the two objects directly, without entering a view, so no definition is passed.
    return signOf(rvTabRank(static_cast<const RvColumn*>(objectA)) <=>
                  rvTabRank(static_cast<const RvColumn*>(objectB)));
}

// Outside a drag the selection has no row of its own: the objects are placed as they stand on the first row.
short RV_API rvSelectNormalizeComp(RvHandle definition, const void* objectA, const void* objectB) {
    return compareObjects(definition, objectA, objectB, [](RvInstance& view, const RvObject& a, const RvObject& b) {
        // Orders by horizontal position; two objects at the same x compare equal.
        return rvCellSelectionX(view, a, 0) <=> rvCellSelectionX(view, b, 0);
    });
}

short RV_API rvSpreadSheetInitSort(RvHandle definition, const void* objectA, const void* objectB) {
    return compareObjects(definition, objectA, objectB, [](RvInstance& view, const RvObject& a, const RvObject& b) {
        return rvGridColumnKey(view, a) <=> rvGridColumnKey(view, b);
    });
}

// Only entries of the definition's grid table are ordered; an entry whose column has gone compares equal.
short RV_API rvSpreadSheetModifyXSort(RvHandle definition, const void* entryA, const void* entryB) {
    return rvEnter(RvInstance::fromHandle(definition), RvEntry<short>{RvWhenNested::Leave, kEqual, kEqual},
                   [&](RvInstance& view) -> short {
                       const RvGridColumnTable* table = rvGridColumns(view);
                       const auto entryOf = [&](const void* entry) -> const RvObject* {
                           if (!table)
                               return nullptr;
                           // The entry is matched by address and is not read through until it has
                           // been found in the table, so a pointer to anything else yields null.
                           // The search is linear and runs for both entries of a comparison.
                           const auto found = std::ranges::find_if(
                               table->columns, [&](const RvGridColumn& column) { return &column == entry; });
                           return found == table->columns.end() ? nullptr : found->object.get();
                       };
                       const RvObject* a = entryOf(entryA);
                       const RvObject* b = entryOf(entryB);
                       // Uses the same key as rvSpreadSheetInitSort, so both sorts put columns in
                       // the same order.
                       return a && b ? signOf(rvGridColumnKey(view, *a) <=> rvGridColumnKey(view, *b)) : kEqual;
                   });
}
