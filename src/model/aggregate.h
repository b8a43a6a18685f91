// The aggregates of one range (all rows, the page, a group level, or the objects) and the form of their results.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "base/date_time.h"
#include "model/expression.h"

// One sum for each row from `firstRow` on.
struct RvRunningSum {
    int firstRow = 0;
    std::vector<double> sums;
};

// The first alternative is null.
using RvAggregateValue = std::variant<std::monostate, double, std::string, RvDateTime, RvRunningSum>;

// An aggregate node stays in its tree; the list of its range gives it the slot under which its result is kept. The same
// node may be in the lists of several instances. Plain aggregates of the same column share a slot.
class RvAggregateList {
public:
    // Entering a node again answers the slot that it has.
    size_t add(const RvExpr& aggregate);
    std::optional<size_t> slotOf(const RvExprNode& aggregate) const;

    // Forgets the aggregates of expressions that no longer exist. The slots of the others may change.
    void dropUnused();
    void clear();

    bool empty() const { return slots_.empty(); }
    size_t size() const { return slots_.size(); }
    const RvExpr& operator[](size_t slot) const { return slots_[slot]; }
    auto begin() const { return slots_.begin(); }
    auto end() const { return slots_.end(); }

    // Changes whenever the slots do: results computed under another version are void.
    unsigned version() const { return version_; }

private:
    struct User {
        std::weak_ptr<const RvExprNode> node;
        size_t slot;
    };

    std::vector<RvExpr> slots_;  // Copies, which keep no user alive.
    std::unordered_map<const RvExprNode*, User> users_;
    unsigned version_ = 0;
};
