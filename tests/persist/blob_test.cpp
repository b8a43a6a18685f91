#include <gtest/gtest.h>
#include <recordview/items.h>
#include <recordview/storage.h>

#include <cstring>
#include <optional>
#include <string_view>

#include "model/instance.h"
#include "persist/report/report_file.h"
#include "persist/storage/own_storage.h"
#include "support/view.h"

namespace {

constexpr char kPeople[] = R"rv(release 6;
table(column=(type=long name=id dbname="t.id" key=yes) column=(type=char(20) name=name dbname="t.name" update=yes)
    column=(type=timestamp name=ts dbname="t.ts") retrieve="select id, name, ts from t" update="t")
column(band=detail id=1 x="0" y="0" height="16" width="30")
column(band=detail id=2 x="30" y="0" height="16" width="60")
data(1, "Ann", "2001-01-01 00:00:00", 2, "Bob", "2001-01-01 00:00:00", 3, "Cy", "2001-01-01 00:00:00")
)rv";

// The blob record that the reader takes: its length, then its bytes.
std::string recordOf(const void* blob, long length) {
    std::string record(4, '\0');
    std::memcpy(record.data(), &length, 4);
    record.append(static_cast<const char*>(blob), length);
    return record;
}

// B takes A's whole state. A state may also be made to name another side in its row-state map, as one kept from an
// earlier run names a RecordView that is gone.
std::unique_ptr<View> copyOf(const View& a, std::optional<uint32_t> namedSide = std::nullopt) {
    void* blob = nullptr;
    long rows = 0;
    const long length = rvGetFullState(a, &blob, &rows);
    EXPECT_GT(length, 0);
    EXPECT_EQ(rows, a.rowCount());
    std::string state{static_cast<const char*>(blob), static_cast<size_t>(length)};
    if (namedSide) {
        // The map's stream: its name, its size of four words, then the count and the first entry's owner.
        const size_t map = state.find(std::string_view{"RSM\0\x10\0\0\0", 8});
        EXPECT_NE(map, std::string::npos);
        if (map != std::string::npos)
            std::memcpy(state.data() + map + 12, &*namedSide, 4);
    }
    const ComPtr<IStorage> storage = rvOpenMemoryStorage(state);
    EXPECT_TRUE(storage);
    auto b = std::make_unique<View>(rvLoadDefinition(*storage.Get(), nullptr));
    EXPECT_EQ(rvLoadDataStorage(storage.Get(), *b), 0);
    return b;
}

std::string changesOf(const View& view) {
    void* blob = nullptr;
    long rows = 0;
    const long length = rvWriteChangeBlob(view, &blob, 0, &rows);
    return length > 0 ? recordOf(blob, length) : std::string{};
}

std::vector<std::string> namesIn(const View& view, RvBuffer buffer) {
    std::vector<std::string> names;
    const RvRowStore& rows = *view.instance().table().rows;
    std::string scratch;
    for (const RvRow& row : rows.rows(buffer))
        names.emplace_back(rows.text(row, 2, scratch).value_or("null"));
    return names;
}

TEST(Blobs, ChangesMadeOnAFullCopyComeBackWithoutDuplicates) {
    const View a{kPeople};
    const auto b = copyOf(a);
    ASSERT_EQ(b->column("name"), a.column("name"));
    EXPECT_EQ(changesOf(*b), "") << "nothing has changed yet";

    ASSERT_EQ(rvSetItemString(*b, 1, 2, "Anne"), 0);
    ASSERT_EQ(rvSetItemString(*b, 2, 2, "Bobby"), 0);
    b->deleteRow(3);
    const int inserted = b->insertRow(0);
    const LONG id = 4;
    ASSERT_EQ(rvSetItemLong(*b, inserted, 1, &id), 0);
    ASSERT_EQ(rvSetItemString(*b, inserted, 2, "Dee"), 0);
    ASSERT_GE(a.filter("id <> 2"), 0);

    const std::string changes = changesOf(*b);
    ASSERT_FALSE(changes.empty());
    ASSERT_EQ(rvReadChangeBlob(a, changes.data(), 0), 0);
    EXPECT_EQ(namesIn(a, RvBuffer::Primary), (std::vector<std::string>{"Anne", "Dee"}));
    EXPECT_EQ(namesIn(a, RvBuffer::Filter), (std::vector<std::string>{"Bobby"})) << "the filtered row took its value";
    EXPECT_EQ(namesIn(a, RvBuffer::Delete), (std::vector<std::string>{"Cy"}));
    EXPECT_EQ(a.column("ts")[0], "2001-01-01 00:00:00") << "a timestamp that does not travel stays";

    // The same changes again find the same rows.
    ASSERT_EQ(rvReadChangeBlob(a, changes.data(), 0), 0);
    EXPECT_EQ(namesIn(a, RvBuffer::Primary), (std::vector<std::string>{"Anne", "Dee"}));

    // And A's own change to the inserted row goes back to B's row; the row filtered in A goes to B's filter buffer.
    ASSERT_EQ(rvSetItemString(a, 2, 2, "Di"), 0);
    ASSERT_EQ(rvReadChangeBlob(*b, changesOf(a).data(), 0), 0);
    EXPECT_EQ(namesIn(*b, RvBuffer::Primary), (std::vector<std::string>{"Anne", "Di"}));
    EXPECT_EQ(namesIn(*b, RvBuffer::Filter), (std::vector<std::string>{"Bobby"}));
    EXPECT_EQ(namesIn(*b, RvBuffer::Delete), (std::vector<std::string>{"Cy"}));
}

// Changes pass between two sides only: a third that sends its rows is refused and takes no side's place, whether B
// began on its own or as a whole copy of A. A copy whose state names a side that no longer sends, as one kept from an
// earlier run does, takes the first side that it hears from, A, for the side that it came from.
TEST(Blobs, AThirdPartyIsRefusedAndOverwritesNothing) {
    enum class Start { Own, Copy, CopyNamingAnotherSide };
    for (const Start start : {Start::Own, Start::Copy, Start::CopyNamingAnotherSide}) {
        SCOPED_TRACE(static_cast<int>(start));
        const View a{kPeople}, c{kPeople};
        const std::unique_ptr<View> b = start == Start::Own    ? std::make_unique<View>(kPeople)
                                        : start == Start::Copy ? copyOf(a)
                                                               : copyOf(a, 0x5eed0001);
        const auto insert = [](const View& view, const char* name) {
            const int row = view.insertRow(0);
            ASSERT_EQ(rvSetItemString(view, row, 2, name), 0);
        };
        insert(a, "fromA");
        insert(c, "fromC");
        ASSERT_EQ(rvSetItemString(a, 1, 2, "Anne"), 0);
        ASSERT_EQ(rvReadChangeBlob(*b, changesOf(a).data(), 0), 0);
        // A copy finds A's changed row among those it holds; a B of its own appends it.
        const std::vector<std::string> afterA = start == Start::Own
                                                    ? std::vector<std::string>{"Ann", "Bob", "Cy", "Anne", "fromA"}
                                                    : std::vector<std::string>{"Anne", "Bob", "Cy", "fromA"};
        ASSERT_EQ(b->column("name"), afterA);

        EXPECT_EQ(rvReadChangeBlob(*b, changesOf(c).data(), 0), -2);
        EXPECT_EQ(b->column("name"), afterA);

        const int fromA = a.rowCount();
        ASSERT_EQ(rvSetItemString(a, fromA, 2, "fromA again"), 0);
        EXPECT_EQ(rvReadChangeBlob(*b, changesOf(a).data(), 0), 0);
        std::vector<std::string> again = afterA;
        again.back() = "fromA again";
        EXPECT_EQ(b->column("name"), again);
    }
}

// A blob cut short inside its row-state map is refused, and the side that it names takes no place in ours: B, a copy
// of A, goes on taking A's changes.
TEST(Blobs, OneCutShortInItsMapTakesNoSidesPlace) {
    const View a{kPeople}, c{kPeople};
    const auto b = copyOf(a);
    ASSERT_EQ(rvSetItemString(c, 1, 2, "fromC"), 0);
    std::string cut = changesOf(c);
    // The map: its count, then C's owner, generation and last exchange. It is made to count two entries, and ends
    // inside the second.
    const auto owner = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&c.instance()));
    const size_t map = cut.find(std::string_view{reinterpret_cast<const char*>(&owner), 4});
    ASSERT_NE(map, std::string::npos);
    const uint32_t entries = 2;
    std::memcpy(cut.data() + map - 4, &entries, 4);
    cut.resize(map + 16);
    const auto length = static_cast<uint32_t>(cut.size() - 4);
    std::memcpy(cut.data(), &length, 4);
    EXPECT_EQ(rvReadChangeBlob(*b, cut.data(), 0), -1);

    ASSERT_EQ(rvSetItemString(a, 1, 2, "Anne"), 0);
    EXPECT_EQ(rvReadChangeBlob(*b, changesOf(a).data(), 0), 0);
    EXPECT_EQ(b->column("name"), (std::vector<std::string>{"Anne", "Bob", "Cy"}));
}

TEST(Blobs, RefuseWhatIsNoChangeBlobAndChangeNothing) {
    const View a{kPeople};
    const auto b = copyOf(a);
    ASSERT_EQ(rvSetItemString(*b, 1, 2, "Anne"), 0);
    const std::string changes = changesOf(*b);

    const View other{R"rv(release 6; table(column=(type=long name=id dbname="t.id")
        column=(type=number name=name dbname="t.name") column=(type=timestamp name=ts dbname="t.ts")))rv"};
    EXPECT_EQ(rvReadChangeBlob(other, changes.data(), 0), -3);

    void* status = nullptr;
    const long length = rvGetStateStatusBlob(a, &status);
    ASSERT_GT(length, 0);
    EXPECT_EQ(rvReadChangeBlob(a, recordOf(status, length).data(), 0), -3);

    for (size_t size = 5; size < changes.size(); size += 3) {
        std::string cut = changes.substr(0, size);
        const auto shorter = static_cast<uint32_t>(size - 4);
        std::memcpy(cut.data(), &shorter, 4);
        EXPECT_EQ(rvReadChangeBlob(a, cut.data(), 0), -1) << size;
        EXPECT_EQ(a.column("name"), (std::vector<std::string>{"Ann", "Bob", "Cy"})) << size;
    }
    EXPECT_EQ(rvReadChangeBlob(a, std::string(4, '\0').data(), 0), -1);

    // A flipped byte is refused, or read as changes of some kind: a row whose id it changed arrives as a new one.
    for (size_t at = 4; at < changes.size(); ++at) {
        std::string damaged = changes;
        damaged[at] ^= '\x80';
        const auto scratch = copyOf(a);
        const short result = rvReadChangeBlob(*scratch, damaged.data(), 0);
        EXPECT_TRUE(result >= -3 && result <= 1) << at << ": " << result;
        EXPECT_LE(scratch->rowCount(), 4) << at;
    }
    EXPECT_EQ(rvReadChangeBlob(nullptr, changes.data(), 0), -5);
}

}  // namespace
