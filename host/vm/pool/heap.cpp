#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "vm/pool/pool.h"

namespace {

struct Header {
    VmHeap* heap;
    uint32_t size;
};
static_assert(sizeof(Header) % vm::SmallBlocks::kGranule == 0);

constexpr uint32_t kLargestBlock = std::numeric_limits<int32_t>::max() - sizeof(Header);

// The checking allocator must see each block by itself.
bool isSmall([[maybe_unused]] uint32_t size) {
#ifdef RV_CHECKED
    return false;
#else
    return sizeof(Header) + size <= vm::SmallBlocks::kLargest;
#endif
}

Header* headerOf(const void* block) {
    return static_cast<Header*>(const_cast<void*>(block)) - 1;
}

}  // namespace

VmHeap::~VmHeap() {
    for (void* memory : large_)
        ::operator delete(memory);
}

void* VmHeap::allocate(uint32_t size) {
    if (size > kLargestBlock)
        throw std::bad_alloc{};
    void* memory = nullptr;
    if (isSmall(size)) {
        memory = small_.allocate(sizeof(Header) + size);
    } else {
        memory = ::operator new(sizeof(Header) + size);
        ScopeExit undo{[&] { ::operator delete(memory); }};
        large_.insert(memory);
        undo.dismiss();
    }
    bytesInUse_ += size;
    return std::construct_at(static_cast<Header*>(memory), Header{this, size}) + 1;
}

void* VmHeap::resize(void* block, uint32_t size) {
    const Header& header = *headerOf(block);
    void* moved = header.heap->allocate(size);
    std::memcpy(moved, block, std::min(size, header.size));
    release(block);
    return moved;
}

void VmHeap::release(void* block) {
    Header* header = headerOf(block);
    VmHeap& heap = *header->heap;
    heap.bytesInUse_ -= header->size;
    if (isSmall(header->size)) {
        heap.small_.release(header, sizeof(Header) + header->size);
    } else {
        heap.large_.erase(header);
        ::operator delete(header);
    }
}

uint32_t VmHeap::sizeOf(const void* block) {
    return headerOf(block)->size;
}
