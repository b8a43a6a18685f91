#include <gtest/gtest.h>

#include <recordview/rows.h>

#include "support/view.h"

namespace {

constexpr char kThreeRows[] = R"rv(release 6;
recordview(units=1)
detail(height=20)
table(column=(type=long key=yes update=yes name=id dbname="t.id") update="t")
data(1, 2, 3)
column(band=detail id=1 x="0" y="0" width="50" height="18" tabsequence=10)
)rv";

TEST(RowIdentity, FollowsARowFromBufferToBuffer) {
    const View view{kThreeRows};
    const LONG second = rvGetRowId(view, 2, RV_BUFFER_PRIMARY);
    ASSERT_GT(second, 0);
    EXPECT_EQ(rvGetRowFromId(view, second, RV_BUFFER_PRIMARY), 2);

    ASSERT_EQ(view.deleteRow(2), 1);
    EXPECT_EQ(rvGetRowFromId(view, second, RV_BUFFER_PRIMARY), 0) << "no longer there";
    EXPECT_EQ(rvGetRowFromId(view, second, RV_BUFFER_DELETE), 1);
    EXPECT_EQ(rvGetRowId(view, 1, RV_BUFFER_DELETE), second);

    const LONG first = rvGetRowId(view, 1, RV_BUFFER_PRIMARY);
    ASSERT_EQ(view.filter("id > 1"), 1);
    EXPECT_EQ(rvGetRowFromId(view, first, RV_BUFFER_FILTER), 1);

    // A view that shares the rows answers from them.
    const View sharer{kThreeRows};
    ASSERT_EQ(rvShareData(view, sharer), 0);
    EXPECT_EQ(rvGetRowFromId(sharer, second, RV_BUFFER_DELETE), 1);
    EXPECT_EQ(rvGetRowId(sharer, 1, RV_BUFFER_FILTER), first);
}

TEST(RowIdentity, RefusesWhatNoRowCanBe) {
    const View view{kThreeRows};
    const LONG highest = std::max({rvGetRowId(view, 1, RV_BUFFER_PRIMARY), rvGetRowId(view, 2, RV_BUFFER_PRIMARY),
                                   rvGetRowId(view, 3, RV_BUFFER_PRIMARY)});
    struct Case {
        LONG row;
        short buffer;
        LONG id, fromId;
    };
    for (const Case& c :
         {Case{0, RV_BUFFER_PRIMARY, RV_BAD_ROW, RV_BAD_ROW}, Case{4, RV_BUFFER_PRIMARY, RV_BAD_ROW, RV_BAD_ROW},
          Case{1, RV_BUFFER_DELETE, RV_BAD_ROW, RV_BAD_ROW}, Case{1, 3, RV_BAD_ARGUMENT, RV_BAD_ARGUMENT},
          Case{1, -1, RV_BAD_ARGUMENT, RV_BAD_ARGUMENT}}) {
        EXPECT_EQ(rvGetRowId(view, c.row, c.buffer), c.id) << c.row << " in " << c.buffer;
        EXPECT_EQ(rvGetRowFromId(view, c.row == 0 ? 0 : highest + c.row, c.buffer), c.fromId)
            << c.row << " in " << c.buffer;
    }
}

}  // namespace
