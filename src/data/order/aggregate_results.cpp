/*
 * Keeps one slot per aggregate of a list and computes it when it is read while stale. In get a
 * slot goes from Stale through Computing to Good, and the mark calls take it back to Stale,
 * keeping the checkpoints a later scan can resume from where they still hold. When one row comes
 * or goes, adjust corrects exact tallies in place and leaves the other slots stale from that row.
 * A change of the list's version voids all slots, since slot numbers may then mean other
 * aggregates.
 */
#include "data/order/aggregate_results.h"

#include <utility>

#include "common/scope.h"
#include "data/order/aggregate_functions.h"

const RvAggregateValue* RvAggregateResults::get(const RvAggregateList& list, size_t slot, const RvEvalContext& context,
                                                RvRowRange rows) {
    if (slot >= list.size())
        return nullptr;
    const unsigned version = list.version();
    if (listVersion_ != version || slots_.size() != list.size()) {
        slots_.assign(list.size(), {});
        listVersion_ = version;
    }
    // A slot in Computing also ends here, and find gives null for it, so an aggregate that reads
    // itself stops instead of recursing.
    if (slots_[slot].state != State::Stale)
        return find(list, slot);

    // The argument may run Describe or a script, either of which can change the list.
    const RvExpr aggregate = list[slot];  // NOLINT(performance-unnecessary-copy-initialization): outlives the list
    const auto slotIsOurs = [&] { return listVersion_ == version && slot < slots_.size(); };
    slots_[slot].state = State::Computing;
    ScopeExit abandon{[&] {
        if (slotIsOurs())
            slots_[slot].state = State::Stale;
    }};
    // Held locally during the computation, because a nested get may reassign slots_. If the
    // computation throws, they are lost and the next get scans from the start.
    RvAggrCheckpoints checkpoints = std::move(slots_[slot].checkpoints);
    slots_[slot].checkpoints = {};
    std::optional<RvAggrTally> tally;
    std::optional<RvAggregateValue> value;
    if (rvAggrIsTally(*aggregate, rows)) {
        tally = rvAggrTallyRows(*aggregate, context, rows);
        value = rvAggrTallyValue(*aggregate, *tally);
    } else {
        value = rvAggrComputeFrom(*aggregate, context, rows, checkpoints);
    }
    if (!value)
        value = rvAggrCompute(*aggregate, context, rows);
    abandon.dismiss();
    // The slot may now belong to another aggregate, so the result goes to orphan_, where it lasts
    // until the next such result replaces it.
    if (!slotIsOurs())
        return &(orphan_ = std::move(*value));
    slots_[slot] = {State::Good, std::move(*value), std::move(checkpoints), std::move(tally)};
    return &slots_[slot].value;
}

void RvAggregateResults::computeAll(const RvAggregateList& list, const RvEvalContext& context, RvRowRange rows) {
    for (size_t slot = 0, count = list.size(); slot < count; ++slot)
        get(list, slot, context, rows);
}

const RvAggregateValue* RvAggregateResults::find(const RvAggregateList& list, size_t slot) const {
    const bool good = listVersion_ == list.version() && slot < slots_.size() && slots_[slot].state == State::Good;
    return good ? &slots_[slot].value : nullptr;
}

void RvAggregateResults::markStale() {
    for (size_t slot = 0; slot < slots_.size(); ++slot) {
        markStale(slot);
        slots_[slot].checkpoints = {};
    }
}

void RvAggregateResults::markStaleFrom(int row) {
    for (size_t slot = 0; slot < slots_.size(); ++slot)
        markStaleFrom(slot, row);
}

void RvAggregateResults::markStaleFrom(size_t slot, int row) {
    markStale(slot);
    RvAggrCheckpoints& checkpoints = slots_[slot].checkpoints;
    // Entry k covers the rows before first + k * 1024, so it survives while that bound is not past
    // row. With first 0 and row 2500, 2500 / 1024 + 1 = 3 entries stay, for the rows before 0,
    // 1024 and 2048.
    const int kept = row < checkpoints.first ? 0 : (row - checkpoints.first) / RvAggrCheckpoints::kStride + 1;
    if (std::cmp_less(kept, checkpoints.atSteps.size()))
        checkpoints.atSteps.resize(static_cast<size_t>(kept));
}

void RvAggregateResults::markStale(size_t slot) {
    if (slot < slots_.size() && slots_[slot].state == State::Good) {
        slots_[slot].state = State::Stale;
        slots_[slot].tally.reset();
    }
}

void RvAggregateResults::rowArrived(const RvAggregateList& list, const RvEvalContext& context) {
    adjust(list, context, 1);
}

void RvAggregateResults::rowLeaving(const RvAggregateList& list, const RvEvalContext& context) {
    adjust(list, context, -1);
}

void RvAggregateResults::adjust(const RvAggregateList& list, const RvEvalContext& context, int direction) {
    if (listVersion_ != list.version() || slots_.size() != list.size()) {
        markStale();
        return;
    }
    // Totals that took the row in and those that did not yet would no longer agree.
    ScopeExit abandon{[&] { markStale(); }};
    for (size_t slot = 0; slot < slots_.size(); ++slot) {
        Slot& entry = slots_[slot];
        if (entry.state == State::Good && entry.tally && entry.tally->sum.isExact()) {
            rvAggrTallyRow(*list[slot], context, direction, *entry.tally);
            entry.value = rvAggrTallyValue(*list[slot], *entry.tally);
        }
    }
    abandon.dismiss();
    // Runs after the tallies are adjusted, so a sum that this row made inexact goes stale here
    // too, as do the slots without a tally.
    rowsMovedFrom(context.row);
}

void RvAggregateResults::rowsMovedFrom(int row) {
    for (size_t slot = 0; slot < slots_.size(); ++slot) {
        if (!slots_[slot].tally || !slots_[slot].tally->sum.isExact())
            markStaleFrom(slot, row);
    }
}
