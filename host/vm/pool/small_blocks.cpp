#include "vm/pool/small_blocks.h"

#include <algorithm>
#include <utility>

namespace vm {
namespace {

// Slabs double in size, since a report may hold thousands of nearly empty pools beside one of millions of values.
constexpr size_t kFirstSlab = 1024;
constexpr size_t kMostDoublings = 8;

}  // namespace

void* SmallBlocks::allocate(size_t size) {
    if (FreeBlock*& first = free_[granules(size)])
        return std::exchange(first, first->next);
    const size_t rounded = granules(size) * kGranule;
    if (unusedSize_ < rounded)
        addSlab();
    unusedSize_ -= rounded;
    return std::exchange(unused_, unused_ + rounded);
}

void SmallBlocks::release(void* block, size_t size) {
    FreeBlock*& first = free_[granules(size)];
    first = std::construct_at(static_cast<FreeBlock*>(block), FreeBlock{first});
}

void SmallBlocks::limitSlabs(size_t size) {
    largestSlab_ = std::max(kFirstSlab, size / kGranule * kGranule);
}

void SmallBlocks::addSlab() {
    const size_t size = std::min(largestSlab_, kFirstSlab << std::min(slabs_.size(), kMostDoublings));
    slabs_.push_back(std::make_unique_for_overwrite<std::byte[]>(size));
    if (unusedSize_ > 0)
        release(unused_, unusedSize_);
    unused_ = slabs_.back().get();
    unusedSize_ = size;
}

}  // namespace vm
