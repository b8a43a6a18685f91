// What the pool and heap handles stand for.
#pragma once

#include <kfvm/pool.h>

#include <list>
#include <string>
#include <unordered_set>

#include "common/scope.h"
#include "vm/pool/small_blocks.h"

// Each block is preceded by its heap and size, so that it can be freed and measured without naming its pool.
struct VmHeap : NonCopyable {
    ~VmHeap();

    // These two throw std::bad_alloc.
    void* allocate(uint32_t size);
    static void* resize(void* block, uint32_t size);
    static void release(void* block);
    static uint32_t sizeOf(const void* block);

    uint32_t bytesInUse() const { return bytesInUse_; }
    void limitPages(uint32_t size) { small_.limitSlabs(size); }

    std::string name;

private:
    vm::SmallBlocks small_;
    std::unordered_set<void*> large_;
    uint32_t bytesInUse_ = 0;
};

struct VmPool {
    VmHeap own;
    std::list<VmHeap> heaps;
};
