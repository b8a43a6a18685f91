// An owned host pool, for the blocks that are handed to callers.
#pragma once

#include <kfvm/pool.h>

#include <string_view>

#include "common/scope.h"

// The host's pool is made on first use. Everything that allocates throws std::bad_alloc.
class RvPool : NonCopyable {
public:
    ~RvPool() { vmPoolDestroy(pool_); }

    VmPool* get();
    void* allocate(size_t size);
    // The bytes, which may hold NULs, and a terminator.
    char* copy(std::string_view bytes);
    // Takes null or a block of any pool.
    static void free(void* block) { vmPoolFree(nullptr, block); }

    size_t bytesInUse() const { return vmPoolBytesInUse(pool_); }

    static constexpr uint32_t kMediumPage = 32767;
    static constexpr uint32_t kLargePage = 65535;
    uint32_t pageSize() const { return pageSize_; }
    void setPageSize(uint32_t size) { vmPoolSetLimit(get(), pageSize_ = size); }

private:
    VmPool* pool_ = nullptr;
    uint32_t pageSize_ = kMediumPage;
};
