/*
 * Finds the rows where groups begin and end, records that in the rows' layout, totals the group
 * instances and orders them by their sort keys. The work is done by scan, which compares the break
 * expressions of neighbouring rows, writes the break records and then computes the totals.
 * Expressions can run scripts, so the view's GroupState keeps a nested scan from starting, and the
 * counts of groups and rows are checked again after evaluation. Totals are read through
 * rvGroupTotal, which first repeats the scan if values or aggregate lists have changed.
 */
#include "data/order/groups.h"

#include <algorithm>
#include <compare>

#include "common/scope.h"
#include "data/order/aggregate_results.h"
#include "data/order/aggregates.h"
#include "data/order/key_values.h"
#include "data/order/ranking.h"
#include "expr/tree.h"
#include "model/instance.h"

namespace {

enum class Phase { Idle, FindingBreaks, Totalling };

// One per view. The phase is Idle whenever a scan may start, and Totalling tells rvGroupTotal that
// it may compute a total on demand.
struct GroupState {
    Phase phase = Phase::Idle;
    bool stale = false;
    std::vector<unsigned> listVersions;  // Of each level's aggregates at the last scan.
};

// For each row, the outermost level that begins there; the number of levels where none does.
using BreakLevels = std::vector<int>;

// Remembers one break expression's value in the row above.
class BreakWatch {
public:
    BreakWatch(RvAttr expression, int level) : expression_{std::move(expression)}, level_{level} {}

    int level() const { return level_; }

    // Call once for each row, in rising order, because each call replaces the remembered value
    // with this row's. Kinds that have an order are compared, Boolean and Integer do not break,
    // and the remaining kinds break at every row.
    bool changesAt(RvInstance& view, int row) {
        switch (expression_->kind) {
        case RvAttrKind::Boolean:
        case RvAttrKind::Integer: return false;
        case RvAttrKind::Double:
        case RvAttrKind::String:
        case RvAttrKind::Format:
        case RvAttrKind::Date:
        case RvAttrKind::Time:
        case RvAttrKind::DateTime: {
            const RvValue above = std::exchange(value_, rvEvalKey(expression_, {view, row}));
            return std::is_neq(rvCompareKeys(above, value_));
        }
        default: return true;
        }
    }

private:
    RvAttr expression_;
    int level_;
    RvValue value_;
};

// With two levels, a row where the outer value changes gets 0, one where only the inner value
// changes gets 1, and one where neither changes gets 2. The expressions are gathered before the
// first is evaluated, so the row loop does not walk view.groups while a script may be changing it.
BreakLevels findBreaks(RvInstance& view) {
    std::vector<BreakWatch> watches;
    for (int level = 0; level < view.groupCount(); ++level) {
        for (const RvAttr& expression : view.groups[level]->by) {
            if (expression)
                watches.emplace_back(expression, level);
        }
    }
    BreakLevels breaks(static_cast<size_t>(view.table().rowCount()), view.groupCount());
    for (int row = 0; row < std::ssize(breaks); ++row) {
        // Every watch is asked, even once an outer break is found; one that was passed over would
        // compare the next row with an older value.
        for (BreakWatch& watch : watches) {
            if (watch.changesAt(view, row))
                breaks[row] = std::min(breaks[row], watch.level());
        }
    }
    // The first row begins all levels, whatever its values. This needs at least one row, which
    // scan has checked.
    breaks.front() = 0;
    return breaks;
}

// A record that stays keeps the positions that the last layout gave it.
void writeBreaks(const RvTableDesc& table, const BreakLevels& breaks, int levelCount) {
    // A level equal to the count means no break and becomes an empty optional.
    const auto breaking = [levelCount](int level) { return level < levelCount ? std::optional{level} : std::nullopt; };
    for (int row = 0; row < std::ssize(breaks); ++row) {
        std::unique_ptr<RvGroupBreak>& record = table.rows->row(row).layout(table.layoutSlot).groupBreak;
        const std::optional<int> header = breaking(breaks[row]);
        // A row ends the levels that begin in the row below, and the last row ends them all. With
        // two levels, breaks of 0, 2, 1 give row 0 header 0 and no trailer, row 1 only trailer 1,
        // and row 2 header 1 and trailer 0.
        const std::optional<int> trailer = breaking(row + 1 < std::ssize(breaks) ? breaks[row + 1] : 0);
        if (!header && !trailer) {
            record.reset();
            continue;
        }
        if (!record)
            record = std::make_unique<RvGroupBreak>();
        record->headerLevel = header;
        record->trailerLevel = trailer;
    }
}

// Gives each row the group instances around it, and answers all of those.
std::vector<std::shared_ptr<RvGroupTotals>> attachTotals(const RvTableDesc& table, const BreakLevels& breaks,
                                                         int levelCount) {
    // The instance now running at each level is in `open`, so the break of an outer level replaces
    // those of the levels inside it too.
    std::vector<std::shared_ptr<RvGroupTotals>> all, open(static_cast<size_t>(levelCount));
    for (int row = 0; row < std::ssize(breaks); ++row) {
        for (int level = 0; level < levelCount; ++level) {
            if (level >= breaks[row]) {
                open[level] = all.emplace_back(std::make_shared<RvGroupTotals>());
                open[level]->level = level;
                open[level]->rows.first = row;
                // Levels are visited from the outside in, so the outer instance is already the one
                // that contains this row.
                open[level]->outer = level > 0 ? open[level - 1] : nullptr;
            }
            open[level]->rows.end = row + 1;
        }
        // The row holds only its innermost instance and reaches the others through `outer`. This
        // needs at least one level.
        table.rows->row(row).layout(table.layoutSlot).groupTotals = open.back();
    }
    return all;
}

// Adding or removing a group counts as a change too, since the lengths then differ.
bool listsHaveChanged(const RvInstance& view, const GroupState& state) {
    const auto version = [](const auto& group) { return group->aggregates.version(); };
    return !std::ranges::equal(view.groups, state.listVersions, {}, version);
}

// Nothing when there are no groups or rows, or when a script in some expression has changed either.
std::optional<BreakLevels> scan(RvInstance& view) {
    GroupState& state = view.state<GroupState>();
    // An expression evaluated by a scan may ask for a group total, which can lead back here.
    if (state.phase != Phase::Idle)
        return std::nullopt;
    const ScopedValue phase{state.phase, Phase::FindingBreaks};
    // Cleared before anything is evaluated, so a change reported during the scan calls for another
    // one.
    state.stale = false;
    // Noted even when there turns out to be nothing to scan, or each later refresh would find the
    // lists changed.
    state.listVersions.clear();
    for (const auto& group : view.groups)
        state.listVersions.push_back(group->aggregates.version());

    const int levelCount = view.groupCount();
    if (levelCount == 0 || view.table().rowCount() == 0)
        return std::nullopt;
    BreakLevels breaks = findBreaks(view);
    const auto stillFits = [&] {
        return view.groupCount() == levelCount && view.table().rowCount() == std::ssize(breaks);
    };
    if (!stillFits())
        return std::nullopt;
    writeBreaks(view.table(), breaks, levelCount);

    if (rvGroupsHaveAggregates(view)) {
        state.phase = Phase::Totalling;
        // All instances are attached before the first is computed, so an aggregate can refer to
        // the total of another group. The returned vector keeps them alive through the loop, and
        // the counts are checked each time because the previous computation may have run a script.
        for (const auto& totals : attachTotals(view.table(), breaks, levelCount)) {
            if (!stillFits())
                return std::nullopt;
            totals->results.computeAll(view.groups[totals->level]->aggregates, {view, totals->rows.first},
                                       totals->rows);
        }
    }
    return breaks;
}

// For each row, the place of its group instance among all those of the level. An instance is judged by its first row.
RvRanks rankInstances(RvInstance& view, const BreakLevels& breaks, int level, const RvSortKeyList& keys) {
    std::vector<int> firstRows;
    for (int row = 0; row < std::ssize(breaks); ++row) {
        if (breaks[row] <= level)
            firstRows.push_back(row);
    }
    const std::vector<int> sorted = rvSortedOrder(view, keys, firstRows, RvSortOf::Groups);
    // Added after sorting, as the end of the last instance.
    firstRows.push_back(static_cast<int>(breaks.size()));
    RvRanks ranks(breaks.size());
    // If instances begin at rows 0 and 3 of 5 and the second sorts first, rows 3 and 4 get rank 0
    // and rows 0 to 2 get rank 1.
    for (uint32_t place = 0; const int instance : sorted)
        std::fill(ranks.begin() + firstRows[instance], ranks.begin() + firstRows[instance + 1], place++);
    return ranks;
}

// Goes from the innermost level outwards. Each pass keeps the order of equal ranks, so the outer
// levels decide and the inner order survives within them. The keys are copied first, as evaluating
// one may change the groups.
std::vector<int> groupOrder(RvInstance& view, const BreakLevels& breaks) {
    std::vector<RvSortKeyList> keys;
    keys.reserve(view.groups.size());
    for (const auto& group : view.groups)
        keys.push_back(group->sort);
    std::vector<int> order = rvNaturalOrder(static_cast<int>(breaks.size()));
    for (int level = static_cast<int>(keys.size()) - 1; level >= 0; --level)
        rvOrderByRanks(order, rankInstances(view, breaks, level, keys[level]));
    return order;
}

}  // namespace

std::vector<int> rvGroupSortOrder(RvInstance& view) {
    bool sorted = false;
    for (const auto& group : view.groups) {
        for (const RvSortKey& key : group->sort) {
            // Bound ahead of the scan, whose totals the keys may read.
            rvExprBindAggregates(view, key.expression);
            sorted = true;
        }
    }
    const std::optional<BreakLevels> breaks = scan(view);
    return breaks && sorted ? groupOrder(view, *breaks) : std::vector<int>{};
}

void rvGroupBreaksCompute(RvInstance& view) {
    const std::vector<int> order = rvGroupSortOrder(view);
    // The order is empty without sort keys, and its length differs if a script changed the number
    // of rows.
    if (std::ssize(order) != view.table().rowCount() || std::ranges::is_sorted(order))
        return;
    view.table().rows->reorder(order);
    rvAggrTableChanged(view);
    // Break records and totals moved along with their rows, so they must be found anew in the new
    // order.
    scan(view);
}

bool rvGroupsHaveAggregates(const RvInstance& view) {
    return std::ranges::any_of(view.groups, [](const auto& group) { return !group->aggregates.empty(); });
}

void rvGroupTotalsChanged(RvInstance& view) {
    view.state<GroupState>().stale = true;
}

void rvGroupTotalsRefresh(RvInstance& view) {
    const GroupState& state = view.state<GroupState>();
    if ((state.stale || listsHaveChanged(view, state)) && rvGroupsHaveAggregates(view))
        scan(view);
}

// The refresh comes before the row's instance is looked up, because a scan replaces the instances.
// The walk then goes outwards from the innermost one until the level matches.
const RvAggregateValue* rvGroupTotal(const RvEvalContext& context, int level, size_t slot) {
    RvInstance& view = *context.view;
    rvGroupTotalsRefresh(view);
    const RvTableDesc& table = *context.table;
    if (level >= view.groupCount() || !table.rows->contains(context.row))
        return nullptr;
    std::shared_ptr<const RvGroupTotals> totals = table.rows->row(context.row).layout(table.layoutSlot).groupTotals;
    while (totals && totals->level != level)
        totals = totals->outer;
    if (!totals)
        return nullptr;

    // Only during the scan are the instance's rows certain to be where it says.
    const RvAggregateList& list = view.groups[level]->aggregates;
    const bool totalling = view.state<GroupState>().phase == Phase::Totalling;
    return totalling ? totals->results.get(list, slot, context, totals->rows) : totals->results.find(list, slot);
}
