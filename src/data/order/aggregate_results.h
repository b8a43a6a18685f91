// The results of one aggregate list over one range of rows.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "model/aggregate.h"

struct RvRowRange {
    int first = 0;
    int end = 0;
    const std::vector<int>* order = nullptr;  // With it, first and end are places in this list of rows.
    bool operator==(const RvRowRange&) const = default;
};

class RvAggregateResults {
public:
    // Computes the slot unless its result is still good. Null while that very slot is being computed.
    const RvAggregateValue* get(const RvAggregateList& list, size_t slot, const RvEvalContext& context,
                                RvRowRange rows);
    void computeAll(const RvAggregateList& list, const RvEvalContext& context, RvRowRange rows);
    // The result as last computed; null when it has not been, or the list has changed since.
    const RvAggregateValue* find(const RvAggregateList& list, size_t slot) const;

    void markStale();
    void markStale(size_t slot);

private:
    enum class State { Stale, Computing, Good };
    struct Slot {
        State state = State::Stale;
        RvAggregateValue value;
    };

    std::vector<Slot> slots_;
    std::optional<unsigned> listVersion_;
    RvAggregateValue orphan_;  // A result whose list changed while it was being computed.
};

// One instance of a group, as the last scan found it. Its rows hold it, so it follows them wherever they are sorted.
struct RvGroupTotals {
    int level = 0;
    RvRowRange rows;
    std::shared_ptr<const RvGroupTotals> outer;
    mutable RvAggregateResults results;
};
