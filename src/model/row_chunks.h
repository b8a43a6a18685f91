// Memory for rows that come by the thousand, as a retrieve brings them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/scope.h"

// A block of memory that holds many rows, and is given back when the last of them goes, wherever that one went.
struct RvRowChunk {
    uint32_t holds;  // its live rows, and one while a store still makes rows in it
    uint32_t used;   // bytes from its start, this header included
    uint32_t size;
};

// The chunk that one store makes its rows in. The heap is asked once for many rows instead of once for each: under Wine
// a block of its own for each of a million rows costs some 60 ms more to make and 30 ms more to free. A store of a
// few rows keeps them in blocks of their own, so that its memory stays as small. The memory of a row that goes stays
// taken until the whole chunk goes; a chunk is used again when every row that it held has gone while it is still the
// store's.
class RvRowChunks : NonCopyable {
public:
    RvRowChunks() = default;
    RvRowChunks(RvRowChunks&& other) noexcept;
    RvRowChunks& operator=(RvRowChunks&& other) noexcept;
    ~RvRowChunks();

    // Room for `bytes` with the alignment of a row, and the chunk that it lies in; no chunk where it is a heap block
    // of its own. Throws std::bad_alloc.
    struct Room {
        void* memory;
        RvRowChunk* chunk;
    };
    Room allocate(size_t bytes);
    // Of a room that allocate gave.
    static void release(void* memory, RvRowChunk* chunk) noexcept;

private:
    void letGo() noexcept;

    RvRowChunk* current_ = nullptr;
    size_t made_ = 0;  // rooms given, by which the next chunk is sized
};
