#include "data/order/aggregate_results.h"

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
    if (slots_[slot].state != State::Stale)
        return find(list, slot);

    // The argument may run Describe or a script, either of which can change the list.
    const RvExpr aggregate = list[slot];
    const auto slotIsOurs = [&] { return listVersion_ == version && slot < slots_.size(); };
    slots_[slot].state = State::Computing;
    ScopeExit abandon{[&] {
        if (slotIsOurs())
            slots_[slot].state = State::Stale;
    }};
    RvAggregateValue value = rvAggrCompute(*aggregate, context, rows);
    abandon.dismiss();
    if (!slotIsOurs())
        return &(orphan_ = std::move(value));
    slots_[slot] = {State::Good, std::move(value)};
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
    for (size_t slot = 0; slot < slots_.size(); ++slot)
        markStale(slot);
}

void RvAggregateResults::markStale(size_t slot) {
    if (slot < slots_.size() && slots_[slot].state == State::Good)
        slots_[slot].state = State::Stale;
}
