/*
 * Tests how nested reports create, retrieve, share and release their children, using the sales
 * database and a library file that the fixture writes. Definitions are compiled from text, saved
 * in nested.kfd and found there through the library list of the view under test. Most checks go
 * through nestedIds(), which makes the child for a parent row, attaches it to that row and reads
 * the ids from its table. One child instance serves all rows of a report, so it must be detached
 * from one row before it can show another. The later tests cover refused definitions, printing
 * over pages and the root's scroll bar.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <recordview/database.h>
#include <recordview/rows.h>

#include <string>
#include <vector>

#include "compiler/compile.h"
#include "composite/nested/children.h"
#include "model/composite_objects.h"
#include "model/instance.h"
#include "model/nesting.h"
#include "model/objects.h"
#include "persist/image/library_images.h"
#include "services/nesting.h"
#include "services/window.h"
#include "support/database.h"
#include "support/definitions.h"
#include "support/message_boxes.h"
#include "support/printer.h"
#include "support/view.h"

namespace {

// Report r passes the customer's id to whatever definition the library holds as orders, so a test
// can swap the child by saving another text under that name.
constexpr char kCustomers[] = R"rv(release 6; recordview(units=1) detail(height=80)
table(column=(type=long name=id dbname="customers.id" key=yes) column=(type=char(20) name=name dbname="customers.name")
    retrieve="select id, name from customers order by id")
column(band=detail id=2 x="0" y="0" height="16" width="60")
report(band=detail dataobject="orders" x="0" y="20" width="300" height="60" name=r nest_arguments=(("id"))))rv";

// The innermost level: the items of one order. The argument has a name here, but the parent's
// nest_arguments carry only expressions, so the order id arrives by position.
constexpr char kItems[] = R"rv(release 6; recordview(units=1) detail(height=16)
table(column=(type=long name=id dbname="items.id" key=yes) column=(type=long name=qty dbname="items.qty")
    retrieve="select id, qty from items where order_id = :orderid order by id" arguments=(("orderid", number)))
column(band=detail id=1 x="0" y="0" height="16" width="60"))rv";

// Saving under a name that the library already has replaces the definition, which the tests of
// unions and refused children rely on. ASSERT_TRUE leaves only this helper: the calling test goes
// on with the failure recorded.
void saveToLibrary(const char* text, const char* name) {
    const auto view = rvCompileQuietly(text).view;
    ASSERT_TRUE(view && rvSaveToLibrary(*view, "nested.kfd", name)) << name;
}

// The text must compile, as the result is used without a check. The library's path is relative, so
// saving, loading and deleting have to happen in the same working directory.
std::shared_ptr<RvInstance> fromLibrary(const char* text) {
    auto view = rvCompileQuietly(text).view;
    view->libraries = {"nested.kfd"};
    return view;
}

// Finds the report by the name r, so each definition that is passed through nestedIds() must call
// its report that.
const RvReport& reportOf(const RvInstance& view) {
    return *view.findObject("r")->as<RvReport>();
}

// Reads column 1, which therefore has to be numeric in every definition used here. A null id is
// listed as -1 instead of being left out, so the length of the result is still the number of rows.
std::vector<std::string> ids(const RvInstance& view) {
    std::vector<std::string> result;
    const RvRowStore& rows = *view.table().rows;
    for (const RvRow& row : rows.rows())
        result.push_back(std::to_string(static_cast<long>(rows.number(row, 1).value_or(-1))));
    return result;
}

// The ids that the report shows for the parent row, made and retrieved when needed.
std::vector<std::string> nestedIds(RvInstance& parent, int row) {
    // Three outcomes stay distinct: "none" when no child could be made, "unattached" when there is
    // one but it does not attach to this row, and an empty list when the child is attached and has
    // no rows.
    if (!rvNestCreateChild(parent, reportOf(parent), row, true))
        return {"none"};
    // The attachment lasts until the function returns. Its end detaches the child, which is why
    // consecutive calls can ask for different parent rows.
    const RvNestAttachment attachment{parent, reportOf(parent), row};
    return attachment.child() ? ids(*attachment.child()) : std::vector<std::string>{"unattached"};
}

// Each test starts with a library that holds orders and items. TearDown deletes the file, so a
// definition that one test saved over orders does not reach the next.
class Nested : public testing::Test {
protected:
    void SetUp() override {
        saveToLibrary(kNestedOrders, "orders");
        saveToLibrary(kItems, "items");
    }
    void TearDown() override { DeleteFileA("nested.kfd"); }

    Database db{kSalesDatabase};
};

// Walks three levels, customers, orders and items, and comes back to rows visited before, to show
// that switching the shared child between parent rows loses nothing.
TEST_F(Nested, EachParentRowKeepsItsOwnRowsAtEveryLevel) {
    const View view{fromLibrary(kCustomers), {.style = WS_CHILD}};
    ASSERT_EQ(retrieveThrough(view, db), 3);
    RvInstance& root = view.instance();

    EXPECT_EQ(nestedIds(root, 0), (std::vector<std::string>{"10", "11"}));
    EXPECT_EQ(nestedIds(root, 1), (std::vector<std::string>{"20"}));
    // The third customer has no orders. The child is still made and attached, hence an empty list
    // and not "none".
    EXPECT_EQ(nestedIds(root, 2), (std::vector<std::string>{}));
    EXPECT_EQ(nestedIds(root, 0), (std::vector<std::string>{"10", "11"})) << "the first row's rows were lost";

    // One child instance serves all rows of a report.
    EXPECT_EQ(rvNestFindEntry(root, reportOf(root), 0)->child, rvNestFindEntry(root, reportOf(root), 1)->child);

    // Outlives the scope below, so that the items child found under Ann can be compared with the
    // one found under Bob.
    std::shared_ptr<RvInstance> items;
    {
        // The scope matters: the child stays attached to row 0 until this object is destroyed, and
        // the attachment to row 1 further down would get no child before that.
        const RvNestAttachment orders{root, reportOf(root), 0};
        ASSERT_TRUE(orders.child());
        RvInstance& ofAnn = *orders.child();
        EXPECT_TRUE(ofAnn.isNested());
        EXPECT_EQ(rvNestParent(ofAnn), &root);
        EXPECT_EQ(nestedIds(ofAnn, 0), (std::vector<std::string>{"100", "101"}));
        EXPECT_EQ(nestedIds(ofAnn, 1), (std::vector<std::string>{"110"}));
        items = rvNestFindEntry(ofAnn, reportOf(ofAnn), 1)->child;
        // The direct parent of the items is the orders child; the root is one level further up.
        EXPECT_EQ(&rvNestRoot(*items), &root);
    }
    // The orders of another customer show their items through the same child, which their retrieve kept.
    const RvNestAttachment orders{root, reportOf(root), 1};
    ASSERT_TRUE(orders.child());
    EXPECT_EQ(nestedIds(*orders.child(), 0), (std::vector<std::string>{"200"}));
    EXPECT_EQ(rvNestFindEntry(*orders.child(), reportOf(*orders.child()), 0)->child, items);
    // The shared pointer held by the test keeps the object allocated in any case, so a valid
    // pointer would prove nothing and the instance itself is asked.
    EXPECT_TRUE(items->isAlive());
}

// The reports laid out while the root's retrieve runs are retrieved as it is. An interactive one fires a row event at
// the root for each of their rows too, yet dispatches no message meanwhile: that would run inside the root's layout.
TEST_F(Nested, ReportsRetrieveInteractivelyExactlyWhenTheirRootDoes) {
    // A message number from the range that Windows leaves to applications, so that the filter in
    // PeekMessageA finds this probe and no system message.
    constexpr UINT kProbe = WM_APP + 16;
    for (const BOOL interactive : {FALSE, TRUE}) {
        View view{fromLibrary(kCustomers), {.style = WS_CHILD}};
        ASSERT_EQ(rvSetTrans(view, db.transaction()), 0);
        std::vector<LONG> rowCounts;
        view.on(RVN_RETRIEVE_ROW, [&](const Event& event) {
            // The argument is the number of rows fetched so far by the report that is being
            // retrieved, so it starts again at 1 for each one.
            rowCounts.push_back(event.args[0]);
            // The root's own rows are fetched by now; only the reports' retrieves could let this through.
            if (rowCounts.size() == 4)
                PostThreadMessageA(GetCurrentThreadId(), kProbe, 0, 0);
            return 0L;
        });
        // Forgets the events recorded up to here; the codes examined below then belong to this
        // retrieve alone.
        view.events.clear();
        ASSERT_EQ(rvRetrieve(view, nullptr, interactive), 3);
        MSG probe{};
        // A message loop running after the fourth row event would have taken the probe from the
        // queue, and as a thread message it belongs to no window that could note it. Finding it
        // still queued shows that no loop ran. PM_REMOVE keeps it from waiting into the next pass.
        const bool probeWaits = PeekMessageA(&probe, nullptr, kProbe, kProbe, PM_REMOVE) != 0;

        // The root's three rows, then customer by customer its orders and the items of each order, counted per report.
        const std::vector<LONG> expected =
            interactive ? std::vector<LONG>{1, 2, 3, 1, 2, 1, 2, 1, 1, 1} : std::vector<LONG>{};
        // Traced for the interactive pass: 1, 2, 3 are the customers; 1, 2 Ann's orders 10 and 11;
        // 1, 2 the items 100 and 101; 1 the item 110; 1 Bob's order 20; 1 its item 200. The third
        // customer has no orders and adds nothing.
        EXPECT_EQ(rowCounts, expected) << interactive;
        const std::vector<RvEventCode> codes = view.codes({RVN_RETRIEVE_ROW, RVN_RETRIEVE_END});
        ASSERT_FALSE(codes.empty());
        EXPECT_EQ(codes.back(), RVN_RETRIEVE_END) << "every report was retrieved within the root's retrieve";
        // Without interaction no row event arrives, the probe is not posted, and both sides are
        // false.
        EXPECT_EQ(probeWaits, rowCounts.size() >= 4) << "a message ran while the root laid out";
        RvInstance& root = view.instance();
        EXPECT_EQ(nestedIds(root, 0), (std::vector<std::string>{"10", "11"})) << interactive;
        EXPECT_EQ(nestedIds(root, 1), (std::vector<std::string>{"20"})) << interactive;
    }
}

// Attachments to one row are counted, and while any is left the child cannot move to another row.
TEST_F(Nested, AttachmentsNestByRowAndAnotherRowWaits) {
    const View view{fromLibrary(kCustomers), {.style = WS_CHILD}};
    ASSERT_EQ(retrieveThrough(view, db), 3);
    RvInstance& root = view.instance();
    const RvReport& report = reportOf(root);
    // Makes the rows of both parent rows beforehand, so that a refusal below comes from the
    // attachment and not from rows that do not exist yet.
    ASSERT_TRUE(rvNestCreateChild(root, report, 0, true));
    ASSERT_TRUE(rvNestCreateChild(root, report, 1, true));

    RvInstance* child = rvNestAttachRow(root, report, 0);
    ASSERT_TRUE(child);
    // A second attachment to the same row succeeds and returns the same child; it needs a detach
    // of its own.
    EXPECT_EQ(rvNestAttachRow(root, report, 0), child);
    EXPECT_EQ(rvNestAttachRow(root, report, 1), nullptr) << "attached to row 0 already";
    rvNestDetach(*child);
    EXPECT_EQ(ids(*child), (std::vector<std::string>{"10", "11"})) << "one detach of two emptied the child";
    // The last detach takes the rows out of the child's table. They are kept for the parent row,
    // not lost.
    rvNestDetach(*child);
    EXPECT_EQ(child->table().rowCount(), 0);

    EXPECT_EQ(rvNestAttachRow(root, report, 1), child);
    EXPECT_EQ(ids(*child), (std::vector<std::string>{"20"}));
    rvNestDetach(*child);
    // The three customers are rows 0 to 2, so 3 and -1 lie just outside. The child is detached by
    // now, which leaves the row number as the only ground for refusal.
    EXPECT_EQ(rvNestAttachRow(root, report, 3), nullptr);
    EXPECT_EQ(rvNestAttachRow(root, report, -1), nullptr);
}

// The last argument of rvNestReleaseAllChildren decides whether the entries survive: with false
// the entry of row 0 can still be found, with true it is gone and the child with it.
TEST_F(Nested, ReleasingForGoodLetsTheChildGo) {
    const View view{fromLibrary(kCustomers), {.style = WS_CHILD}};
    ASSERT_EQ(retrieveThrough(view, db), 3);
    RvInstance& root = view.instance();
    ASSERT_EQ(nestedIds(root, 0).size(), 2u);
    // A weak pointer, because a shared one held by the test would itself keep the child from going
    // away.
    const std::weak_ptr<RvInstance> child = rvNestFindEntry(root, reportOf(root), 0)->child;
    rvNestReleaseAllChildren(root, reportOf(root), false);
    EXPECT_TRUE(rvNestFindEntry(root, reportOf(root), 0));
    rvNestReleaseAllChildren(root, reportOf(root), true);
    EXPECT_FALSE(rvNestFindEntry(root, reportOf(root), 0));
    // Passes when the instance has been freed, and also when something still holds it but it is no
    // longer alive.
    EXPECT_FALSE(child.lock() && child.lock()->isAlive());

    // A new retrieve forgets the rows of the old one, and the layout makes them again.
    const std::shared_ptr<RvNestEntry> old = rvNestFindEntry(root, reportOf(root), 1);
    ASSERT_EQ(rvRetrieve(view, nullptr, FALSE), 3);
    // An entry held by old stays allocated until the test ends, so a new entry cannot get its
    // address and be mistaken for it.
    EXPECT_NE(rvNestFindEntry(root, reportOf(root), 1), old);
    EXPECT_EQ(nestedIds(root, 1), (std::vector<std::string>{"20"}));
}

// The criteria are added to the child's own condition: of Ann's orders 10 and 11 only 11 passes ">
// 10", and Bob's 20 is not affected.
constexpr char kCriteria[] = R"rv(release 6; recordview(units=1) detail(height=80)
table(column=(type=long name=id dbname="customers.id" key=yes) retrieve="select id from customers order by id")
report(band=detail dataobject="orders" x="0" y="20" width="300" height="60" name=r nest_arguments=(("id"))
    criteria="> 10"))rv";

// Covers the criteria first, then edits made through the child's own window, which must end up
// with the first parent row and with no other.
TEST_F(Nested, CriteriaNarrowEveryRetrieveAndChangesStayWithTheirRow) {
    const View view{fromLibrary(kCriteria), {.style = WS_CHILD}};
    ASSERT_EQ(retrieveThrough(view, db), 3);
    RvInstance& root = view.instance();
    EXPECT_EQ(nestedIds(root, 0), (std::vector<std::string>{"11"}));
    EXPECT_EQ(nestedIds(root, 1), (std::vector<std::string>{"20"}));

    // The child's own window works on the rows of the first parent row.
    {
        // While the child is attached to row 1 its window cannot work on the rows of row 0, so it
        // reports none instead of counting Bob's.
        const RvNestAttachment orders{root, reportOf(root), 1};
        ASSERT_TRUE(orders.child());
        EXPECT_EQ(rvSendMessage(orders.child()->window, RVM_ROWCOUNT, 0, 0), 0) << "attached to another row";
    }
    RvInstance& child = *rvNestFindEntry(root, reportOf(root), 0)->child;
    // Nothing is attached now, so the message works on the rows of the first parent row. Order 11
    // is row 1 there, and the inserted row becomes row 2.
    EXPECT_EQ(rvSendMessage(child.window, RVM_INSERTROW, 0, 0), 2);
    EXPECT_EQ(nestedIds(root, 0).size(), 2u);
    EXPECT_EQ(nestedIds(root, 1), (std::vector<std::string>{"20"}));
    EXPECT_EQ(child.table().rowCount(), 0) << "the child kept rows while detached";

    // With no parent row there are no rows to work on.
    EXPECT_GT(rvGetRowId(child.window, 1, RV_BUFFER_PRIMARY), 0);
    // Deletes from the last row to the first, so the numbers of the remaining rows do not shift.
    // The loop counts from 0 and deleteRow from 1.
    for (int row = 2; row >= 0; --row)
        ASSERT_EQ(view.deleteRow(row + 1), 1);
    EXPECT_EQ(rvGetRowId(child.window, 1, RV_BUFFER_PRIMARY), RV_BAD_ARGUMENT);
}

// The argument is the constant 20 and not a column, and the root has no retrieve of its own.
constexpr char kComposite[] = R"rv(release 6; recordview(units=1 processing=5) detail(height=200)
table(column=(type=long name=id dbname="id"))
report(band=detail dataobject="items" x="0" y="0" width="300" height="100" name=r nest_arguments=(("20"))))rv";

// Orders of the customer and a made-up one, which criteria cannot narrow.
constexpr char kUnion[] = R"rv(release 6; recordview(units=1) detail(height=16)
table(column=(type=long name=id dbname="id")
    retrieve="select id from orders where customer_id = :customer union select 99 from customers where id = :customer"
    arguments=(("customer", number)))
column(band=detail id=1 x="0" y="0" height="16" width="60"))rv";

// Criteria have to be worked into the child's select, which is refused for a union. The same union
// without criteria is retrieved as it stands.
TEST_F(Nested, AUnionIsRefusedOnlyWhenThereAreCriteria) {
    saveToLibrary(kUnion, "orders");
    MessageBoxes boxes;
    for (const bool criteria : {false, true}) {
        std::string text = kCriteria;
        // The clause criteria="> 10" is 15 characters long; cutting exactly those leaves a valid
        // report that differs in nothing else.
        if (!criteria)
            text.replace(text.find(R"(criteria="> 10")"), 15, "");
        const View view{fromLibrary(text.c_str()), {.style = WS_CHILD}};
        ASSERT_EQ(rvSetTrans(view, db.transaction()), 0);
        boxes.shown.clear();
        ASSERT_EQ(rvRetrieve(view, nullptr, FALSE), 3);
        // Rows are asked for again after the retrieve, for two parents, so a message repeated per
        // row would show in the count.
        const std::vector<std::string> first = nestedIds(view.instance(), 0);
        nestedIds(view.instance(), 1);
        if (criteria) {
            ASSERT_EQ(boxes.count(), 1u) << testing::PrintToString(first);
            EXPECT_EQ(boxes.lastText(),
                      "Cannot apply criteria to a select statement with a union or nested select or nested report.");
        } else {
            EXPECT_EQ(boxes.count(), 0u) << boxes.lastText();
            // The second select adds 99 for a customer that exists, so the list of each customer
            // ends with it.
            EXPECT_EQ(nestedIds(view.instance(), 0), (std::vector<std::string>{"10", "11", "99"}));
            EXPECT_EQ(nestedIds(view.instance(), 1), (std::vector<std::string>{"20", "99"}));
        }
    }
}

// The child of a composite can be reached by the report's name before anything was retrieved, and
// works as a view of its own: it takes a transaction and accepts rows.
TEST_F(Nested, ACompositesChildIsReachedByNameAndEdited) {
    const View view{fromLibrary(kComposite), {.style = WS_CHILD}};
    const auto child = reinterpret_cast<HWND>(view.send(RVM_GETCHILD, 0, "r"));
    ASSERT_TRUE(child);
    EXPECT_EQ(view.send(RVM_GETCHILD, 0, "nothing"), 0);
    ASSERT_EQ(rvSetTrans(child, db.transaction()), 0);
    // The child starts without rows, so the inserted one is row 1. Reading it back through parent
    // row 0 below shows that the edit was stored there and not just in the child's table.
    EXPECT_EQ(rvSendMessage(child, RVM_INSERTROW, 0, 0), 1);
    EXPECT_EQ(rvSendMessage(child, RVM_ROWCOUNT, 0, 0), 1);
    EXPECT_EQ(nestedIds(view.instance(), 0).size(), 1u) << "the edit did not reach the composite's row";
}

// A report of itself, directly or under another, is refused once; the same definition in two branches is not.
constexpr char kLoop[] = R"rv(release 6; recordview(units=1) detail(height=40)
table(column=(type=long name=id dbname="customers.id") retrieve="select id from customers order by id")
report(band=detail dataobject="loop" x="0" y="18" width="200" height="20" name=r))rv";

// Places items directly under the root and also, through orders, one level deeper. Report s passes
// a customer's id where items expects an order's; only the making of its child matters, not its
// rows.
constexpr char kTwoDepths[] = R"rv(release 6; recordview(units=1) detail(height=80)
table(column=(type=long name=id dbname="customers.id") retrieve="select id from customers order by id")
report(band=detail dataobject="orders" x="0" y="0" width="300" height="40" name=r nest_arguments=(("id")))
report(band=detail dataobject="items" x="0" y="40" width="300" height="40" name=s nest_arguments=(("id"))))rv";

// Two ways to fail for good, recursion and a definition that cannot be loaded. In both the report
// gives up after the first failure, so further rows get no child and no second message.
TEST_F(Nested, RecursionAndMissingDefinitionsAreReportedOnce) {
    saveToLibrary(kLoop, "loop");
    MessageBoxes boxes;
    const View view{fromLibrary(kLoop), {.style = WS_CHILD}};
    // With a name other than loop the root does not count as a use of that definition. The first
    // nested level is therefore allowed, and the recursion is found one level below it.
    view.instance().objectName = "top";
    ASSERT_EQ(rvSetTrans(view, db.transaction()), 0);
    boxes.shown.clear();
    ASSERT_EQ(rvRetrieve(view, nullptr, FALSE), 3);
    RvInstance& root = view.instance();
    // The child of row 0 was made before the recursion turned up, so it keeps its three customers.
    ASSERT_EQ(nestedIds(root, 0), (std::vector<std::string>{"1", "2", "3"})) << boxes.lastText();
    const RvNestAttachment loop{root, reportOf(root), 0};
    ASSERT_TRUE(loop.child());
    EXPECT_EQ(nestedIds(*loop.child(), 0), (std::vector<std::string>{"none"}));
    EXPECT_EQ(nestedIds(*loop.child(), 1), (std::vector<std::string>{"none"}));
    EXPECT_EQ(nestedIds(root, 1), (std::vector<std::string>{"none"})) << "no child after recursion was found";
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.lastText(), "Detected recursion of the nested report loop.");

    const View missing{fromLibrary(kLoop), {.style = WS_CHILD}};
    // With no library to search, the name loop leads to no definition.
    missing.instance().libraries.clear();
    ASSERT_EQ(rvSetTrans(missing, db.transaction()), 0);
    boxes.shown.clear();
    ASSERT_EQ(rvRetrieve(missing, nullptr, FALSE), 3);
    EXPECT_EQ(nestedIds(missing.instance(), 0), (std::vector<std::string>{"none"}));
    EXPECT_EQ(nestedIds(missing.instance(), 1), (std::vector<std::string>{"none"}));
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.lastText(), "Load of the nested report loop failed.");
}

// Both children take one numeric argument that fits the report, so they are refused for their kind
// and not for their arguments' types.
TEST_F(Nested, ACrosstabWithArgumentsAndRichTextAreRefusedOnce) {
    constexpr char kCrosstab[] = R"rv(release 6; recordview(units=1 processing=4) detail(height=20)
table(column=(type=char(20) name=name dbname="name") column=(type=number name=id dbname="id")
    retrieve="select name, id from customers where id = :c" arguments=(("c", number)) crosstabdata="1")
crosstab(band=foreground crosstabonly=yes columns="id" rows="name" values="sum(id for crosstab)"
    sourcenames="name, id"))rv";
    constexpr char kRichText[] = R"rv(release 6; recordview(units=1 processing=7) detail(text="")
table(column=(type=long name=id dbname="id") retrieve="select id from orders where customer_id = :c"
    arguments=(("c", number))))rv";
    const struct {
        const char* child;
        const char* message;
    } cases[] = {
        {kCrosstab, "Crosstab nested report orders has retrieval arguments and can be used only in composites."},
        {kRichText, "RTF report orders cannot be used as a nested report."},
    };
    // Each definition is saved as orders, the name that r asks for and that both messages quote.
    for (const auto& c : cases) {
        saveToLibrary(c.child, "orders");
        MessageBoxes boxes;
        const View view{fromLibrary(kCustomers), {.style = WS_CHILD}};
        ASSERT_EQ(rvSetTrans(view, db.transaction()), 0);
        boxes.shown.clear();
        ASSERT_EQ(rvRetrieve(view, nullptr, FALSE), 3);
        EXPECT_EQ(nestedIds(view.instance(), 0), (std::vector<std::string>{"none"}));
        EXPECT_EQ(nestedIds(view.instance(), 1), (std::vector<std::string>{"none"}));
        // One message for the whole report, although the root has three customers and two of them
        // were asked again.
        ASSERT_EQ(boxes.count(), 1u) << c.message;
        EXPECT_EQ(boxes.lastText(), c.message);
    }
}

// The check for recursion must look at the chain of parents only. Here items is in use in two
// branches, and neither lies inside the other.
TEST_F(Nested, OneDefinitionWorksAtTwoDepths) {
    MessageBoxes boxes;
    const View view{fromLibrary(kTwoDepths), {.style = WS_CHILD}};
    ASSERT_EQ(rvSetTrans(view, db.transaction()), 0);
    boxes.shown.clear();
    ASSERT_EQ(rvRetrieve(view, nullptr, FALSE), 3);
    RvInstance& root = view.instance();
    const RvReport& items = *root.findObject("s")->as<RvReport>();
    // The child of s is made first, so items is already in use under the root when the orders
    // child asks for it.
    ASSERT_TRUE(rvNestCreateChild(root, items, 0, true));
    EXPECT_EQ(nestedIds(root, 0), (std::vector<std::string>{"10", "11"}));
    const RvNestAttachment orders{root, reportOf(root), 0};
    ASSERT_TRUE(orders.child());
    EXPECT_EQ(nestedIds(*orders.child(), 0), (std::vector<std::string>{"100", "101"}));
    EXPECT_EQ(boxes.count(), 0u) << boxes.lastText();
}

// Ann has enough lines for several pages, Bob two; Bob's tags stand in a box with room for one.
constexpr char kLines[] = R"rv(release 6; recordview(units=1) detail(height=16)
table(column=(type=char(10) name=label dbname="lines.label")
    retrieve="select label from lines where customer_id = :customer order by label" arguments=(("customer", number)))
column(band=detail id=1 x="0" y="0" height="16" width="100" font.face="Arial" font.height="-10"))rv";

// Like the lines, but from a table of its own, so that the box that grows and the box that does
// not can be told apart in the printed text.
constexpr char kTags[] = R"rv(release 6; recordview(units=1) detail(height=16)
table(column=(type=char(10) name=label dbname="tags.label")
    retrieve="select label from tags where customer_id = :customer order by label" arguments=(("customer", number)))
column(band=detail id=1 x="0" y="0" height="16" width="100" font.face="Arial" font.height="-10"))rv";

// Only r and the detail band have height.autosize, so the rows grow with the lines. The box of
// tags stays 20 high: its rows are 16 high and start at 0, 16 and 32, so the third begins outside
// it.
constexpr char kPrinted[] = R"rv(release 6; recordview(units=1) detail(height=60 height.autosize=yes)
table(column=(type=long name=id dbname="customers.id") column=(type=char(20) name=name dbname="customers.name")
    retrieve="select id, name from customers where id < 3 order by id")
column(band=detail id=2 x="0" y="0" height="16" width="60" font.face="Arial" font.height="-10")
report(band=detail dataobject="tags" x="300" y="0" width="200" height="20" name=tags nest_arguments=(("id")))
report(band=detail dataobject="lines" x="0" y="20" width="200" height="40" name=r height.autosize=yes
    nest_arguments=(("id"))))rv";

// Prints two customers, one longer than a page, and looks for the labels in the text that reached
// the printer.
TEST_F(Nested, PrintedRowsFlowOverPagesAndABoxClipsItsRows) {
    std::string script =
        "create table lines(customer_id integer, label varchar(10));"
        "create table tags(customer_id integer, label varchar(10));"
        "insert into lines values (2, 'LineB001'), (2, 'LineB002');"
        "insert into tags values (2, 'TagB1'), (2, 'TagB2'), (2, 'TagB3')";
    // Padding to three digits makes the order by label the numeric order, and keeps one label from
    // being the beginning of another, as LineA1 would be of LineA10.
    for (int line = 1; line <= 150; ++line)
        script += fmt::format("; insert into lines values (1, 'LineA{:03}')", line);
    db.run(script);
    saveToLibrary(kLines, "lines");
    saveToLibrary(kTags, "tags");
    const View view{fromLibrary(kPrinted), {.style = WS_CHILD}};
    ASSERT_EQ(retrieveThrough(view, db), 2);

    const TestPrinter printer;
    ASSERT_EQ(view.send(RVM_PRINT, 1), 0);
    ASSERT_GE(printer.pageCount(), 3);
    const std::string all = printer.text();
    // Every line of Ann's shows once, in order, and her first page holds only the first of them.
    size_t from = 0;
    // Each search starts where the previous label was found, so a line printed out of order fails.
    // The second search looks for a repeat, as a row drawn at the foot of one page and again on
    // the next would give.
    for (int line = 1; line <= 150; ++line) {
        const std::string label = fmt::format("LineA{:03}", line);
        const size_t at = all.find(label, from);
        ASSERT_NE(at, std::string::npos) << label;
        EXPECT_EQ(all.find(label, at + 1), std::string::npos) << label;
        from = at;
    }
    const std::string first = printer.text(1);
    EXPECT_NE(first.find("Ann"), std::string::npos);
    EXPECT_NE(first.find("LineA001"), std::string::npos);
    EXPECT_EQ(first.find("LineA150"), std::string::npos);
    EXPECT_EQ(first.find("Bob"), std::string::npos);
    // Bob comes after all of Ann's lines, with his own.
    const size_t bob = all.find("Bob");
    ASSERT_NE(bob, std::string::npos);
    // Bob's row may begin only after Ann's has ended, however many pages hers took.
    EXPECT_GT(bob, all.find("LineA150"));
    EXPECT_NE(all.find("LineB002", bob), std::string::npos);
    // The box of tags does not grow: its first row shows, the third lies outside it.
    EXPECT_NE(all.find("TagB1"), std::string::npos);
    // TagB2 is left unchecked: it starts at 16 in a box 20 high and is cut in the middle.
    EXPECT_EQ(all.find("TagB3"), std::string::npos);
}

}  // namespace

namespace {

// GetScrollInfo needs the structure's size and the mask set beforehand. Fields that it does not
// fill stay zero.
SCROLLINFO verticalBar(HWND window) {
    SCROLLINFO bar{sizeof bar, SIF_ALL};
    GetScrollInfo(window, SB_VERT, &bar);
    return bar;
}

// Adding rows to a child makes its parent row higher and so changes the extent that the root
// scrolls over. The bar must follow without a new retrieve.
TEST_F(Nested, TheRootsScrollBarFollowsRowsAddedThroughAChild) {
    std::string script =
        "create table lines(customer_id integer, label varchar(10)); insert into lines values (1, 'L1'), (1, 'L2')";
    // The sales database has customers 1 to 3 already; 27 more make the 30 rows expected below.
    for (int id = 4; id <= 30; ++id)
        script += fmt::format("; insert into customers values ({}, 'C{}')", id, id);
    db.run(script);
    saveToLibrary(kLines, "lines");
    constexpr char kCustomerLines[] = R"rv(release 6; recordview(units=1) detail(height=60 height.autosize=yes)
table(column=(type=long name=id dbname="customers.id") column=(type=char(20) name=name dbname="customers.name")
    retrieve="select id, name from customers order by id")
column(band=detail id=2 x="0" y="0" height="16" width="60")
report(band=detail dataobject="lines" x="0" y="20" width="200" height="40" name=r height.autosize=yes
    nest_arguments=(("id"))))rv";
    const View view{fromLibrary(kCustomerLines), {.style = WS_CHILD | WS_VISIBLE | WS_VSCROLL}};
    ASSERT_EQ(retrieveThrough(view, db), 30);
    // Scrolls away from the top first, so that the position compared at the end is not merely the
    // initial one.
    SendMessageA(view, WM_VSCROLL, SB_PAGEDOWN, 0);
    pumpMessages();
    const UINT before = verticalBar(view).nPage;

    // The child's window works on the first parent row while it is detached, so the new lines go
    // to Ann.
    const HWND child = rvNestFindEntry(view.instance(), reportOf(view.instance()), 0)->child->window;
    // Ann has the lines L1 and L2, so the first insertion returns 3 and the last one 22.
    for (int row = 0; row < 20; ++row)
        ASSERT_EQ(rvSendMessage(child, RVM_INSERTROW, 0, 0), row + 3);
    pumpMessages();
    const SCROLLINFO shown = verticalBar(view);
    // The window keeps its size while its contents get longer, so a page is a smaller share of the
    // whole.
    EXPECT_LT(shown.nPage, before) << "the root grew";
    // A full layout must find nothing left to correct: the page and the position that the bar
    // already showed were the right ones.
    rvRefreshLayout(view.instance());
    EXPECT_EQ(verticalBar(view).nPage, shown.nPage);
    EXPECT_EQ(verticalBar(view).nPos, shown.nPos);
}

}  // namespace
