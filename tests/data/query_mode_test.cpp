// Criteria typed in query mode, and the select that they give.
#include <gtest/gtest.h>
#include <recordview/database.h>
#include <recordview/rows.h>

#include "data/sql/select_text.h"
#include "support/database.h"
#include "support/view.h"

namespace {

// Runs criteria typed into the grid's query mode against a five-row table and checks both the
// select sent and the rows returned. A shared fixture retrieves once while recording each
// retrieve's SQL, and its helpers type into cells and go through one two-row query with a sort.
// Two suites repeat that query, one over a definition holding plain SQL and one over a described
// select, because the criteria are merged differently into each. Query mode has to be switched off
// before the retrieve that uses the criteria.
constexpr char kPeople[] = R"rv(release 6;
table(
    column=(type=long key=yes update=yes name=id dbname="people.id")
    column=(type=char(20) update=yes name=name dbname="people.name")
    retrieve="select id, name from people where id > 0 order by id"
    update="people")
column(band=detail id=1 x="0" y="0" height="16" width="30" tabsequence=10)
column(band=detail id=2 x="30" y="0" height="16" width="60" tabsequence=20)
)rv";

constexpr char kPeopleRows[] =
    "create table people(id integer primary key, name varchar(20));"
    "insert into people values (1, 'Ann'), (2, 'Bob'), (3, 'Bea'), (4, 'Cy'), (5, 'O''Brien')";

// Same columns and condition as above, but the select is a description, with ~" for a quote inside
// the quoted retrieve string.
constexpr char kDescribedPeople[] = R"rv(release 6;
table(
    column=(type=long key=yes update=yes name=id dbname="people.id")
    column=(type=char(20) update=yes name=name dbname="people.name")
    retrieve="KFSELECT(TABLE(NAME=~"people~") COLUMN(NAME=~"people.id~") COLUMN(NAME=~"people.name~")
        WHERE(EXP1=~"people.id~" OP=~">~" EXP2=~"0~")) ORDER(NAME=~"1~" ASC=yes)"
    update="people")
column(band=detail id=1 x="0" y="0" height="16" width="30" tabsequence=10)
column(band=detail id=2 x="30" y="0" height="16" width="60" tabsequence=20)
)rv";

template <const char* Definition>
class QueryFixture : public DatabaseTest {
protected:
    Database db{kPeopleRows, GetParam()};
    View view{Definition};
    std::vector<std::string> selects;

    void SetUp() override {
        ASSERT_EQ(rvSetTrans(view, db.transaction()), 0);
        // Hooked up before the first retrieve, so selects[0] is the select without criteria and
        // later entries carry what a test typed.
        view.on(RVN_SQL_PREVIEW, [&](const Event& event) {
            if (event.args[0] == RV_PREVIEW_RETRIEVE)
                selects.push_back(event.text(2));
            return 0L;
        });
        ASSERT_EQ(rvRetrieve(view, nullptr, FALSE), 5);
    }

    // Answers whether the cell took the text.
    bool type(int row, int column, const char* text) const {
        EXPECT_EQ(rvSetCurrentRowCol(view, row, column), 0);
        EXPECT_EQ(rvSetCurrentText(view, text), 0);
        // Only the accept decides the answer; setting the text succeeds even for criteria that are
        // then refused.
        return view.send(RVM_ACCEPTTEXT) == 1;
    }

    // Two rows of criteria, and the names in descending order.
    void typeTwoRowsAndASort() const {
        ASSERT_EQ(view.modify("recordview.querymode=yes"), "");
        EXPECT_EQ(view.rowCount(), 24);
        ASSERT_EQ(view.modify("recordview.querysort=yes"), "");
        // The sort row is added on top, so the criteria rows now start at row 2.
        EXPECT_EQ(view.rowCount(), 25);
        EXPECT_EQ(view.item(1, "name"), "(not sorted)");
        ASSERT_TRUE(type(1, 2, "Descending"));
        // Cells of one row are joined by "and", rows by "or": id > 1 with a B name gives Bob and
        // Bea, and the bare 5, read as "= 5", adds O'Brien.
        ASSERT_TRUE(type(2, 1, "> 1"));
        ASSERT_TRUE(type(2, 2, "like 'B%'"));
        ASSERT_TRUE(type(3, 1, "5"));
        ASSERT_EQ(view.modify("recordview.querymode=no"), "");
        // The five retrieved rows are back before any new select runs.
        EXPECT_EQ(view.rowCount(), 5);
        ASSERT_EQ(rvRetrieve(view, nullptr, FALSE), 3);
        EXPECT_EQ(view.column("name"), (std::vector<std::string>{"O'Brien", "Bob", "Bea"}));
    }
};

class QueryMode : public QueryFixture<kPeople> {};
class DescribedQuery : public QueryFixture<kDescribedPeople> {};

TEST_P(QueryMode, WritesTwoRowsOfCriteriaAndASort) {
    typeTwoRowsAndASort();
    ASSERT_EQ(selects.size(), 2u);
    // The typed sort replaces "order by id", while the criteria are added to the existing where.
    EXPECT_EQ(selects[1],
              "select id, name from people where id > 0  and (((id >  1) and (name like 'B%')) or "
              "((id =  5))) order by  2 desc ");
}

TEST_P(DescribedQuery, WritesTwoRowsOfCriteriaAndASort) {
    typeTwoRowsAndASort();
    // Each criterion becomes a WHERE entry of its own, so the grouping parentheses are carried
    // inside EXP1 and EXP2.
    EXPECT_EQ(rvGetSelectText(view.instance(), true),
              R"q(KFSELECT(TABLE(NAME="people") COLUMN(NAME="people.id") COLUMN(NAME="people.name")
        WHERE(EXP1="people.id" OP=">" EXP2="0" LOGIC = " and ") )q"
              R"q( WHERE(EXP1 = "(((people.id"  OP = ">"  EXP2 = "1)"  LOGIC = "and") )q"
              R"q( WHERE(EXP1 = "(people.name"  OP = "like"  EXP2 = "'B%'))" LOGIC = "or") )q"
              R"q( WHERE(EXP1 = "((people.id"  OP = "="  EXP2 = "5)))"))  ORDER(NAME = "2" ASC =  no) )q");
    EXPECT_EQ(selects.back(),
              "SELECT people.id, people.name FROM people WHERE people.id > 0 AND (((people.id > 1) "
              "AND (people.name like 'B%')) OR ((people.id = 5))) ORDER BY 2 DESC");
}

TEST_P(QueryMode, RefusesBadCriteria) {
    ASSERT_EQ(view.modify("recordview.querymode=yes"), "");
    view.reply(RVN_ITEM_ERROR, 1);
    for (const char* text : {"or 5", "in (1, 2", "abc", "'x'"})
        EXPECT_FALSE(type(1, 1, text)) << text;
    EXPECT_FALSE(type(1, 2, "in ('a','b') x"));
    // Double quotes are accepted too; the select below has the value in single quotes with its
    // apostrophe doubled.
    EXPECT_TRUE(type(1, 2, "in ('a', \"O'Brien\")"));
    ASSERT_EQ(view.modify("recordview.querymode=no"), "");
    ASSERT_EQ(rvRetrieve(view, nullptr, FALSE), 1);
    // The refused texts leave no trace, and with no sort typed the original order stays.
    EXPECT_EQ(selects.back(),
              "select id, name from people where id > 0  and (((name in ('a','O''Brien')))) order by id");
    EXPECT_EQ(view.column("name"), (std::vector<std::string>{"O'Brien"}));
}

TEST_P(QueryMode, ClearKeepsPendingDeletes) {
    ASSERT_EQ(view.deleteRow(1), 1);
    ASSERT_EQ(view.modify("recordview.querymode=yes"), "");
    ASSERT_TRUE(type(1, 1, "2"));
    // Clearing empties the criteria but stays in query mode, hence still 24 rows.
    ASSERT_EQ(view.modify("recordview.queryclear=yes"), "");
    EXPECT_EQ(view.rowCount(), 24);
    EXPECT_EQ(view.item(1, "id"), "null");
    ASSERT_EQ(view.modify("recordview.querymode=no"), "");
    EXPECT_EQ(view.rowCount(), 4);
    // The delete made before query mode is still pending, and the update below carries it out.
    EXPECT_EQ(view.send(RVM_DELETEDCOUNT), 1);
    ASSERT_EQ(view.send(RVM_UPDATE), 0);
    EXPECT_EQ(db.scalar("select count(*) from people"), "4");
}

ON_EACH_DATABASE(QueryMode);
ON_EACH_DATABASE(DescribedQuery);

}  // namespace
