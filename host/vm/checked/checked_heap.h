// The allocator of the checked configuration, behind the pools and every module's operator new.
//
// A block has a red zone on either side. A freed block is poisoned and held back for a while, so that a stale pointer
// reads nonsense and a write through it is found. Damage is reported on stderr and ends the process with a trap.
#pragma once

#include <kfvm/base.h>

extern "C" {

void* VM_API vmCheckedAllocate(size_t size);
void VM_API vmCheckedFree(void* block);

// Looks for damage in all live and held-back blocks.
void VM_API vmCheckedVerify();
size_t VM_API vmCheckedLiveBlocks();

// Blocks are numbered as they are allocated. This is the number of the next one.
uint32_t VM_API vmCheckedSerial();

constexpr int kVmCheckedFrames = 14;
struct VmCheckedBlockInfo {
    size_t size;
    void* frames[kVmCheckedFrames];  // the return addresses at its allocation, ended by null if fewer
};
// Describes the oldest live block whose number is at least `serial`.
BOOL VM_API vmCheckedFindBlock(uint32_t serial, VmCheckedBlockInfo* info);

// Makes the n-th allocation from now fail, once; 0 for none. Answers what was left of the previous count.
uint32_t VM_API vmCheckedFailAllocation(uint32_t nth);
}
