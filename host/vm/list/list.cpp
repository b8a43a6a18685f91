/*
 * Keeps an array of pointers in pool memory and grows it on append. The count alone tells when the
 * array is full, and a null list reads as an empty one. The items themselves are not freed.
 */
#include <kfvm/list.h>

#include <bit>
#include <new>

struct VmList {
    VmPool* pool;
    VmHeap* heap;
    void** items = nullptr;  // Its capacity is the next power of two.
    uint32_t count = 0;
};

VmList* VM_API vmListCreate(VmPool* pool, VmHeap* heap) {
    void* block = vmPoolAlloc(pool, sizeof(VmList), heap);
    return block ? new (block) VmList{pool, heap} : nullptr;
}

void VM_API vmListDestroy(VmList* list) {
    if (!list)
        return;
    vmPoolFree(list->pool, list->items);
    vmPoolFree(list->pool, list);
}

BOOL VM_API vmListAppend(VmList* list, void* item) {
    if (!list)
        return FALSE;
    // Full at counts 0, 1, 2, 4, 8 and so on: with 4 items, bit_ceil(5) makes room for 8.
    if (list->count == 0 || std::has_single_bit(list->count)) {
        void* grown = vmPoolRealloc(list->pool, list->items, std::bit_ceil(list->count + 1) * sizeof item, list->heap);
        if (!grown)
            return FALSE;
        list->items = static_cast<void**>(grown);
    }
    list->items[list->count++] = item;
    return TRUE;
}

uint32_t VM_API vmListCount(const VmList* list) {
    return list ? list->count : 0;
}

void* VM_API vmListItem(const VmList* list, uint32_t index) {
    return index < vmListCount(list) ? list->items[index] : nullptr;
}
