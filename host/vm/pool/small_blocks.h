// Small blocks cut from slabs, with a free list for each size.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace vm {

class SmallBlocks {
public:
    static constexpr size_t kGranule = 8;
    static constexpr size_t kLargest = 256;

    // The size is from 1 to kLargest. Throws std::bad_alloc.
    void* allocate(size_t size);
    void release(void* block, size_t size);
    void limitSlabs(size_t size);

private:
    struct FreeBlock {
        FreeBlock* next;
    };

    static size_t granules(size_t size) { return (size + kGranule - 1) / kGranule; }
    void addSlab();

    std::vector<std::unique_ptr<std::byte[]>> slabs_;
    std::byte* unused_ = nullptr;
    size_t unusedSize_ = 0;
    size_t largestSlab_ = SIZE_MAX;
    std::array<FreeBlock*, kLargest / kGranule + 1> free_{};
};

}  // namespace vm
