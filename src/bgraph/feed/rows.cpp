/*
 * Ranks the selected rows by series and category, sorts them by those ranks and walks the result
 * to add series and points to a graph. bgrFeedRows picks the rows once and runs a Feed for each
 * series expression, and all of these runs share one BgrDataLoad, which is finished after the
 * last. bgrCompareRows applies the same ranking to just two rows, without touching a graph.
 */
#include "bgraph/feed/rows.h"

#include <numeric>

#include "bgraph/feed/row_values.h"
#include "data/order/aggregates.h"
#include "data/order/ranking.h"
#include "expr/attributes.h"
#include "expr/evaluate.h"
#include "expr/tree.h"
#include "model/graph_object.h"
#include "model/instance.h"

namespace {

// The last expression of a list serves all further series.
RvAttr entryOf(const RvAttr& list, size_t index) {
    // With three series expressions and one value expression, indexes 1 and 2 are cut to 0 and
    // reuse that value. A null or empty list gives null.
    return list && !list->items.empty() ? list->items[std::min(index, list->items.size() - 1)] : nullptr;
}

std::vector<int> rowsFrom(int first, int end) {
    // An end at or before first gives no rows rather than a negative size.
    std::vector<int> rows(std::max(end - first, 0));
    std::iota(rows.begin(), rows.end(), first);
    return rows;
}

// Widens from the given row in both directions until a group break of this level or an outer one.
// With level 1 breaks at rows 0, 4 and 9, row 6 walks back to 4 and on to 9, which selects rows 4
// to 8.
std::vector<int> rowsOfGroup(const RvTableDesc& table, int level, int row) {
    const auto startsGroup = [&](int index) {
        const auto& groupBreak = std::as_const(table.rows->row(index)).layout(table.layoutSlot).groupBreak;
        return groupBreak && groupBreak->headerLevel && *groupBreak->headerLevel < level;
    };
    // The clamp needs at least one row, so bgrRowsInRange deals with an empty table first.
    int first = std::clamp(row, 0, table.rowCount() - 1);
    int end = first + 1;
    while (first > 0 && !startsGroup(first))
        --first;
    while (end < table.rowCount() && !startsGroup(end))
        ++end;
    return rowsFrom(first, end);
}

RvRanks ranksBy(RvInstance& view, const RvAttr& key, std::span<const int> rows) {
    if (key && key->kind != RvAttrKind::Boolean)
        return rvRankRows(view, {key}, rows, RvSortOf::Groups);
    // Boolean and absent keys are ranked by evaluation alone: a row above zero ranks after the
    // others, and all other results share one rank.
    RvRanks ranks;
    for (const int row : rows)
        ranks.push_back(rvExprEvalBool(key, {view, row}) > 0);
    return ranks;
}

// Feeds the series that one of the object's series expressions makes.
class Feed {
public:
    // Rows are grouped when there is a series expression or the value holds an aggregate. Both
    // flags read the expression members, so those must stay declared before them.
    Feed(BgrGraph& graph, BgrDataLoad& load, RvInstance& view, const RvGraph& object, size_t index)
        : graph_{graph},
          load_{load},
          view_{view},
          series_{entryOf(object.series, index)},
          category_{entryOf(object.category, index)},
          value_{entryOf(object.values, index)},
          groups_{series_ || rvExprHasAggregate(value_)},
          totals_{rvExprHasAggregate(category_) || rvExprHasAggregate(value_)} {}

    void run(const std::vector<int>& rows) {
        if (!category_ || !value_)
            return;
        const RvRanks seriesRanks = ranksBy(view_, series_, rows);
        // Without grouping, the category takes no part in the order.
        const RvRanks categoryRanks = ranksBy(view_, groups_ ? category_ : nullptr, rows);
        std::vector<int> order = rvNaturalOrder(std::ssize(rows));
        // The series ranks go last to become the main order, which relies on rvOrderByRanks
        // keeping ties in place. Series ranks 1, 0, 1 with category ranks 1, 0, 0 give 1, 2, 0
        // after the first pass and 1, 2, 0 again after the second.
        rvOrderByRanks(order, categoryRanks);
        rvOrderByRanks(order, seriesRanks);
        // The entries of order are positions in rows, by which the ranks are indexed too, whereas
        // sorted_ holds the row numbers themselves.
        for (const int index : order)
            sorted_.push_back(rows[index]);

        // The points of a scatter graph are never merged.
        const auto sameSeries = [&](int a, int b) { return seriesRanks[order[a]] == seriesRanks[order[b]]; };
        const auto sameItem = [&](int a, int b) {
            return groups_ && !graph_.isScatter() && sameSeries(a, b) &&
                   categoryRanks[order[a]] == categoryRanks[order[b]];
        };
        int number = 0;
        for (int first = 0; first < std::ssize(order);) {
            int end = first + 1;
            while (end < std::ssize(order) && sameItem(first, end))
                ++end;
            // The first item has no predecessor to compare with, so it opens a series
            // unconditionally.
            if (first == 0 || !sameSeries(first - 1, first))
                number = graph_.addSeries(series_ ? rvExprEvalText(view_, series_, sorted_[first]) : "");
            addItem(number, first, end);
            first = end;
        }
    }

private:
    void addItem(int number, int first, int end) {
        // Aggregates cover positions first to end - 1 of sorted_ and must be computed before the
        // two expressions are evaluated below.
        if (totals_)
            rvAggrEvaluate(view_, std::array{category_, value_}, first, end, &sorted_);
        BgrValue category = bgrEvaluate(view_, category_, sorted_[first]);
        // A null category makes the value null as well, without evaluating it.
        BgrValue value = category.isNull() ? BgrValue{} : bgrEvaluate(view_, value_, sorted_[first]);
        if (!graph_.admit(category, value))
            return;
        BgrSeries& series = *graph_.data.series(number);
        // A scatter point carries its category as a value of its own, while other points refer to
        // a category of the load.
        if (graph_.isScatter())
            bgrSetPoint(series, 0, std::move(category), std::move(value));
        else
            bgrSetPoint(series, groups_ ? load_.category(category) : load_.newCategory(category), {}, std::move(value));
    }

    BgrGraph& graph_;
    BgrDataLoad& load_;
    RvInstance& view_;
    RvAttr series_;
    RvAttr category_;
    RvAttr value_;
    bool groups_;  // Otherwise each row is an item of its own.
    bool totals_;
    std::vector<int> sorted_;
};

}  // namespace

std::vector<int> bgrRowsInRange(const RvTableDesc& table, int range, int row) {
    if (range == 0 || table.rowCount() == 0)
        return rowsFrom(0, table.rowCount());
    if (range > 0)
        return rowsOfGroup(table, range, row);
    // A negative range means the page, and no visible row means no rows.
    if (table.firstVisibleRow < 0)
        return {};
    // lastVisibleRow is inclusive. A page of rows 10 to 14 in a table of 13 rows gives 10 to 12.
    return rowsFrom(table.firstVisibleRow, std::min(table.lastVisibleRow + 1, table.rowCount()));
}

void bgrFeedRows(BgrGraph& graph, RvInstance& view, const RvGraph& object, int row) {
    const std::vector<int> rows = bgrRowsInRange(view.table(), object.range, row);
    // Without series expressions there is still one run, which puts the rows in a series with an
    // empty name.
    const size_t seriesExpressions = std::max<size_t>(object.series ? object.series->items.size() : 0, 1);
    BgrDataLoad load{graph.data};
    for (size_t index = 0; index < seriesExpressions; ++index)
        Feed{graph, load, view, object, index}.run(rows);
    load.finish();
}

BgrRowOrder bgrCompareRows(RvInstance& view, const RvGraph& object, size_t seriesIndex, int first, int second) {
    const auto compareBy = [&](const RvAttr& list) {
        // The two ranks have meaning only relative to each other, and equal keys share a rank.
        const RvRanks ranks = ranksBy(view, entryOf(list, seriesIndex), std::array{first, second});
        return ranks.front() <=> ranks.back();
    };
    return {compareBy(object.series), compareBy(object.category)};
}
