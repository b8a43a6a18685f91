// Several RecordViews that show the same rows.
#include <gtest/gtest.h>
#include <recordview/items.h>
#include <recordview/rows.h>

#include <memory>

#include "support/view.h"

namespace {

// The three amounts add up to 60, the total that the tests below start from. The edits name amt by
// its number, 2.
constexpr char kNumbers[] = R"rv(release 6;
table(
    column=(type=long name=id dbname="id")
    column=(type=number name=amt dbname="amt"))
column(band=detail id=1 x="0" y="0" height="16" width="30")
column(band=detail id=2 x="30" y="0" height="16" width="30")
compute(band=summary name=total x="0" y="0" height="16" width="40" expression="sum(amt for all)")
data(1, 10, 2, 20, 3, 30)
)rv";

std::string totalOf(const View& view) {
    return view.describe("evaluate('total', 1)");
}

// Each view is held by pointer, so that a test can destroy one window while the others live on.
class Share : public testing::Test {
protected:
    std::unique_ptr<View> primary = std::make_unique<View>(kNumbers);
    std::unique_ptr<View> middle = std::make_unique<View>(kNumbers);
    std::unique_ptr<View> last = std::make_unique<View>(kNumbers);

    void SetUp() override {
        ASSERT_EQ(middle->rowCount(), 3);
        ASSERT_EQ(rvShareData(*primary, *middle), 0);
        ASSERT_EQ(rvShareData(*primary, *last), 0);
        // Sharing with a view that already shares must succeed as well, and the tests below run on
        // the result.
        ASSERT_EQ(rvShareData(*primary, *last), 0);
    }

    // A view that a test has reset would be a null pointer here, so the tests that destroy one
    // name the survivors themselves.
    std::vector<const View*> all() const { return {primary.get(), middle.get(), last.get()}; }
};

// Each edit goes through a different window: 10, 20, 30 becomes 10, 25, 30, then 10, 25, 30, 25,
// and without its first row 25, 30, 25, which adds up to 80.
TEST_F(Share, EditsAndTotalsFollowInEveryWindow) {
    const double amount = 25;
    ASSERT_EQ(rvSetItemDouble(*middle, 2, 2, &amount), 0);
    ASSERT_EQ(last->insertRow(), 4);
    ASSERT_EQ(rvSetItemDouble(*last, 4, 2, &amount), 0);
    ASSERT_EQ(primary->deleteRow(1), 1);
    for (const View* view : all()) {
        EXPECT_EQ(view->column("amt"), (std::vector<std::string>{"25", "30", "25"}));
        EXPECT_EQ(totalOf(*view), "80");
    }
}

// Totals that every window has read follow a row that comes or goes in any of them.
TEST_F(Share, TotalsOnceReadFollowRowsInEveryWindow) {
    // Reading the totals first matters: a total kept from this read would show as a stale 60 after
    // the delete.
    for (const View* view : all())
        ASSERT_EQ(totalOf(*view), "60");
    ASSERT_EQ(middle->deleteRow(1), 1);
    for (const View* view : all())
        EXPECT_EQ(totalOf(*view), "50");
    // The new first row has no amount and moves 30 down to row 3, so the delete after it leaves
    // only 20 to add up.
    ASSERT_EQ(last->insertRow(1), 1);
    ASSERT_EQ(primary->deleteRow(3), 1);
    for (const View* view : all())
        EXPECT_EQ(totalOf(*view), "20");
}

TEST_F(Share, KeepsSelectionsApart) {
    ASSERT_EQ(rvSelectRow(*middle, 2, TRUE, FALSE), 0);
    ASSERT_EQ(rvSelectRow(*last, 3, TRUE, FALSE), 0);
    EXPECT_EQ(primary->send(RVM_GETSELECTEDROW, 0, 0), 0);
    EXPECT_EQ(middle->send(RVM_GETSELECTEDROW, 0, 0), 2);
    // The search starts after row 2 here, and 0 says that no later row is selected.
    EXPECT_EQ(middle->send(RVM_GETSELECTEDROW, 0, 2), 0);
    EXPECT_EQ(last->send(RVM_GETSELECTEDROW, 0, 0), 3);
}

TEST_F(Share, OutlivesTheMiddleWindow) {
    ASSERT_EQ(rvSelectRow(*last, 3, TRUE, FALSE), 0);
    middle.reset();
    const double amount = 5;
    ASSERT_EQ(rvSetItemDouble(*last, 1, 2, &amount), 0);
    ASSERT_EQ(primary->insertRow(), 4);
    for (const View* view : {primary.get(), last.get()}) {
        EXPECT_EQ(view->column("amt"), (std::vector<std::string>{"5", "20", "30", "null"}));
        EXPECT_EQ(totalOf(*view), "55");
    }
    EXPECT_EQ(last->send(RVM_GETSELECTEDROW, 0, 0), 3);
    EXPECT_EQ(primary->send(RVM_GETSELECTEDROW, 0, 0), 0);
    // Scrolling and handling the waiting messages puts the surviving window to work once its
    // neighbour is gone.
    last->send(RVM_SCROLLLAST);
    pumpMessages();
}

TEST_F(Share, OutlivesThePrimary) {
    primary.reset();
    for (const View* view : {middle.get(), last.get()}) {
        // The rows go with the primary. The last view still counts 0 after the middle one has
        // inserted a row, so the two no longer share.
        EXPECT_EQ(view->rowCount(), 0);
        EXPECT_EQ(view->insertRow(), 1);
        EXPECT_EQ(view->rowCount(), 1);
        pumpMessages();
    }
    EXPECT_EQ(last->rowCount(), 1);
}

TEST_F(Share, RefusesUnlikeColumns) {
    const View other{R"rv(release 6;
table(column=(type=long name=id dbname="id") column=(type=char(5) name=amt dbname="amt"))
column(band=detail id=1 x="0" y="0" height="16" width="30")
)rv"};
    // The column count agrees here and only the type of amt differs, which gives another error
    // than a missing column does below.
    EXPECT_EQ(rvShareData(*primary, other), RV_BAD_ARGUMENT);
    const View fewer{R"rv(release 6;
table(column=(type=long name=id dbname="id"))
column(band=detail id=1 x="0" y="0" height="16" width="30")
)rv"};
    EXPECT_EQ(rvShareData(*primary, fewer), RV_BAD_COLUMN);
}

}  // namespace
