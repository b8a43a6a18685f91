/*
 * Checks the compound file encoder and decoder against the system's own storage functions, in both
 * directions, and then against damaged input. A Sample holds the expected contents as plain lists:
 * from them it builds a tree for our encoder or writes a file through the system, and it compares
 * a decoded tree with the same lists. The later tests encode a small tree, overwrite words or
 * bytes at known offsets and expect the result to be refused. Those offsets depend on the order in
 * which the encoder lays out sectors and directory entries, so a change of that layout needs a
 * change here too.
 */
#include "persist/storage/compound_file.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/byte_reader.h"
#include "common/com.h"
#include "common/compound_file.h"
#include "common/files.h"
#include "common/wide.h"
#include "support/test_files.h"

namespace {

// The bytes repeat after 251, which fits evenly into neither a 64-byte nor a 512-byte sector. The
// next large sector starts 512 * 7 % 251 = 70 further on in value, so sectors joined in the wrong
// order show up.
std::string pattern(size_t size, int salt) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + salt) % 251);
    return bytes;
}

// Streams on both sides of the mini stream's limit, more siblings than a few tree levels hold, storages two deep, and
// one stream large enough that the FAT sectors are listed in two DIFAT sectors beyond the header.
struct Sample {
    std::vector<std::pair<std::string, std::string>> rootStreams;
    std::vector<std::pair<std::string, std::string>> childStreams{{"b", "second"}, {"empty", ""}};
    std::string grandStream = pattern(5000, 3);

    explicit Sample(bool huge) {
        // Streams below 4096 bytes live in the mini stream, in units of 64 bytes. So 4095 and 4096
        // fall on either side of the limit, 63 and 64 nearly and exactly fill one unit, and 0
        // needs no sector at all.
        for (const size_t size : {0, 3, 63, 64, 4095, 4096, 70000})
            rootStreams.emplace_back("size_" + std::to_string(size), pattern(size, static_cast<int>(size)));
        for (int i = 0; i < 40; ++i)
            rootStreams.emplace_back("s" + std::to_string(i), pattern(i * 37, i));
        // Sibling names of equal length are ordered by their upper-case letters: "Aaz" counts as
        // "AAZ" and comes before "A_z", since 'A' is 0x41 and '_' is 0x5F. Compared as written,
        // 'a' (0x61) would come after '_', and a search by the system could miss an entry.
        rootStreams.emplace_back("A_z", "underscore");
        rootStreams.emplace_back(std::string(31, 'L'), "the longest name");
        rootStreams.emplace_back("Aaz", "letter");
        // 20 MiB fill 40960 sectors of 512 bytes, and at 128 entries a sector the FAT needs at
        // least 320 sectors. The header lists 109 of them and a DIFAT sector 127, so the other 211
        // or more take two.
        if (huge)
            rootStreams.emplace_back("huge", pattern(20 << 20, 1));
    }

    RvFlatStorage tree() const {
        RvFlatStorage root;
        for (const auto& [name, bytes] : rootStreams)
            root.streams.create(name)->bytes = bytes;
        const auto child = root.storages.create("child");
        for (const auto& [name, bytes] : childStreams)
            child->streams.create(name)->bytes = bytes;
        child->storages.create("grand")->streams.create("c")->bytes = grandStream;
        root.storages.create("empty storage");
        return root;
    }

    void writeWithTheSystem(const wchar_t* file, ULONG sectorSize) const {
        // The system wants exclusive use for whatever lies inside a storage, and STGM_CREATE
        // replaces the file that an earlier round left.
        constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
        ComPtr<IStorage> root, child, grand, empty;
        STGOPTIONS options{.usVersion = 1, .ulSectorSize = sectorSize};
        ASSERT_EQ(StgCreateStorageEx(file, kCreate, STGFMT_DOCFILE, 0, &options, nullptr, IID_IStorage,
                                     reinterpret_cast<void**>(root.GetAddressOf())),
                  S_OK);
        // A failed assertion leaves only this lambda, so the remaining streams are still written
        // and the lost one shows up in expectIn.
        const auto put = [&](IStorage& storage, const std::string& name, const std::string& bytes) {
            ComPtr<IStream> stream;
            ASSERT_EQ(storage.CreateStream(toWide(name).c_str(), kCreate, 0, 0, &stream), S_OK);
            ASSERT_EQ(stream->Write(bytes.data(), bytes.size(), nullptr), S_OK);
        };
        for (const auto& [name, bytes] : rootStreams)
            put(*root.Get(), name, bytes);
        ASSERT_EQ(root->CreateStorage(L"child", kCreate, 0, 0, &child), S_OK);
        for (const auto& [name, bytes] : childStreams)
            put(*child.Get(), name, bytes);
        ASSERT_EQ(child->CreateStorage(L"grand", kCreate, 0, 0, &grand), S_OK);
        put(*grand.Get(), "c", grandStream);
        // No commit is needed: the storages are in direct mode, and the file is closed when the
        // pointers go at the end of the function.
        ASSERT_EQ(root->CreateStorage(L"empty storage", kCreate, 0, 0, &empty), S_OK);
    }

    void expectIn(const RvFlatStorage& root) const {
        for (const auto& [name, bytes] : rootStreams) {
            const auto stream = root.streams.find(name);
            ASSERT_TRUE(stream) << name;
            EXPECT_TRUE(stream->bytes == bytes) << name;
        }
        // With each expected name found above, an equal count rules out extra streams.
        EXPECT_EQ(root.streams.size(), rootStreams.size());
        const auto child = root.storages.find("child");
        ASSERT_TRUE(child);
        // An empty string in place of the marker would let a missing stream pass for the one that
        // is meant to be empty.
        for (const auto& [name, bytes] : childStreams)
            EXPECT_EQ(child->streams.find(name) ? child->streams.find(name)->bytes : "(missing)", bytes) << name;
        const auto grand = child->storages.find("grand");
        ASSERT_TRUE(grand && grand->streams.find("c"));
        EXPECT_TRUE(grand->streams.find("c")->bytes == grandStream);
        ASSERT_TRUE(root.storages.find("empty storage"));
        EXPECT_EQ(root.storages.size(), 2u);
    }
};

std::string systemStream(IStorage& storage, const std::string& name) {
    ComPtr<IStream> stream;
    if (storage.OpenStream(toWide(name).c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream) != S_OK)
        return "(missing)";
    std::string bytes;
    char buffer[65536];
    for (ULONG read = 0; stream->Read(buffer, sizeof buffer, &read) == S_OK && read > 0;)
        bytes.append(buffer, read);
    return bytes;
}

TEST(CompoundFile, WritesWhatTheSystemReads) {
    const Sample sample{true};
    const std::string file = rvEncodeCompoundFile(sample.tree());
    writeTestFile("ours.cfb", file);
    ComPtr<IStorage> root, child, grand;
    ASSERT_EQ(StgOpenStorage(L"ours.cfb", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root), S_OK);
    for (const auto& [name, bytes] : sample.rootStreams)
        EXPECT_TRUE(systemStream(*root.Get(), name) == bytes) << name;
    ASSERT_EQ(root->OpenStorage(L"child", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &child), S_OK);
    EXPECT_EQ(systemStream(*child.Get(), "b"), "second");
    ASSERT_EQ(child->OpenStorage(L"grand", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &grand), S_OK);
    EXPECT_TRUE(systemStream(*grand.Get(), "c") == sample.grandStream);

    constexpr size_t kDifatCountField = 72;
    EXPECT_EQ(file[kDifatCountField], 2) << "DIFAT sectors";

    RvFlatStorage again;
    rvDecodeCompoundFile(file, again);
    sample.expectIn(again);
}

TEST(CompoundFile, ReadsWhatTheSystemWrites) {
    const Sample sample{true};
    for (const ULONG sectorSize : {512, 4096}) {
        sample.writeWithTheSystem(L"theirs.cfb", sectorSize);
        const std::string file = readTestFile("theirs.cfb");
        ASSERT_TRUE(rvIsCompoundFile(file));
        // Byte 30 holds the sector size as a power of two: 1 << 9 is 512 and 1 << 12 is 4096.
        // Without this check both rounds could pass on the same kind of file.
        ASSERT_EQ(file[30], sectorSize == 512 ? 9 : 12) << "the sector size of the file";
        RvFlatStorage root;
        rvDecodeCompoundFile(file, root);
        sample.expectIn(root);
    }
}

// 63 storages below the root are written and read back. With one more the encoder itself throws,
// so the limit is met when saving and not first when loading.
TEST(CompoundFile, NestsStoragesNoDeeperThanItReads) {
    for (const int levels : {63, 64}) {
        RvFlatStorage root;
        RvFlatStorage* storage = &root;
        for (int level = 0; level < levels; ++level)
            storage = storage->storages.create("level").get();
        storage->streams.create("deepest")->bytes = "here";
        if (levels == 64) {
            EXPECT_THROW(rvEncodeCompoundFile(root), RvDamagedData) << "a file that would not be read back";
            continue;
        }
        RvFlatStorage again;
        rvDecodeCompoundFile(rvEncodeCompoundFile(root), again);
        const RvFlatStorage* found = &again;
        for (int level = 0; found && level < levels; ++level)
            found = found->storages.find("level").get();
        ASSERT_TRUE(found && found->streams.find("deepest"));
        EXPECT_EQ(found->streams.find("deepest")->bytes, "here");
    }
}

TEST(CompoundFile, RefusesNamesThatItCannotHold) {
    for (const auto& names : std::vector<std::vector<std::string>>{{std::string(32, 'n')}, {"Name", "name"}, {""}}) {
        RvFlatStorage root;
        for (const std::string& name : names)
            root.streams.create(name);
        EXPECT_THROW(rvEncodeCompoundFile(root), RvDamagedData) << names.front();
    }
}

// Offsets into a file that our writer made: the header, then the FAT in sector 0 and the directory in sector 1.
constexpr size_t kSector = 512, kFat = kSector, kDirectory = 2 * kSector, kEntry = 128;
constexpr size_t kFirstMiniFatField = 60, kFirstDifatField = 68, kDifatCountField = 72;
// Counted from the start of a 128-byte directory entry, so 68 and 72 are not the header's fields
// of the same numbers. Sector n starts at (n + 1) * 512, because the header takes the first 512
// bytes.
constexpr size_t kLeftField = 68, kRightField = 72, kChildField = 76, kStartField = 116, kSizeField = 120;

// Nothing checks the offset: at + 4 must lie within the file.
void putWord(std::string& file, size_t at, uint32_t word) {
    std::memcpy(file.data() + at, &word, sizeof word);
}

uint32_t wordAt(const std::string& file, size_t at) {
    uint32_t word = 0;
    std::memcpy(&word, file.data() + at, sizeof word);
    return word;
}

TEST(CompoundFile, RefusesChainsThatLoopOrLeaveTheFile) {
    RvFlatStorage tree;
    tree.streams.create("mini")->bytes = pattern(300, 1);
    tree.streams.create("large")->bytes = pattern(9000, 2);
    tree.storages.create("child")->streams.create("inner")->bytes = "x";
    const std::string file = rvEncodeCompoundFile(tree);
    ASSERT_TRUE(compound_file::isSound(file));
    const size_t large = kDirectory + 2 * kEntry;  // Entries are made in the order of the tree: the root, then "mini".
    ASSERT_EQ(wordAt(file, large + kSizeField), 9000u);
    // The 9000 bytes take 18 sectors. The cases below count on these lying one after another, so
    // that largeStart + 1 is the second link of the chain.
    const uint32_t largeStart = wordAt(file, large + kStartField);

    // The FAT holds the successor of sector n at kFat + 4 * n. Sector 5000 is far beyond this
    // file, and 0xFFFFFFFE marks a chain's end, here after one sector of 18. The directory's
    // entries are 0 for the root, 1 "mini", 2 "large", 3 "child" and 4 "inner".
    const std::vector<std::pair<const char*, std::function<void(std::string&)>>> damage{
        {"the directory's chain points at itself", [](std::string& f) { putWord(f, kFat + 4, 1); }},
        {"a large stream's chain points back",
         [&](std::string& f) { putWord(f, kFat + 4 * (largeStart + 1), largeStart); }},
        {"a large stream's chain leaves the file", [&](std::string& f) { putWord(f, kFat + 4 * largeStart, 5000); }},
        {"a large stream's chain ends early", [&](std::string& f) { putWord(f, kFat + 4 * largeStart, 0xFFFFFFFE); }},
        {"the mini FAT's chain loops",
         [](std::string& f) { putWord(f, kFat + 4 * wordAt(f, kFirstMiniFatField), wordAt(f, kFirstMiniFatField)); }},
        {"a mini stream's chain loops",
         [](std::string& f) { putWord(f, (1 + wordAt(f, kFirstMiniFatField)) * kSector + 4, 1); }},
        {"a sibling points at its parent", [](std::string& f) { putWord(f, kDirectory + kEntry + kLeftField, 0); }},
        {"a child points at its storage",
         [](std::string& f) {
             // Byte 66 is the type of an entry, and 1 means a storage. The root has a type of its
             // own and is passed over, so "child" is made its own child.
             for (size_t at = kDirectory; at < kDirectory + 4 * kEntry; at += kEntry)
                 if (f[at + 66] == 1)
                     putWord(f, at + kChildField, static_cast<uint32_t>((at - kDirectory) / kEntry));
         }},
        {"a sibling beyond the directory", [](std::string& f) { putWord(f, kDirectory + kEntry + kRightField, 99); }},
        {"two streams share a sector",
         [](std::string& f) {
             // Both streams are small, so the start is a sector number in the mini stream: "inner"
             // now claims the first 64 bytes of "mini".
             putWord(f, kDirectory + 4 * kEntry + kStartField, wordAt(f, kDirectory + kEntry + kStartField));
         }},
        {"a stream larger than the file", [&](std::string& f) { putWord(f, large + kSizeField, 1 << 30); }},
        {"another signature", [](std::string& f) { f[7] = 0; }},
        {"sectors of another size", [](std::string& f) { f[30] = 10; }},
    };
    for (const auto& [what, change] : damage) {
        std::string damaged = file;
        change(damaged);
        EXPECT_FALSE(compound_file::isSound(damaged)) << what;
    }
    // Cut anywhere before the last stream's last byte, the file is refused.
    const size_t needed = file.size() - (kSector - 9000 % kSector);
    // The last sector holds 9000 % 512 = 296 bytes of "large" and 216 of padding, and only the
    // padding may be lost. The step varies from 1 to 97 bytes, so the cuts fall at different
    // places within the sectors.
    for (size_t size = 0; size < needed; size += 1 + size % 97)
        EXPECT_FALSE(compound_file::isSound(file.substr(0, size))) << size;
    EXPECT_TRUE(compound_file::isSound(file.substr(0, needed)));
}

TEST(CompoundFile, RefusesADifatChainThatMeetsItself) {
    RvFlatStorage tree;
    tree.streams.create("huge")->bytes = pattern(8 << 20, 1);
    std::string file = rvEncodeCompoundFile(tree);
    ASSERT_TRUE(compound_file::isSound(file));
    const uint32_t difat = wordAt(file, kFirstDifatField);
    ASSERT_EQ(wordAt(file, kDifatCountField), 1u);
    constexpr size_t kFatCountField = 44;
    // 127 entries are what one DIFAT sector holds, so the raised count calls for another sector
    // after the first and makes the link to it matter.
    putWord(file, kFatCountField, wordAt(file, kFatCountField) + 127);
    // The last word of a DIFAT sector names the next one. Sector difat starts at (1 + difat) *
    // 512, so its last word ends where the following sector starts, and it now names its own
    // sector.
    putWord(file, (2 + difat) * kSector - 4, difat);
    EXPECT_FALSE(compound_file::isSound(file));
}

}  // namespace
