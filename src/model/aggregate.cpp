/*
 * Hands out the slots under which the results of aggregates are kept. add() maps a node, by its
 * address, to a slot that it may share with others of the same result, and dropUnused() closes the
 * gaps left by nodes that have gone. The version goes up whenever a slot is added, moved or
 * cleared, so a slot number or result kept outside must be checked against it.
 */
#include "model/aggregate.h"

#include <algorithm>

#include "model/expr_node.h"

namespace {

// The results of an object's aggregates cover that object's rows, so no other object may read them.
bool isShareable(const RvExprNode& aggregate) {
    const auto& spec = aggregate.as<RvAggregateSpec>();
    // Sharing is limited to a single operand that is a bare column, so haveSameResult() can
    // compare two column references and need not compare trees.
    return !spec.distinct && spec.range != RvAggregateRange::Object && aggregate.operands.size() == 1 &&
           std::holds_alternative<RvColumnRef>(aggregate[0].value);
}

bool haveSameResult(const RvExprNode& a, const RvExprNode& b) {
    return a.op == b.op && isShareable(a) && isShareable(b) && a[0].as<RvColumnRef>() == b[0].as<RvColumnRef>();
}

}  // namespace

size_t RvAggregateList::add(const RvExpr& aggregate) {
    if (const std::optional<size_t> known = slotOf(*aggregate))
        return *known;
    // Must come before the search: it may renumber the slots, which would make a position found
    // earlier wrong.
    dropUnused();
    const auto twin =
        std::ranges::find_if(slots_, [&](const RvExpr& held) { return haveSameResult(*held, *aggregate); });
    const auto slot = static_cast<size_t>(twin - slots_.begin());
    if (slot == slots_.size()) {
        slots_.push_back(std::make_shared<const RvExprNode>(*aggregate));
        ++version_;
    }
    users_.insert_or_assign(aggregate.get(), User{aggregate, slot});
    return slot;
}

std::optional<size_t> RvAggregateList::slotOf(const RvExprNode& aggregate) const {
    const auto user = users_.find(&aggregate);
    // The node once entered may be gone and its address taken by a new one, so an expired entry
    // does not count.
    return user != users_.end() && !user->second.node.expired() ? std::optional{user->second.slot} : std::nullopt;
}

void RvAggregateList::dropUnused() {
    if (std::erase_if(users_, [](const auto& user) { return user.second.node.expired(); }) == 0)
        return;
    std::vector<bool> used(slots_.size());
    for (const auto& [node, user] : users_)
        used[user.slot] = true;
    // If each slot still has another user, nothing moves and the version stays, so results remain
    // valid.
    if (std::ranges::find(used, false) == used.end())
        return;

    // Moves the used slots down in order. If slot 1 of three is unused, `newSlots` becomes 0, 1, 1
    // and the last aggregate moves from slot 2 to 1. The entry for an unused slot is not read, as
    // no user is left that points to it.
    std::vector<size_t> newSlots(slots_.size());
    size_t kept = 0;
    for (size_t slot = 0; slot < slots_.size(); ++slot) {
        newSlots[slot] = kept;
        if (used[slot])
            slots_[kept++].swap(slots_[slot]);
    }
    slots_.resize(kept);
    for (auto& [node, user] : users_)
        user.slot = newSlots[user.slot];
    ++version_;
}

void RvAggregateList::clear() {
    slots_.clear();
    users_.clear();
    ++version_;
}
