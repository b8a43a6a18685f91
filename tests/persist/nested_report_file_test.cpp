// Report files of nested reports and crosstabs, which come back with their rows and no database.
#include <recordview/database.h>
#include <recordview/exchange.h>
#include <recordview/messages.h>
#include <recordview/storage.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/compile.h"
#include "model/column_object.h"
#include "model/composite_objects.h"
#include "model/instance.h"
#include "model/objects.h"
#include "persist/image/library_images.h"
#include "persist/report/elements.h"
#include "persist/report/nested_rows.h"
#include "services/nesting.h"
#include "support/database.h"
#include "support/definitions.h"
#include "support/message_boxes.h"
#include "support/second_process.h"
#include "support/test_files.h"
#include "support/view.h"
#include "window/edit/editors.h"

namespace {

// Each customer's id goes to the nested report as its argument, and the criteria keep just the
// orders above 10. The detail is 80 high so that the report at 20 with its height of 60 fits below
// the name.
constexpr char kCustomers[] = R"rv(release 6; recordview(units=1) detail(height=80)
table(column=(type=long name=id dbname="customers.id" key=yes) column=(type=char(20) name=name dbname="customers.name")
    retrieve="select id, name from customers order by id")
column(band=detail id=2 x="0" y="0" height="16" width="60")
report(band=detail dataobject="orders" x="0" y="20" width="300" height="60" name=r nest_arguments=(("id"))
    criteria="> 10"))rv";

// The innermost level: the items of one order, whose id arrives as the argument orderid.
constexpr char kItems[] = R"rv(release 6; recordview(units=1) detail(height=16)
table(column=(type=long name=id dbname="items.id" key=yes) column=(type=long name=qty dbname="items.qty")
    retrieve="select id, qty from items where order_id = :orderid order by id" arguments=(("orderid", number)))
column(band=detail id=1 x="0" y="0" height="16" width="60")
column(band=detail id=2 x="60" y="0" height="16" width="60"))rv";

using Ids = std::vector<std::string>;

// Looks up the nested report by the name r, which the views passed here have to use at each level
// that nests another.
const RvReport& reportOf(const RvInstance& view) {
    return *view.findObject("r")->as<RvReport>();
}

// Gives column 1 of each row as a whole number, with -1 in place of null. The strings are copies,
// so they outlast the view.
Ids ids(const RvInstance& view) {
    Ids result;
    const RvRowStore& rows = *view.table().rows;
    for (const RvRow& row : rows.rows())
        result.push_back(std::to_string(static_cast<long>(rows.number(row, 1).value_or(-1))));
    return result;
}

// What the report shows for the parent row, its child made when needed.
Ids nestedIds(RvInstance& parent, int row) {
    // "none" means that the child could not be made, "unattached" that it was made but is not
    // found at this row. Both differ from an empty list, which is a report without rows.
    if (!rvNestCreateChild(parent, reportOf(parent), row, true))
        return {"none"};
    const RvNestAttachment attachment{parent, reportOf(parent), row};
    return attachment.child() ? ids(*attachment.child()) : Ids{"unattached"};
}

// The items of each order of each customer, in the customers' order.
std::vector<std::vector<Ids>> itemsOfEachCustomer(RvInstance& root) {
    // A customer's entry starts with the ids of its orders, followed by one list of items for each
    // order. {{"11"}, {"110"}} is a customer with order 11, which has item 110.
    std::vector<std::vector<Ids>> all;
    for (int customer = 0; customer < root.table().rowCount(); ++customer) {
        std::vector<Ids>& items = all.emplace_back();
        // Has to come before the attachment below, since this call makes the child that the
        // attachment then looks up.
        items.push_back(nestedIds(root, customer));
        const RvNestAttachment orders{root, reportOf(root), customer};
        // Without a child there are no orders to go through, so the customer keeps just its first
        // entry.
        if (!orders.child())
            continue;
        for (int order = 0; order < orders.child()->table().rowCount(); ++order)
            items.push_back(nestedIds(*orders.child(), order));
    }
    return all;
}

// Ann's first order is below the criteria.
const std::vector<std::vector<Ids>> kSavedItems{
    {{"11"}, {"110"}},
    {{"20"}, {"200"}},
    {{}},
};

// Records are aligned to words only, so they are read byte by byte.
int CALLBACK collectText(HDC, HANDLETABLE*, METARECORD* record, int, LPARAM found) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(record);
    const auto word = [&](size_t index) {
        WORD value;
        std::memcpy(&value, bytes + offsetof(METARECORD, rdParm) + 2 * index, sizeof value);
        return value;
    };
    WORD function;
    std::memcpy(&function, bytes + offsetof(METARECORD, rdFunction), sizeof function);
    // Other records are passed over; 1 keeps the enumeration going.
    if (function != META_EXTTEXTOUT)
        return 1;
    // An opaque or clipped text has a rectangle of four words between its options and its
    // characters.
    const size_t skipped = word(3) & (ETO_OPAQUE | ETO_CLIPPED) ? 8 : 4;
    const std::string text{reinterpret_cast<const char*>(bytes + offsetof(METARECORD, rdParm) + 2 * skipped), word(2)};
    // The words are read unsigned, as the length needs, so the coordinates are turned back into
    // signed ones. The record holds y before x.
    reinterpret_cast<std::vector<std::string>*>(found)->push_back(
        fmt::format("{} at {},{}", text, static_cast<short>(word(1)), static_cast<short>(word(0))));
    return 1;
}

// Each text that the picture draws, with where it goes.
std::vector<std::string> textsOf(const char* file) {
    std::vector<std::string> texts;
    const HMETAFILE picture = GetMetaFileA(file);
    // A missing file gives a text of its own, so that it cannot pass for a picture without texts.
    if (!picture)
        return {"no picture"};
    EnumMetaFile(nullptr, picture, collectText, reinterpret_cast<LPARAM>(&texts));
    DeleteMetaFile(picture);
    return texts;
}

// The customers' view over the library "nested.kfd", into which the reports that it nests are saved first.
std::shared_ptr<RvInstance> customersNesting(std::initializer_list<std::pair<const char*, const char*>> reports = {
                                                 {kNestedOrders, "orders"}, {kItems, "items"}}) {
    // Each report is stored under the name by which a dataobject or a drop-down list asks for it.
    for (const auto& [text, name] : reports) {
        const auto view = rvCompileQuietly(text).view;
        EXPECT_TRUE(view && rvSaveToLibrary(*view, "nested.kfd", name)) << name;
    }
    auto customers = rvCompileQuietly(kCustomers).view;
    // The nested reports are looked up here by name, so the library has to be on the list before
    // the view needs a child.
    customers->libraries = {"nested.kfd"};
    return customers;
}

void saveCustomersReport() {
    const Database db{kSalesDatabase};
    const View view{customersNesting(), {.style = WS_CHILD}};
    // The assertions leave this function only, not the test, so the caller has to ask for a fatal
    // failure before it goes on.
    ASSERT_EQ(retrieveThrough(view, db), 3);
    // Drawn while the database and the library are there; the second process compares its own
    // picture with this file.
    ASSERT_EQ(view.send(RVM_SAVEAS, RV_SAVE_METAFILE, "before.wmf"), 3);
    // The saver makes the reports of the rows that were never shown.
    EXPECT_EQ(view.send(RVM_SAVEAS, RV_SAVE_REPORT, "customers.rvr"), 3);
    EXPECT_EQ(itemsOfEachCustomer(view.instance()), kSavedItems);
    // With the library gone, the second process can take the nested definitions from the report
    // file alone.
    ASSERT_TRUE(DeleteFileA("nested.kfd"));
}

// In the second process: no library, no database, nothing of the first process's instances.
void checkReloadedCustomers() {
    // Loading takes two steps: rvLoadFile makes the instance from the stored definition, and
    // rvLoadData fills it with the stored rows once the View exists.
    const RvHandle loaded = rvLoadFile(L"customers.rvr", nullptr);
    ASSERT_TRUE(loaded);
    const View view{RvInstance::fromHandle(loaded)->shared_from_this(), {.style = WS_CHILD}};
    ASSERT_EQ(rvLoadData(L"customers.rvr", view), 0);
    EXPECT_EQ(view.column("name"), (std::vector<std::string>{"Ann", "Bob", "Cy"}));
    ASSERT_EQ(view.send(RVM_SAVEAS, RV_SAVE_METAFILE, "after.wmf"), 3);
    const std::vector<std::string> shown = textsOf("before.wmf");
    // Rows are 80 high, so the names stand at 1, 81 and 161. The nested report starts 20 further
    // down, which puts order 11 at 22 and order 20 at 102, and each item follows 19 below its
    // order with its quantity at x 60. Cy has no orders and shows the name alone.
    EXPECT_EQ(shown, (std::vector<std::string>{"Ann at 0,1", "11 at 0,22", "110 at 0,41", "3 at 60,41", "Bob at 0,81",
                                               "20 at 0,102", "200 at 0,121", "4 at 60,121", "Cy at 0,161"}));
    EXPECT_EQ(textsOf("after.wmf"), shown);
    EXPECT_EQ(itemsOfEachCustomer(view.instance()), kSavedItems);

    // The nested rows stay with their parent rows when these are sorted.
    ASSERT_EQ(view.send(RVM_SETSORT, 0, "name D"), 1);
    ASSERT_EQ(view.send(RVM_SORT), 1);
    EXPECT_EQ(view.column("name"), (std::vector<std::string>{"Cy", "Bob", "Ann"}));
    // Sorting moves the customers, and each one's list has to move along: Cy's empty report is now
    // the first.
    EXPECT_EQ(itemsOfEachCustomer(view.instance()),
              (std::vector<std::vector<Ids>>{kSavedItems[2], kSavedItems[1], kSavedItems[0]}));
}

TEST(NestedReportFile, ReloadsWithTheRowsOfEveryLevelInAnotherProcess) {
    // runTestAgain starts this same test in a second process, where this branch checks the files
    // and returns before anything is saved anew.
    if (isRunAgain()) {
        checkReloadedCustomers();
        return;
    }
    saveCustomersReport();
    // If saving failed, the files would be missing or left from elsewhere, and a second run would
    // say nothing.
    if (!HasFatalFailure()) {
        EXPECT_TRUE(runTestAgain());
    }
}

TEST(NestedReportFile, StreamsAreNamedForTheRowsOfEachLevel) {
    const Database db{kSalesDatabase};
    const View view{customersNesting(), {.style = WS_CHILD}};
    ASSERT_EQ(retrieveThrough(view, db), 3);
    ASSERT_EQ(view.send(RVM_SAVEAS, RV_SAVE_REPORT, "customers.rvr"), 3);
    DeleteFileA("nested.kfd");

    ComPtr<IStorage> file;
    ASSERT_EQ(KFStgOpenStorage(L"customers.rvr", nullptr, rv_elements::kOpenMode, nullptr, 0, &file), S_OK);
    // The rows of all the nested levels lie side by side in this one storage and are told apart by
    // their names.
    ComPtr<IStorage> nested = rvOpenSubStorage(*file.Get(), L"neststg", rv_elements::kOpenMode);
    ASSERT_TRUE(nested);
    // Customer row 2, detail band, report 1; order row 1 of report 1 of report 1, under customer row 2.
    EXPECT_TRUE(rvReadStream(*nested.Get(), L"datanest_2_1_1"));
    EXPECT_TRUE(rvReadStream(*nested.Get(), L"datanest_3_1_1")) << "no orders are saved as well";
    EXPECT_TRUE(rvReadStream(*nested.Get(), L"datanest_1_1_1_1_1"));
    // The innermost row comes first and the customer's row last: this is order row 1 of customer
    // 2.
    EXPECT_TRUE(rvReadStream(*nested.Get(), L"datanest_1_1_1_1_2"));
    EXPECT_FALSE(rvReadStream(*nested.Get(), L"datanest_2_1_1_1_1")) << "Ann has one order within the criteria";
    EXPECT_FALSE(rvReadStream(*nested.Get(), L"datanest_1_1_1_1_3")) << "customer 3 has no orders";
    const ComPtr<IStorage> children = rvOpenSubStorage(*file.Get(), L"rvstg", rv_elements::kReadMode);
    ASSERT_TRUE(children);
    const std::optional<std::string> lookup = rvReadStream(*children.Get(), L"rvlookup");
    ASSERT_TRUE(lookup);
    // Four bytes lead, and 44 follow for each definition, 92 in all. Three customers use the
    // orders, but their definition is stored once.
    EXPECT_EQ(lookup->size(), 4u + 2 * 44) << "orders and items, once each";

    // A damaged stream of one row leaves that row's report empty; the others load.
    ASSERT_TRUE(rvWriteStream(*nested.Get(), L"datanest_1_1_1", "DAT061"));
    // The storages are let go, the inner one first, before the file is loaded again by its name.
    nested.Reset();
    file.Reset();
    const RvHandle loaded = rvLoadFile(L"customers.rvr", nullptr);
    ASSERT_TRUE(loaded);
    const View reloaded{RvInstance::fromHandle(loaded)->shared_from_this(), {.style = WS_CHILD}};
    ASSERT_EQ(rvLoadData(L"customers.rvr", reloaded), 0);
    // The child is made but has no rows: a list of {"none"} here would mean that the report itself
    // had failed.
    EXPECT_EQ(nestedIds(reloaded.instance(), 0), Ids{});
    EXPECT_EQ(nestedIds(reloaded.instance(), 1), Ids{"20"});
}

TEST(NestedReportFile, AFullStateCarriesTheNestedRowsOfRowsInAnyOrder) {
    const Database db{kSalesDatabase};
    const View from{customersNesting(), {.style = WS_CHILD}};
    ASSERT_EQ(retrieveThrough(from, db), 3);
    // The rows travel with their ids, which no longer follow their places.
    ASSERT_EQ(from.send(RVM_SETSORT, 0, "name D"), 1);
    ASSERT_EQ(from.send(RVM_SORT), 1);
    void* blob = nullptr;
    long rows = 0;
    const long length = rvGetFullState(from, &blob, &rows);
    ASSERT_GT(length, 0);
    // The length is given explicitly because the state is binary and may hold zeros.
    const std::string state{static_cast<const char*>(blob), static_cast<size_t>(length)};
    DeleteFileA("nested.kfd");

    // The receiving view has a quite different definition, which shows that the state brings its
    // own.
    const View into{kItems};
    IStorage* storage = nullptr;
    RvHandle definition = nullptr;
    // Hands back a storage with the rows and a definition, from which a second View is made. The
    // storage is the caller's to release, after the rows have been read from it.
    ASSERT_GT(rvSetFullState(into, state.data(), nullptr, length, &storage, &definition), 0);
    const View received{RvInstance::fromHandle(definition)->shared_from_this(), {.style = WS_CHILD}};
    EXPECT_EQ(rvLoadDataStorage(storage, received), 0);
    storage->Release();
    EXPECT_EQ(received.column("name"), (std::vector<std::string>{"Cy", "Bob", "Ann"}));
    EXPECT_EQ(itemsOfEachCustomer(received.instance()),
              (std::vector<std::vector<Ids>>{kSavedItems[2], kSavedItems[1], kSavedItems[0]}));
}

// Finds the first drop-down column in the detail band and gives the view that holds its list. The
// result is null if there is no such column, or if its editor or the list has not been made.
RvInstance* dropChildOf(RvInstance& view) {
    for (const auto& object : view.detail->objects) {
        if (const RvColumn* column = object->as<RvColumn>(); column && column->style.kind == RvEditKind::DropDownView) {
            const auto editor = rvEditorOf(*column);
            return editor ? editor->child() : nullptr;
        }
    }
    return nullptr;
}

TEST(NestedReportFile, ANestedReportKeepsTheRowsOfItsDropDownLists) {
    // The customer column holds an id but shows the matching name from the list "people", so
    // drawing the orders needs the rows of that list.
    constexpr char kCustomerOrders[] = R"rv(release 6; recordview(units=1) detail(height=40)
table(column=(type=long name=id dbname="orders.id" key=yes) column=(type=long name=customer dbname="orders.customer_id")
    retrieve="select id, customer_id from orders where customer_id = :customer order by id"
    arguments=(("customer", number)))
column(band=detail id=1 x="0" y="0" height="16" width="60")
column(band=detail id=2 x="60" y="0" height="16" width="60" ddrv.name=people ddrv.datacolumn=id
    ddrv.displaycolumn=name))rv";
    constexpr char kPeople[] = R"rv(release 6; recordview(units=1) detail(height=16)
table(column=(type=long name=id dbname="customers.id") column=(type=char(20) name=name dbname="customers.name")
    retrieve="select id, name from customers order by id")
column(band=detail id=2 x="0" y="0" height="16" width="60"))rv";
    {
        // The database, the view and the library are gone at the end of this block, so the list's
        // rows can come from the report file only.
        const Database db{kSalesDatabase};
        const View view{customersNesting({{kCustomerOrders, "orders"}, {kPeople, "people"}}), {.style = WS_CHILD}};
        ASSERT_EQ(retrieveThrough(view, db), 3);
        ASSERT_EQ(view.send(RVM_SAVEAS, RV_SAVE_METAFILE, "before.wmf"), 3);
        ASSERT_EQ(view.send(RVM_SAVEAS, RV_SAVE_REPORT, "customers.rvr"), 3);
        ASSERT_TRUE(DeleteFileA("nested.kfd"));
    }
    const std::vector<std::string> shown = textsOf("before.wmf");
    // Makes sure that the first picture shows a name instead of an id. Otherwise two pictures that
    // both lack the names would compare as equal below.
    EXPECT_NE(std::ranges::count(shown, "Bob at 62,102"), 0) << testing::PrintToString(shown);

    const View view{RvInstance::fromHandle(rvLoadFile(L"customers.rvr", nullptr))->shared_from_this(),
                    {.style = WS_CHILD}};
    ASSERT_EQ(rvLoadData(L"customers.rvr", view), 0);
    ASSERT_EQ(view.send(RVM_SAVEAS, RV_SAVE_METAFILE, "after.wmf"), 3);
    EXPECT_EQ(textsOf("after.wmf"), shown);
    // Rows count from 0, so this is Bob, the second customer.
    const RvNestAttachment orders{view.instance(), reportOf(view.instance()), 1};
    ASSERT_TRUE(orders.child());
    RvInstance* people = dropChildOf(*orders.child());
    ASSERT_TRUE(people);
    // The whole list is kept, not just the one name that Bob's orders show.
    EXPECT_EQ(people->table().rowCount(), 3);
}

// North has two entries for the first quarter of 1998, which have to be added up, and South has a
// null for the first quarter of 1999. By year the sums are 22 and 1 for North, 20 and 4 for South.
constexpr const char* kRegionSales = R"(
    create table sales(region varchar(10), yr integer, qtr varchar(2), amount integer);
    insert into sales values ('North', 1998, 'Q1', 10), ('North', 1998, 'Q1', 5), ('North', 1998, 'Q2', 7),
        ('North', 1999, 'Q1', 1), ('South', 1998, 'Q2', 20), ('South', 1999, 'Q1', null), ('South', 1999, 'Q2', 4))";

// The dynamic form makes its columns from the years and quarters found and shows a sum and a count
// for each pair. The static form keeps its two amount columns, tied to 1998 and 1999 by the
// tab-separated crosstabdata. The arguments fill the placeholders in the order in which these
// stand in the text.
std::string crosstabOf(bool dynamic) {
    return fmt::format(R"(release 6;
recordview(units=1 processing=4 {} color=16777215)
header(height=20) detail(height=20) summary(height=20) footer(height=0)
table(column=(type=char(10) name=region dbname="region")
      column=(type=number name=amount dbname="amount")
      column=(type=number name=amount_1 dbname="amount_1")
      retrieve="select region, yr, qtr, amount from sales" {})
column(band=detail id=1 x="0" y="0" width="80" height="18" name=region)
column(band=detail id=2 x="82" y="0" width="60" height="18" format="#,##0" name=amount)
column(band=detail id=3 x="144" y="0" width="60" height="18" name=amount_1)
crosstab(band=foreground crosstabonly=yes columns="{}" rows="region"
    values="sum(amount for crosstab){}" sourcenames="region, yr, qtr, amount"))",
                       dynamic ? "crosstab.dynamic=yes" : "", dynamic ? "" : "crosstabdata=\"1998\t1999\"",
                       dynamic ? "yr, qtr" : "yr", dynamic ? ", count(amount for crosstab)" : "");
}

std::vector<std::string> columnNames(const RvInstance& view) {
    std::vector<std::string> names;
    // Table columns count from 1, up to and including the column count.
    for (int c = 1; c <= view.table().columnCount(); ++c)
        names.push_back(view.table().columns[c].name);
    return names;
}

// Every cell, row by row.
std::vector<std::string> cells(const View& view) {
    std::vector<std::string> all;
    for (const std::string& name : columnNames(view.instance())) {
        for (const std::string& cell : view.column(name))
            all.push_back(fmt::format("{}={}", name, cell));
    }
    return all;
}

TEST(CrosstabReportFile, ComesBackWithItsColumnsAndCellsWithoutADatabase) {
    for (const bool dynamic : {true, false}) {
        SCOPED_TRACE(dynamic ? "dynamic" : "static");
        std::vector<std::string> names, saved;
        {
            const Database db{kRegionSales};
            const View view{crosstabOf(dynamic)};
            ASSERT_EQ(rvSetTrans(view, db.transaction()), 0);
            // Seven source rows become two, one for each region.
            ASSERT_EQ(view.send(RVM_RETRIEVE), 2);
            names = columnNames(view.instance());
            saved = cells(view);
            ASSERT_EQ(view.send(RVM_SAVEAS, RV_SAVE_REPORT, "sales.rvr"), 2);
        }
        // The dynamic form has the region and, for each of two years and two quarters, a sum and a
        // count: 1 + 2 * 2 * 2 = 9.
        EXPECT_EQ(names.size(), dynamic ? 9u : 3u);
        const RvHandle loaded = rvLoadFile(L"sales.rvr", nullptr);
        ASSERT_TRUE(loaded);
        const View view{RvInstance::fromHandle(loaded)->shared_from_this()};
        ASSERT_EQ(rvLoadData(L"sales.rvr", view), 0);
        EXPECT_EQ(columnNames(view.instance()), names);
        EXPECT_EQ(cells(view), saved);
        if (dynamic) {
            // North's amounts for 1998 over both quarters: 10 + 5 + 7 = 22.
            EXPECT_EQ(view.describe("evaluate('crosstabsum(1, 2, \"1998\")', 1)"), "22");
        }

        // Saved again from the reloaded crosstab, it still holds its source.
        ASSERT_EQ(view.send(RVM_SAVEAS, RV_SAVE_REPORT, "again.rvr"), 2);
        // The file is made from a view that never had a database, so equal cells show that the
        // source went through the reload.
        const View again{RvInstance::fromHandle(rvLoadFile(L"again.rvr", nullptr))->shared_from_this()};
        ASSERT_EQ(rvLoadData(L"again.rvr", again), 0);
        EXPECT_EQ(cells(again), saved);
    }
}

TEST(CrosstabReportFile, RefusesASourceItCannotHoldAndKeepsItsRows) {
    {
        const Database db{kRegionSales};
        const View view{crosstabOf(true)};
        ASSERT_EQ(rvSetTrans(view, db.transaction()), 0);
        ASSERT_EQ(view.send(RVM_RETRIEVE), 2);
        ASSERT_EQ(view.send(RVM_SAVEAS, RV_SAVE_REPORT, "sales.rvr"), 2);
    }
    ComPtr<IStorage> file;
    ASSERT_EQ(KFStgOpenStorage(L"sales.rvr", nullptr, rv_elements::kOpenMode, nullptr, 0, &file), S_OK);
    // An intact copy, from which each damaged one below is made.
    const std::string data = rvReadStream(*file.Get(), L"data").value();
    file.Reset();
    const View view{RvInstance::fromHandle(rvLoadFile(L"sales.rvr", nullptr))->shared_from_this()};
    ASSERT_EQ(rvLoadData(L"sales.rvr", view), 0);
    const std::vector<std::string> shown = cells(view);

    // Comes to 546: the 12 bytes at the start, one column entry of 268, and 266 into the next
    // entry.
    constexpr size_t kTypeOfColumn1 = 12 + 268 + 266;
    std::string blob = data, none = data, unnamed = data;
    blob[kTypeOfColumn1] = 7;
    // Clears four bytes near the start, at 8 to 11, just ahead of the column entries.
    none.replace(8, 4, std::string(4, '\0'));
    // Fills 262 bytes from the start of the second entry, 280 to 541, and so leaves no zero among
    // them.
    std::fill_n(unnamed.begin() + 12 + 268, 262, 'x');
    // The last of the four merely lacks its final byte.
    for (const std::string& damaged : {blob, none, unnamed, data.substr(0, data.size() - 1)}) {
        // Opened anew in each round, because it has to be closed again before rvLoadData reads it.
        ASSERT_EQ(KFStgOpenStorage(L"sales.rvr", nullptr, rv_elements::kOpenMode, nullptr, 0, &file), S_OK);
        ASSERT_TRUE(rvWriteStream(*file.Get(), L"data", damaged));
        file.Reset();
        // A refused load must not clear the view first: the cells from the intact load are still
        // compared after each attempt.
        EXPECT_EQ(rvLoadData(L"sales.rvr", view), -8);
        EXPECT_EQ(cells(view), shown);
    }

    // A crosstab that never calculated has no source to save.
    const View fresh{crosstabOf(true)};
    const MessageBoxes boxes;
    EXPECT_EQ(fresh.send(RVM_SAVEAS, RV_SAVE_REPORT, "fresh.rvr"), -1);
}

// Every cell of an instance that has no window of its own, row by row.
std::vector<std::string> cellsOf(const RvInstance& view) {
    std::vector<std::string> all;
    const RvRowStore& rows = *view.table().rows;
    // The text may point into this buffer, which the next cell can overwrite, so each value is
    // copied into a string of its own.
    std::string scratch;
    for (const RvRow& row : rows.rows()) {
        for (int column = 1; column <= view.table().columnCount(); ++column) {
            const std::optional<double> number = rows.number(row, column);
            const std::optional<std::string_view> text = rows.text(row, column, scratch);
            // A cell that is neither a number nor a text becomes "null".
            all.push_back(number ? fmt::format("{}", *number) : std::string{text.value_or("null")});
        }
    }
    return all;
}

TEST(CrosstabReportFile, ANestedCrosstabComesBackForEachParentRow) {
    constexpr char kByCustomer[] = R"rv(release 6; recordview(units=1) detail(height=80)
table(column=(type=long name=id dbname="customers.id" key=yes) column=(type=char(20) name=name dbname="customers.name")
    retrieve="select id, name from customers order by id")
column(band=detail id=2 x="0" y="0" height="16" width="60")
report(band=detail dataobject="sums" x="0" y="20" width="300" height="60" name=r))rv";
    {
        // One database gets both scripts, since the customers and the sales are retrieved by
        // different levels of the same view.
        const Database db{std::string{kSalesDatabase} + ";" + kRegionSales};
        // The static form fixes the columns, so the cells can be listed in advance.
        const auto sums = rvCompileQuietly(crosstabOf(false)).view;
        ASSERT_TRUE(sums && rvSaveToLibrary(*sums, "nested.kfd", "sums"));
        auto customers = rvCompileQuietly(kByCustomer).view;
        customers->libraries = {"nested.kfd"};
        const View view{std::move(customers), {.style = WS_CHILD}};
        ASSERT_EQ(retrieveThrough(view, db), 3);
        ASSERT_EQ(view.send(RVM_SAVEAS, RV_SAVE_REPORT, "customers.rvr"), 3);
        DeleteFileA("nested.kfd");
    }
    // North and South, with the sums of 1998 and 1999.
    const std::vector<std::string> expected{"North", "22", "1", "South", "20", "4"};

    const View view{RvInstance::fromHandle(rvLoadFile(L"customers.rvr", nullptr))->shared_from_this(),
                    {.style = WS_CHILD}};
    ASSERT_EQ(rvLoadData(L"customers.rvr", view), 0);
    RvInstance& root = view.instance();
    for (int row = 0; row < 3; ++row) {
        // The child has to be made for the row before the attachment can find it there.
        ASSERT_TRUE(rvNestCreateChild(root, reportOf(root), row, true));
        const RvNestAttachment sums{root, reportOf(root), row};
        ASSERT_TRUE(sums.child()) << row;
        EXPECT_EQ(cellsOf(*sums.child()), expected) << row;
    }
}

}  // namespace
