// What a retrieve does to the changes that are not written yet.
#include <gtest/gtest.h>
#include <recordview/database.h>
#include <recordview/items.h>

#include <string>
#include <vector>

#include "support/database.h"
#include "support/view.h"

namespace {

constexpr char kNumbers[] = R"rv(release 6;
recordview(units=1)
detail(height=16)
table(column=(type=long name=id dbname="t.id" key=yes update=yes) column=(type=long name=n dbname="t.n" update=yes)
      retrieve="select id, n from t order by id" update="t")
column(band=detail id=2 x="0" y="0" height="16" width="30" tabsequence=10)
)rv";

// A changed row, a deleted one and an inserted one are all given up, and the rows are the database's again; kept
// through the start event's reply 2, they stay beside the rows that the retrieve appends.
TEST(PendingChanges, AreThrownAwayByARetrieve) {
    const Database db{"create table t(id integer primary key, n integer); insert into t values (1, 10), (2, 20)"};
    for (const long reply : {0L, 2L}) {
        View view{kNumbers};
        ASSERT_EQ(retrieveThrough(view, db), 2);
        const LONG changed = 11, added = 3;
        ASSERT_EQ(rvSetItemLong(view, 1, 2, &changed), RV_OK);
        ASSERT_EQ(view.deleteRow(2), 1);
        ASSERT_EQ(view.insertRow(), 2);
        ASSERT_EQ(rvSetItemLong(view, 2, 1, &added), RV_OK);
        // A new row that is deleted is gone at once, and nothing deletes it.
        ASSERT_EQ(view.deleteRow(view.insertRow()), 1);
        ASSERT_EQ(view.send(RVM_MODIFIEDCOUNT), 2);
        ASSERT_EQ(view.send(RVM_DELETEDCOUNT), 1);

        view.reply(RVN_RETRIEVE_START, reply);
        const int kept = reply ? 2 : 0;
        EXPECT_EQ(rvRetrieve(view, nullptr, FALSE), 2 + kept) << reply;
        EXPECT_EQ(view.send(RVM_MODIFIEDCOUNT), kept) << reply;
        EXPECT_EQ(view.send(RVM_DELETEDCOUNT), kept / 2) << reply;
        const std::vector<std::string> rows =
            reply ? std::vector<std::string>{"11", "null", "10", "20"} : std::vector<std::string>{"10", "20"};
        EXPECT_EQ(view.column("n"), rows) << reply;
    }
}

}  // namespace
