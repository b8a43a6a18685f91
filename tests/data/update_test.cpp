// Retrieving rows, changing them and writing the changes back.
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <recordview/connection.h>
#include <recordview/database.h>
#include <recordview/items.h>

#include <functional>

#include "common/text.h"
#include "support/database.h"
#include "support/view.h"

namespace {

// Checks against a real database how rows retrieved into a view, edited there and sent back with
// RVM_UPDATE become SQL, and what the view keeps when the database refuses them. The tests follow
// one path: create a table, connect the view, retrieve, edit, update, then compare the database's
// rows with the view's events and counts. The way of connecting settles who ends the transaction:
// after rvSetTrans the test commits or rolls back through its Database, after connectByItself the
// view does. Rows and columns are numbered from 1. A failed update must leave its edits pending,
// so that a later RVM_UPDATE can write them.
constexpr char kEveryType[] = R"rv(release 6;
table(
    column=(type=long key=yes update=yes name=id dbname="items.id")
    column=(type=char(20) update=yes name=name dbname="items.name")
    column=(type=number update=yes name=score dbname="items.score")
    column=(type=decimal(2) update=yes name=price dbname="items.price")
    column=(type=real update=yes name=ratio dbname="items.ratio")
    column=(type=ulong update=yes name=stock dbname="items.stock")
    column=(type=date update=yes name=born dbname="items.born")
    column=(type=datetime update=yes name=seen dbname="items.seen")
    column=(type=time update=yes name=alarm dbname="items.alarm")
    retrieve="select id, name, score, price, ratio, stock, born, seen, alarm from items
        where name <> :who or id in (:ids) order by id"
    update="items" updatewhere=0
    arguments=(("who", string), ("ids", numberlist)))
column(band=detail id=1 x="0" y="0" height="16" width="30")
column(band=detail id=2 x="30" y="0" height="16" width="60")
)rv";

// Row 2 is null in each column after its name, and rows 3 and 4 share a name, so that only the id
// list can tell them apart. The doubled quote in O''Brien is SQL's way of writing one quote inside
// a literal.
constexpr char kItems[] =
    "create table items(id integer primary key, name varchar(20), score float, price numeric(10,2), ratio real,"
    " stock integer, born date, seen timestamp, alarm time);"
    "insert into items values (1, 'Ann', 1.5, 2.25, 0.5, 7, '2001-03-05', '2001-03-05 10:20:30', '10:20:30');"
    "insert into items values (2, 'Bob', null, null, null, null, null, null, null);"
    "insert into items values (3, 'O''Brien', 3, 3, 3, 3, '2003-01-02', '2003-01-02 03:04:05', '03:04:05');"
    "insert into items values (4, 'O''Brien', 4, 4, 4, 4, null, null, null)";

// Takes both the engine and the binding of values from GetParam. Members are destroyed in reverse
// order, so db must stay declared before view: the view uses db's transaction and has to go first.
class Update : public DatabaseAndBindingTest {
protected:
    Database db{kItems, GetParam().engine, GetParam().bindOption()};
    View view{kEveryType};
    std::vector<std::string> previews;

    void SetUp() override {
        ASSERT_EQ(rvSetTrans(view, db.transaction()), 0);
        // Collects the statements of updates alone, in the order in which they are announced; a
        // preview of another kind is skipped. Answering 0 lets the statement run.
        view.on(RVN_SQL_PREVIEW, [&](const Event& event) {
            if (event.args[0] == RV_PREVIEW_UPDATE)
                previews.push_back(event.text(2));
            return 0L;
        });
    }
};

TEST_P(Update, RetrievesEveryTypeWithNulls) {
    // Rows 1 and 2 come in by name and row 3 by its id, while row 4, also an O'Brien, is in
    // neither part of the where clause. The 9 in the list matches nothing and does no harm.
    ASSERT_EQ(rvRetrieve(view, Arguments{"O'Brien", {3, 9}}, FALSE), 3);
    EXPECT_EQ(view.column("id"), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(view.column("name"), (std::vector<std::string>{"Ann", "Bob", "O'Brien"}));
    for (const char* column : {"score", "price", "ratio", "stock", "born", "seen", "alarm"})
        EXPECT_EQ(view.item(2, column), "null") << column;
    double number = 0;
    EXPECT_EQ(rvGetItemDouble(view, 1, 3, &number, RV_BUFFER_PRIMARY, FALSE), 0);
    // 1.5, 2.25 and 7 have exact binary forms, so these doubles can be compared for equality.
    EXPECT_EQ(number, 1.5);
    EXPECT_EQ(rvGetItemDouble(view, 1, 4, &number, RV_BUFFER_PRIMARY, FALSE), 0);
    EXPECT_EQ(number, 2.25);
    EXPECT_EQ(rvGetItemDouble(view, 1, 6, &number, RV_BUFFER_PRIMARY, FALSE), 0);
    EXPECT_EQ(number, 7);
    VmDateTime when{};
    ASSERT_EQ(rvGetItemDateTime(view, 1, 8, &when, RV_BUFFER_PRIMARY, FALSE), 0);
    // The date fields count as in the C library's struct tm, years from 1900 and months from 0:
    // 2001-03-05 reads as 101, 2, 5.
    EXPECT_EQ((std::array<int, 6>{when.year, when.month, when.day, when.hour, when.minute, when.second}),
              (std::array<int, 6>{101, 2, 5, 10, 20, 30}));
    ASSERT_EQ(rvGetItemDateTime(view, 3, 7, &when, RV_BUFFER_PRIMARY, FALSE), 0);
    EXPECT_EQ((std::array<int, 3>{when.year, when.month, when.day}), (std::array<int, 3>{103, 0, 2}));
    ASSERT_EQ(rvGetItemDateTime(view, 3, 9, &when, RV_BUFFER_PRIMARY, FALSE), 0);
    EXPECT_EQ((std::array<int, 3>{when.hour, when.minute, when.second}), (std::array<int, 3>{3, 4, 5}));
    // A null is told by the return code and not by a special number, so a caller has to test the
    // code before using the value.
    EXPECT_EQ(rvGetItemDouble(view, 2, 3, &number, RV_BUFFER_PRIMARY, FALSE), RV_NO_OBJECT);
}

TEST_P(Update, WritesEachKindOfChangeOnce) {
    ASSERT_EQ(rvRetrieve(view, Arguments{"O'Brien", {3}}, FALSE), 3);
    // This edit must leave no UPDATE behind, because the row is deleted further down: only the
    // DELETE for id 2 is expected.
    ASSERT_EQ(rvSetItemString(view, 2, 2, "Bo'b"), 0);  // row 2 modified
    const double score = 8.5;
    ASSERT_EQ(rvSetItemDouble(view, 3, 3, &score), 0);  // row 3 modified, then filtered out
    const LONG newKey = 10;
    // A changed key is written as two statements: a DELETE by the retrieved key 1, and an INSERT
    // under 10 that carries the whole row, with the columns that nobody edited.
    ASSERT_EQ(rvSetItemLong(view, 1, 1, &newKey), 0);  // row 1 key changed
    ASSERT_EQ(view.insertRow(), 4);
    const LONG id = 9;
    ASSERT_EQ(rvSetItemLong(view, 4, 1, &id), 0);
    ASSERT_EQ(rvSetItemString(view, 4, 2, "Eve"), 0);
    // The filter leaves ids 10, 2 and 9 in view, which makes Bob row 2 for the delete. The
    // filtered row keeps its pending edit and is still written.
    ASSERT_EQ(view.filter("id <> 3"), 1);
    ASSERT_EQ(view.rowCount(), 3);
    ASSERT_EQ(view.deleteRow(2), 1);  // Bob, though modified

    // Deletes run first, Bob's and then the one for Ann's old key, which frees their keys for the
    // rows that follow. Next come the rows in view, in row order, here two inserts, and the
    // filtered row last.
    ASSERT_EQ(view.send(RVM_UPDATE), 0);
    db.commit();
    // With binding, both inserts name every column and have the same text. Without it the values
    // stand in the statement, and Eve's insert names only the two columns that were set, so the
    // literal texts also prove which row came first.
    if (GetParam().binds) {
        const std::string insertion =
            "INSERT INTO items ( id, name, score, price, ratio, stock, born, seen, alarm )"
            " VALUES ( ?, ?, ?, ?, ?, ?, ?, ?, ? )";
        EXPECT_EQ(previews,
                  (std::vector<std::string>{"DELETE FROM items WHERE id = ? ", "DELETE FROM items WHERE id = ? ",
                                            insertion, insertion, "UPDATE items SET score = ? WHERE id = ? "}));
    } else {
        ASSERT_EQ(previews.size(), 5u);
        EXPECT_EQ(previews[0], "DELETE FROM items WHERE id = 2 ");
        EXPECT_EQ(previews[1], "DELETE FROM items WHERE id = 1 ");
        EXPECT_EQ(
            previews[2],
            "INSERT INTO items ( id, name, score, price, ratio, stock, born, seen, alarm ) VALUES ( 10, 'Ann', 1.5, "
            "2.25, CAST(0.5 AS REAL), 7, '2001-03-05', '2001-03-05 10:20:30', '10:20:30' )");
        EXPECT_EQ(previews[3], "INSERT INTO items ( id, name ) VALUES ( 9, 'Eve' )");
        EXPECT_EQ(previews[4], "UPDATE items SET score = 8.5 WHERE id = 3 ");
    }
    // Multiplying by 10 and casting gives whole numbers to compare, 8.5 as 85 and 1.5 as 15,
    // however a driver prints a float. Row 4 was not retrieved and must keep its score of 4, shown
    // as 40.
    EXPECT_EQ(db.rows("select id, name, cast(score * 10 as integer) from items order by id"),
              (std::vector<std::string>{"3|O'Brien|85", "4|O'Brien|40", "9|Eve|NULL", "10|Ann|15"}));
    EXPECT_EQ(
        db.scalar("select cast(price * 100 as integer), stock, cast(born as varchar(10)) from items where id = 10"),
        "225|7|2001-03-05");
    // A successful update has to clear the changed marks and forget the deleted rows, or this
    // second one would announce the same statements again.
    previews.clear();
    EXPECT_EQ(view.send(RVM_UPDATE), 0);
    EXPECT_TRUE(previews.empty());
    EXPECT_EQ(view.send(RVM_MODIFIEDCOUNT), 0);
    EXPECT_EQ(view.send(RVM_DELETEDCOUNT), 0);
}

// The database refuses a row: the error event has the driver's words, the host's transaction is left to the host, and
// the same changes are written once the row is mended.
TEST_P(Update, AConstraintViolationIsReportedAndTheChangesWrittenOnceMended) {
    // The view takes its strings as bytes of the ANSI code page. Under 1252 the bytes C4, EB and
    // 80 are Ä, ë and the euro sign; under another page they would be other characters, and the
    // comparison with UTF-8 below would fail.
    ASSERT_EQ(GetACP(), 1252u) << "the texts of this test are in code page 1252";
    constexpr std::string_view kNames = "select id, name from items order by id";
    const std::string before = db.clientQuery(kNames);
    ASSERT_EQ(rvRetrieve(view, Arguments{"O'Brien", {3}}, FALSE), 3);
    ASSERT_EQ(rvSetItemString(view, 1, 2, "\xC4nnchen"), 0);
    ASSERT_EQ(view.insertRow(), 4);
    // Key 2 is Bob's, so this insert breaks the primary key. Rows in view are written in row
    // order, which means that row 1's UPDATE has already run when row 4 is refused.
    const LONG taken = 2;
    ASSERT_EQ(rvSetItemLong(view, 4, 1, &taken), 0);
    ASSERT_EQ(rvSetItemString(view, 4, 2, "Zo\xEB \x80"), 0);
    view.reply(RVN_DB_ERROR, 1);

    EXPECT_EQ(view.send(RVM_UPDATE), -1);
    const std::vector<Event> errors = view.eventsOf(RVN_DB_ERROR);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].args[0], VM_DB_ERROR);
    EXPECT_NE(toLower(errors[0].text(1)).find("unique constraint"), std::string::npos) << errors[0].text(1);
    // Row 1's update ran before, in the host's transaction.
    EXPECT_NE(errors[0].text(1).find("The rows written before it stay in the caller's transaction"), std::string::npos);
    // This sentence would be false here, since row 1's change stands until the host rolls back. It
    // belongs to a view on its own connection, as in the Conflict tests.
    EXPECT_EQ(errors[0].text(1).find("No changes made to database."), std::string::npos);
    EXPECT_EQ(errors[0].args[4], 4);
    db.rollback();
    EXPECT_EQ(db.clientQuery(kNames), before);
    // Row 1 still counts as changed although its UPDATE succeeded. If its mark were cleared as
    // soon as the statement had run, the host's rollback would lose the edit for good.
    EXPECT_EQ(view.send(RVM_MODIFIEDCOUNT), 2);

    const LONG free = 9;
    ASSERT_EQ(rvSetItemLong(view, 4, 1, &free), 0);
    EXPECT_EQ(view.send(RVM_UPDATE), 0);
    db.commit();
    // The names come back as UTF-8: C4 has become C3 84, EB has become C3 AB, and 80 has become E2
    // 82 AC.
    EXPECT_EQ(db.clientQuery(kNames), "1|\xC3\x84nnchen\n2|Bob\n3|O'Brien\n4|O'Brien\n9|Zo\xC3\xAB \xE2\x82\xAC\n");
    EXPECT_EQ(view.eventsOf(RVN_DB_ERROR).size(), 1u);
}

ON_EACH_DATABASE_AND_BINDING(Update);

// The database assigns id, and identity=yes makes the view read it back. With updatewhere=2 the
// WHERE clause holds more than the key, so another user's change to a column being written is
// noticed; the 0 in kEveryType looks for the key alone. Tests below replace " identity=yes" and
// "order by id" by their exact text, so these spellings must stay.
constexpr char kCounters[] = R"rv(release 6;
table(
    column=(type=long key=yes identity=yes name=id dbname="counters.id")
    column=(type=char(20) update=yes name=name dbname="counters.name")
    column=(type=long update=yes name=hits dbname="counters.hits")
    retrieve="select id, name, hits from counters order by id"
    update="counters" updatewhere=2)
column(band=detail id=1 x="0" y="0" height="16" width="30")
)rv";

// The table of kCounters, with two rows.
constexpr char kTwoCounters[] =
    "create table counters(id $IDENTITY, name varchar(20), hits integer);"
    "insert into counters(name, hits) values ('a', 1), ('b', 2)";

// SQLite ends the caller's transaction by itself when its file may grow no further, undoing the rows written before
// the one refused; the message says so, and the rows of the view are written once the transaction is rolled back and
// the file may grow.
TEST(UpdateOnSqlite, SaysWhenTheDatabaseEndedTheCallersTransaction) {
    // No trigger records the writes: SQLite undoes only the statement that failed where that may write several rows.
    Database db{"create table notes(n integer primary key, text varchar(4000))"};
    View view{R"rv(release 6;
table(
    column=(type=long key=yes update=yes name=n dbname="notes.n")
    column=(type=char(4000) update=yes name=text dbname="notes.text")
    retrieve="select n, text from notes order by n" update="notes")
column(band=detail id=2 x="0" y="0" height="16" width="90" tabsequence=10)
)rv"};
    ASSERT_EQ(rvSetTrans(view, db.transaction()), 0);
    view.reply(RVN_DB_ERROR, 1);
    ASSERT_EQ(rvRetrieve(view, nullptr, FALSE), 0);
    // Forty rows of 3000 characters need some 120,000 bytes. The letter follows n, 'b' for 1 and
    // 'a' for 26, so neighbouring rows differ.
    for (LONG n = 1; n <= 40; ++n) {
        ASSERT_EQ(view.insertRow(), n);
        ASSERT_EQ(rvSetItemLong(view, n, 1, &n), 0);
        ASSERT_EQ(rvSetItemString(view, n, 2, std::string(3000, static_cast<char>('a' + n % 26)).c_str()), 0);
    }
    const std::string size = db.scalar("pragma page_count");
    // The limit leaves room for some of the rows but not for all. With pages of 4096 bytes only
    // one row of 3000 characters fits on a page, so eight more pages hold about eight of the
    // forty.
    db.run(fmt::format("pragma max_page_count = {}", std::stoi(size) + 8));

    EXPECT_EQ(view.send(RVM_UPDATE), -1);
    const std::vector<Event> errors = view.eventsOf(RVN_DB_ERROR);
    ASSERT_EQ(errors.size(), 1u);
    const std::string message = errors[0].text(1);
    EXPECT_THAT(message, testing::HasSubstr("database or disk is full"));
    EXPECT_THAT(message, testing::HasSubstr("The database ended the caller's transaction after this error, and undid "
                                            "every change made in it, those of the rows written before this one too."));
    // The wording of an ordinary refusal would mislead the host into committing rows that are
    // already undone.
    EXPECT_THAT(message, testing::Not(testing::HasSubstr("stay in the caller's transaction")));
    // args[4] is the number of the refused row. Were it 1, nothing would have been written before
    // it, and the test would not show that earlier rows are undone.
    EXPECT_GT(errors[0].args[4], 1) << "rows were written before the one refused";
    EXPECT_EQ(view.eventsOf(RVN_UPDATE_END).back().args[0], 0);
    db.rollback();

    db.run("pragma max_page_count = 100000");
    EXPECT_EQ(view.send(RVM_UPDATE), 0);
    db.commit();
    // Rows that had been written and then undone must be among the forty, at full length; they
    // would be missing if the failed run had cleared their marks.
    EXPECT_EQ(db.rows("select n, length(text) from notes where length(text) = 3000").size(), 40u);
}

// The parameter is the engine alone. Each test builds its own database and view, since they differ
// in table and definition.
class Conflict : public DatabaseTest {};

// On the RecordView's own connection, which it rolls back itself.
TEST_P(Conflict, RollsBackAndRetriesAfterReselect) {
    const Database db{kTwoCounters, GetParam()};
    View view{kCounters};
    // db remains a separate connection: it plays the other user below, and it shows what has
    // really been committed.
    connectByItself(view, db);
    std::vector<Event> errors;
    view.on(RVN_DB_ERROR, [&](const Event& event) {
        errors.push_back(event);
        return 1L;
    });
    ASSERT_EQ(rvRetrieve(view, nullptr, FALSE), 2);
    // Inserting at 2 moves b to row 3, so that an UPDATE and an INSERT run before the row that
    // will be refused.
    ASSERT_EQ(view.insertRow(2), 2);
    ASSERT_EQ(rvSetItemString(view, 2, 2, "new"), 0);
    ASSERT_EQ(rvSetItemString(view, 1, 2, "a2"), 0);
    ASSERT_EQ(rvSetItemString(view, 3, 2, "b2"), 0);
    db.run("update counters set name = 'theirs' where name = 'b'");

    EXPECT_EQ(view.send(RVM_UPDATE), -1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].args[0], RV_SQLCODE_ROW_CHANGED);
    EXPECT_EQ(
        errors[0].text(1),
        "Row changed between retrieve and update.\r\n\r\nNo changes made to database.\r\n\r\n" + errors[0].text(2));
    EXPECT_EQ(errors[0].args[4], 3);
    EXPECT_EQ(db.rows("select id, name from counters order by id"), (std::vector<std::string>{"1|a", "2|theirs"}));
    // The insert had run before the refusal, but after the rollback no such row exists, so the
    // view may not show a key for it.
    EXPECT_EQ(view.item(2, "id"), "null");
    EXPECT_EQ(view.send(RVM_MODIFIEDCOUNT), 3);

    // Reading row 3 again makes the database's values its new originals and drops the pending b2,
    // which is why the edit is made once more. Without this step the row would be looked for with
    // the old name b and refused again.
    EXPECT_EQ(view.send(RVM_RESELECTROW, 0, 3), 1);
    EXPECT_EQ(view.item(3, "name"), "theirs");
    ASSERT_EQ(rvSetItemString(view, 3, 2, "b2"), 0);
    EXPECT_EQ(view.send(RVM_UPDATE), 0);
    EXPECT_EQ(errors.size(), 1u);
    // A sequence may have moved on in the run that was rolled back.
    EXPECT_EQ(view.item(2, "id"), db.scalar("select id from counters where name = 'new'"));
    EXPECT_EQ(db.rows("select name from counters order by id"), (std::vector<std::string>{"a2", "b2", "new"}));
}

ON_EACH_DATABASE(Conflict);

// The database fills in the key of a new row, which the view reads back only into an identity column. Without one the
// row is written, and then neither written again nor read again by its null key: the refusal says that the key is not
// known, not that the row has gone, and retrieving the rows again reads the key.
TEST_P(Conflict, ARowWhoseKeyTheDatabaseFilledInIsToldToHaveNoKnownKey) {
    const Database db{kTwoCounters, GetParam()};
    View view{replaceAll(kCounters, " identity=yes", "")};
    connectByItself(view, db);
    view.reply(RVN_DB_ERROR, 1);
    ASSERT_EQ(rvRetrieve(view, nullptr, FALSE), 2);
    ASSERT_EQ(view.insertRow(), 3);
    ASSERT_EQ(rvSetItemString(view, 3, 2, "new"), 0);
    // The insert needs no key from the view, so it succeeds and the row counts as written. Trouble
    // starts only when a later statement has to find the row.
    ASSERT_EQ(view.send(RVM_UPDATE), 0);
    EXPECT_EQ(view.item(3, "id"), "null");

    const std::string unknown =
        "The row's key is not known: id is null in the view. A key that the database fills in "
        "when a row is inserted is read back only into a column marked identity=yes; retrieve "
        "the rows again to read it.";
    // Takes the whole message, because the same reason is wrapped in two ways: RVM_UPDATE adds the
    // note on the rollback and the event's own text, RVM_RESELECTROW only puts a prefix before it.
    const auto expectUnknown = [&](const Event& refusal, const std::string& message) {
        EXPECT_EQ(refusal.args[0], RV_SQLCODE_KEY_UNKNOWN);
        EXPECT_EQ(refusal.text(1), message);
    };
    const LONG hits = 5;
    ASSERT_EQ(rvSetItemLong(view, 3, 3, &hits), 0);
    EXPECT_EQ(view.send(RVM_UPDATE), -1);
    ASSERT_EQ(view.eventsOf(RVN_DB_ERROR).size(), 1u);
    const Event refusal = view.eventsOf(RVN_DB_ERROR)[0];
    expectUnknown(refusal, unknown + "\r\n\r\nNo changes made to database.\r\n\r\n" + refusal.text(2));
    EXPECT_EQ(view.send(RVM_RESELECTROW, 0, 3), -1);
    ASSERT_EQ(view.eventsOf(RVN_DB_ERROR).size(), 2u);
    expectUnknown(view.eventsOf(RVN_DB_ERROR)[1], "Select error: " + unknown);
    // A delete needs the key as much as an update does. It has to be refused as well, and the row
    // new must still be in the table afterwards.
    ASSERT_EQ(view.deleteRow(3), 1);
    EXPECT_EQ(view.send(RVM_UPDATE), -1);
    ASSERT_EQ(view.eventsOf(RVN_DB_ERROR).size(), 3u);
    EXPECT_EQ(view.eventsOf(RVN_DB_ERROR)[2].args[0], RV_SQLCODE_KEY_UNKNOWN);
    EXPECT_EQ(db.rows("select name, hits from counters order by id"),
              (std::vector<std::string>{"a|1", "b|2", "new|NULL"}));

    // Retrieving replaces the rows of the view, the refused delete included, and brings the real
    // key, so the same edit now goes through without a further error.
    ASSERT_EQ(rvRetrieve(view, nullptr, FALSE), 3);
    EXPECT_EQ(view.item(3, "id"), db.scalar("select id from counters where name = 'new'"));
    ASSERT_EQ(rvSetItemLong(view, 3, 3, &hits), 0);
    EXPECT_EQ(view.send(RVM_UPDATE), 0);
    EXPECT_EQ(db.rows("select name, hits from counters order by id"),
              (std::vector<std::string>{"a|1", "b|2", "new|5"}));
    EXPECT_EQ(view.eventsOf(RVN_DB_ERROR).size(), 3u);
}

// A key that is null in the database as well finds its row, and a row that it no longer finds is told as changed or
// gone, as any other: retrieving again would not give it a key.
TEST_P(Conflict, ARowRetrievedWithANullKeyIsToldAsChangedOrGone) {
    // id is neither a primary key nor filled in by the database here, so the table accepts a null
    // in it.
    const Database db{
        "create table counters(id integer, name varchar(20), hits integer);"
        "insert into counters values (null, 'a', 1), (2, 'b', 2), (3, 'c', 3)",
        GetParam()};
    // Sorting by name puts the row with the null key first on each engine. Sorting by id would
    // not: SQLite places nulls before other values, PostgreSQL after them.
    View view{replaceAll(replaceAll(kCounters, " identity=yes", ""), "order by id", "order by name")};
    connectByItself(view, db);
    view.reply(RVN_DB_ERROR, 1);
    ASSERT_EQ(rvRetrieve(view, nullptr, FALSE), 3);
    ASSERT_EQ(view.item(1, "id"), "null");
    const LONG hits = 5;
    ASSERT_EQ(rvSetItemLong(view, 1, 3, &hits), 0);
    // In SQL a comparison id = null holds for no row, so such a key has to be tested with is null.
    // The row is then found, but its hits are 7 and not the 1 that was retrieved, hence changed;
    // after the delete below it is gone.
    db.run("update counters set hits = 7 where id is null");
    EXPECT_EQ(view.send(RVM_UPDATE), -1);
    ASSERT_EQ(view.eventsOf(RVN_DB_ERROR).size(), 1u);
    EXPECT_EQ(view.eventsOf(RVN_DB_ERROR)[0].args[0], RV_SQLCODE_ROW_CHANGED);

    db.run("delete from counters where id is null");
    EXPECT_EQ(view.send(RVM_UPDATE), -1);
    ASSERT_EQ(view.eventsOf(RVN_DB_ERROR).size(), 2u);
    EXPECT_EQ(view.eventsOf(RVN_DB_ERROR)[1].args[0], RV_SQLCODE_ROW_GONE);
    EXPECT_EQ(view.send(RVM_RESELECTROW, 0, 1), -1);
    ASSERT_EQ(view.eventsOf(RVN_DB_ERROR).size(), 3u);
    EXPECT_EQ(view.eventsOf(RVN_DB_ERROR)[2].args[0], RV_SQLCODE_ROW_GONE);
    EXPECT_EQ(view.eventsOf(RVN_DB_ERROR)[2].text(1),
              "Select error: Row changed between retrieve and reselect. The row is no longer in the database.");
}

// The server goes between two statements of an update: it ends the connection, or stops and starts again. Nothing is
// written, every edit is kept, and the same update is written whole once the server is back.
using LostServer = DatabaseTest;
ON_EACH_SERVER_DRIVER(LostServer);

TEST_P(LostServer, KeepsEveryEditAndWritesThemOnceTheServerIsBack) {
    ASSERT_EQ(GetACP(), 1252u) << "the texts of this test are in code page 1252";
    // lose takes the connection away in the middle of the update, and comeBack has to run before
    // the database is asked again. Ending the sessions leaves the server running, so the first
    // case has nothing to bring back.
    const struct {
        const char* name;
        std::function<void(const Database&)> lose;
        std::function<void()> comeBack;
    } cases[] = {
        {"its connections ended", [](const Database& db) { db.connectAgain().dropOtherConnections(); }, [] {}},
        {"stopped", [](const Database&) { Database::stopServer(); }, [] { Database::startServer(); }},
    };
    constexpr std::string_view kNames = "select name from counters order by id";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Database db{kTwoCounters, GetParam()};
        View view{kCounters};
        connectByItself(view, db);
        ASSERT_EQ(rvRetrieve(view, nullptr, FALSE), 2);
        ASSERT_EQ(rvSetItemString(view, 1, 2, "\xC5sa"), 0);
        ASSERT_EQ(rvSetItemString(view, 2, 2, "b2"), 0);
        ASSERT_EQ(view.insertRow(), 3);
        ASSERT_EQ(rvSetItemString(view, 3, 2, "Zo\xEB \x80"), 0);
        int statements = 0;
        view.on(RVN_SQL_PREVIEW, [&](const Event& event) {
            // The preview comes before its statement is sent, so the first UPDATE has run and the
            // second meets the lost connection. The counter is not reset: the later update takes
            // it from 3 upwards, and the server is not lost a second time.
            if (event.args[0] == RV_PREVIEW_UPDATE && ++statements == 2)
                c.lose(db);
            return 0L;
        });
        view.reply(RVN_DB_ERROR, 1);
        EXPECT_EQ(view.send(RVM_UPDATE), -1);
        EXPECT_EQ(view.eventsOf(RVN_DB_ERROR).size(), 1u);
        c.comeBack();
        // The first UPDATE had run but was not committed, and a server rolls back the open
        // transaction of a session that ends.
        EXPECT_EQ(db.clientQuery(kNames), "a\nb\n");
        EXPECT_EQ(view.column("name"), (std::vector<std::string>{"\xC5sa", "b2", "Zo\xEB \x80"}));
        EXPECT_EQ(view.send(RVM_MODIFIEDCOUNT), 3);

        // No new connect call is made: the view itself has to replace its lost connection before
        // it writes the three rows.
        EXPECT_EQ(view.send(RVM_UPDATE), 0);
        EXPECT_EQ(db.clientQuery(kNames), "\xC3\x85sa\nb2\nZo\xC3\xAB \xE2\x82\xAC\n");
        EXPECT_EQ(view.eventsOf(RVN_DB_ERROR).size(), 1u);
    }
}

}  // namespace
