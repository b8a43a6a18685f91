// The library's orders in the form of comparison callbacks. Its own sorts rank all rows at once, by the same rules.
#include <recordview/rows.h>

#include <algorithm>
#include <array>

#include "data/order/aggregate_functions.h"
#include "data/order/groups.h"
#include "data/order/key_values.h"
#include "data/order/ranking.h"
#include "data/rows/tab_order.h"
#include "services/enter.h"

namespace {

constexpr short kEqual = 0;

short signOf(std::weak_ordering order) {
    return static_cast<short>((order > 0) - (order < 0));
}

// The context is an RvEvalContext, and the rows are two of its primary RvRows.
template <class Compare>
short compareRows(const void* context, const void* rowA, const void* rowB, Compare compare) {
    if (!context || !rowA || !rowB)
        return kEqual;
    RvInstance* owner = static_cast<const RvEvalContext*>(context)->view;
    return rvEnter(owner, RvEntry<short>{RvWhenNested::Leave, kEqual, kEqual}, [&](RvInstance& view) {
        const auto a = view.table().rows->locate(*static_cast<const RvRow*>(rowA));
        const auto b = view.table().rows->locate(*static_cast<const RvRow*>(rowB));
        const bool shown = a && b && a->buffer == RvBuffer::Primary && b->buffer == RvBuffer::Primary;
        return shown ? signOf(compare(view, a->index, b->index)) : kEqual;
    });
}

}  // namespace

short RV_API rvTableSortCmp(const void* context, const void* rowA, const void* rowB) {
    return compareRows(context, rowA, rowB, [](RvInstance& view, int a, int b) {
        for (const RvSortKey& key : RvSortKeyList{view.table().sort}) {
            if (const RvRanks ranks = rvRankRows(view, key, std::array{a, b}, RvSortOf::Rows); ranks[0] != ranks[1])
                return ranks[0] <=> ranks[1];
        }
        return std::strong_ordering::equal;
    });
}

short RV_API rvTableGroupSortCmp(const void* context, const void* rowA, const void* rowB) {
    return compareRows(context, rowA, rowB, [](RvInstance& view, int a, int b) {
        const std::vector<int> order = rvGroupSortOrder(view);
        return order.empty() ? a <=> b : std::ranges::find(order, a) <=> std::ranges::find(order, b);
    });
}

short RV_API rvTableAggrSortCmp(const void*, const void* itemA, const void* itemB) {
    if (!itemA || !itemB)
        return kEqual;
    return signOf(
        rvCompareKeys(static_cast<const RvAggrItem*>(itemA)->value, static_cast<const RvAggrItem*>(itemB)->value));
}

short RV_API rvTabSortCmp(const void* objectA, const void* objectB) {
    return signOf(rvTabRank(static_cast<const RvColumn*>(objectA)) <=>
                  rvTabRank(static_cast<const RvColumn*>(objectB)));
}
