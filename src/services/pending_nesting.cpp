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
