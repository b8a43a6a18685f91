/*
 * Hands out the addresses of slots in a chain of pages as handles, and turns a handle back into
 * its instance. Opening takes the next unused slot; closing clears a slot but does not free its
 * place, so no address is issued twice. Lookups walk the chain without the lock.
 */
#include "model/handle_table.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>
#include <utility>

namespace {

struct Slot {
    RvHandleRecord record;
    RvInstance* view;
};

// Slots live outside the heap for as long as the library is loaded: eight bytes for each instance ever made.
struct Page {
    static constexpr size_t kSlots = 8000;

    Page* older;
    size_t used;
    Slot slots[kSlots];
};

class HandleTable {
public:
    ~HandleTable() {
        for (Page* page = newest_; page;)
            VirtualFree(std::exchange(page, page->older), 0, MEM_RELEASE);
    }

    Slot& add() {
        const std::lock_guard lock{adding_};
        Page* page = newest_;
        if (!page || page->used == Page::kSlots) {
            auto* fresh =
                static_cast<Page*>(VirtualAlloc(nullptr, sizeof(Page), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
            if (!fresh)
                throw std::bad_alloc{};
            // The link is set before newest_ publishes the page, because find() may be walking the
            // chain. VirtualAlloc zeroes the memory, so used starts at 0 and an unissued slot has
            // a null view.
            fresh->older = page;
            newest_ = page = fresh;
        }
        return page->slots[page->used++];
    }

    Slot* find(RvHandle handle) const {
        for (Page* page = newest_; page; page = page->older) {
            // Unsigned, so an address below the slots wraps to a huge offset and fails the range
            // test too. With 8-byte slots, offset 16 is slot 2 and offset 12 is refused.
            const uintptr_t offset = reinterpret_cast<uintptr_t>(handle) - reinterpret_cast<uintptr_t>(page->slots);
            if (offset < sizeof page->slots && offset % sizeof(Slot) == 0)
                return &page->slots[offset / sizeof(Slot)];
        }
        return nullptr;
    }

private:
    std::atomic<Page*> newest_;
    std::mutex adding_;  // Each thread that owns windows may make instances of its own.
};

HandleTable table;

}  // namespace

RvHandle rvOpenHandle(RvInstance& view) {
    Slot& slot = table.add();
    slot = {{RV_HANDLE_TAG}, &view};
    return &slot.record;
}

void rvCloseHandle(RvHandle handle) {
    if (Slot* slot = table.find(handle))
        *slot = {{"xrv"}, nullptr};
}

RvInstance* rvLookUpHandle(RvHandle handle) {
    const Slot* slot = table.find(handle);
    return slot ? slot->view : nullptr;
}
