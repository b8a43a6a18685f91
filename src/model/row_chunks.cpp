#include "model/row_chunks.h"

#include <algorithm>
#include <new>
#include <utility>

namespace {

constexpr size_t kAlignment = 8;
constexpr size_t kHeader = (sizeof(RvRowChunk) + kAlignment - 1) / kAlignment * kAlignment;
// The first rows of a store take blocks of their own, so that a store of a few rows holds no more than they need.
constexpr size_t kRoomsOnTheirOwn = 64;
constexpr size_t kFirstChunk = 16 << 10;
// Large enough that the heap maps it whole; then a chunk costs the heap about as much as one row did.
constexpr size_t kLargestChunk = 1 << 20;
// A row with long texts takes a block of its own, which goes as soon as the row does.
constexpr size_t kLargestRoom = 2 << 10;

}  // namespace

RvRowChunks::RvRowChunks(RvRowChunks&& other) noexcept
    : current_{std::exchange(other.current_, nullptr)}, made_{std::exchange(other.made_, 0)} {}

RvRowChunks& RvRowChunks::operator=(RvRowChunks&& other) noexcept {
    if (this != &other) {
        letGo();
        current_ = std::exchange(other.current_, nullptr);
        made_ = std::exchange(other.made_, 0);
    }
    return *this;
}

RvRowChunks::~RvRowChunks() {
    letGo();
}

RvRowChunks::Room RvRowChunks::allocate(size_t bytes) {
    bytes = (bytes + kAlignment - 1) / kAlignment * kAlignment;
    if (made_ < kRoomsOnTheirOwn || bytes > kLargestRoom) {
        void* memory = ::operator new(bytes);
        ++made_;
        return {memory, nullptr};
    }
    // Every row that it held has gone.
    if (current_ && current_->holds == 1)
        current_->used = kHeader;
    if (!current_ || current_->size - current_->used < bytes) {
        const size_t size = current_ ? std::min<size_t>(size_t{current_->size} * 2, kLargestChunk) : kFirstChunk;
        auto* chunk = new (::operator new(size)) RvRowChunk{1, kHeader, static_cast<uint32_t>(size)};
        letGo();
        current_ = chunk;
    }
    void* memory = reinterpret_cast<char*>(current_) + current_->used;
    current_->used += static_cast<uint32_t>(bytes);
    ++current_->holds;
    ++made_;
    return {memory, current_};
}

void RvRowChunks::release(void* memory, RvRowChunk* chunk) noexcept {
    if (!chunk)
        ::operator delete(memory);
    else if (--chunk->holds == 0)
        ::operator delete(chunk);
}

void RvRowChunks::letGo() noexcept {
    if (current_)
        release(nullptr, std::exchange(current_, nullptr));
}
