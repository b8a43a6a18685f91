// Two hosts on one table: the rows that the database refuses to one of them, and how that host goes on.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <recordview/connection.h>
#include <recordview/database.h>
#include <recordview/items.h>
#include <recordview/rows.h>

#include <array>
#include <functional>

#include "common/text.h"
#include "support/database.h"
#include "support/view.h"

namespace {

std::string accounts(int updateWhere) {
    return replaceAll(R"rv(release 6;
table(
    column=(type=long key=yes update=yes name=id dbname="acct.id")
    column=(type=char(20) update=yes name=name dbname="acct.name")
    column=(type=long update=yes name=amount dbname="acct.amount")
    retrieve="select id, name, amount from acct order by id"
    update="acct" updatewhere=WHERE)
column(band=detail id=1 x="0" y="0" height="16" width="30")
column(band=detail id=2 x="30" y="0" height="16" width="60")
)rv",
                      "WHERE", std::to_string(updateWhere));
}

constexpr char kThreeAccounts[] =
    "create table acct(id integer primary key, name varchar(20), amount integer);"
    "insert into acct values (1, 'a', 10), (2, 'b', 20), (3, 'c', 30)";

// A program with a view of the table, in a transaction of its own that it commits and rolls back.
struct Host {
    Host(const Database& shared, int updateWhere) : db{shared.connectAgain()}, view{accounts(updateWhere)} {
        view.reply(RVN_DB_ERROR, 1);
        EXPECT_EQ(retrieveThrough(view, db), 3);
        // Lets the other host write in SQLite.
        db.commit();
    }

    void set(int row, int column, const char* text) const { ASSERT_EQ(rvSetItemString(view, row, column, text), 0); }
    void setAmount(int row, LONG amount) const { ASSERT_EQ(rvSetItemLong(view, row, 3, &amount), 0); }
    int status(int row, int buffer = RV_BUFFER_PRIMARY) const { return rvGetItemStatus(view, row, 0, buffer); }
    std::string item(int row, int column, int buffer) const {
        std::array<char, 64> text{};
        return rvGetItemString(view, row, column, text.data(), text.size(), buffer, FALSE) == 0 ? text.data() : "null";
    }
    // Writes and commits; false, rolled back, when the database refused a row.
    bool write() const {
        if (view.send(RVM_UPDATE) != 0) {
            db.rollback();
            return false;
        }
        db.commit();
        return true;
    }
    Event lastError() const {
        const std::vector<Event> errors = view.eventsOf(RVN_DB_ERROR);
        return errors.empty() ? Event{} : errors.back();
    }
    LRESULT reselect(int row, int buffer = RV_BUFFER_PRIMARY) const { return view.send(RVM_RESELECTROW, buffer, row); }

    Database db;
    View view;
};

// Each row was written as listed, and on a server no statement reached the table in vain.
void expectWrites(const Database& db, const std::vector<std::string>& writes) {
    EXPECT_EQ(db.writes(), writes);
    if (isServer(db.engine())) {
        EXPECT_EQ(db.statements().size(), writes.size());
    }
}

class RefusedRows : public DatabaseTest {
protected:
    RefusedRows() { db.recordWrites("acct", "id"); }

    std::vector<std::string> names() const { return db.rows("select id, name from acct order by id"); }

    const Database db{kThreeAccounts, GetParam()};
};

ON_EACH_DATABASE(RefusedRows);

// Both insert id 6 and B is first. Reading A's new row again would bring B's row into it in place of what was typed.
TEST_P(RefusedRows, ANewRowIsNotReadAgainAndKeepsWhatWasTyped) {
    const Host a{db, 1}, b{db, 1};
    for (const Host* host : {&a, &b}) {
        ASSERT_EQ(host->view.insertRow(), 4);
        const LONG id = 6;
        ASSERT_EQ(rvSetItemLong(host->view, 4, 1, &id), 0);
    }
    a.set(4, 2, "mine");
    b.set(4, 2, "theirs");
    ASSERT_TRUE(b.write());

    EXPECT_FALSE(a.write());
    EXPECT_EQ(a.lastError().args[3], RV_BUFFER_PRIMARY);
    EXPECT_EQ(a.lastError().args[4], 4);
    EXPECT_EQ(a.reselect(4), -1);
    const Event refusal = a.lastError();
    EXPECT_EQ(refusal.args[0], RV_SQLCODE_NEW_ROW);
    EXPECT_EQ(refusal.text(1),
              "Select error: The row is new and not yet in the database, so there is nothing to read again.");
    EXPECT_EQ(a.view.item(4, "name"), "mine");
    EXPECT_EQ(a.status(4), RV_STATUS_NEW_MODIFIED);
    EXPECT_EQ(names(), (std::vector<std::string>{"1|a", "2|b", "3|c", "6|theirs"}));

    // The user gives the row another key.
    const LONG free = 7;
    ASSERT_EQ(rvSetItemLong(a.view, 4, 1, &free), 0);
    EXPECT_TRUE(a.write());
    EXPECT_EQ(names(), (std::vector<std::string>{"1|a", "2|b", "3|c", "6|theirs", "7|mine"}));
    expectWrites(db, {"INSERT 6", "INSERT 7"});
}

// B changes row 3; A deletes it and edits row 1. The refusal is in the delete buffer, where the row is read again, or
// from where it goes back among the rows; A's edit of row 1 is kept either way.
TEST_P(RefusedRows, ARefusedDeleteIsReadAgainOrPutBack) {
    const struct {
        const char* name;
        std::function<void(const Host&)> goOn;
        std::vector<std::string> rows;
        std::vector<std::string> writes;
    } cases[] = {
        {"read again where it is",
         [](const Host& a) {
             EXPECT_EQ(a.reselect(1, RV_BUFFER_DELETE), 1);
             EXPECT_EQ(a.item(1, 2, RV_BUFFER_DELETE), "theirs");
             EXPECT_EQ(a.status(1, RV_BUFFER_DELETE), RV_STATUS_NOT_MODIFIED);
         },
         {"1|mine", "2|b"},
         {"UPDATE 3", "DELETE 3", "UPDATE 1"}},
        {"put back and read again",
         [](const Host& a) {
             const LONG end = a.view.rowCount() + 1;
             ASSERT_EQ(rvRowsMove(a.view, 1, 1, RV_BUFFER_DELETE, a.view, end, RV_BUFFER_PRIMARY, RV_ROWS_MOVE), 0);
             EXPECT_EQ(a.view.send(RVM_DELETEDCOUNT), 0);
             ASSERT_EQ(a.view.rowCount(), 3);
             EXPECT_EQ(a.reselect(3), 1);
             EXPECT_EQ(a.view.item(3, "name"), "theirs");
         },
         {"1|mine", "2|b", "3|theirs"},
         {"UPDATE 3", "UPDATE 1"}},
        {"given up",
         [](const Host& a) { EXPECT_EQ(rvRowsDiscard(a.view, 1, 1, RV_BUFFER_DELETE), 0); },
         {"1|mine", "2|b", "3|theirs"},
         {"UPDATE 3", "UPDATE 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Database db{kThreeAccounts, GetParam()};  // one for each case
        db.recordWrites("acct", "id");
        const Host a{db, 1}, b{db, 1};
        b.set(3, 2, "theirs");
        ASSERT_TRUE(b.write());
        ASSERT_EQ(a.view.deleteRow(3), 1);
        a.set(1, 2, "mine");

        EXPECT_FALSE(a.write());
        EXPECT_EQ(a.lastError().args[0], RV_SQLCODE_ROW_CHANGED);
        EXPECT_EQ(a.lastError().args[3], RV_BUFFER_DELETE);
        EXPECT_EQ(a.lastError().args[4], 1);
        EXPECT_EQ(a.view.item(1, "name"), "mine");
        EXPECT_EQ(a.status(1), RV_STATUS_MODIFIED);
        EXPECT_EQ(db.rows("select id, name from acct order by id"),
                  (std::vector<std::string>{"1|a", "2|b", "3|theirs"}));

        c.goOn(a);
        EXPECT_TRUE(a.write());
        EXPECT_EQ(db.rows("select id, name from acct order by id"), c.rows);
        expectWrites(db, c.writes);
        EXPECT_EQ(a.view.send(RVM_MODIFIEDCOUNT), 0);
        EXPECT_EQ(a.lastError().args[0], RV_SQLCODE_ROW_CHANGED);
    }
}

// A refused update of a row that the filter hides is read again in the filter buffer.
TEST_P(RefusedRows, AFilteredRowIsReadAgainInItsBuffer) {
    const Host a{db, 2}, b{db, 2};
    b.set(2, 2, "theirs");
    ASSERT_TRUE(b.write());
    a.set(2, 2, "mine");
    ASSERT_EQ(a.view.filter("id <> 2"), 1);

    EXPECT_FALSE(a.write());
    EXPECT_EQ(a.lastError().args[3], RV_BUFFER_FILTER);
    EXPECT_EQ(a.reselect(1, RV_BUFFER_FILTER + 1), -1);
    EXPECT_EQ(a.item(1, 2, RV_BUFFER_FILTER), "mine");
    EXPECT_EQ(a.reselect(1, RV_BUFFER_FILTER), 1);
    EXPECT_EQ(a.item(1, 2, RV_BUFFER_FILTER), "theirs");
    EXPECT_EQ(a.status(1, RV_BUFFER_FILTER), RV_STATUS_NOT_MODIFIED);
    EXPECT_EQ(a.view.send(RVM_MODIFIEDCOUNT), 0);
    EXPECT_TRUE(a.write());
    expectWrites(db, {"UPDATE 2"});
}

// B deletes row 2, which A changed or deleted, under each update-where rule. A hears that the row is gone, and goes on
// without it, or writes what was typed there as a new row.
TEST_P(RefusedRows, ARowThatAnotherDeletedIsSaidToBeGone) {
    const std::string gone = "Row changed between retrieve and update. The row is no longer in the database.";
    const struct {
        const char* name;
        bool deletes;  // else A changes the row
        bool inserts;  // else A discards it
    } cases[] = {{"changed, then discarded", false, false},
                 {"changed, then inserted", false, true},
                 {"deleted, then discarded", true, false}};
    for (const int updateWhere : {0, 1, 2}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "updatewhere=" << updateWhere << ", " << c.name);
            const Database db{kThreeAccounts, GetParam()};
            db.recordWrites("acct", "id");
            const Host a{db, updateWhere}, b{db, updateWhere};
            ASSERT_EQ(b.view.deleteRow(2), 1);
            ASSERT_TRUE(b.write());
            a.set(1, 2, "a2");
            a.setAmount(3, 33);
            if (c.deletes)
                ASSERT_EQ(a.view.deleteRow(2), 1);
            else
                a.setAmount(2, 22);
            const int buffer = c.deletes ? RV_BUFFER_DELETE : RV_BUFFER_PRIMARY;
            const int row = c.deletes ? 1 : 2;

            EXPECT_FALSE(a.write());
            const Event refusal = a.lastError();
            EXPECT_EQ(refusal.args[0], RV_SQLCODE_ROW_GONE);
            // The delete buffer is written first; an update of row 2 follows that of row 1.
            const std::string stays = c.deletes ? "No changes made to database."
                                                : "The rows written before it stay in the caller's transaction, which "
                                                  "was neither committed nor rolled back.";
            EXPECT_EQ(refusal.text(1), fmt::format("{}\r\n\r\n{}\r\n\r\n{}", gone, stays, refusal.text(2)));
            EXPECT_EQ(refusal.args[3], buffer);
            EXPECT_EQ(refusal.args[4], row);
            EXPECT_EQ(a.reselect(row, buffer), -1);
            EXPECT_EQ(a.lastError().args[0], RV_SQLCODE_ROW_GONE);
            EXPECT_EQ(a.lastError().text(1),
                      "Select error: Row changed between retrieve and reselect. The row is no longer in the database.");
            EXPECT_EQ(a.item(row, 3, buffer), c.deletes ? "20" : "22");
            EXPECT_EQ(a.status(row, buffer), c.deletes ? RV_STATUS_NOT_MODIFIED : RV_STATUS_MODIFIED);
            EXPECT_EQ(a.view.send(RVM_MODIFIEDCOUNT), c.deletes ? 2 : 3);

            if (c.inserts)
                ASSERT_EQ(rvSetItemStatus(a.view, row, 0, buffer, RV_STATUS_NEW_MODIFIED), 0);
            else
                ASSERT_EQ(rvRowsDiscard(a.view, row, row, buffer), 0);
            EXPECT_TRUE(a.write());
            EXPECT_EQ(db.rows("select id, name, amount from acct order by id"),
                      c.inserts ? (std::vector<std::string>{"1|a2|10", "2|b|22", "3|c|33"})
                                : (std::vector<std::string>{"1|a2|10", "3|c|33"}));
            expectWrites(db, c.inserts ? std::vector<std::string>{"DELETE 2", "UPDATE 1", "INSERT 2", "UPDATE 3"}
                                       : std::vector<std::string>{"DELETE 2", "UPDATE 1", "UPDATE 3"});
        }
    }
}

// A view that writes no column but deletes rows hears too that the row it deletes is gone.
TEST_P(RefusedRows, ARowGoneIsToldToAViewThatOnlyDeletes) {
    const Database own = db.connectAgain();
    View a{replaceAll(accounts(1), " update=yes", "")};
    a.reply(RVN_DB_ERROR, 1);
    ASSERT_EQ(retrieveThrough(a, own), 3);
    own.commit();
    const Host b{db, 1};
    ASSERT_EQ(b.view.deleteRow(2), 1);
    ASSERT_TRUE(b.write());

    ASSERT_EQ(a.deleteRow(2), 1);
    EXPECT_EQ(a.send(RVM_UPDATE), -1);
    ASSERT_EQ(a.eventsOf(RVN_DB_ERROR).size(), 1u);
    EXPECT_EQ(a.eventsOf(RVN_DB_ERROR)[0].args[0], RV_SQLCODE_ROW_GONE);
    own.rollback();
    ASSERT_EQ(rvRowsDiscard(a, 1, 1, RV_BUFFER_DELETE), 0);
    ASSERT_EQ(a.deleteRow(1), 1);
    EXPECT_EQ(a.send(RVM_UPDATE), 0);
    own.commit();
    EXPECT_EQ(names(), std::vector<std::string>{"3|c"});
    expectWrites(db, {"DELETE 2", "DELETE 1"});
}

std::vector<LONG> countsOf(const Event& updateEnd) {
    return {updateEnd.args.begin(), updateEnd.args.begin() + 3};
}

// Rows 1 and 2 are written and row 3, which B changed, is refused. In the host's transaction those writes stay until
// the host rolls back, and the counts and the message say so.
TEST_P(RefusedRows, CountsAndMessageSayWhatStaysInTheHostsTransaction) {
    const Host a{db, 1}, b{db, 1};
    b.set(3, 2, "theirs");
    ASSERT_TRUE(b.write());
    for (const int row : {1, 2, 3})
        a.setAmount(row, 100 + row);

    EXPECT_EQ(a.view.send(RVM_UPDATE), -1);
    const Event refusal = a.lastError();
    EXPECT_EQ(refusal.args[0], RV_SQLCODE_ROW_CHANGED);
    EXPECT_EQ(refusal.args[4], 3);
    EXPECT_EQ(refusal.text(1),
              "Row changed between retrieve and update.\r\n\r\nThe rows written before it stay in the caller's "
              "transaction, which was neither committed nor rolled back.\r\n\r\n" +
                  refusal.text(2));
    ASSERT_EQ(a.view.eventsOf(RVN_UPDATE_END).size(), 1u);
    EXPECT_EQ(countsOf(a.view.eventsOf(RVN_UPDATE_END)[0]), (std::vector<LONG>{0, 2, 0}));
    EXPECT_EQ(a.db.rows("select amount from acct order by id"), (std::vector<std::string>{"101", "102", "30"}));
    a.db.rollback();
    EXPECT_EQ(a.view.send(RVM_MODIFIEDCOUNT), 3);

    ASSERT_EQ(a.reselect(refusal.args[4], refusal.args[3]), 1);
    EXPECT_EQ(a.view.item(3, "name"), "theirs");
    a.setAmount(3, 103);
    EXPECT_TRUE(a.write());
    EXPECT_EQ(countsOf(a.view.eventsOf(RVN_UPDATE_END).back()), (std::vector<LONG>{0, 3, 0}));
    EXPECT_EQ(db.rows("select name, amount from acct order by id"),
              (std::vector<std::string>{"a|101", "b|102", "theirs|103"}));
    expectWrites(db, {"UPDATE 3", "UPDATE 1", "UPDATE 2", "UPDATE 3"});
}

// Refused at its first statement, or on a connection of its own that it rolls back, the view has written nothing.
TEST_P(RefusedRows, NothingStaysWhenNothingWasWrittenOrTheViewRolledBack) {
    const std::string none = "Row changed between retrieve and update.\r\n\r\nNo changes made to database.\r\n\r\n";
    const Host b{db, 1};
    {
        const Host a{db, 1};
        b.setAmount(1, 11);
        ASSERT_TRUE(b.write());
        a.setAmount(1, 101);
        a.setAmount(2, 102);
        EXPECT_FALSE(a.write());
        EXPECT_EQ(a.lastError().text(1), none + a.lastError().text(2));
        EXPECT_EQ(countsOf(a.view.eventsOf(RVN_UPDATE_END).back()), (std::vector<LONG>{0, 0, 0}));
    }
    View own{accounts(1)};
    own.reply(RVN_DB_ERROR, 1);
    connectByItself(own, db);
    ASSERT_EQ(rvRetrieve(own, nullptr, FALSE), 3);
    b.setAmount(3, 33);
    ASSERT_TRUE(b.write());
    for (const int row : {1, 2, 3}) {
        const LONG amount = 100 + row;
        ASSERT_EQ(rvSetItemLong(own, row, 3, &amount), 0);
    }
    EXPECT_EQ(own.send(RVM_UPDATE), -1);
    const Event refusal = own.eventsOf(RVN_DB_ERROR).back();
    EXPECT_EQ(refusal.text(1), none + refusal.text(2));
    EXPECT_EQ(countsOf(own.eventsOf(RVN_UPDATE_END).back()), (std::vector<LONG>{0, 0, 0}));
    EXPECT_EQ(db.rows("select amount from acct order by id"), (std::vector<std::string>{"11", "20", "33"}));
    expectWrites(db, {"UPDATE 1", "UPDATE 3"});
}

}  // namespace
