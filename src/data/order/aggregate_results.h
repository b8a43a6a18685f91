// The results of one aggregate list over one range of rows.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "base/exact_sum.h"
#include "model/aggregate.h"

struct RvRowRange {
    int first = 0;
    int end = 0;
    const std::vector<int>* order = nullptr;  // With it, first and end are places in this list of rows.
    bool operator==(const RvRowRange&) const = default;
};

// The running totals of a sum, an average or a spread over the rows scanned so far.
struct RvAggrMoments {
    double count = 0, sum = 0, sumOfSquares = 0;
};

// Running totals kept at fixed steps of a table-wide scan, so that a change at the end rescans only the last step.
struct RvAggrCheckpoints {
    static constexpr int kStride = 1024;
    int first = 0;
    std::vector<RvAggrMoments> atSteps;  // Entry k holds the totals of the rows before first + k * kStride.
};

// What a sum, an average or a count holds: a row is taken away again exactly as it was added.
struct RvAggrTally {
    RvExactSum sum;
    int64_t count = 0;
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
    // Rows before this one are as they were; what was scanned of them is kept.
    void markStaleFrom(int row);
    // The context's row has come, or is about to go, and the rows after it move. A sum, an average or a count over
    // all rows takes in or gives back that row alone; the others are stale from it.
    void rowArrived(const RvAggregateList& list, const RvEvalContext& context);
    void rowLeaving(const RvAggregateList& list, const RvEvalContext& context);
    // The rows from this one on are the same rows with the same values, in other places.
    void rowsMovedFrom(int row);

private:
    enum class State { Stale, Computing, Good };
    struct Slot {
        State state = State::Stale;
        RvAggregateValue value;
        RvAggrCheckpoints checkpoints;
        std::optional<RvAggrTally> tally;
    };

    void adjust(const RvAggregateList& list, const RvEvalContext& context, int direction);
    void markStaleFrom(size_t slot, int row);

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
