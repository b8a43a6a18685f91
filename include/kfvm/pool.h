/* Memory pools. A pool owns its blocks and its heaps; a heap is a part of a pool that can be freed whole. One pool is
 * used by one thread at a time. */
#ifndef KFVM_POOL_H
#define KFVM_POOL_H

#include <kfvm/base.h>

VM_BEGIN_DECLS

typedef struct VmPool VmPool;
typedef struct VmHeap VmHeap;

/* Null when memory is short. The options are reserved: pass 0. */
VmPool* VM_API vmPoolCreate(uint32_t options);
/* Frees every block and heap of the pool. */
void VM_API vmPoolDestroy(VmPool* pool);
/* Names are for vmPoolDump. They are copied. */
void VM_API vmPoolSetName(VmPool* pool, const char* name);

VmHeap* VM_API vmHeapCreate(VmPool* pool);
void VM_API vmHeapSetName(VmPool* pool, VmHeap* heap, const char* name);
/* Frees every block of the heap. */
void VM_API vmHeapDestroy(VmPool* pool, VmHeap* heap);

/* An uninitialised block aligned to 8 bytes, or null. With a null heap the block belongs to the pool itself. */
void* VM_API vmPoolAlloc(VmPool* pool, uint32_t size, VmHeap* heap);
/* Null for a null text. */
char* VM_API vmPoolStrDup(VmPool* pool, const char* text, VmHeap* heap);
/* Keeps the contents, and the block stays in its own heap; a null block is allocated. On failure the result is null and
 * the block is untouched. */
void* VM_API vmPoolRealloc(VmPool* pool, void* block, uint32_t size, VmHeap* heap);

/* These two take null or a block of any pool, whichever pool is named. The size is the one that was asked for. */
void VM_API vmPoolFree(VmPool* pool, void* block);
uint32_t VM_API vmPoolBlockSize(VmPool* pool, const void* block);

/* The sum of the sizes of the pool's blocks. */
uint32_t VM_API vmPoolBytesInUse(const VmPool* pool);
/* Bounds the pages from which small blocks are cut from now on. */
void VM_API vmPoolSetLimit(VmPool* pool, uint32_t pageSize);
/* Writes the name and byte count of a heap, or of each heap of the pool, to the debugger, marked with the caller's tag.
 * 0, or -1 without a pool. */
short VM_API vmPoolDump(const VmPool* pool, const VmHeap* heap, uint32_t tag);

VM_END_DECLS

#endif
