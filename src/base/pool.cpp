/*
 * Creates the host's pool on demand and turns its null results into std::bad_alloc.
 */
#include "base/pool.h"

#include <new>

namespace {

template <class T>
T* orThrow(T* allocated) {
    if (!allocated)
        throw std::bad_alloc{};
    return allocated;
}

}  // namespace

VmPool* RvPool::get() {
    // If creation throws, pool_ stays null and the next call tries again.
    if (!pool_)
        pool_ = orThrow(vmPoolCreate(0));
    return pool_;
}

void* RvPool::allocate(size_t size) {
    return orThrow(vmPoolAlloc(get(), size, nullptr));
}

char* RvPool::copy(std::string_view bytes) {
    auto* block = static_cast<char*>(allocate(bytes.size() + 1));
    // copy returns the number of bytes copied: for 3 bytes the terminator goes to block[3].
    block[bytes.copy(block, bytes.size())] = '\0';
    return block;
}
