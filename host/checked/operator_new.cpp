// Linked into every module of the checked configuration. The other forms of new and delete forward to these.
#include <new>

#include "vm/checked/checked_heap.h"

void* operator new(size_t size) {
    void* block = vmCheckedAllocate(size);
    if (!block)
        throw std::bad_alloc{};
    return block;
}

void operator delete(void* block) noexcept {
    vmCheckedFree(block);
}

void operator delete(void* block, size_t) noexcept {
    vmCheckedFree(block);
}
