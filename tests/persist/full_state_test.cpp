/*
 * Carries a RecordView's definition, rows and pending edits between windows, files and storages,
 * and checks both the results and the refusals. One helper takes a view's state out as bytes;
 * another puts it into a second window and then loads the rows from the storage that comes back,
 * so a test can follow edits from a view to its copy and back again. The later tests go through
 * raw memory and compound files, where a rejected input must leave existing rows and files as they
 * were. Success is 0 for some calls and a positive number for others.
 */
#include <gtest/gtest.h>
#include <recordview/connection.h>
#include <recordview/database.h>
#include <recordview/items.h>
#include <recordview/storage.h>

#include <cstring>
#include <fstream>

#include "model/instance.h"
#include "persist/image/image_codec.h"
#include "persist/report/elements.h"
#include "persist/report/report_file.h"
#include "persist/storage/own_storage.h"
#include "support/database.h"
#include "support/view.h"

namespace {

// The primary key on id gives the update something to find each row by. The names are what later
// checks compare.
constexpr char kPeopleTable[] =
    "create table people(id integer primary key, name varchar(20));"
    "insert into people values (1, 'Ann'); insert into people values (2, 'Bob');"
    "insert into people values (3, 'Cy')";

// Names the table to update, marks id as the key and lets both columns be written; the test that
// sends RVM_UPDATE depends on all three.
constexpr char kPeople[] = R"rv(release 6;
table(column=(type=long name=id dbname="people.id" key=yes update=yes)
      column=(type=char(20) name=name dbname="people.name" update=yes)
      retrieve="select id, name from people order by id" update="people")
column(band=detail id=1 x="0" y="0" height="16" width="30")
column(band=detail id=2 x="30" y="0" height="16" width="60")
)rv";

// Shares id and name with kPeople but adds age, so a state taken from kPeople matches it only in
// part.
constexpr char kThreeColumns[] = R"rv(release 6;
table(column=(type=long name=id dbname="people.id") column=(type=char(20) name=name dbname="people.name")
      column=(type=long name=age dbname="people.age"))
column(band=detail id=1 x="0" y="0" height="16" width="30"))rv";

// Puts the length in front of the bytes, because rvReadChangeBlob gets a bare pointer and no size.
// A blob of 5 bytes becomes a record of 9, with the first 4 holding the number 5. The 4 copied
// bytes are the whole of a Windows long.
std::string recordOf(const void* blob, long length) {
    std::string record(4, '\0');
    std::memcpy(record.data(), &length, 4);
    record.append(static_cast<const char*>(blob), length);
    return record;
}

// Copies the state into a string, so callers need not keep the returned blob. A length of zero or
// less fails the test but still returns an empty string, since casting a negative length to size_t
// would ask for a huge copy.
std::string fullStateOf(const View& view) {
    void* blob = nullptr;
    long rows = 0;
    const long length = rvGetFullState(view, &blob, &rows);
    EXPECT_GT(length, 0);
    return length > 0 ? std::string{static_cast<const char*>(blob), static_cast<size_t>(length)} : std::string{};
}

// The result code of rvSetFullState, with a view that stays null when that code is zero or
// negative. Check carried before using view.
struct Received {
    short carried = 0;
    std::unique_ptr<View> view;
};

// B's window takes A's state; the new definition gets a window, and the rows come in from the storage.
Received takeState(const View& into, const std::string& state) {
    IStorage* storage = nullptr;
    RvHandle definition = nullptr;
    Received received;
    received.carried =
        rvSetFullState(into, state.data(), nullptr, static_cast<long>(state.size()), &storage, &definition);
    // On a refusal there is no definition to wrap and no storage to load or release.
    if (received.carried <= 0)
        return received;
    EXPECT_TRUE(storage && definition);
    EXPECT_EQ(RvInstance::fromWindow(into), nullptr) << "the old RecordView has ended";
    // The View shares ownership of the new instance, and it has to exist before the rows are
    // loaded because they are loaded into it.
    received.view = std::make_unique<View>(RvInstance::fromHandle(definition)->shared_from_this());
    EXPECT_EQ(rvLoadDataStorage(storage, *received.view), 0);
    // Gives up the reference that rvSetFullState handed out, once the rows have been read from it.
    storage->Release();
    return received;
}

// View a retrieves from the database, c is the copy made from its state in b's window, and c alone
// is edited. The edits then travel back to a as a change blob, and only a writes to the database.
TEST(FullState, EditsOnTheCopyReachTheOriginalAndItsUpdateWritesThem) {
    const Database db{kPeopleTable};
    const View a{kPeople};
    ASSERT_EQ(retrieveThrough(a, db), 3);

    const View b{kPeople};
    const Received copy = takeState(b, fullStateOf(a));
    ASSERT_EQ(copy.carried, 1);
    const View& c = *copy.view;
    ASSERT_EQ(c.column("name"), (std::vector<std::string>{"Ann", "Bob", "Cy"}));

    ASSERT_EQ(rvSetItemString(c, 2, 2, "Bobby"), 0);
    c.deleteRow(3);
    const int inserted = c.insertRow(0);
    const LONG id = 4;
    ASSERT_EQ(rvSetItemLong(c, inserted, 1, &id), 0);
    ASSERT_EQ(rvSetItemString(c, inserted, 2, "Dee"), 0);
    // The edited row is filtered out on A's side, where it must still take the new value.
    ASSERT_GE(a.filter("id <> 2"), 0);

    void* blob = nullptr;
    long rows = 0;
    const long length = rvWriteChangeBlob(c, &blob, 0, &rows);
    ASSERT_GT(length, 0);
    // One row changed, one deleted and one inserted. Ann is untouched and is not counted.
    EXPECT_EQ(rows, 3);
    const std::string changes = recordOf(blob, length);
    ASSERT_EQ(rvReadChangeBlob(a, changes.data(), 0), 0);
    ASSERT_EQ(rvReadChangeBlob(a, changes.data(), 0), 0) << "the same changes again find the same rows";
    // Bobby is missing here only because the filter hides row 2. The query after the update shows
    // that the hidden row took the new value.
    EXPECT_EQ(a.column("name"), (std::vector<std::string>{"Ann", "Dee"}));

    ASSERT_EQ(a.send(RVM_UPDATE), 0);
    db.commit();
    EXPECT_EQ(db.rows("select id, name from people order by id"),
              (std::vector<std::string>{"1|Ann", "2|Bobby", "4|Dee"}));
}

// The code tells a full match from a partial one: the same definition gave 1 in the test above,
// and the three-column one gives 2. Both are positive, so takeState goes on to load the rows
// either way.
TEST(FullState, SaysHowMuchOfTheWindowCarriesOver) {
    const View a{kPeople};
    const std::string state = fullStateOf(a);

    const View other{kThreeColumns};
    EXPECT_EQ(takeState(other, state).carried, 2);

    // Starts both outputs at a non-null value, so the null checks below prove that the failing
    // call cleared them itself.
    IStorage* storage = reinterpret_cast<IStorage*>(1);
    RvHandle definition = reinterpret_cast<RvHandle>(1);
    const View kept{kPeople};
    std::string damaged = state;
    damaged.resize(damaged.size() / 2);
    EXPECT_EQ(rvSetFullState(kept, damaged.data(), nullptr, static_cast<long>(damaged.size()), &storage, &definition),
              -1);
    EXPECT_EQ(storage, nullptr);
    EXPECT_EQ(definition, nullptr);
    EXPECT_NE(RvInstance::fromWindow(kept), nullptr) << "a refused state leaves the window's RecordView alone";
    // The state is whole this time, so the missing window alone causes the refusal.
    EXPECT_EQ(rvSetFullState(nullptr, state.data(), nullptr, static_cast<long>(state.size()), &storage, &definition),
              -1);
}

TEST(FullState, NeitherAStateNorAReportFileHoldsAPassword) {
    const View view{std::string{kPeople} + "data(1, \"Ann\")"};
    // Both passwords begin with the same text, so one search finds either of them.
    ASSERT_EQ(rvSetDBlogpass(view, "pass-word-1"), 0);
    ASSERT_EQ(rvSetDBdatabasepass(view, "pass-word-2"), 0);
    EXPECT_EQ(fullStateOf(view).find("pass-word"), std::string::npos);

    ASSERT_EQ(rvSaveFile(L"secret.rvr", nullptr, view.instance().handle(), 0, 0), 1);
    ASSERT_EQ(rvSaveObjects(L"secret.rvr", view), 0);
    ASSERT_EQ(rvSaveData(L"secret.rvr", view), 0);
    std::ifstream file{"secret.rvr", std::ios::binary};
    const std::string saved{std::istreambuf_iterator<char>{file}, {}};
    // Shows that the file was read and really holds the view's data. Without this, an empty file
    // would pass the password check below.
    EXPECT_NE(saved.find("Ann"), std::string::npos);
    EXPECT_EQ(saved.find("pass-word"), std::string::npos);
}

TEST(FullState, AStorageWithoutItsRowStateMapLeavesTheRowsAlone) {
    const View view{std::string{kPeople} + "data(1, \"Ann\", 2, \"Bob\")"};
    const ComPtr<IStorage> storage = rvCreateMemoryStorage();
    // Writes the rows only. The load that follows must fail with -8 before it changes anything in
    // the view, which still shows both names.
    ASSERT_EQ(rvSaveRows(*storage.Get(), &view.instance(), RvRowStatusMode::On), 0);
    EXPECT_EQ(rvLoadDataStorage(storage.Get(), view), -8);
    EXPECT_EQ(view.column("name"), (std::vector<std::string>{"Ann", "Bob"}));
}

// An image placed against memory that cannot be read: the loader must find its end from the image alone.
TEST(MemoryImage, LoadsAWholeImageAndRefusesOneCutShortWithoutReadingPastIt) {
    const View source{kPeople};
    const std::string image = rvWriteImage(source.instance(), RvImageForm::Stream);
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    const size_t page = system.dwPageSize;
    // Rounds up to whole pages, always with some space left over: with pages of 4096 bytes, an
    // image of 5000 gets 8192. One more page is allocated behind that room.
    const size_t room = (image.size() / page + 1) * page;
    char* memory = static_cast<char*>(VirtualAlloc(nullptr, room + page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(memory, nullptr);
    DWORD was = 0;
    // Any read beyond the room now faults at once instead of quietly finding stray bytes.
    ASSERT_TRUE(VirtualProtect(memory + room, page, PAGE_NOACCESS, &was));

    // The whole image, then one missing its last byte, one that ends soon after the block count,
    // and two too short even for the 8 opening bytes.
    for (const size_t size : {image.size(), image.size() - 1, size_t{20}, size_t{7}, size_t{3}}) {
        // Places the copy so that its last byte touches the protected page. With a room of 8192, a
        // copy of 20 bytes starts at 8172.
        char* start = memory + room - size;
        std::memcpy(start, image.data(), size);
        const RvHandle loaded = rvLoadMemory(start);
        EXPECT_EQ(loaded != nullptr, size == image.size()) << size;
        if (loaded) {
            EXPECT_EQ(RvInstance::fromHandle(loaded)->table().columns.size(), source.instance().table().columns.size());
            rvFree(loaded);
        }
    }
    EXPECT_EQ(rvLoadMemory(nullptr), nullptr);
    // MEM_RELEASE requires a size of 0 and the address that VirtualAlloc returned, and it frees
    // both parts together.
    VirtualFree(memory, 0, MEM_RELEASE);

    // An entry of an object library is read only from its library.
    const std::string libraryForm = rvWriteImage(source.instance(), RvImageForm::Library);
    ASSERT_EQ(libraryForm.substr(0, 7), "KRV0606");
    EXPECT_EQ(rvLoadMemory(libraryForm.data()), nullptr);
}

// Reads in binary mode so that line ends stay as they are. A file that does not open gives an
// empty string.
std::string fileBytes(const std::string& path) {
    std::ifstream file{path, std::ios::binary};
    return {std::istreambuf_iterator<char>{file}, {}};
}

TEST(NamedData, CopiesOnlyFromASourceThatReadsAndFindsNamesWithoutTheirUnderscores) {
    const View a{kPeople};
    ASSERT_EQ(a.insertRow(0), 1);
    ASSERT_EQ(rvSetItemString(a, 1, 2, "Eve"), 0);
    for (const wchar_t* file : {L"from.rvf", L"to.rvf"}) {
        IStorage* storage = nullptr;
        ASSERT_EQ(KFStgCreateDocfile(file, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &storage), S_OK);
        // The file was opened for exclusive use, so it has to be released before the calls below
        // open it by name.
        storage->Release();
    }
    ASSERT_EQ(rvSaveData(L"from.rvf", a), 0);
    // Stores the rows only under a name of their own, so to.rvf has no unnamed rows yet. That is
    // why copying it onto itself fails below.
    ASSERT_EQ(rvSaveDataNamed(L"to.rvf", a, L"datanest_1_2"), 0);

    const std::string before = fileBytes("to.rvf");
    EXPECT_EQ(rvSaveDataCopy(L"to.rvf", L"missing.rvf", nullptr, nullptr), -8);
    EXPECT_EQ(rvSaveDataCopy(L"to.rvf", L"to.rvf", nullptr, nullptr), -8) << "it holds no rows of its own";
    EXPECT_EQ(fileBytes("to.rvf"), before) << "a failed copy leaves the destination as it was";
    EXPECT_EQ(rvSaveDataCopy(nullptr, L"from.rvf", nullptr, nullptr), RV_BAD_ARGUMENT);

    ASSERT_EQ(rvSaveDataCopy(L"to.rvf", L"from.rvf", nullptr, nullptr), 0);
    const View b{kPeople};
    ASSERT_EQ(rvLoadData(L"to.rvf", b), 0);
    EXPECT_EQ(b.column("name"), (std::vector<std::string>{"Eve"}));

    // Added to the rows there, under the name as saved and under the name without its later underscores.
    EXPECT_EQ(rvLoadDataStream(L"to.rvf", b, L"datanest_1_2"), 0);
    // Neither this name nor datanest12, its form without underscores, has been saved yet.
    EXPECT_EQ(rvLoadDataStream(L"to.rvf", b, L"datanest_12"), -8);
    ASSERT_EQ(rvSaveDataNamed(L"to.rvf", a, L"datanest12"), 0);
    // Nothing was saved as datanest_1_2_, but without its underscores it is datanest12, which the
    // line above has just saved.
    EXPECT_EQ(rvLoadDataStream(L"to.rvf", b, L"datanest_1_2_"), 0);
    // One Eve comes from the copied rows and one from each load that succeeded; the refused load
    // added none.
    EXPECT_EQ(b.column("name"), (std::vector<std::string>{"Eve", "Eve", "Eve"}));
    EXPECT_EQ(rvLoadDataStream(L"to.rvf", nullptr, L"data"), RV_BAD_ARGUMENT);
}

TEST(NamedData, NestedStreamNamesFitCompoundFilesAndStillFindTheirRows) {
    // The first number is written one higher, so 2 becomes 3 and 0 becomes 1 in the next check,
    // while the second number is written as given.
    EXPECT_EQ(rvNestedStreamName(RvNestedStream::Rows, 2, 12, "orders"), L"datanest_3_12_orders");
    EXPECT_EQ(rvNestedStreamName(RvNestedStream::CrosstabSource, 0, 5, "sums", "orders_1"),
              L"crossnest_1_5_sums_orders_1");
    // This name has 46 characters, while a compound file allows 31 for an element.
    const std::wstring deep = rvNestedStreamName(RvNestedStream::Rows, 99, 12, "order_lines", "customers_orders_7");
    const std::wstring fitted = rvFitElementName(deep);
    EXPECT_EQ(fitted.size(), kRvLongestElementName);
    // The first 22 characters, datanest_100_12_order_, are kept. The customers_8 name below starts
    // with the same 22, so the rest of the fitted name has to tell the two apart.
    EXPECT_EQ(fitted.substr(0, 22), deep.substr(0, 22));
    EXPECT_NE(fitted, rvFitElementName(rvNestedStreamName(RvNestedStream::Rows, 99, 12, "order_lines", "customers_8")));

    // A compound file takes the fitted name; the rows come back under the deep name.
    const View a{kPeople};
    ASSERT_EQ(a.insertRow(0), 1);
    ASSERT_EQ(rvSetItemString(a, 1, 2, "Flo"), 0);
    ComPtr<IStorage> file;
    ASSERT_EQ(StgCreateDocfile(L"nested.stg", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &file), S_OK);
    ASSERT_TRUE(rvWriteStream(*file.Get(), fitted.c_str(), rvEncodeDataStream(a.instance(), RvRowStatusMode::Off)));
    const View child{kPeople};
    // Takes the parts of the name rather than the name itself, with the two numbers in the
    // opposite order from rvNestedStreamName: 12 first, then 99, which is written as 100.
    EXPECT_EQ(rvLoadNestedData(*file.Get(), child.instance(), "order_lines", "customers_orders_7", 12, 99), 0);
    EXPECT_EQ(child.column("name"), (std::vector<std::string>{"Flo"}));
    EXPECT_EQ(rvLoadNestedData(*file.Get(), child.instance(), "order_lines", "customers_orders_7", 12, 98), -8);
    EXPECT_EQ(child.column("name"), (std::vector<std::string>{"Flo"})) << "a missing stream leaves the rows";
}

}  // namespace
