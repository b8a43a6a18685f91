/*
 * Checks the pool's count of bytes, its treatment of blocks from another pool and of failed
 * reallocations, and then the small block allocator by itself. The pool tests share a fixture that
 * gives each its own pool; the allocator test works on an object of its own.
 */
#include <gtest/gtest.h>
#include <kfvm/pool.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <span>

#include "support/allocation_failure.h"
#include "vm/pool/small_blocks.h"

namespace {

class Pool : public testing::Test {
protected:
    ~Pool() override { vmPoolDestroy(pool); }
    VmPool* pool = vmPoolCreate(0);
};

TEST_F(Pool, CountsTheBytesAskedForUntilTheirBlockOrHeapGoes) {
    VmHeap* heap = vmHeapCreate(pool);
    char* text = vmPoolStrDup(pool, "seven", nullptr);
    vmPoolAlloc(pool, 100'000, heap);
    EXPECT_STREQ(text, "seven");
    // "seven" takes 6 bytes with its null, and the heap's block 100'000. Destroying the heap takes
    // away only the latter.
    EXPECT_EQ(vmPoolBytesInUse(pool), 100'006u);
    vmHeapDestroy(pool, heap);
    EXPECT_EQ(vmPoolBytesInUse(pool), 6u);
}

TEST_F(Pool, MeasuresAndFreesABlockOfAnotherPool) {
    VmPool* other = vmPoolCreate(0);
    void* block = vmPoolAlloc(other, 13, nullptr);
    EXPECT_EQ(vmPoolBlockSize(pool, block), 13u);
    // The block goes back through a pool that did not allocate it, yet the count must fall in its
    // owner.
    vmPoolFree(pool, block);
    EXPECT_EQ(vmPoolBytesInUse(other), 0u);
    vmPoolDestroy(other);
}

TEST_F(Pool, ReallocKeepsTheContentsEvenWhenItFails) {
    char* text = vmPoolStrDup(pool, "kept", nullptr);
    EXPECT_EQ(vmPoolRealloc(pool, text, UINT32_MAX, nullptr), nullptr);
    void* grown = nullptr;
    // Fails the first allocation, then the second, and so on, until a run has none left to fail.
    // Until then text must stay valid.
    for (uint32_t n = 1; withFailingAllocation(n, [&] { grown = vmPoolRealloc(pool, text, 5000, nullptr); }); ++n) {
        EXPECT_EQ(grown, nullptr);
        EXPECT_STREQ(text, "kept");
    }
    EXPECT_STREQ(static_cast<char*>(grown), "kept");
    EXPECT_EQ(vmPoolBytesInUse(pool), 5000u);
}

TEST(SmallBlocks, LiveBlocksAreAlignedAndNeverOverlap) {
    vm::SmallBlocks blocks;
    std::minstd_rand random;
    std::vector<std::span<unsigned char>> slots(200);
    for (int round = 0; round < 10'000; ++round) {
        const auto mark = static_cast<unsigned char>(random() % slots.size());
        auto& slot = slots[mark];
        // Each slot is filled with its own index, so a block that overlapped another would have
        // spoiled the bytes counted here. An empty slot counts 0 of 0.
        ASSERT_EQ(std::ranges::count(slot, mark), std::ssize(slot));
        if (!slot.empty())
            blocks.release(slot.data(), slot.size());
        const size_t size = 1 + random() % vm::SmallBlocks::kLargest;
        slot = {static_cast<unsigned char*>(blocks.allocate(size)), size};
        ASSERT_EQ(reinterpret_cast<uintptr_t>(slot.data()) % 8, 0u);
        std::memset(slot.data(), mark, size);
    }
}

}  // namespace
