// Rows whose values live in a temporary file.
#include <gtest/gtest.h>
#include <recordview/database.h>
#include <recordview/items.h>
#include <recordview/rows.h>

#include <cstring>
#include <filesystem>
#include <set>

#include "base/temp_file.h"
#include "model/disk_store.h"
#include "model/instance.h"
#include "model/row_store.h"
#include "support/database.h"
#include "support/shell.h"
#include "support/view.h"

namespace {

// Item calls below address columns by their position here: 1 is id, 2 customer, 3 amount, 4
// ordered. The %s is filled in by definition(). The subtotal restarts with each customer, while
// the total spans all rows.
constexpr char kOrders[] = R"rv(release 6;
table(
    column=(type=long key=yes update=yes name=id dbname="orders.id")
    column=(type=char(20) update=yes name=customer dbname="orders.customer")
    column=(type=number update=yes name=amount dbname="orders.amount")
    column=(type=date update=yes name=ordered dbname="orders.ordered")
    retrieve="select id, customer, amount, ordered from orders order by id"
    update="orders" data.storage=%s)
group(level=1 header.height=0 trailer.height=16 by=("customer"))
column(band=detail id=1 x="0" y="0" height="16" width="30")
compute(band=trailer.1 name=subtotal x="0" y="0" height="16" width="40" expression="sum(amount for group 1)")
compute(band=summary name=total x="0" y="0" height="16" width="40" expression="sum(amount for all)")
)rv";

// Replaces the two characters of "%s" with the storage mode. The placeholder has to be in the
// text, since replace throws std::out_of_range when find returns npos.
std::string definition(const char* storage) {
    std::string text = kOrders;
    return text.replace(text.find("%s"), 2, storage);
}

// GetTempPathA looks at the TMP variable first, so the folder listed here follows the environment
// of the process. Whole paths are kept, so two snapshots can be compared for equality as well as
// by size.
std::set<std::filesystem::path> temporaryFiles() {
    std::set<std::filesystem::path> files;
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    for (const auto& entry : std::filesystem::directory_iterator{folder}) {
        if (entry.path().filename().string().starts_with("KFR"))
            files.insert(entry.path());
    }
    return files;
}

class DiskStore : public testing::Test {
protected:
    // Must agree with the literal 100000 in the SQL below.
    static constexpr int kRows = 100'000;
    // Values are computed from i, so expectations can be worked out by hand. Row 1 has 7919 % 500
    // = 419, hence c419, row 2 has c338, and row 100000 has c0. The 500 customers get 200 rows
    // each, and amounts run from 0 to 249.75.
    const Database db{
        "create table orders(id integer primary key, customer varchar(20), amount float, ordered date);"
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 100000)"
        " insert into orders select i, 'c' || (i * 7919 % 500), (i * 31 % 1000) / 4.0,"
        " date('2020-01-01', '+' || (i % 700) || ' days') from n"};

    // What a view shows after the same work.
    std::vector<std::string> workOn(const View& view) const {
        EXPECT_EQ(rvSetTrans(view, db.transaction()), 0);
        EXPECT_EQ(rvRetrieve(view, nullptr, FALSE), kRows);
        // Sorting comes before rvGroupCalc because groups break where the customer changes from
        // one row to the next. The id as last key settles ties, so the order is fully determined
        // and two views can be compared row by row.
        EXPECT_EQ(view.sort("customer A, amount D, id A"), 1);
        // About 44,000 rows meet this condition, so rows 500 and 30000 used below still exist.
        view.filter("amount > 100 and ordered < date('2021-06-01')");
        EXPECT_EQ(rvGroupCalc(view), 0);
        const double changed = 1e6;
        // Changes an amount after the groups are calculated, so the totals and items read next
        // come from a view with an edited value.
        EXPECT_EQ(rvSetItemDouble(view, 2, 3, &changed), 0);
        std::vector<std::string> shown = {std::to_string(view.rowCount()), view.describe("evaluate('total', 1)"),
                                          view.describe("evaluate('subtotal', 1)"),
                                          view.describe("evaluate('subtotal', 30000)")};
        for (const int row : {1, 2, 500, view.rowCount()}) {
            for (const char* column : {"id", "customer", "amount", "ordered"})
                shown.push_back(view.item(row, column));
        }
        return shown;
    }
};

TEST_F(DiskStore, GivesWhatMemoryGives) {
    const std::set<std::filesystem::path> before = temporaryFiles();
    // Declared outside the block so that the results outlive the disk view, whose destruction has
    // to remove its file before the second snapshot is taken.
    std::vector<std::string> onDisk;
    {
        const View view{definition("disk")};
        onDisk = workOn(view);
        EXPECT_EQ(temporaryFiles().size(), before.size() + 1);
    }
    EXPECT_EQ(temporaryFiles(), before);
    const View view{definition("memory")};
    // workOn never sends an update, so the second view retrieves the same rows from the database
    // as the first.
    EXPECT_EQ(onDisk, workOn(view));
}

TEST_F(DiskStore, KeepsOriginalsThroughModeSwitches) {
    const View view{definition("memory")};
    EXPECT_EQ(rvSetTrans(view, db.transaction()), 0);
    ASSERT_EQ(rvRetrieve(view, nullptr, FALSE), kRows);
    // An empty string is a value of its own, so the original c419 and the current "" must stay
    // distinct through each switch.
    ASSERT_EQ(rvSetItemString(view, 1, 2, ""), 0);
    // The deleted row becomes row 1 of the delete buffer, where c338 is looked up below.
    ASSERT_EQ(view.deleteRow(2), 1);
    // The view starts in memory, so the three passes cover memory to disk, disk to memory and a
    // second move to disk.
    for (const char* mode : {"disk", "memory", "disk"}) {
        ASSERT_EQ(view.modify(std::string{"recordview.table.data.storage="} + mode), "") << mode;
        // The three reads expect different texts, and the first differs from "?", so a call that
        // left the buffer untouched would show up.
        char text[32] = "?";
        EXPECT_EQ(rvGetItemString(view, 1, 2, text, sizeof text, RV_BUFFER_PRIMARY, TRUE), 0);
        EXPECT_STREQ(text, "c419") << mode;
        EXPECT_EQ(rvGetItemString(view, 1, 2, text, sizeof text, RV_BUFFER_PRIMARY, FALSE), 0);
        EXPECT_STREQ(text, "") << mode;
        EXPECT_EQ(rvGetItemString(view, 1, 2, text, sizeof text, RV_BUFFER_DELETE, FALSE), 0);
        EXPECT_STREQ(text, "c338") << mode;
    }
    EXPECT_EQ(view.describe("recordview.table.data.storage"), "disk");
}

// As a full disk would: the file takes nothing.
TEST_F(DiskStore, KeepsInMemoryWhatTheFileRefuses) {
    const View view{definition("memory")};
    EXPECT_EQ(rvSetTrans(view, db.transaction()), 0);
    ASSERT_EQ(rvRetrieve(view, nullptr, FALSE), kRows);
    const std::string name = rvTempFileName();
    // The handle has read access only, so every write through it fails. OPEN_EXISTING needs the
    // file to be there already, and the system deletes it when the handle closes.
    UniqueFile readOnly =
        ownFile(CreateFileA(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    ASSERT_TRUE(readOnly);
    // Hands the handle to the store and the store to the rows, bypassing the storage property,
    // which offers no way to supply a file.
    view.instance().table().rows->moveToDisk(std::make_unique<RvDiskStore>(std::move(readOnly)));
    ASSERT_EQ(rvSetItemString(view, 3, 2, "edited"), 0);
    ASSERT_EQ(view.insertRow(), kRows + 1);
    ASSERT_EQ(rvSetItemString(view, kRows + 1, 2, "added"), 0);
    EXPECT_EQ(view.item(3, "customer"), "edited");
    // An untouched row from the far end: 100000 * 7919 is divisible by 500, which gives c0.
    EXPECT_EQ(view.item(kRows, "customer"), "c0");
    EXPECT_EQ(view.item(kRows + 1, "customer"), "added");
    // The update has to find both the edited and the inserted value although neither could be
    // written to the file.
    ASSERT_EQ(view.send(RVM_UPDATE), 0);
    EXPECT_EQ(db.scalar("select customer from orders where id = 3"), "edited");
    EXPECT_EQ(db.scalar("select count(*) from orders where customer = 'added'"), "1");
}

// The temporary file as another program sees it while the view works. It opens in the current directory.
class TemporaryFile {
public:
    TemporaryFile() {
        char folder[MAX_PATH];
        GetCurrentDirectoryA(MAX_PATH, folder);
        SetEnvironmentVariableA("TMP", folder);
    }
    ~TemporaryFile() { SetEnvironmentVariableA("TMP", nullptr); }

    // Reads through a separate process, and by bare name, since the file lies in the current
    // directory. The first KFR file found is taken, so there should be just one. With none, the
    // test is marked failed and the result is empty.
    static std::string bytes() {
        for (const auto& entry : std::filesystem::directory_iterator{"."}) {
            if (const std::string name = entry.path().filename().string(); name.starts_with("KFR"))
                return runShell("cat " + name);
        }
        ADD_FAILURE() << "no temporary file";
        return {};
    }
};

// Copies with memcpy because records are packed without alignment; the double below starts at
// offset 15. When the bytes end too early, a value-initialized T comes back instead of a read past
// the end.
template <class T>
T at(const std::string& bytes, size_t offset) {
    T value{};
    if (offset + sizeof value <= bytes.size())
        std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// Builds the expected record of a text: a four-byte length in native byte order, then the
// characters with no terminator. "Ann" takes 7 bytes and "" takes 4.
std::string text(std::string_view bytes) {
    const auto length = static_cast<uint32_t>(bytes.size());
    return std::string{reinterpret_cast<const char*>(&length), sizeof length}.append(bytes);
}

// Two orders retrieved in disk mode.
class DiskFile : public testing::Test {
protected:
    // Retrieval sits in SetUp because ASSERT macros need a function returning void, and a fatal
    // failure here keeps the test body from running.
    void SetUp() override { ASSERT_EQ(retrieveThrough(view, db), 2); }

    // A long, a text, a double and a date in each row; the empty text has its length 0, the null amount no record.
    static constexpr size_t kDate = 12, kFileSize = 4 + (4 + 7 + 8 + kDate) + (4 + 4 + kDate);

    // Member order matters: TMP must point to the current directory before the view opens its
    // file, and the view is destroyed before the variable is removed.
    const TemporaryFile file;
    const Database db{
        "create table orders(id integer primary key, customer varchar(20), amount float, ordered date);"
        "insert into orders values (1, 'Ann', 2.5, '2020-01-02'), (2, '', null, '2021-03-04')"};
    const View view{definition("disk")};
};

TEST_F(DiskFile, HoldsARecordForEachValueAsItIsStored) {
    std::string bytes = file.bytes();
    // 4 bytes of header, 31 for the first row and 20 for the second make 55. The offsets below
    // follow from that: row 1 starts at 4 and row 2 at 35.
    ASSERT_EQ(bytes.size(), kFileSize);
    EXPECT_EQ(bytes.substr(0, 4), "RVTM");
    EXPECT_EQ(at<int32_t>(bytes, 4), 1);
    EXPECT_EQ(bytes.substr(8, 7), text("Ann"));
    EXPECT_EQ(at<double>(bytes, 15), 2.5);
    EXPECT_EQ(at<RvDateTime>(bytes, 23).literal(RvDateTimeKind::Date), "2020-01-02");
    EXPECT_EQ(at<int32_t>(bytes, 35), 2);
    EXPECT_EQ(bytes.substr(39, 4), text(""));
    // The date follows the empty text directly, at 39 + 4 = 43, because the null amount takes up
    // no bytes.
    EXPECT_EQ(at<RvDateTime>(bytes, 43).literal(RvDateTimeKind::Date), "2021-03-04");
    EXPECT_EQ(view.item(2, "customer"), "");
    EXPECT_EQ(view.item(2, "amount"), "null");

    // A change appends the new value and leaves the old record where it is.
    ASSERT_EQ(rvSetItemString(view, 1, 2, "Bo"), 0);
    bytes = file.bytes();
    EXPECT_EQ(bytes.substr(8, 7), text("Ann"));
    EXPECT_EQ(bytes.substr(kFileSize), text("Bo"));
    EXPECT_EQ(view.item(1, "customer"), "Bo");

    // The change to "Bo" was never sent to the database, so retrieving gives "Ann" again. The file
    // returns to 55 bytes instead of growing by another set of records.
    ASSERT_EQ(rvRetrieve(view, nullptr, FALSE), 2);
    EXPECT_EQ(file.bytes().size(), kFileSize);
    ASSERT_EQ(view.send(RVM_RESET), 1);
    // After a reset only the four-byte header is left.
    EXPECT_EQ(file.bytes(), "RVTM");
}

// An original lies in the file as the values do: a change leaves the old record to it, and a row written to the file
// anew writes its originals first.
TEST_F(DiskFile, HoldsTheOriginalsOfChangedItems) {
    ASSERT_EQ(rvSetItemString(view, 1, 2, "Bo"), 0);
    ASSERT_EQ(rvSetItemString(view, 1, 2, "Cy"), 0);
    // Each two-letter text adds a length and two characters, so 55 grows to 67. "Bo" still takes
    // space though it is neither the original nor the current value.
    EXPECT_EQ(file.bytes().size(), kFileSize + 2 * (4 + 2));

    // Checks the original both through the item call and through an expression, next to the
    // current value.
    const auto expectItems = [this](const char* mode) {
        char text[32] = "?";
        EXPECT_EQ(rvGetItemString(view, 1, 2, text, sizeof text, RV_BUFFER_PRIMARY, TRUE), 0);
        EXPECT_STREQ(text, "Ann") << mode;
        EXPECT_EQ(view.describe("evaluate('customer.original', 1)"), "Ann") << mode;
        EXPECT_EQ(view.item(1, "customer"), "Cy") << mode;
    };
    expectItems("disk");
    for (const char* mode : {"memory", "disk"}) {
        ASSERT_EQ(view.modify(std::string{"recordview.table.data.storage="} + mode), "") << mode;
        expectItems(mode);
    }
    const std::string bytes = file.bytes();
    // Passing through memory drops the stale "Bo": 55 bytes plus 6 for "Cy" make 61. In row 1 the
    // original "Ann" now comes first at 4, then the id at 11 and "Cy" at 15.
    ASSERT_EQ(bytes.size(), kFileSize + 4 + 2);
    EXPECT_EQ(bytes.substr(4, 7), text("Ann"));
    EXPECT_EQ(at<int32_t>(bytes, 11), 1);
    EXPECT_EQ(bytes.substr(15, 6), text("Cy"));

    ASSERT_EQ(view.send(RVM_UPDATE), 0);
    EXPECT_EQ(db.scalar("select customer from orders where id = 1"), "Cy");
}

}  // namespace
