// Rows moved and copied between buffers and between RecordViews.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <recordview/database.h>
#include <recordview/items.h>
#include <recordview/rows.h>

#include "support/database.h"
#include "support/view.h"

namespace {

std::string definitionOn(const char* table) {
    return fmt::format(R"rv(release 6;
recordview(units=1)
detail(height=20)
table(
    column=(type=long key=yes update=yes name=id dbname="{0}.id")
    column=(type=char(10) update=yes name=name dbname="{0}.name")
    retrieve="select id, name from {0} order by id" update="{0}")
column(band=detail id=1 x="0" y="0" width="50" height="18" tabsequence=10)
column(band=detail id=2 x="60" y="0" width="90" height="18" tabsequence=20)
)rv",
                       table);
}

class RowTransfer : public testing::Test {
protected:
    const Database db{
        "create table t(id integer primary key, name varchar(10));"
        "create table u(id integer primary key, name varchar(10));"
        "insert into t values (1, 'one'), (2, 'two'), (3, 'three')"};
    View source{definitionOn("t")};
    View target{definitionOn("u")};

    void SetUp() override {
        for (const View* view : {&source, &target})
            ASSERT_EQ(rvSetTrans(*view, db.transaction()), 0);
        ASSERT_EQ(rvRetrieve(source, nullptr, FALSE), 3);
        ASSERT_EQ(rvRetrieve(target, nullptr, FALSE), 0);
    }
};

TEST_F(RowTransfer, MovesInsideOneViewKeepingTheirStatus) {
    ASSERT_EQ(rvSetItemString(source, 2, 2, "zwei"), 0);
    ASSERT_EQ(rvRowsMove(source, 2, 2, RV_BUFFER_PRIMARY, source, 1, RV_BUFFER_FILTER, RV_ROWS_MOVE), 0);
    ASSERT_EQ(rvRowsMove(source, 1, 1, RV_BUFFER_PRIMARY, source, 1, RV_BUFFER_DELETE, RV_ROWS_MOVE), 0);
    EXPECT_EQ(source.column("id"), (std::vector<std::string>{"3"}));
    EXPECT_EQ(source.send(RVM_FILTEREDCOUNT), 1);
    EXPECT_EQ(rvGetItemStatus(source, 1, 2, RV_BUFFER_FILTER), RV_STATUS_MODIFIED);
    EXPECT_EQ(source.send(RVM_DELETEDCOUNT), 1);
    ASSERT_EQ(source.send(RVM_UPDATE), 0);
    EXPECT_EQ(db.rows("select id, name from t order by id"), (std::vector<std::string>{"2|zwei", "3|three"}));
}

TEST_F(RowTransfer, CopiesInsideOneViewAsNewRows) {
    ASSERT_EQ(rvRowsMove(source, 1, 1, RV_BUFFER_PRIMARY, source, 4, RV_BUFFER_PRIMARY, RV_ROWS_COPY), 0);
    EXPECT_EQ(source.column("name"), (std::vector<std::string>{"one", "two", "three", "one"}));
    EXPECT_EQ(rvGetItemStatus(source, 4, 0, RV_BUFFER_PRIMARY), RV_STATUS_NEW_MODIFIED);
    EXPECT_EQ(rvGetItemStatus(source, 1, 0, RV_BUFFER_PRIMARY), RV_STATUS_NOT_MODIFIED);
    const LONG id = 10;
    ASSERT_EQ(rvSetItemLong(source, 4, 1, &id), 0);
    ASSERT_EQ(source.send(RVM_UPDATE), 0);
    EXPECT_EQ(db.scalar("select name from t where id = 10"), "one");
    EXPECT_EQ(db.scalar("select count(*) from t"), "4");
}

TEST_F(RowTransfer, CopiesAndMovesToAnotherView) {
    const View sharer{definitionOn("u")};
    ASSERT_EQ(rvShareData(target, sharer), 0);
    ASSERT_EQ(rvRowsMove(source, 1, 2, RV_BUFFER_PRIMARY, target, 1, RV_BUFFER_PRIMARY, RV_ROWS_COPY), 0);
    ASSERT_EQ(rvRowsMove(source, 3, 3, RV_BUFFER_PRIMARY, target, 1, RV_BUFFER_PRIMARY, RV_ROWS_MOVE), 0);
    EXPECT_EQ(source.column("id"), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(target.column("id"), (std::vector<std::string>{"3", "1", "2"}));
    EXPECT_EQ(sharer.column("id"), (std::vector<std::string>{"3", "1", "2"}));
    for (int row = 1; row <= 3; ++row)
        EXPECT_EQ(rvGetItemStatus(target, row, 0, RV_BUFFER_PRIMARY), RV_STATUS_NEW_MODIFIED) << row;
    EXPECT_EQ(rvGetItemStatus(source, 1, 0, RV_BUFFER_PRIMARY), RV_STATUS_NOT_MODIFIED);

    std::vector<std::string> previews;
    target.on(RVN_SQL_PREVIEW, [&](const Event& event) {
        previews.push_back(event.text(2));
        return 0L;
    });
    ASSERT_EQ(target.send(RVM_UPDATE), 0);
    EXPECT_EQ(previews.size(), 3u);
    EXPECT_EQ(db.rows("select id, name from u order by id"), (std::vector<std::string>{"1|one", "2|two", "3|three"}));
    EXPECT_EQ(source.send(RVM_DELETEDCOUNT), 0);
}

TEST_F(RowTransfer, RefusesUnlikeViewsAndRanges) {
    const View other{R"rv(release 6;
table(column=(type=long name=id dbname="id"))
column(band=detail id=1 x="0" y="0" width="50" height="18")
)rv"};
    EXPECT_EQ(rvRowsMove(source, 1, 1, RV_BUFFER_PRIMARY, other, 1, RV_BUFFER_PRIMARY, RV_ROWS_COPY), RV_BAD_COLUMN);
    EXPECT_EQ(rvRowsMove(source, 3, 2, RV_BUFFER_PRIMARY, target, 1, RV_BUFFER_PRIMARY, RV_ROWS_COPY), RV_BAD_ARGUMENT);
    EXPECT_EQ(rvRowsMove(source, 1, 1, 3, target, 1, RV_BUFFER_PRIMARY, RV_ROWS_COPY), RV_BAD_ARGUMENT);
    EXPECT_EQ(source.rowCount(), 3);
}

}  // namespace
