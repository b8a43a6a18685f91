/*
 * Surrounds each block from the process heap with fill patterns, and checks them when the block is
 * freed, when it leaves quarantine and on request. Freeing moves a block from the live list to the
 * quarantine; it returns to the process heap only when shrinkQuarantine evicts it. The lists, the
 * serial number and the failure countdown are shared by all threads under one lock.
 */
#ifdef RV_CHECKED

#include "vm/checked/checked_heap.h"

#include <cstdio>
#include <cstring>

#include "common/scope.h"
#include "common/stack_trace.h"

namespace {

constexpr size_t kRedZone = 16;
constexpr size_t kQuarantineBytes = 8 << 20;
constexpr size_t kLargestBlock = 1 << 30;
constexpr unsigned char kRedByte = 0xFD;
constexpr unsigned char kFreshByte = 0xCD;
constexpr unsigned char kFreedByte = 0xDD;

enum class State : uint32_t { Live = 0x4556494C, Freed = 0x44414544 };

struct Block {
    Block* previous;
    Block* next;
    VmCheckedBlockInfo info;
    uint32_t serial;
    uint32_t padding;
    State state;
    unsigned char redZone[kRedZone];
};
// HeapAlloc aligns to at least 8 bytes, and a header of a multiple of 8 passes that on to the
// caller's bytes.
static_assert(sizeof(Block) % 8 == 0);

unsigned char* bytesOf(Block* block) {
    return reinterpret_cast<unsigned char*>(block + 1);
}

// The allocator cannot use containers that allocate, and must work before any constructor has run.
struct BlockList {
    Block* first = nullptr;
    Block* last = nullptr;
    size_t count = 0;
    size_t bytes = 0;

    void append(Block* block) {
        block->previous = last;
        block->next = nullptr;
        (last ? last->next : first) = block;
        last = block;
        ++count;
        bytes += sizeof(Block) + block->info.size;
    }
    // Subtracts the sum that append added, so info.size must not change while the block is in a
    // list.
    void remove(Block* block) {
        (block->previous ? block->previous->next : first) = block->next;
        (block->next ? block->next->previous : last) = block->previous;
        --count;
        bytes -= sizeof(Block) + block->info.size;
    }
};

constinit SRWLOCK lock = SRWLOCK_INIT;
constinit BlockList live;
constinit BlockList quarantine;
constinit uint32_t nextSerial = 0;
constinit uint32_t failureCountdown = 0;

// A thread cannot take an SRW lock twice, so nothing run under it may call the exported functions
// here.
struct Locked : NonCopyable {
    Locked() { AcquireSRWLockExclusive(&lock); }
    ~Locked() { ReleaseSRWLockExclusive(&lock); }
};

[[noreturn]] void reportDamage(const char* what, const Block* block) {
    std::fprintf(stderr, "checked heap: %s\n", what);
    if (block) {
        std::fprintf(stderr, "in a block of %u bytes allocated at\n", block->info.size);
        printFrames(block->info.frames);
    }
    std::fflush(stderr);
    __builtin_trap();
}

// Compares the bytes with themselves shifted by one: if neighbours are equal and the first is
// `value`, all are. For 16 bytes that is 15 pairs.
bool isFilled(const unsigned char* bytes, size_t size, unsigned char value) {
    return size == 0 || (bytes[0] == value && std::memcmp(bytes, bytes + 1, size - 1) == 0);
}

void verify(Block* block) {
    if (!isFilled(block->redZone, kRedZone, kRedByte))
        reportDamage("underrun", block);
    if (!isFilled(bytesOf(block) + block->info.size, kRedZone, kRedByte))
        reportDamage("overrun", block);
    if (block->state == State::Freed && !isFilled(bytesOf(block), block->info.size, kFreedByte))
        reportDamage("write after free", block);
}

// Evicts in the order of freeing. A block that exceeds the limit by itself empties the whole list,
// itself included.
void shrinkQuarantine(size_t limit) {
    while (quarantine.bytes > limit) {
        Block* oldest = quarantine.first;
        verify(oldest);
        quarantine.remove(oldest);
        HeapFree(GetProcessHeap(), 0, oldest);
    }
}

}  // namespace

void* VM_API vmCheckedAllocate(size_t size) {
    const Locked locked;
    // With a count of 3, two calls get past this and the third fails, leaving 0. The size limit
    // also keeps the sum below from wrapping.
    if ((failureCountdown != 0 && --failureCountdown == 0) || size > kLargestBlock)
        return nullptr;
    auto* block = static_cast<Block*>(HeapAlloc(GetProcessHeap(), 0, sizeof(Block) + size + kRedZone));
    if (!block)
        return nullptr;
    block->info = {.size = size};
    walkStack(__builtin_frame_address(0), currentStackEnd(), block->info.frames, kVmCheckedFrames);
    block->serial = nextSerial++;
    block->state = State::Live;
    std::memset(block->redZone, kRedByte, kRedZone);
    std::memset(bytesOf(block), kFreshByte, size);
    std::memset(bytesOf(block) + size, kRedByte, kRedZone);
    live.append(block);
    return bytesOf(block);
}

void VM_API vmCheckedFree(void* bytes) {
    if (!bytes)
        return;
    const Locked locked;
    Block* block = static_cast<Block*>(bytes) - 1;
    if (block->state == State::Freed)
        reportDamage("double free", block);
    if (block->state != State::Live)
        reportDamage("free of something that is not a block", nullptr);
    // Has to precede the change of state: in a Freed block verify expects the poison, which is
    // written only afterwards.
    verify(block);
    live.remove(block);
    block->state = State::Freed;
    std::memset(bytes, kFreedByte, block->info.size);
    quarantine.append(block);
    shrinkQuarantine(kQuarantineBytes);
}

void VM_API vmCheckedVerify() {
    const Locked locked;
    for (Block* block = live.first; block; block = block->next)
        verify(block);
    shrinkQuarantine(0);
}

size_t VM_API vmCheckedLiveBlocks() {
    const Locked locked;
    return live.count;
}

uint32_t VM_API vmCheckedSerial() {
    const Locked locked;
    return nextSerial;
}

BOOL VM_API vmCheckedFindBlock(uint32_t serial, VmCheckedBlockInfo* info) {
    const Locked locked;
    // Numbering and appending happen under one lock, so serials rise along the list and the first
    // match is the oldest.
    for (const Block* block = live.first; block; block = block->next) {
        if (block->serial >= serial) {
            *info = block->info;
            return TRUE;
        }
    }
    return FALSE;
}

uint32_t VM_API vmCheckedFailAllocation(uint32_t nth) {
    const Locked locked;
    return std::exchange(failureCountdown, nth);
}

#endif
