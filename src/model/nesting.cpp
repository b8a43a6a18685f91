/*
 * Follows the weak parent links upwards; an instance without a living parent counts as the root.
 */
#include "model/nesting.h"

#include "model/instance.h"

RvInstance* rvNestParent(const RvInstance& view) {
    const auto* context = view.findState<RvNestContext>();
    return context ? context->parent.lock().get() : nullptr;
}

RvInstance& rvNestRoot(RvInstance& view) {
    RvInstance* parent = rvNestParent(view);
    return parent ? rvNestRoot(*parent) : view;
}
