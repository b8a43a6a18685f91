// The exports of code tables, item status and required items.
#include <gtest/gtest.h>
#include <recordview/columns.h>
#include <recordview/connection.h>
#include <recordview/database.h>
#include <recordview/items.h>
#include <recordview/rows.h>

#include "support/database.h"
#include "support/view.h"

namespace {

// Checks exported functions on views whose rows come from the data(...) of one shared definition,
// so nothing is retrieved. Each test builds its own views, acts through the exports and compares
// return codes and results. Only the status test connects to a database, and there a handler
// catches the SQL and skips it.
constexpr char kCodes[] = R"rv(release 6;
recordview(units=1)
detail(height=20)
table(
    column=(type=long key=yes update=yes name=id dbname="t.id")
    column=(type=char(10) key=yes update=yes name=code dbname="t.code" values="Slash~ta//b/Last~tends//")
    column=(type=char(10) update=yes name=note dbname="t.note")
    update="t")
column(band=detail id=1 x="0" y="0" width="50" height="18" tabsequence=10)
column(band=detail id=2 x="60" y="0" width="90" height="18" tabsequence=20 ddlb.allowedit=yes)
column(band=detail id=3 x="160" y="0" width="90" height="18" tabsequence=30
    name=a_name_of_fifty_characters_that_is_longer_than_43 edit.required=yes)
data(1, "a", "x", 2, "b", null)
)rv";

// A single slash separates entries, a double one stands for a slash in the text and ~t for a tab,
// so the closing pair gives "ends/".
TEST(ColumnValues, ReadTheLastEntryOfAListEndingInASlash) {
    const View view{kCodes};
    char text[64] = "?";
    ASSERT_EQ(rvGetColumnValue(view, 2, text, sizeof text, 1), 0);
    EXPECT_STREQ(text, "Slash\ta/b");
    ASSERT_EQ(rvGetColumnValue(view, 2, text, sizeof text, 2), 0);
    EXPECT_STREQ(text, "Last\tends/");
    // An index past the two entries still succeeds and empties the buffer.
    ASSERT_EQ(rvGetColumnValue(view, 2, text, sizeof text, 3), 0);
    EXPECT_STREQ(text, "");
}

TEST(ItemStatus, KeepsKeyChangedWhileAnotherKeyIsChanged) {
    const Database db{
        "create table t(id integer, code varchar(10), note varchar(10), primary key(id, code));"
        "insert into t values (1, 'a', 'x'), (2, 'b', null)"};
    View view{kCodes};
    ASSERT_EQ(rvSetTrans(view, db.transaction()), 0);
    std::vector<std::string> statements;
    view.on(RVN_SQL_PREVIEW, [&](const Event& event) {
        // Six characters hold the whole verb, DELETE or INSERT.
        if (event.args[0] == RV_PREVIEW_UPDATE)
            statements.push_back(event.text(2).substr(0, 6));
        return 2L;  // skip it
    });
    const LONG id = 5;
    ASSERT_EQ(rvSetItemLong(view, 1, 1, &id), 0);
    ASSERT_EQ(rvSetItemString(view, 1, 2, "c"), 0);
    ASSERT_EQ(rvSetItemStatus(view, 1, 2, RV_BUFFER_PRIMARY, RV_STATUS_NOT_MODIFIED), 0);
    // The changed id is still a key change: Update deletes the old row and inserts the new one.
    EXPECT_EQ(view.send(RVM_UPDATE, 0, 1), 0);
    EXPECT_EQ(statements, (std::vector<std::string>{"DELETE", "INSERT"}));

    statements.clear();
    ASSERT_EQ(rvSetItemStatus(view, 1, 1, RV_BUFFER_PRIMARY, RV_STATUS_NOT_MODIFIED), 0);
    // Column 0 asks for the row as a whole, unmodified once its last changed item is reset.
    EXPECT_EQ(rvGetItemStatus(view, 1, 0, RV_BUFFER_PRIMARY), RV_STATUS_NOT_MODIFIED);
    EXPECT_EQ(view.send(RVM_UPDATE), 0);
    EXPECT_TRUE(statements.empty());
}

TEST(Rows, DeleteWithoutACurrentRowAndFindRequired) {
    View view{kCodes};
    EXPECT_EQ(rvShareDataOff(view), 0);
    ASSERT_EQ(rvSetCurrentRowCol(view, 2, 1), 0);
    ASSERT_EQ(view.deleteRow(2), 1);
    ASSERT_EQ(view.deleteRow(1), 1);
    // Row 0 means the current row, and with both rows deleted there is none.
    EXPECT_EQ(view.deleteRow(0), RV_ERROR);

    View other{kCodes};
    LONG row = 1;
    WORD column = 1;
    char name[RV_REQUIRED_NAME_SIZE + 8];
    // The filler reveals a write past RV_REQUIRED_NAME_SIZE, since the # at that index must
    // survive.
    std::fill(std::begin(name), std::end(name), '#');
    // Row and column carry the start in and the find out: row 1 has the note "x", so the search
    // ends at the null in row 2, column 3.
    ASSERT_EQ(rvFindRequired(other, RV_BUFFER_PRIMARY, &row, &column, name, FALSE), 0);
    EXPECT_EQ(row, 2);
    EXPECT_EQ(column, 3);
    EXPECT_EQ(std::string(name), std::string{"a_name_of_fifty_characters_that_is_longer_than_43"}.substr(0, 43));
    EXPECT_EQ(name[RV_REQUIRED_NAME_SIZE], '#');
}

}  // namespace
