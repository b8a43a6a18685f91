/* Lists of pointers, in the order of appending, as the library hands them to its callers. */
#ifndef KFVM_LIST_H
#define KFVM_LIST_H

#include <kfvm/pool.h>

VM_BEGIN_DECLS

typedef struct VmList VmList;

/* A list lives in the heap of its pool, and goes with it. Null when memory is short. */
VmList* VM_API vmListCreate(VmPool* pool, VmHeap* heap);
/* The items stay. */
void VM_API vmListDestroy(VmList* list);
BOOL VM_API vmListAppend(VmList* list, void* item);

/* A null list is empty. Items count from 0; null beyond the last. */
uint32_t VM_API vmListCount(const VmList* list);
void* VM_API vmListItem(const VmList* list, uint32_t index);

VM_END_DECLS

#endif
