/*
 * Turns a tree of storages and streams into the bytes of a compound file and back. Reading hands
 * the bytes to the reader, which fills the tree through FlatNode, and passes its Damaged on as
 * RvDamagedData. Writing takes two steps: the Writer's constructor walks the tree and collects
 * directory entries, the mini stream with its mini FAT, and pointers to the large streams; bytes()
 * then counts sectors, gives the parts their places and puts out the file. Counting, chaining and
 * output rest on the same order of parts, so a change to it must be made in all three.
 */
#include "persist/storage/compound_file.h"

#include <algorithm>
#include <span>
#include <vector>

#include "base/byte_reader.h"
#include "common/bytes.h"
#include "common/compound_file.h"
#include "common/wide.h"

using namespace compound_file;

namespace {

// Builds our tree from what the reader finds.
struct FlatNode {
    RvFlatStorage* tree;

    void setClass(const CLSID& classId) const { tree->classId = classId; }
    void stream(const std::string& name, std::string bytes) const {
        tree->streams.create(name)->bytes = std::move(bytes);
    }
    FlatNode storage(const std::string& name, const CLSID& classId) const {
        const auto child = tree->storages.create(name);
        child->classId = classId;
        return {child.get()};
    }
};

std::wstring upperCase(std::wstring_view name) {
    std::wstring upper{name};
    CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
    return upper;
}

// Element names are ordered by length, then by their upper-case characters.
bool namedBefore(std::wstring_view left, std::wstring_view right) {
    // The length decides first, so "Zoo" comes before "alpha" (3 < 5); the characters matter only
    // between names of equal length.
    return left.size() != right.size() ? left.size() < right.size() : upperCase(left) < upperCase(right);
}

class Writer {
public:
    explicit Writer(const RvFlatStorage& root) {
        Entry& top = addEntry(L"Root Entry", EntryType::Root);
        top.classId = root.classId;
        addChildren(root, 0, 0);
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
        // The FAT also describes its own sectors and those of the DIFAT, so the counts are raised
        // until they settle. With 128 words to a sector, 128 data sectors give 1 FAT sector, then
        // 129 sectors need 2, then 130 still need 2 and the loop ends.
        for (;;) {
            const size_t fat = sectorsFor(dataSectors + fatSectors + difatSectors, kWordsPerSector);
            // A DIFAT sector lists one FAT sector fewer than it has words, because its last word
            // links to the next DIFAT sector.
            const size_t difat = fat > kHeaderFatSectors ? sectorsFor(fat - kHeaderFatSectors, kWordsPerSector - 1) : 0;
            if (fat == fatSectors && difat == difatSectors)
                break;
            fatSectors = fat, difatSectors = difat;
        }

        std::vector<uint32_t> fat(fatSectors * kWordsPerSector, kFreeSector);
        std::fill_n(fat.begin(), fatSectors, kFatSector);
        std::fill_n(fat.begin() + static_cast<ptrdiff_t>(fatSectors), difatSectors, kDifatSector);
        // Sectors are numbered from behind the header: first the FAT, then the DIFAT, then the
        // parts in the order of sizes.
        auto next = static_cast<uint32_t>(fatSectors + difatSectors);
        std::vector<uint32_t> starts;
        for (const size_t size : sizes) {
            const size_t count = sectorsFor(size, kWrittenSectorSize);
            starts.push_back(count ? next : kEndOfChain);
            for (size_t i = 0; i < count; ++i, ++next)
                fat[next] = i + 1 < count ? next + 1 : kEndOfChain;
        }
        // The root entry stands for the mini stream, and the large streams begin at the fourth
        // part. Both must be filled in before the entries are written out below.
        entries_[0].start = starts[2];
        entries_[0].size = miniStream_.size();
        for (size_t i = 0; i < largeStreams_.size(); ++i)
            entries_[largeStreams_[i].first].start = starts[3 + i];

        std::string file = packBytes(header(fatSectors, difatSectors, starts));
        file.reserve(kWrittenSectorSize * (1 + fatSectors + difatSectors + dataSectors));
        for (const uint32_t word : fat)
            appendBytes(file, word);
        // FAT sectors are numbered from 0, so the running index is itself the sector number to
        // list. The header names the first kHeaderFatSectors of them, and the DIFAT goes on from
        // there.
        for (size_t difat = 0, listed = kHeaderFatSectors; difat < difatSectors; ++difat) {
            for (size_t i = 0; i < kWordsPerSector - 1; ++i, ++listed)
                appendBytes(file, listed < fatSectors ? static_cast<uint32_t>(listed) : kFreeSector);
            appendBytes(file, difat + 1 < difatSectors ? static_cast<uint32_t>(fatSectors + difat + 1) : kEndOfChain);
        }
        const auto pad = [&] {
            // The outer remainder keeps a file that already ends on a sector boundary from gaining
            // a whole sector: with 512-byte sectors, 600 bytes get 424 more and 1024 get none.
            file.append((kWrittenSectorSize - file.size() % kWrittenSectorSize) % kWrittenSectorSize, '\0');
        };
        for (const Entry& entry : entries_)
            appendBytes(file, entry);
        // The rest of the last directory sector takes empty entries, not zero bytes, since a zero
        // link would point at entry 0, the root.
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
        // Unused places need the free mark, because 0 is the number of a real sector, the first of
        // the FAT.
        std::fill(std::begin(header.fat), std::end(header.fat), kFreeSector);
        for (size_t i = 0; i < std::min(fatSectors, kHeaderFatSectors); ++i)
            header.fat[i] = static_cast<uint32_t>(i);
        return header;
    }

    static Entry emptyEntry() { return Entry{.left = kNoEntry, .right = kNoEntry, .child = kNoEntry}; }

    // The reference points into entries_ and holds only until the next call, which may move the
    // vector.
    Entry& addEntry(const std::wstring& name, EntryType type) {
        rvRequireSound(!name.empty() && name.size() <= kRvCompoundNameLength);
        Entry& entry = entries_.emplace_back(emptyEntry());
        // No terminating null is copied; the zeroes of the empty entry supply it, and nameBytes
        // counts it: with two-byte characters, "Data" gives (4 + 1) * 2 = 10.
        name.copy(entry.name, name.size());
        entry.nameBytes = static_cast<uint16_t>((name.size() + 1) * sizeof(wchar_t));
        entry.type = type;
        entry.color = Color::Black;
        return entry;
    }

    // Storages nest no deeper than the reader takes them.
    void addChildren(const RvFlatStorage& storage, uint32_t parent, int depth) {
        rvRequireSound(depth < kMaxDepth);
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
        // Sorted neighbours that do not differ are a clash, so names alike but for case, such as
        // "Data" and "DATA", are refused. Our own lists compare exactly and keep streams apart
        // from storages, so a tree can hold such pairs.
        for (size_t i = 1; i < children.size(); ++i)
            rvRequireSound(namedBefore(children[i - 1].first, children[i].first));
        std::vector<uint32_t> ordered;
        ordered.reserve(children.size());
        for (const auto& [name, id] : children)
            ordered.push_back(id);
        entries_[parent].child = balancedTree(ordered, 0, redLevel(ordered.size()));
        for (const auto& [child, id] : storages)
            addChildren(*child, id, depth + 1);
    }

    // Returns the stream's first mini sector. Zeroes fill the last one up, which keeps the
    // division below exact: with 64-byte mini sectors, 100 bytes take 2 of them and 28 zeroes. The
    // entry keeps the true length.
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
        // Levels count from 0, and levels 0 to n hold (2 << n) - 1 nodes. For 5 nodes, 1 and 3 are
        // too few and 7 is enough but not met, so level 2 is red; 7 nodes fill it exactly and give
        // -1, which matches no level.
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
        // Five siblings split at index 2, then at 1 and 4, which leaves 0 and 3 on level 2 as the
        // red ones.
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
    // The entry's number and a stream that the tree still owns, so the tree must outlive the
    // Writer.
    std::vector<std::pair<uint32_t, const RvFlatStream*>> largeStreams_;
};

}  // namespace

bool rvIsCompoundFile(std::string_view bytes) {
    return isCompoundFile(bytes);
}

void rvDecodeCompoundFile(std::string_view bytes, RvFlatStorage& root) {
    try {
        FlatNode node{&root};
        // Elements go into root as the reader finds them, so after a throw root may be partly
        // filled and has to be dropped.
        read(bytes, node);
    } catch (const Damaged&) {
        throw RvDamagedData{};
    }
}

std::string rvEncodeCompoundFile(const RvFlatStorage& root) {
    return Writer{root}.bytes();
}
