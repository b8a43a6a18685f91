// The compiled image as a sequence of blocks: a 12-byte header, then each block's length and bytes, in id order.
// References between blocks are 1-based ids; 0 is null.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <algorithm>
#include <array>
#include <type_traits>

#include "base/byte_reader.h"

enum class RvImageForm : uint8_t {
    Stream,   // the stream "object" of a storage, or an image in memory
    Library,  // an entry of an object library
};

inline constexpr size_t kRvImageHeaderSize = 12;

// The first bytes of an image of that form, before the byte-order flag and the block count.
std::string_view rvImageMagic(RvImageForm form);

// Reverses the bytes of a number of the other byte order.
template <class Word>
Word rvSwapped(Word word) {
    auto bytes = std::bit_cast<std::array<char, sizeof(Word)>>(word);
    std::reverse(bytes.begin(), bytes.end());
    return std::bit_cast<Word>(bytes);
}

class RvImageBlocks {
public:
    // Writes the other byte order, and flags it; only for showing that a reader converts.
    explicit RvImageBlocks(bool otherByteOrder = false) : swap_{otherByteOrder} {}

    // The id of a new zeroed block.
    uint32_t add(size_t size) {
        blocks_.emplace_back(size, '\0');
        return static_cast<uint32_t>(blocks_.size());
    }
    // The id of the block made for that structure, or 0.
    uint32_t known(const void* source) const {
        const auto found = known_.find(source);
        return found == known_.end() ? 0 : found->second;
    }
    uint32_t add(const void* source, size_t size) { return known_[source] = add(size); }

    template <class Word>
    void put(uint32_t id, size_t at, Word word) {
        static_assert(std::is_trivially_copyable_v<Word>);
        if (swap_ && (std::is_integral_v<Word> || std::is_floating_point_v<Word>))
            word = rvSwapped(word);
        std::string& block = blocks_.at(id - 1);
        rvRequireSound(at + sizeof word <= block.size());
        std::memcpy(block.data() + at, &word, sizeof word);
    }
    void putBytes(uint32_t id, size_t at, std::string_view bytes) {
        std::string& block = blocks_.at(id - 1);
        block.replace(at, bytes.size(), bytes);
    }

    uint32_t count() const { return static_cast<uint32_t>(blocks_.size()); }
    std::string image(RvImageForm form) const;

private:
    std::vector<std::string> blocks_;
    std::unordered_map<const void*, uint32_t> known_;
    bool swap_;
};

// The blocks of an image that came from outside: every length and id is checked before it is used.
class RvImageReader {
public:
    // Throws RvDamagedData for a wrong header, a length past the end or bytes after the last block.
    RvImageReader(std::string_view image, RvImageForm form);

    uint32_t count() const { return static_cast<uint32_t>(blocks_.size()); }
    // Throws for an id outside 1..count().
    std::string_view block(uint32_t id) const {
        rvRequireSound(id >= 1 && id <= blocks_.size());
        return blocks_[id - 1];
    }

    template <class Word>
    Word get(std::string_view block, size_t at) const {
        rvRequireSound(at <= block.size() && sizeof(Word) <= block.size() - at);
        Word word;
        std::memcpy(&word, block.data() + at, sizeof word);
        return swap_ && (std::is_integral_v<Word> || std::is_floating_point_v<Word>) ? rvSwapped(word) : word;
    }
    bool swapped() const { return swap_; }

private:
    std::vector<std::string_view> blocks_;
    bool swap_ = false;
};
