// The layout of compound files, and a reader of it that refuses every damaged or truncated file at once: each sector
// and directory entry is taken at most once and only from inside the file, so no chain or tree can loop.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/wide.h"

namespace compound_file {

// Thrown inside the reader; isSound and the callers of read catch it.
struct Damaged {};

inline void require(bool condition) {
    if (!condition)
        throw Damaged{};
}

inline constexpr std::string_view kSignature{"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8};
inline constexpr uint16_t kByteOrder = 0xFFFE, kMinorVersion = 0x003E;
inline constexpr uint16_t kSmallSectors = 3, kLargeSectors = 4;
inline constexpr uint16_t kSmallSectorShift = 9, kLargeSectorShift = 12, kMiniSectorShift = 6;
inline constexpr size_t kMiniSectorSize = size_t{1} << kMiniSectorShift;
inline constexpr uint32_t kMiniStreamCutoff = 4096;

// Sector numbers above the last regular one mark what a sector is used for.
inline constexpr uint32_t kDifatSector = 0xFFFFFFFC, kFatSector = 0xFFFFFFFD, kEndOfChain = 0xFFFFFFFE,
                          kFreeSector = 0xFFFFFFFF;
inline constexpr uint32_t kNoEntry = 0xFFFFFFFF;
inline constexpr int kMaxDepth = 64;

enum class EntryType : uint8_t { Empty = 0, Storage = 1, Stream = 2, Root = 5 };
enum class Color : uint8_t { Red = 0, Black = 1 };

inline constexpr size_t kHeaderFatSectors = 109;

#pragma pack(push, 1)
struct Header {
    char signature[8];
    CLSID classId;
    uint16_t minorVersion;
    uint16_t majorVersion;
    uint16_t byteOrder;
    uint16_t sectorShift;
    uint16_t miniSectorShift;
    uint8_t reserved[6];
    uint32_t directorySectors;  // 0 with 512-byte sectors.
    uint32_t fatSectors;
    uint32_t firstDirectorySector;
    uint32_t transaction;
    uint32_t miniStreamCutoff;
    uint32_t firstMiniFatSector;
    uint32_t miniFatSectors;
    uint32_t firstDifatSector;
    uint32_t difatSectors;
    uint32_t fat[kHeaderFatSectors];  // The first FAT sectors; the DIFAT chain lists the rest.
};

struct Entry {
    wchar_t name[32];
    uint16_t nameBytes;  // The terminator included.
    EntryType type;
    Color color;
    uint32_t left;
    uint32_t right;
    uint32_t child;
    CLSID classId;
    uint32_t stateBits;
    FILETIME created;
    FILETIME modified;
    uint32_t start;
    uint64_t size;  // Only the low word counts with 512-byte sectors.
};
#pragma pack(pop)
static_assert(sizeof(Header) == 512 && sizeof(Entry) == 128 && sizeof(wchar_t) == 2);

inline constexpr size_t kEntrySize = sizeof(Entry);
// What the writer makes; the reader takes either size.
inline constexpr size_t kWrittenSectorSize = size_t{1} << kSmallSectorShift;
inline constexpr size_t kWordsPerSector = kWrittenSectorSize / sizeof(uint32_t);

inline size_t sectorsFor(size_t bytes, size_t sectorSize) {
    return (bytes + sectorSize - 1) / sectorSize;
}

// The sectors of a chain in order. No sector may belong to two chains, or twice to one, so no chain loops and all of
// them together hold no more than the file. A chain of known length ends there; one of unknown length ends at the
// end-of-chain mark.
inline std::vector<uint32_t> follow(std::span<const uint32_t> table, std::vector<bool>& claimed, uint32_t first,
                                    std::optional<size_t> length) {
    std::vector<uint32_t> chain;
    for (uint32_t at = first; length ? chain.size() < *length : at != kEndOfChain; at = table[at]) {
        require(at < table.size() && !claimed[at]);
        claimed[at] = true;
        chain.push_back(at);
    }
    return chain;
}

inline std::vector<uint32_t> wordsOf(std::string_view bytes) {
    std::vector<uint32_t> words(bytes.size() / sizeof(uint32_t));
    if (!words.empty())
        std::memcpy(words.data(), bytes.data(), words.size() * sizeof(uint32_t));
    return words;
}

// Reads a compound file's tree into a node: `stream(name, bytes)` takes a stream, `storage(name, classId)` answers the
// node of a child storage, and `setClass(classId)` takes the root's class.
class Reader {
public:
    explicit Reader(std::string_view file) : file_{file} {
        require(file.size() >= sizeof header_);
        std::memcpy(&header_, file.data(), sizeof header_);
        require(std::string_view{header_.signature, sizeof header_.signature} == kSignature &&
                header_.byteOrder == kByteOrder && header_.miniSectorShift == kMiniSectorShift &&
                header_.miniStreamCutoff == kMiniStreamCutoff);
        require((header_.majorVersion == kSmallSectors && header_.sectorShift == kSmallSectorShift) ||
                (header_.majorVersion == kLargeSectors && header_.sectorShift == kLargeSectorShift));
        sectorSize_ = size_t{1} << header_.sectorShift;
        require(file.size() >= sectorSize_);
        sectorCount_ = sectorsFor(file.size() - sectorSize_, sectorSize_);
        claimed_.assign(sectorCount_, false);
        readFat();
        const std::vector<uint32_t> directory = follow(fat_, claimed_, header_.firstDirectorySector, std::nullopt);
        const std::string entries = wholeSectors(directory);
        entries_.resize(entries.size() / kEntrySize);
        require(!entries_.empty());
        std::memcpy(entries_.data(), entries.data(), entries_.size() * kEntrySize);
        require(entries_[0].type == EntryType::Root);
        used_.assign(entries_.size(), false);
        used_[0] = true;
        miniStream_ =
            chainBytes(fat_, claimed_, entries_[0].start, sizeOf(entries_[0]), {file_, sectorSize_, sectorSize_});
        if (header_.miniFatSectors > 0)
            miniFat_ = wordsOf(wholeSectors(follow(fat_, claimed_, header_.firstMiniFatSector, std::nullopt)));
        miniFat_.resize(std::min(miniFat_.size(), sectorsFor(miniStream_.size(), kMiniSectorSize)));
        claimedMini_.assign(miniFat_.size(), false);
    }

    template <class Node>
    void read(Node& root) {
        root.setClass(entries_[0].classId);
        readChildren(entries_[0].child, root, 0);
    }

private:
    std::string_view wholeSector(uint32_t number) const {
        require(number < sectorCount_);
        const std::string_view bytes = Sectors{file_, sectorSize_, sectorSize_}[number];
        require(bytes.size() == sectorSize_);
        return bytes;
    }

    std::string wholeSectors(const std::vector<uint32_t>& chain) const {
        std::string bytes;
        bytes.reserve(chain.size() * sectorSize_);
        for (const uint32_t number : chain)
            bytes += wholeSector(number);
        return bytes;
    }

    // The FAT sectors are listed in the header and then along the DIFAT chain, whose sectors end in the next one.
    void readFat() {
        require(header_.fatSectors <= sectorCount_ && header_.difatSectors <= sectorCount_);
        std::vector<uint32_t> fatSectors{header_.fat,
                                         header_.fat + std::min<size_t>(header_.fatSectors, kHeaderFatSectors)};
        const size_t perDifatSector = sectorSize_ / sizeof(uint32_t) - 1;
        for (uint32_t at = header_.firstDifatSector; fatSectors.size() < header_.fatSectors;) {
            require(at < sectorCount_ && !claimed_[at]);
            claimed_[at] = true;
            const std::vector<uint32_t> words = wordsOf(wholeSector(at));
            const size_t taken = std::min(perDifatSector, header_.fatSectors - fatSectors.size());
            fatSectors.insert(fatSectors.end(), words.begin(), words.begin() + static_cast<ptrdiff_t>(taken));
            at = words.back();
        }
        for (const uint32_t sector : fatSectors) {
            require(sector < sectorCount_ && !claimed_[sector]);
            claimed_[sector] = true;
        }
        fat_ = wordsOf(wholeSectors(fatSectors));
        fat_.resize(std::min(fat_.size(), sectorCount_));
    }

    uint64_t sizeOf(const Entry& entry) const {
        const uint64_t size = header_.majorVersion == kSmallSectors ? entry.size & 0xFFFFFFFF : entry.size;
        require(size <= file_.size());
        return size;
    }

    // Sectors of one size laid out one after another, after a head: the file's sectors, or the mini stream's.
    struct Sectors {
        std::string_view bytes;
        size_t head;
        size_t size;

        std::string_view operator[](uint32_t number) const {
            const size_t offset = head + size_t{number} * size;
            return offset < bytes.size() ? bytes.substr(offset, size) : std::string_view{};
        }
    };

    // The first `size` bytes of a chain.
    static std::string chainBytes(std::span<const uint32_t> table, std::vector<bool>& claimed, uint32_t first,
                                  uint64_t size, Sectors sectors) {
        std::string bytes;
        bytes.reserve(size);
        for (const uint32_t number : follow(table, claimed, first, sectorsFor(size, sectors.size))) {
            const std::string_view part = sectors[number].substr(0, size - bytes.size());
            require(part.size() == std::min<uint64_t>(sectors.size, size - bytes.size()));
            bytes += part;
        }
        return bytes;
    }

    std::string streamBytes(const Entry& entry) {
        const uint64_t size = sizeOf(entry);
        if (size >= kMiniStreamCutoff)
            return chainBytes(fat_, claimed_, entry.start, size, {file_, sectorSize_, sectorSize_});
        return chainBytes(miniFat_, claimedMini_, entry.start, size, {miniStream_, 0, kMiniSectorSize});
    }

    static std::string nameOf(const Entry& entry) {
        const size_t length = entry.nameBytes / sizeof(wchar_t);
        require(entry.nameBytes % sizeof(wchar_t) == 0 && length >= 2 && length <= std::size(entry.name));
        const std::wstring_view name{entry.name, length - 1};
        require(entry.name[length - 1] == L'\0' && name.find(L'\0') == std::wstring_view::npos);
        return toAnsi(name);
    }

    // Each storage's elements form a tree of siblings; every entry may be met once only, so no tree can loop.
    template <class Node>
    void readChildren(uint32_t top, Node& storage, int depth) {
        require(depth < kMaxDepth);
        std::vector<uint32_t> pending{top};
        while (!pending.empty()) {
            const uint32_t id = pending.back();
            pending.pop_back();
            if (id == kNoEntry)
                continue;
            require(id < entries_.size() && !used_[id]);
            used_[id] = true;
            const Entry& entry = entries_[id];
            pending.push_back(entry.right);
            pending.push_back(entry.left);
            if (entry.type == EntryType::Stream) {
                storage.stream(nameOf(entry), streamBytes(entry));
            } else {
                require(entry.type == EntryType::Storage);
                auto child = storage.storage(nameOf(entry), entry.classId);
                readChildren(entry.child, child, depth + 1);
            }
        }
    }

    std::string_view file_;
    Header header_{};
    size_t sectorSize_ = 0;
    size_t sectorCount_ = 0;
    std::vector<uint32_t> fat_;
    std::vector<Entry> entries_;
    std::vector<bool> used_;
    std::vector<bool> claimed_;      // Sectors of the file that a chain or the FAT took.
    std::vector<bool> claimedMini_;  // Sectors of the mini stream that a chain took.
    std::string miniStream_;
    std::vector<uint32_t> miniFat_;
};

inline bool isCompoundFile(std::string_view bytes) {
    return bytes.starts_with(kSignature);
}

// Throws Damaged.
template <class Node>
void read(std::string_view file, Node& root) {
    Reader{file}.read(root);
}

// Whether a compound file can be opened without meeting damage. Every stream is read to its end.
inline bool isSound(std::string_view file) {
    struct Ignored {
        void setClass(const CLSID&) {}
        void stream(const std::string&, const std::string&) {}
        Ignored storage(const std::string&, const CLSID&) { return {}; }
    };
    try {
        Ignored root;
        read(file, root);
        return true;
    } catch (const Damaged&) {
        return false;
    }
}

}  // namespace compound_file
