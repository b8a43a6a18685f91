#include "persist/storage/compound_file.h"

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

#include "base/byte_reader.h"
#include "common/bytes.h"
#include "common/wide.h"

namespace {

constexpr std::string_view kSignature{"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8};
constexpr uint16_t kByteOrder = 0xFFFE, kMinorVersion = 0x003E;
constexpr uint16_t kSmallSectors = 3, kLargeSectors = 4;
constexpr uint16_t kSmallSectorShift = 9, kLargeSectorShift = 12, kMiniSectorShift = 6;
constexpr size_t kMiniSectorSize = size_t{1} << kMiniSectorShift;
constexpr uint32_t kMiniStreamCutoff = 4096;

// Sector numbers above the last regular one mark what a sector is used for.
constexpr uint32_t kDifatSector = 0xFFFFFFFC, kFatSector = 0xFFFFFFFD, kEndOfChain = 0xFFFFFFFE,
                   kFreeSector = 0xFFFFFFFF;
constexpr uint32_t kNoEntry = 0xFFFFFFFF;
constexpr int kMaxDepth = 64;

enum class EntryType : uint8_t { Empty = 0, Storage = 1, Stream = 2, Root = 5 };
enum class Color : uint8_t { Red = 0, Black = 1 };

constexpr size_t kHeaderFatSectors = 109;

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

constexpr size_t kEntrySize = sizeof(Entry);
// What the writer makes; the reader takes either size.
constexpr size_t kWrittenSectorSize = size_t{1} << kSmallSectorShift;
constexpr size_t kWordsPerSector = kWrittenSectorSize / sizeof(uint32_t);

size_t sectorsFor(size_t bytes, size_t sectorSize) {
    return (bytes + sectorSize - 1) / sectorSize;
}

// The sectors of a chain in order, each at most once. A chain of known length ends there; one of unknown length ends
// at the end-of-chain mark.
std::vector<uint32_t> follow(std::span<const uint32_t> table, uint32_t first, std::optional<size_t> length) {
    std::vector<uint32_t> chain;
    std::vector<bool> seen(table.size());
    for (uint32_t at = first; length ? chain.size() < *length : at != kEndOfChain; at = table[at]) {
        rvRequireSound(at < table.size() && !seen[at]);
        seen[at] = true;
        chain.push_back(at);
    }
    return chain;
}

std::vector<uint32_t> wordsOf(std::string_view bytes) {
    std::vector<uint32_t> words(bytes.size() / sizeof(uint32_t));
    if (!words.empty())
        std::memcpy(words.data(), bytes.data(), words.size() * sizeof(uint32_t));
    return words;
}

class Reader {
public:
    explicit Reader(std::string_view file) : file_{file} {
        header_ = RvByteReader{file}.read<Header>();
        rvRequireSound(std::string_view{header_.signature, sizeof header_.signature} == kSignature &&
                       header_.byteOrder == kByteOrder && header_.miniSectorShift == kMiniSectorShift &&
                       header_.miniStreamCutoff == kMiniStreamCutoff);
        rvRequireSound((header_.majorVersion == kSmallSectors && header_.sectorShift == kSmallSectorShift) ||
                       (header_.majorVersion == kLargeSectors && header_.sectorShift == kLargeSectorShift));
        sectorSize_ = size_t{1} << header_.sectorShift;
        rvRequireSound(file.size() >= sectorSize_);
        sectorCount_ = sectorsFor(file.size() - sectorSize_, sectorSize_);
        readFat();
        const std::vector<uint32_t> directory = follow(fat_, header_.firstDirectorySector, std::nullopt);
        const std::string entries = wholeSectors(directory);
        entries_.resize(entries.size() / kEntrySize);
        rvRequireSound(!entries_.empty());
        std::memcpy(entries_.data(), entries.data(), entries_.size() * kEntrySize);
        rvRequireSound(entries_[0].type == EntryType::Root);
        used_.assign(entries_.size(), false);
        used_[0] = true;
        miniStream_ = chainBytes(fat_, entries_[0].start, sizeOf(entries_[0]), {file_, sectorSize_, sectorSize_});
        miniFat_ = wordsOf(wholeSectors(follow(fat_, header_.firstMiniFatSector, std::nullopt)));
        miniFat_.resize(std::min(miniFat_.size(), sectorsFor(miniStream_.size(), kMiniSectorSize)));
    }

    void read(RvFlatStorage& root) {
        root.classId = entries_[0].classId;
        readChildren(entries_[0].child, root, 0);
    }

private:
    std::string_view wholeSector(uint32_t number) const {
        rvRequireSound(number < sectorCount_);
        const std::string_view bytes = Sectors{file_, sectorSize_, sectorSize_}[number];
        rvRequireSound(bytes.size() == sectorSize_);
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
        rvRequireSound(header_.fatSectors <= sectorCount_ && header_.difatSectors <= sectorCount_);
        std::vector<uint32_t> fatSectors{header_.fat,
                                         header_.fat + std::min<size_t>(header_.fatSectors, kHeaderFatSectors)};
        const size_t perDifatSector = sectorSize_ / sizeof(uint32_t) - 1;
        std::vector<bool> seen(sectorCount_);
        for (uint32_t at = header_.firstDifatSector; fatSectors.size() < header_.fatSectors;) {
            rvRequireSound(at < sectorCount_ && !seen[at]);
            seen[at] = true;
            const std::vector<uint32_t> words = wordsOf(wholeSector(at));
            const size_t taken = std::min(perDifatSector, header_.fatSectors - fatSectors.size());
            fatSectors.insert(fatSectors.end(), words.begin(), words.begin() + static_cast<ptrdiff_t>(taken));
            at = words.back();
        }
        fat_ = wordsOf(wholeSectors(fatSectors));
        fat_.resize(std::min(fat_.size(), sectorCount_));
    }

    uint64_t sizeOf(const Entry& entry) const {
        const uint64_t size = header_.majorVersion == kSmallSectors ? entry.size & 0xFFFFFFFF : entry.size;
        rvRequireSound(size <= file_.size());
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
    static std::string chainBytes(std::span<const uint32_t> table, uint32_t first, uint64_t size, Sectors sectors) {
        std::string bytes;
        bytes.reserve(size);
        for (const uint32_t number : follow(table, first, sectorsFor(size, sectors.size))) {
            const std::string_view part = sectors[number].substr(0, size - bytes.size());
            rvRequireSound(part.size() == std::min<uint64_t>(sectors.size, size - bytes.size()));
            bytes += part;
        }
        return bytes;
    }

    std::string streamBytes(const Entry& entry) const {
        const uint64_t size = sizeOf(entry);
        if (size >= kMiniStreamCutoff)
            return chainBytes(fat_, entry.start, size, {file_, sectorSize_, sectorSize_});
        return chainBytes(miniFat_, entry.start, size, {miniStream_, 0, kMiniSectorSize});
    }

    static std::string nameOf(const Entry& entry) {
        const size_t length = entry.nameBytes / sizeof(wchar_t);
        rvRequireSound(entry.nameBytes % sizeof(wchar_t) == 0 && length >= 2 && length <= std::size(entry.name));
        const std::wstring_view name{entry.name, length - 1};
        rvRequireSound(entry.name[length - 1] == L'\0' && name.find(L'\0') == std::wstring_view::npos);
        return toAnsi(name);
    }

    // Each storage's elements form a tree of siblings; every entry may be met once only, so no tree can loop.
    void readChildren(uint32_t top, RvFlatStorage& storage, int depth) {
        rvRequireSound(depth < kMaxDepth);
        std::vector<uint32_t> pending{top};
        while (!pending.empty()) {
            const uint32_t id = pending.back();
            pending.pop_back();
            if (id == kNoEntry)
                continue;
            rvRequireSound(id < entries_.size() && !used_[id]);
            used_[id] = true;
            const Entry& entry = entries_[id];
            pending.push_back(entry.right);
            pending.push_back(entry.left);
            if (entry.type == EntryType::Stream) {
                storage.streams.create(nameOf(entry))->bytes = streamBytes(entry);
            } else {
                rvRequireSound(entry.type == EntryType::Storage);
                const auto child = storage.storages.create(nameOf(entry));
                child->classId = entry.classId;
                readChildren(entry.child, *child, depth + 1);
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
    std::string miniStream_;
    std::vector<uint32_t> miniFat_;
};

std::wstring upperCase(std::wstring_view name) {
    std::wstring upper{name};
    CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
    return upper;
}

// Element names are ordered by length, then by their upper-case characters.
bool namedBefore(std::wstring_view left, std::wstring_view right) {
    return left.size() != right.size() ? left.size() < right.size() : upperCase(left) < upperCase(right);
}

class Writer {
public:
    explicit Writer(const RvFlatStorage& root) {
        Entry& top = addEntry(L"Root Entry", EntryType::Root);
        top.classId = root.classId;
        addChildren(root, 0);
    }

    std::string bytes() {
        // What follows the FAT and DIFAT sectors, in order: the directory, the mini FAT, the mini stream and the large
        // streams. The FAT's own size depends on how much that is.
        std::vector<size_t> sizes{entries_.size() * kEntrySize, miniFat_.size() * sizeof(uint32_t), miniStream_.size()};
        for (const auto& [entry, stream] : largeStreams_)
            sizes.push_back(stream->bytes.size());
        size_t dataSectors = 0;
        for (const size_t size : sizes)
            dataSectors += sectorsFor(size, kWrittenSectorSize);
        size_t fatSectors = 0, difatSectors = 0;
        for (;;) {
            const size_t fat = sectorsFor(dataSectors + fatSectors + difatSectors, kWordsPerSector);
            const size_t difat = fat > kHeaderFatSectors ? sectorsFor(fat - kHeaderFatSectors, kWordsPerSector - 1) : 0;
            if (fat == fatSectors && difat == difatSectors)
                break;
            fatSectors = fat, difatSectors = difat;
        }

        std::vector<uint32_t> fat(fatSectors * kWordsPerSector, kFreeSector);
        std::fill_n(fat.begin(), fatSectors, kFatSector);
        std::fill_n(fat.begin() + static_cast<ptrdiff_t>(fatSectors), difatSectors, kDifatSector);
        auto next = static_cast<uint32_t>(fatSectors + difatSectors);
        std::vector<uint32_t> starts;
        for (const size_t size : sizes) {
            const size_t count = sectorsFor(size, kWrittenSectorSize);
            starts.push_back(count ? next : kEndOfChain);
            for (size_t i = 0; i < count; ++i, ++next)
                fat[next] = i + 1 < count ? next + 1 : kEndOfChain;
        }
        entries_[0].start = starts[2];
        entries_[0].size = miniStream_.size();
        for (size_t i = 0; i < largeStreams_.size(); ++i)
            entries_[largeStreams_[i].first].start = starts[3 + i];

        std::string file = packBytes(header(fatSectors, difatSectors, starts));
        file.reserve(kWrittenSectorSize * (1 + fatSectors + difatSectors + dataSectors));
        for (const uint32_t word : fat)
            appendBytes(file, word);
        for (size_t difat = 0, listed = kHeaderFatSectors; difat < difatSectors; ++difat) {
            for (size_t i = 0; i < kWordsPerSector - 1; ++i, ++listed)
                appendBytes(file, listed < fatSectors ? static_cast<uint32_t>(listed) : kFreeSector);
            appendBytes(file, difat + 1 < difatSectors ? static_cast<uint32_t>(fatSectors + difat + 1) : kEndOfChain);
        }
        const auto pad = [&] {
            file.append((kWrittenSectorSize - file.size() % kWrittenSectorSize) % kWrittenSectorSize, '\0');
        };
        for (const Entry& entry : entries_)
            appendBytes(file, entry);
        while (file.size() % kWrittenSectorSize)
            appendBytes(file, emptyEntry());
        for (const uint32_t word : miniFat_)
            appendBytes(file, word);
        pad();
        file += miniStream_;
        pad();
        for (const auto& [entry, stream] : largeStreams_) {
            file += stream->bytes;
            pad();
        }
        return file;
    }

private:
    Header header(size_t fatSectors, size_t difatSectors, const std::vector<uint32_t>& starts) const {
        Header header{.minorVersion = kMinorVersion,
                      .majorVersion = kSmallSectors,
                      .byteOrder = kByteOrder,
                      .sectorShift = kSmallSectorShift,
                      .miniSectorShift = kMiniSectorShift,
                      .fatSectors = static_cast<uint32_t>(fatSectors),
                      .firstDirectorySector = starts[0],
                      .miniStreamCutoff = kMiniStreamCutoff,
                      .firstMiniFatSector = starts[1],
                      .miniFatSectors = static_cast<uint32_t>(sectorsFor(miniFat_.size(), kWordsPerSector)),
                      .firstDifatSector = difatSectors ? static_cast<uint32_t>(fatSectors) : kEndOfChain,
                      .difatSectors = static_cast<uint32_t>(difatSectors)};
        kSignature.copy(header.signature, sizeof header.signature);
        std::fill(std::begin(header.fat), std::end(header.fat), kFreeSector);
        for (size_t i = 0; i < std::min(fatSectors, kHeaderFatSectors); ++i)
            header.fat[i] = static_cast<uint32_t>(i);
        return header;
    }

    static Entry emptyEntry() { return Entry{.left = kNoEntry, .right = kNoEntry, .child = kNoEntry}; }

    Entry& addEntry(const std::wstring& name, EntryType type) {
        rvRequireSound(!name.empty() && name.size() <= kRvCompoundNameLength);
        Entry& entry = entries_.emplace_back(emptyEntry());
        name.copy(entry.name, name.size());
        entry.nameBytes = static_cast<uint16_t>((name.size() + 1) * sizeof(wchar_t));
        entry.type = type;
        entry.color = Color::Black;
        return entry;
    }

    void addChildren(const RvFlatStorage& storage, uint32_t parent) {
        std::vector<std::pair<std::wstring, uint32_t>> children;
        std::vector<std::pair<const RvFlatStorage*, uint32_t>> storages;
        for (const auto& stream : storage.streams.elements()) {
            const auto id = static_cast<uint32_t>(entries_.size());
            children.emplace_back(toWide(stream->name), id);
            Entry& entry = addEntry(children.back().first, EntryType::Stream);
            entry.size = stream->bytes.size();
            if (stream->bytes.size() >= kMiniStreamCutoff) {
                largeStreams_.emplace_back(id, stream.get());
            } else {
                entry.start = addMiniStream(stream->bytes);
            }
        }
        for (const auto& child : storage.storages.elements()) {
            const auto id = static_cast<uint32_t>(entries_.size());
            children.emplace_back(toWide(child->name), id);
            addEntry(children.back().first, EntryType::Storage).classId = child->classId;
            storages.emplace_back(child.get(), id);
        }
        std::ranges::sort(children, namedBefore, [](const auto& child) { return std::wstring_view{child.first}; });
        for (size_t i = 1; i < children.size(); ++i)
            rvRequireSound(namedBefore(children[i - 1].first, children[i].first));
        std::vector<uint32_t> ordered;
        for (const auto& [name, id] : children)
            ordered.push_back(id);
        entries_[parent].child = balancedTree(ordered, 0, redLevel(ordered.size()));
        for (const auto& [child, id] : storages)
            addChildren(*child, id);
    }

    uint32_t addMiniStream(const std::string& bytes) {
        if (bytes.empty())
            return kEndOfChain;
        const auto first = static_cast<uint32_t>(miniStream_.size() / kMiniSectorSize);
        const size_t count = sectorsFor(bytes.size(), kMiniSectorSize);
        for (size_t i = 0; i < count; ++i)
            miniFat_.push_back(i + 1 < count ? first + static_cast<uint32_t>(i) + 1 : kEndOfChain);
        miniStream_ += bytes;
        miniStream_.append(count * kMiniSectorSize - bytes.size(), '\0');
        return first;
    }

    // The deepest level of a balanced tree of `count` nodes when that level is not full, else none.
    static int redLevel(size_t count) {
        int level = 0;
        while ((size_t{2} << level) - 1 < count)
            ++level;
        return (size_t{2} << level) - 1 == count ? -1 : level;
    }

    // Halving the ordered siblings fills every level but the last, so the tree is red-black when only the nodes of the
    // last level are red.
    uint32_t balancedTree(std::span<const uint32_t> ordered, int level, int redLevel) {
        if (ordered.empty())
            return kNoEntry;
        const size_t middle = ordered.size() / 2;
        const uint32_t id = ordered[middle];
        const uint32_t left = balancedTree(ordered.first(middle), level + 1, redLevel);
        const uint32_t right = balancedTree(ordered.subspan(middle + 1), level + 1, redLevel);
        Entry& entry = entries_[id];
        entry.left = left;
        entry.right = right;
        entry.color = level == redLevel ? Color::Red : Color::Black;
        return id;
    }

    std::vector<Entry> entries_;
    std::string miniStream_;
    std::vector<uint32_t> miniFat_;
    std::vector<std::pair<uint32_t, const RvFlatStream*>> largeStreams_;
};

}  // namespace

bool rvIsCompoundFile(std::string_view bytes) {
    return bytes.starts_with(kSignature);
}

void rvDecodeCompoundFile(std::string_view bytes, RvFlatStorage& root) {
    Reader{bytes}.read(root);
}

std::string rvEncodeCompoundFile(const RvFlatStorage& root) {
    return Writer{root}.bytes();
}
