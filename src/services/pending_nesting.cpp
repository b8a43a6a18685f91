/*
 * Attaches and creates no child, so an RvNestAttachment that wants one reports failed() and its
 * destructor skips rvNestDetach; the functions that save, drop or release have no effect.
 */
#include "services/nesting.h"

RvInstance* rvNestAttachRow(RvInstance&, const RvReport&, int) {
    return nullptr;
}
RvInstance* rvNestAttachSelf(RvInstance&) {
    return nullptr;
}
void rvNestDetach(RvInstance&) noexcept {}
void rvNestSaveRowState(RvInstance&) {}
void rvNestDropRowChildren(RvInstance&) {}

bool rvNestCreateChild(RvInstance&, const RvReport&, int, bool) {
    return false;
}

void rvNestReleaseAllChildren(RvInstance&, const RvReport&, bool) {}

void rvResetNestedTrans(RvInstance&, void*) {}
