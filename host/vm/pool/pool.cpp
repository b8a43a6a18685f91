#include "vm/pool/pool.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace {

template <class Action>
auto unlessOutOfMemory(Action action) -> decltype(action()) {
    try {
        return action();
    } catch (const std::bad_alloc&) {
        return decltype(action())();
    }
}

}  // namespace

VmPool* VM_API vmPoolCreate(uint32_t) {
    return unlessOutOfMemory([] { return std::make_unique<VmPool>().release(); });
}

void VM_API vmPoolDestroy(VmPool* pool) {
    const std::unique_ptr<VmPool> owner{pool};
}

void VM_API vmPoolSetName(VmPool* pool, const char* name) {
    if (pool)
        vmHeapSetName(pool, &pool->own, name);
}

VmHeap* VM_API vmHeapCreate(VmPool* pool) {
    return pool ? unlessOutOfMemory([&] { return &pool->heaps.emplace_front(); }) : nullptr;
}

void VM_API vmHeapSetName(VmPool*, VmHeap* heap, const char* name) {
    if (heap && name)
        unlessOutOfMemory([&] { heap->name = name; });
}

void VM_API vmHeapDestroy(VmPool* pool, VmHeap* heap) {
    if (pool)
        pool->heaps.remove_if([&](const VmHeap& each) { return &each == heap; });
}

void* VM_API vmPoolAlloc(VmPool* pool, uint32_t size, VmHeap* heap) {
    return pool ? unlessOutOfMemory([&] { return (heap ? *heap : pool->own).allocate(size); }) : nullptr;
}

char* VM_API vmPoolStrDup(VmPool* pool, const char* text, VmHeap* heap) {
    if (!text)
        return nullptr;
    const size_t size = std::strlen(text) + 1;
    void* copy = vmPoolAlloc(pool, size, heap);
    return copy ? static_cast<char*>(std::memcpy(copy, text, size)) : nullptr;
}

void* VM_API vmPoolRealloc(VmPool* pool, void* block, uint32_t size, VmHeap* heap) {
    return block ? unlessOutOfMemory([&] { return VmHeap::resize(block, size); }) : vmPoolAlloc(pool, size, heap);
}

void VM_API vmPoolFree(VmPool*, void* block) {
    if (block)
        VmHeap::release(block);
}

uint32_t VM_API vmPoolBlockSize(VmPool*, const void* block) {
    return block ? VmHeap::sizeOf(block) : 0;
}

uint32_t VM_API vmPoolBytesInUse(const VmPool* pool) {
    if (!pool)
        return 0;
    uint32_t total = pool->own.bytesInUse();
    for (const VmHeap& heap : pool->heaps)
        total += heap.bytesInUse();
    return total;
}

void VM_API vmPoolSetLimit(VmPool* pool, uint32_t pageSize) {
    if (!pool)
        return;
    pool->own.limitPages(pageSize);
    for (VmHeap& heap : pool->heaps)
        heap.limitPages(pageSize);
}

short VM_API vmPoolDump(const VmPool* pool, const VmHeap* heap, uint32_t tag) {
    if (!pool)
        return -1;
    const auto dump = [&](const VmHeap& each) {
        if (heap && heap != &each)
            return;
        unlessOutOfMemory([&] {
            OutputDebugStringA(
                fmt::format("[{}] pool '{}', heap '{}': {} bytes\n", tag, pool->own.name, each.name, each.bytesInUse())
                    .c_str());
        });
    };
    dump(pool->own);
    std::ranges::for_each(pool->heaps, dump);
    return 0;
}
