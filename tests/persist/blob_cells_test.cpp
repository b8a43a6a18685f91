// Blob cells in saved rows: report files, whole states and change blobs carry the bytes of each cell.
#include <recordview/database.h>
#include <recordview/items.h>
#include <recordview/messages.h>
#include <recordview/objects.h>
#include <recordview/storage.h>

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cstring>
#include <string>

#include "base/byte_reader.h"
#include "common/files.h"
#include "composite/ole/cell.h"
#include "model/instance.h"
#include "persist/data/data_stream.h"
#include "persist/report/report_file.h"
#include "services/ole.h"
#include "support/database.h"
#include "support/ole_server.h"
#include "support/view.h"

namespace {

using namespace std::literals;

constexpr CLSID kServer = {0x6f1d2a10, 0x3b5c, 0x4e21, {0x9a, 0x41, 0x10, 0x22, 0x33, 0x44, 0x55, 0x11}};

// Bytes that no server reads, with a NUL and a high byte in them.
const std::string kPlainBytes{"\0\xff plain bytes"sv};

// All blobs start as null, so a cell that a test finds was put there by the test itself.
constexpr char kBlobTable[] =
    "create table t(id integer primary key, name varchar(20), b $BLOB);"
    "insert into t values (1, 'one', null); insert into t values (2, 'two', null);"
    "insert into t values (3, 'three', null)";

// The select fetches only id and name; the bytes of the blob are found separately, through the key
// clause of the tableblob. The number 3 that the tests pass for the cell is both the id of
// "picture" and the position of column b.
std::string definition(std::string_view className) {
    return fmt::format(R"rv(release 6;
recordview(units=1)
detail(height=40)
table(column=(type=long key=yes update=yes name=id dbname="t.id")
      column=(type=char(20) update=yes name=name dbname="t.name")
      column=(type=blob name=b dbname="t.b")
      retrieve="select id, name from t order by id" update="t" updatewhere=0)
column(band=detail id=1 x="0" y="0" height="16" width="40")
column(band=detail id=2 x="40" y="0" height="16" width="60")
tableblob(band=detail name=picture id=3 x="100" y="0" height="30" width="60" table="t" keyclause="id = :id"
    oleclass="{}" clientname="'row ' + string(id)")
)rv",
                       className);
}

// What the cell of a row (from 0) holds; "none" without a cell.
std::string cellBytes(const View& view, int row) {
    const RvRowStore& rows = *view.instance().table().rows;
    // The row is checked first, so that asking for a row that is not there gives "none" too. A
    // cell holds the path of a file, not the bytes, and a file that cannot be read shows as
    // "unreadable", apart from a missing cell.
    const RvOleCell* cell = rows.contains(row) ? rows.row(row).oleCell(3) : nullptr;
    return cell ? readWholeFile(cell->file).value_or("unreadable") : "none";
}

// Gives each test a view of three rows that differ in their cell: an object of the test server in
// row 0, plain bytes in row 1 and no cell in row 2.
class BlobCells : public testing::Test {
protected:
    BlobCells() {
        for (const auto& [row, bytes] : {std::pair{0, server.storedObject("first")}, std::pair{1, kPlainBytes}}) {
            EXPECT_TRUE(rvOleCreateCell(view.instance(), row, 3, bytes));
        }
    }

    // The server has to be declared before the view, whose definition is built from the server's
    // class text. Members are made in this order and destroyed in the reverse, so the server also
    // outlives the view.
    OleTestServer server{kServer};
    View view{definition(server.classText()) + R"(data(1, "one", 2, "two", 3, "three"))"};
};

TEST_F(BlobCells, AStreamCarriesEachCellAsABlockOfItsLengthAndBytes) {
    const std::string stream = rvEncodeDataStream(view.instance(), RvRowStatusMode::Off);
    // The test passes over everything ahead of the rows, 12 + 4 * 268 = 1084 bytes, and the first
    // number read after it is the row count.
    constexpr size_t kRows = 12 + 4 * 268;
    RvByteReader reader{std::string_view{stream}.substr(kRows)};
    ASSERT_EQ(reader.read<uint32_t>(), 3u);
    // Steps over the blocks of a row's ordinary columns, each a length and that many bytes. The
    // length 0xFFFFFFFF stands for no value and has no bytes after it, so it must not be used as a
    // count.
    const auto skipTo = [&](int column) {
        for (int k = 0; k < column; ++k) {
            const auto length = reader.read<uint32_t>();
            if (length != 0xFFFFFFFF)
                reader.bytes(length);
        }
    };
    skipTo(3);
    const std::string first = cellBytes(view, 0);
    ASSERT_EQ(OleTestServer::textOf(first), "first");
    // The outer length includes the four bytes of the inner one: the 14 plain bytes of the second
    // row are stored as 18, then 14, then the bytes.
    EXPECT_EQ(reader.read<uint32_t>(), first.size() + 4);
    EXPECT_EQ(reader.read<uint32_t>(), first.size());
    EXPECT_EQ(reader.bytes(first.size()), first);
    skipTo(3);
    EXPECT_EQ(reader.read<uint32_t>(), kPlainBytes.size() + 4);
    EXPECT_EQ(reader.read<uint32_t>(), kPlainBytes.size());
    EXPECT_EQ(reader.bytes(kPlainBytes.size()), kPlainBytes);
    skipTo(3);
    EXPECT_EQ(reader.read<uint32_t>(), 0xFFFFFFFFu) << "a row without a cell";
    EXPECT_EQ(reader.remaining(), 0u);

    // A block whose own length disagrees with the value's is refused.
    const size_t at = stream.find(first) - 4;
    for (const uint32_t wrong : {uint32_t(first.size() + 1), uint32_t(first.size() - 1), 0xFFFFFFFFu}) {
        std::string damaged = stream;
        std::memcpy(damaged.data() + at, &wrong, 4);
        EXPECT_THROW(rvReadDataStream(view.instance(), damaged, RvRowStatusMode::Off), RvDamagedData) << wrong;
    }
}

TEST_F(BlobCells, AReportFileGivesBackTheCellsOfItsRowsAndAppendedRowsGetTheirOwn) {
    // The report file is made first and the rows are saved into it afterwards. The two calls
    // report success differently, the first with 1 and the second with 0.
    ASSERT_EQ(rvSaveFile(L"blobs.rvr", nullptr, view.instance().handle(), 0, 0), 1);
    ASSERT_EQ(rvSaveData(L"blobs.rvr", view), 0);

    const View loaded{definition(server.classText())};
    ASSERT_EQ(rvLoadData(L"blobs.rvr", loaded), 0);
    EXPECT_EQ(loaded.column("name"), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(OleTestServer::textOf(cellBytes(loaded, 0)), "first");
    EXPECT_EQ(cellBytes(loaded, 1), kPlainBytes);
    EXPECT_EQ(cellBytes(loaded, 2), "none");
    // A cell that comes from a file counts as unchanged.
    EXPECT_FALSE(loaded.instance().table().rows->row(0).oleCell(3)->modified);

    // Rows read from a stream are added after those there, and their cells go with them.
    ASSERT_EQ(rvLoadDataStream(L"blobs.rvr", loaded, L"data"), 0);
    ASSERT_EQ(loaded.rowCount(), 6);
    EXPECT_EQ(OleTestServer::textOf(cellBytes(loaded, 3)), "first");
    EXPECT_EQ(cellBytes(loaded, 4), kPlainBytes);
    EXPECT_EQ(cellBytes(loaded, 5), "none");
    // The same bytes were loaded twice, but each row has to own a cell of its own.
    EXPECT_NE(loaded.instance().table().rows->row(0).oleCell(3), loaded.instance().table().rows->row(3).oleCell(3));
    EXPECT_EQ(OleTestServer::textOf(cellBytes(loaded, 0)), "first");
}

TEST_F(BlobCells, ACellWhoseFileIsGoneFailsTheSaveAndLeavesTheFileAlone) {
    ASSERT_EQ(rvSaveFile(L"gone.rvr", nullptr, view.instance().handle(), 0, 0), 1);
    ASSERT_EQ(rvSaveData(L"gone.rvr", view), 0);
    const std::string before = readWholeFile("gone.rvr").value_or("");
    // Removes the file behind the cell of row 1 while the row still refers to it, so the save
    // meets a cell whose bytes it cannot read.
    ASSERT_TRUE(DeleteFileA(view.instance().table().rows->row(1).oleCell(3)->file.c_str()));
    EXPECT_EQ(rvSaveData(L"gone.rvr", view), -8);
    // The report on disk has to be byte for byte what the earlier save left, so a failed save may
    // not leave a half-written file.
    EXPECT_EQ(readWholeFile("gone.rvr"), before);

    // Nor is a blob handed out that would lose it.
    RvRowStore& rows = *view.instance().table().rows;
    // The row is marked as modified so that the change blob has to include it and its lost cell.
    rows.row(1).flags.set(RvRowFlag::Modified);
    // Both outputs start with values that no failure would give, which shows that the call itself
    // resets them to null and 0.
    void* blob = reinterpret_cast<void*>(1);
    long count = 5;
    EXPECT_EQ(rvWriteChangeBlob(view, &blob, 0, &count), -8);
    EXPECT_EQ(blob, nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(rows.stateMap.empty()) << "no exchange has begun";
    EXPECT_EQ(rvGetFullState(view, &blob, &count), -8);
    EXPECT_EQ(blob, nullptr);
}

// The rows of a definition with an ole object come only with the object's data.
TEST(OleObjectRows, AreRefusedWithoutTheObjectsDataAndTheRowsThereStay) {
    constexpr char kWithObject[] = R"rv(release 6;
table(column=(type=char(10) name=region dbname="sales.region"))
column(band=detail id=1 x="0" y="0" height="16" width="40")
ole(band=foreground name=chart x="200" y="0" height="100" width="150" clientname="chart")
data("north", "south")
)rv";
    const View view{kWithObject};
    IStorage* created = nullptr;
    ASSERT_EQ(KFStgCreateDocfile(L"rows.rvf", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &created), S_OK);
    // The storage was opened for exclusive use, so it has to be released before rvSaveData can
    // open the file by name.
    created->Release();
    ASSERT_EQ(rvSaveData(L"rows.rvf", view), 0);
    // The view now differs from the file: "north" is gone here but saved there. A refused load
    // that had already replaced or cleared the rows would show in the last check.
    ASSERT_EQ(view.deleteRow(1), 1);
    EXPECT_EQ(rvLoadData(L"rows.rvf", view), -8);
    EXPECT_EQ(view.column("region"), (std::vector<std::string>{"south"}));
}

// Copies the whole state into a string, so that a test can pass it on with its length. A result of
// zero or less is a failure, reported here, and gives an empty string.
std::string fullStateOf(const View& view) {
    void* blob = nullptr;
    long rows = 0;
    const long length = rvGetFullState(view, &blob, &rows);
    EXPECT_GT(length, 0);
    return length > 0 ? std::string{static_cast<const char*>(blob), static_cast<size_t>(length)} : std::string{};
}

// Puts the length of the blob in four bytes ahead of it. The reader is handed only a pointer to
// this record and no size, so it has to take the length from there.
std::string changesOf(const View& view) {
    void* blob = nullptr;
    long rows = 0;
    const long length = rvWriteChangeBlob(view, &blob, 0, &rows);
    EXPECT_GT(length, 0);
    std::string record(4, '\0');
    std::memcpy(record.data(), &length, 4);
    if (length > 0)
        record.append(static_cast<const char*>(blob), static_cast<size_t>(length));
    return record;
}

TEST(BlobCellsExchange, AWholeStateAndItsChangesCarryTheCellsAndTheUpdateWritesThem) {
    const OleTestServer server{kServer};
    const Database db{kBlobTable};
    ASSERT_EQ(vmDbUpdateBlob(db.transaction(), "t", "b", "id = 1", {kPlainBytes.data(), kPlainBytes.size()}), VM_DB_OK);
    const std::string second = server.storedObject("second");
    ASSERT_EQ(vmDbUpdateBlob(db.transaction(), "t", "b", "id = 2", {second.data(), second.size()}), VM_DB_OK);
    db.commit();
    const View a{definition(server.classText())};
    ASSERT_EQ(retrieveThrough(a, db), 3);

    const View b{definition(server.classText())};
    IStorage* storage = nullptr;
    RvHandle handle = nullptr;
    const std::string state = fullStateOf(a);
    // The state comes back in two parts: a handle to a new instance and a storage that holds its
    // rows. C is built on the handle, and its rows arrive only with the separate load from the
    // storage, which is released after that.
    ASSERT_EQ(rvSetFullState(b, state.data(), nullptr, static_cast<long>(state.size()), &storage, &handle), 1);
    const View c{RvInstance::fromHandle(handle)->shared_from_this()};
    ASSERT_EQ(rvLoadDataStorage(storage, c), 0);
    storage->Release();
    EXPECT_EQ(cellBytes(c, 0), kPlainBytes);
    EXPECT_EQ(OleTestServer::textOf(cellBytes(c, 1)), "second");
    EXPECT_EQ(cellBytes(c, 2), "none");

    // C gives row 3 an object, inserts a row with one and renames row 1; row 2 is filtered out on A's side.
    const std::string third = server.storedObject("third"), fourth = server.storedObject("fourth");
    RvInstance& copy = c.instance();
    // Cells are addressed by rows from 0, while the item calls below count from 1; hence 2 for the
    // third row here and inserted - 1 further down. The cell and its row are marked as changed
    // separately.
    ASSERT_TRUE(rvOleCreateCell(copy, 2, 3, third, RvBuffer::Primary, true));
    copy.table().rows->row(2).flags.set(RvRowFlag::Modified);
    ASSERT_EQ(rvSetItemString(c, 1, 2, "uno"), 0);
    const int inserted = c.insertRow(0);
    const LONG id = 4;
    ASSERT_EQ(rvSetItemLong(c, inserted, 1, &id), 0);
    ASSERT_EQ(rvSetItemString(c, inserted, 2, "four"), 0);
    ASSERT_TRUE(rvOleCreateCell(copy, inserted - 1, 3, fourth, RvBuffer::Primary, true));
    // Row 1 moves to A's filter buffer, so the change to its name has to be found outside the
    // primary buffer. The rows with id 2 and 3 move up to the positions 0 and 1, and the new row
    // arrives at 2.
    ASSERT_GE(a.filter("id <> 1"), 0);

    const std::string changes = changesOf(c);
    ASSERT_EQ(rvReadChangeBlob(a, changes.data(), 0), 0);
    const RvRowStore& rows = *a.instance().table().rows;
    ASSERT_EQ(rows.count(RvBuffer::Filter), 1);
    const RvOleCell* filtered = rows.row(0, RvBuffer::Filter).oleCell(3);
    ASSERT_TRUE(filtered);
    EXPECT_FALSE(filtered->modified) << "an unchanged cell is left as it was";
    EXPECT_EQ(readWholeFile(filtered->file), kPlainBytes);
    EXPECT_EQ(OleTestServer::textOf(cellBytes(a, 1)), "third");
    // The mark travels with the changes, so that the update on A's side knows to write this blob.
    EXPECT_TRUE(rows.row(1).oleCell(3)->modified);
    EXPECT_EQ(OleTestServer::textOf(cellBytes(a, 2)), "fourth");
    EXPECT_EQ(OleTestServer::textOf(cellBytes(a, 0)), "second");
    EXPECT_FALSE(rows.row(0).oleCell(3)->modified);

    // The update has to reach the filtered row as well: its new name "uno" is expected in the
    // table.
    ASSERT_EQ(a.send(RVM_UPDATE), 0);
    db.commit();
    EXPECT_EQ(db.rows("select id, name from t order by id"),
              (std::vector<std::string>{"1|uno", "2|two", "3|three", "4|four"}));
    // Reads a blob straight from the table, past any view, and copies it into a string of the
    // reported size, since the bytes may hold a NUL.
    const auto blob = [&](int row) {
        VmDbBytes bytes{};
        EXPECT_EQ(vmDbSelectBlob(db.transaction(), "t", "b", fmt::format("id = {}", row).c_str(), &bytes), VM_DB_OK);
        return std::string{bytes.data, bytes.size};
    };
    EXPECT_EQ(blob(1), kPlainBytes);
    EXPECT_EQ(OleTestServer::textOf(blob(2)), "second");
    EXPECT_EQ(OleTestServer::textOf(blob(3)), "third");
    EXPECT_EQ(OleTestServer::textOf(blob(4)), "fourth");
}

TEST(BlobCellsExchange, AChangeBlobWithADamagedCellIsRefusedWhole) {
    const OleTestServer server{kServer};
    const View a{definition(server.classText()) + R"(data(1, "one"))"};
    ASSERT_TRUE(rvOleCreateCell(a.instance(), 0, 3, server.storedObject("first")));
    const std::string bytes = cellBytes(a, 0);
    // Without this mark the row would count as unchanged and the blob would have no cell to
    // damage.
    a.instance().table().rows->row(0).flags.set(RvRowFlag::Modified);
    const std::string changes = changesOf(a);
    const size_t at = changes.find(bytes) - 4;
    ASSERT_NE(changes.find(bytes), std::string::npos);

    const View b{definition(server.classText()) + R"(data(1, "one"))"};
    // The length is made one too large and one too small. Both have to be refused before any row
    // is added, so B still has its single row after each attempt.
    for (const uint32_t wrong : {uint32_t(bytes.size() + 1), uint32_t(bytes.size() - 1)}) {
        std::string damaged = changes;
        std::memcpy(damaged.data() + at, &wrong, 4);
        EXPECT_EQ(rvReadChangeBlob(b, damaged.data(), 0), -1) << wrong;
        EXPECT_EQ(b.rowCount(), 1);
    }
    // The undamaged record is then accepted by the same view, which shows that the refusals left
    // nothing behind that blocks a later exchange.
    ASSERT_EQ(rvReadChangeBlob(b, changes.data(), 0), 0);
    EXPECT_EQ(OleTestServer::textOf(cellBytes(b, 1)), "first") << "a row that B does not know arrives with its cell";
}

}  // namespace
