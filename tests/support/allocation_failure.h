// Makes allocations fail, in the product and the host library alike.
#pragma once

#include "common/scope.h"
#include "vm/checked/checked_heap.h"

// Runs the action with its n-th allocation failing. False when it did not allocate that often, so that
// `for (uint32_t n = 1; withFailingAllocation(n, action); ++n)` tries every one. Check results outside the action.
template <class Action>
bool withFailingAllocation(uint32_t nth, Action&& action) {
    vmCheckedFailAllocation(nth);
    const ScopeExit disarm{[] { vmCheckedFailAllocation(0); }};
    action();
    return vmCheckedFailAllocation(0) == 0;
}
