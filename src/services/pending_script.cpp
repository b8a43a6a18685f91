#include "services/script.h"

void* rvObjectHandleCreate(RvInstance&, RvObject*, int) {
    return nullptr;
}

void rvObjectHandleFree(void*, void*) noexcept {}
