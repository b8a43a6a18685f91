// What an instance reads from its owner context.
#pragma once

#include <kfvm/context.h>

inline const VmContext* rvOwnerContext(const void* ownerContext) {
    return static_cast<const VmContext*>(ownerContext);
}

inline bool rvOwnerIsQuiet(const void* ownerContext) {
    return ownerContext && rvOwnerContext(ownerContext)->quiet != 0;
}
