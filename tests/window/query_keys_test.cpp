// Delete and BackSpace in query mode, where they empty a criterion of any edit style, and outside it.
#include <gtest/gtest.h>
#include <recordview/columns.h>
#include <recordview/database.h>
#include <recordview/rows.h>
#include <recordview/storage.h>
#include <recordview/syntax.h>

#include <functional>

#include "model/instance.h"
#include "support/database.h"
#include "support/user.h"
#include "support/view.h"
#include "window/edit/editors.h"

namespace {

constexpr char kDepartments[] = R"rv(release 6; recordview(units=1) detail(height=16)
table(column=(type=long name=id dbname="id") column=(type=char(20) name=title dbname="title"))
data(7, "Sales", 8, "Stock", 9, "Works",)
column(band=detail id=2 name=title x="0" y="0" width="80" height="16")
)rv";

// A column of each edit style that holds a criterion.
constexpr char kOrders[] = R"rv(release 6; recordview(units=1 color=16777215) detail(height=20)
table(
    column=(type=long key=yes name=id dbname="orders.id")
    column=(type=char(10) name=who dbname="orders.who")
    column=(type=char(1) name=status dbname="orders.status" values="Open~tO/Shipped~tS")
    column=(type=long name=dept dbname="orders.dept")
    column=(type=char(1) name=rush dbname="orders.rush")
    column=(type=long name=kind dbname="orders.kind" values="One~t1/Two~t2")
    column=(type=long name=qty dbname="orders.qty")
    column=(type=char(1) name=place dbname="orders.place" values="North~tN/South~tS")
    retrieve="select id, who, status, dept, rush, kind, qty, place from orders order by id")
column(band=detail id=1 name=id x="0" y="0" width="20" height="18")
column(band=detail id=2 name=who x="20" y="0" width="50" height="18" tabsequence=10)
column(band=detail id=3 name=status x="70" y="0" width="60" height="18" tabsequence=20 ddlb.allowedit=no)
column(band=detail id=4 name=dept x="130" y="0" width="60" height="18" tabsequence=30 ddrv.name=depts
    ddrv.datacolumn=id ddrv.displaycolumn=title)
column(band=detail id=5 name=rush x="190" y="0" width="30" height="18" tabsequence=40 checkbox.text=""
    checkbox.on="Y" checkbox.off="N")
column(band=detail id=6 name=kind x="220" y="0" width="100" height="18" tabsequence=50 radiobuttons.columns=2)
column(band=detail id=7 name=qty x="320" y="0" width="40" height="18" tabsequence=60 editmask.mask="###")
column(band=detail id=8 name=place x="360" y="0" width="100" height="18" tabsequence=70 ddlb.allowedit=yes)
)rv";

// The values make every criterion below let through fewer than three rows, so getting all three
// back shows that the criterion is gone.
constexpr char kOrderRows[] =
    "create table orders(id integer primary key, who varchar(10), status char(1), dept integer, rush char(1),"
    " kind integer, qty integer, place char(1));"
    "insert into orders values (1, 'Ann', 'O', 7, 'Y', 1, 5, 'N'), (2, 'Bob', 'S', 8, 'N', 2, 9, 'N'),"
    " (3, 'Cy', 'O', 9, 'N', 1, 5, 'S')";

constexpr int kAllRows = 3;

// The dept column takes its list from the definition named depts, so that one is compiled first
// and saved to a library file, which is then named to the orders. Once it is in the file its
// handle can be freed. The caller gets a shared pointer to the orders, as the view needs.
std::shared_ptr<RvInstance> compileOrders() {
    char error[RV_COMPILE_ERROR_SIZE] = "";
    const RvHandle departments = rvCompile(kDepartments, error, nullptr, 0);
    EXPECT_TRUE(departments) << error;
    EXPECT_EQ(rvSaveLibrary(departments, "departments.kfd", "depts"), 1);
    rvFree(departments);
    const RvHandle orders = rvCompile(kOrders, error, nullptr, 0);
    EXPECT_TRUE(orders) << error;
    const char* const libraries[] = {"departments.kfd"};
    EXPECT_EQ(rvSetLibrary(orders, libraries, 1), RV_OK);
    return RvInstance::fromHandle(orders)->shared_from_this();
}

// Without an open editor the answer is empty too, the same as for an editor that holds no text.
std::string fieldText(const View& view) {
    const auto editor = rvCurrentEditor(view.instance());
    return editor ? editor->fieldText() : "";
}

// The members are built before SetUp, so the library file already exists when the view is
// connected and retrieves. TearDown deletes that file while the view still lives, and it does so
// after a failed assertion as well, which keeps a stale file from the next test.
class QueryKeys : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(rvSetTrans(view, db.transaction()), 0);
        ASSERT_EQ(rvRetrieve(view, nullptr, FALSE), kAllRows);
    }
    void TearDown() override { DeleteFileA("departments.kfd"); }

    // Makes the cell of the first row current.
    void goTo(const char* column) const {
        // The messages are pumped so that whatever the move has posted is handled before a test
        // sends keys to the editor.
        ASSERT_EQ(rvSetCurrentRowCol(view, 1, static_cast<short>(view.instance().table().columnNumber(column))), 0);
        pumpMessages();
    }

    // Takes what the editor holds and leaves query mode, as the viewer does.
    void leaveQueryMode() const {
        // The order matters: the editor's text is accepted while query mode is still on, so that
        // it becomes part of the criterion and not a change to a row. The next retrieve then works
        // with it.
        EXPECT_EQ(view.send(RVM_ACCEPTTEXT), 1);
        ASSERT_EQ(view.modify("recordview.querymode=no"), "");
    }

    // The order of these members is needed: the view uses the transaction of db and user acts on
    // the view, and they are destroyed in reverse, so the database goes last.
    Database db{kOrderRows};
    View view{compileOrders()};
    User user{view};
};

struct Criterion {
    const char* column;
    std::function<void(const User&)> pick;
    int rows;        // That it lets through.
    int textLength;  // Of an editor that holds it as text, from which the keys erase a character each; else 0.
};

// The counts follow from the rows inserted above. W picks Works, id 9, which is the dept of order
// 3 alone. The right arrow picks the first radio button, value 1, which orders 1 and 3 have, hence
// 2. Space checks the box, which stands for Y, as in order 1.
const Criterion kCriteria[] = {
    {"who", [](const User& user) { user.type("Bob"); }, 1, 3},
    {"status", [](const User& user) { user.type("S"); }, 1, 0},
    {"dept", [](const User& user) { user.type("W"); }, 1, 0},
    {"rush", [](const User& user) { user.press(VK_SPACE); }, 1, 0},
    {"kind", [](const User& user) { user.press(VK_RIGHT); }, 2, 0},
    {"qty", [](const User& user) { user.type("9"); }, 1, 1},
    {"place", [](const User& user) { user.type("South"); }, 1, 5},
};

TEST_F(QueryKeys, DeleteAndBackSpaceEmptyACriterion) {
    for (const int key : {VK_DELETE, VK_BACK}) {
        for (const Criterion& criterion : kCriteria) {
            SCOPED_TRACE(testing::Message() << criterion.column << (key == VK_DELETE ? " Delete" : " BackSpace"));
            // Clears what the round before may have left, or a criterion of another column would
            // narrow this count as well.
            ASSERT_EQ(view.modify("recordview.queryclear=yes"), "");
            ASSERT_EQ(view.modify("recordview.querymode=yes"), "");
            goTo(criterion.column);
            criterion.pick(user);
            leaveQueryMode();
            // Proves that the criterion took hold. Without this, the full count at the end of the
            // round would show nothing.
            ASSERT_EQ(rvRetrieve(view, nullptr, FALSE), criterion.rows);

            ASSERT_EQ(view.modify("recordview.querymode=yes"), "");
            goTo(criterion.column);
            EXPECT_NE(view.item(1, criterion.column), "null");
            // Delete erases to the right of the caret and BackSpace to the left, so the caret has
            // to start at the opposite end of the text.
            if (criterion.textLength > 0)
                user.press(key == VK_DELETE ? VK_HOME : VK_END);
            // A picked value has length 0 and must go with a single press, while South takes five.
            for (int press = 0; press < std::max(criterion.textLength, 1); ++press)
                user.press(key);
            EXPECT_EQ(fieldText(view), "");
            leaveQueryMode();
            EXPECT_EQ(rvRetrieve(view, nullptr, FALSE), kAllRows);
        }
    }
}

// Outside query mode a value that was picked stays, and a text loses a character.
TEST_F(QueryKeys, OutsideQueryModeTheKeysDoAsBefore) {
    // Query mode is not turned on here, so the keys meet the retrieved values of order 1: O, 7, Y
    // and 1.
    for (const int key : {VK_DELETE, VK_BACK}) {
        for (const char* column : {"status", "dept", "rush", "kind"}) {
            SCOPED_TRACE(testing::Message() << column << (key == VK_DELETE ? " Delete" : " BackSpace"));
            goTo(column);
            const std::string before = view.item(1, column);
            user.press(key);
            EXPECT_EQ(view.send(RVM_ACCEPTTEXT), 1);
            EXPECT_EQ(view.item(1, column), before);
        }
    }
    // With the caret at the end BackSpace turns Ann into An, and the accepted text reaches the
    // row.
    goTo("who");
    user.press(VK_END);
    user.press(VK_BACK);
    EXPECT_EQ(view.send(RVM_ACCEPTTEXT), 1);
    EXPECT_EQ(view.item(1, "who"), "An");
}

}  // namespace
