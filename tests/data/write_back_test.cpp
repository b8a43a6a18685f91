// Writing back as the docs and the C example do it, with the C example's own code: an order's form and the grid of its
// lines in one transaction of the host's, while somebody else, on a connection of their own, writes the same rows.
#include <gtest/gtest.h>
#include <recordview/connection.h>
#include <recordview/database.h>
#include <recordview/items.h>
#include <recordview/messages.h>
#include <recordview/rows.h>

#include <fmt/format.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "c/write_back.h"
#include "common/text.h"
#include "support/database.h"
#include "support/small_disks.h"
#include "support/view.h"

namespace {

constexpr char kOrderForm[] = R"rv(release 6;
table(
    column=(type=long key=yes update=yes name=id dbname="orders.id")
    column=(type=char(40) update=yes name=note dbname="orders.note")
    retrieve="select id, note from orders where id = 1"
    update="orders" updatewhere=1)
column(band=detail id=2 x="0" y="0" height="16" width="200")
)rv";

constexpr char kLines[] = R"rv(release 6;
table(
    column=(type=long key=yes identity=yes name=id dbname="lines.id")
    column=(type=long update=yes name=order_id dbname="lines.order_id")
    column=(type=char(20) update=yes name=product dbname="lines.product")
    column=(type=long update=yes name=quantity dbname="lines.quantity" validation="long(gettext()) > 0")
    retrieve="select id, order_id, product, quantity from lines where order_id = 1 order by id"
    update="lines" updatewhere=1)
column(band=detail id=3 x="0" y="0" height="16" width="100")
column(band=detail id=4 x="100" y="0" height="16" width="40" tabsequence=10)
)rv";

// A line's order is looked for only at the commit. Lines 1 to 3 belong to order 1.
constexpr char kOrders[] =
    "create table orders(id integer primary key, note varchar(40));"
    "create table lines(id $IDENTITY,"
    " order_id integer not null references orders deferrable initially deferred,"
    " product varchar(20), quantity integer, unique (order_id, product));"
    "insert into orders values (1, 'by post'), (2, 'by hand');"
    "insert into lines(order_id, product, quantity) values (1, 'desk', 1), (1, 'chair', 4), (1, 'lamp', 2),"
    " (2, 'box', 9)";

// SQLite's driver looks for the order only when asked to.
std::string optionsFor(Engine engine, std::string_view more = {}) {
    return fmt::format("{}{}", engine == Engine::Sqlite ? "FKSupport=1;" : "", more);
}

// Every row of the lines written, from any connection (Database::writes), and every update of an order, in a table of
// its own (orderUpdates).
void recordWrites(const Database& db) {
    db.recordWrites("lines", "id");
    if (db.engine() == Engine::Sqlite) {
        db.rows("create table order_updates(id integer)");
        db.rows(
            "create trigger order_updated after update on orders begin "
            "insert into order_updates values (old.id); end");
    } else {
        db.rows("create table order_updates(id integer)");
        db.rows(
            "create function order_updated() returns trigger language plpgsql as 'begin "
            "insert into order_updates values (old.id); return null; end'");
        db.rows("create trigger order_updated after update on orders for each row execute function order_updated()");
    }
    db.commit();
}

// One host: the order's form and its lines, in the host's transaction, which the write-back commits.
// A new connection for a host whose connection is gone.
class Reconnection {
public:
    explicit Reconnection(const Database& db)
        : statement_{vmDbStatementCreate("ODBC", "", "", "", db.connectionString().c_str())} {
        EXPECT_EQ(vmDbStatementConnect(statement_, "", "", ""), VM_DB_OK) << vmDbErrorText(statement_);
    }
    ~Reconnection() { vmDbFreeStatement(statement_); }
    operator VmDbStatement*() const { return statement_; }

private:
    VmDbStatement* statement_;
};

class Host {
public:
    explicit Host(const Database& db) : db_{db} {
        for (View* view : {&form, &lines}) {
            EXPECT_EQ(rvSetTrans(*view, db.transaction()), 0);
            EXPECT_GT(rvRetrieve(*view, nullptr, FALSE), 0);
            view->on(RVN_DB_ERROR, [this](const Event& event) {
                if (writeBackNoteError(event.from))
                    return 1L;
                ++programsErrors;
                return 0L;
            });
        }
    }

    // Answers whether it committed; what was refused is in `refusals`, each as the mend saw it, and the last as the
    // program is told it in `last`.
    bool write(VmDbStatement* transaction = nullptr) {
        const HWND views[] = {form, lines};
        return writeBack(transaction ? transaction : db_.transaction(), views, 2, &Host::mendThrough, this, &last) == 1;
    }
    void writeThrough(VmDbStatement* transaction) {
        for (View* view : {&form, &lines})
            EXPECT_EQ(rvSetTrans(*view, transaction), 0);
    }
    // Hands both views a new connection, as a program does once its own is lost, and writes back through it.
    bool writeOnANewConnection() {
        const Reconnection again{db_};
        writeThrough(again);
        return write(again);
    }

    // What the form and the lines show as still to be written.
    int pending() const {
        int rows = 0;
        for (const View* view : {&form, &lines})
            rows += view->send(RVM_MODIFIEDCOUNT) + view->send(RVM_DELETEDCOUNT);
        return rows;
    }

    struct Refusal {
        HWND view;
        int buffer, row;
        long sqlCode;
        std::string message;
        int pending;  // as the mend saw it
    };
    std::vector<Refusal> refusals;
    WriteBackRefusal last{};
    // The database errors that reached the program's own handling, for a message box, say.
    int programsErrors = 0;
    // Answers whether it mended the row; by default as a program that nobody watches.
    std::function<bool(const WriteBackRefusal&)> mend = [](const WriteBackRefusal& refusal) {
        return writeBackGiveWay(&refusal, nullptr) == 1;
    };

    View form{kOrderForm};
    View lines{kLines};

private:
    static int mendThrough(const WriteBackRefusal* refusal, void* context) {
        auto& host = *static_cast<Host*>(context);
        host.refusals.push_back(
            {refusal->view, refusal->buffer, refusal->row, refusal->sqlCode, refusal->message, host.pending()});
        return host.mend(*refusal) ? 1 : 0;
    }

    const Database& db_;
};

std::vector<std::string> orderUpdates(const Database& db) {
    std::vector<std::string> ids = db.rows("select id from order_updates");
    db.commit();
    return ids;
}

using WriteBack = DatabaseTest;
ON_EACH_DATABASE(WriteBack);

// Another changed a line: the host reads it again and writes the rest, the form with it, each once. Until the commit
// has kept them, the form and the new line show as changed; the new line has the key that the database gave it.
TEST_P(WriteBack, TwoViewsAreWrittenOnceAfterAnotherChangedALine) {
    const Database db{kOrders, GetParam(), optionsFor(GetParam())};
    const Database other = db.connectAgain();
    recordWrites(db);
    Host host{db};
    ASSERT_EQ(rvSetItemString(host.form, 1, 2, "rush"), 0);
    ASSERT_EQ(host.lines.insertRow(1), 1);  // written first, before the refused line
    const LONG order = 1, quantity = 5;
    ASSERT_EQ(rvSetItemLong(host.lines, 1, 2, &order), 0);
    ASSERT_EQ(rvSetItemString(host.lines, 1, 3, "shelf"), 0);
    ASSERT_EQ(rvSetItemLong(host.lines, 3, 4, &quantity), 0);  // the chair
    ASSERT_EQ(rvSetItemString(host.lines, 4, 3, "floor lamp"), 0);
    other.run("update lines set quantity = 7 where id = 2");

    EXPECT_TRUE(host.write());
    ASSERT_EQ(host.refusals.size(), 1u);
    EXPECT_EQ(host.refusals[0].view, host.lines.window());
    EXPECT_EQ(host.refusals[0].row, 3);
    EXPECT_EQ(host.refusals[0].sqlCode, RV_SQLCODE_ROW_CHANGED);
    EXPECT_EQ(host.refusals[0].pending, 4) << "the form showed as written before the commit";
    // The form's statement had run when the line was refused, and the round's rollback has taken it back.
    EXPECT_NE(host.refusals[0].message.find("No changes made to database."), std::string::npos)
        << host.refusals[0].message;
    EXPECT_EQ(host.refusals[0].message.find("stay in the caller's transaction"), std::string::npos);
    EXPECT_EQ(host.pending(), 0);
    EXPECT_EQ(host.lines.column("quantity"), (std::vector<std::string>{"null", "1", "7", "2"}));
    const std::string shelf = db.scalar("select id from lines where product = 'shelf'");
    EXPECT_EQ(host.lines.item(1, "id"), shelf);
    EXPECT_EQ(db.writes(), (std::vector<std::string>{"UPDATE 2", "INSERT " + shelf, "UPDATE 3"}));
    // The rolled-back round left no statement behind either.
    if (isServer(GetParam())) {
        EXPECT_EQ(db.statements(), (std::vector<std::string>{"UPDATE", "INSERT", "UPDATE"}));
    }
    EXPECT_EQ(orderUpdates(db), std::vector<std::string>{"1"});
    EXPECT_EQ(db.rows("select note from orders order by id"), (std::vector<std::string>{"rush", "by hand"}));
    EXPECT_EQ(db.rows("select product, quantity from lines where order_id = 1 order by id"),
              (std::vector<std::string>{"desk|1", "chair|7", "floor lamp|2", "shelf|NULL"}));

    // Nothing is left to write, and nothing is written again.
    EXPECT_TRUE(host.write());
    EXPECT_EQ(db.writes().size(), 3u);
    EXPECT_EQ(orderUpdates(db).size(), 1u);
}

// A refused delete, and rows that another deleted: the mend of a program that nobody watches gives way to the other,
// and the rest is written once.
TEST_P(WriteBack, GivesWayToAnotherWhoDeletedOrChangedARowThatItDeletes) {
    const LONG quantity = 3;
    const struct {
        const char* name;
        const char* theirs;
        std::function<void(const View&)> ours;
        int buffer;
        long sqlCode;
        std::vector<std::string> writes, products;  // the writes after recordWrites, theirs first; our rows afterwards
        size_t refused = 1;  // rows given way to, each at the place of the one before when that one was dropped
    } cases[] = {
        {"we delete a line that they changed",
         "update lines set quantity = 7 where id = 2",
         [](const View& lines) { EXPECT_EQ(lines.deleteRow(2), 1); },
         RV_BUFFER_DELETE,
         RV_SQLCODE_ROW_CHANGED,
         {"UPDATE 2", "UPDATE 1"},
         {"desk", "lamp", "chair"}},
        {"we change a line that they deleted",
         "delete from lines where id = 3",
         [](const View& lines) { EXPECT_EQ(rvSetItemString(lines, 3, 3, "floor lamp"), 0); },
         RV_BUFFER_PRIMARY,
         RV_SQLCODE_ROW_GONE,
         {"DELETE 3", "UPDATE 1"},
         {"desk", "chair"}},
        {"we delete a line that they deleted",
         "delete from lines where id = 3",
         [](const View& lines) { EXPECT_EQ(lines.deleteRow(3), 1); },
         RV_BUFFER_DELETE,
         RV_SQLCODE_ROW_GONE,
         {"DELETE 3", "UPDATE 1"},
         {"desk", "chair"}},
        {"we delete two lines that they deleted",
         "delete from lines where id in (2, 3)",
         [](const View& lines) {
             EXPECT_EQ(lines.deleteRow(2), 1);
             EXPECT_EQ(lines.deleteRow(2), 1);
         },
         RV_BUFFER_DELETE,
         RV_SQLCODE_ROW_GONE,
         {"DELETE 2", "DELETE 3", "UPDATE 1"},
         {"desk"},
         2},
        {"we change two lines that they deleted",
         "delete from lines where id in (2, 3)",
         [](const View& lines) {
             EXPECT_EQ(rvSetItemString(lines, 2, 3, "stool"), 0);
             EXPECT_EQ(rvSetItemString(lines, 3, 3, "floor lamp"), 0);
         },
         RV_BUFFER_PRIMARY,
         RV_SQLCODE_ROW_GONE,
         {"DELETE 2", "DELETE 3", "UPDATE 1"},
         {"desk"},
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Database db{kOrders, GetParam(), optionsFor(GetParam())};
        const Database other = db.connectAgain();
        db.recordWrites("lines", "id");
        Host host{db};
        ASSERT_EQ(rvSetItemLong(host.lines, 1, 4, &quantity), 0);
        c.ours(host.lines);
        other.run(c.theirs);

        EXPECT_TRUE(host.write()) << host.last.message;
        ASSERT_EQ(host.refusals.size(), c.refused);
        EXPECT_EQ(host.refusals[0].buffer, c.buffer);
        EXPECT_EQ(host.refusals[0].sqlCode, c.sqlCode) << host.refusals[0].message;
        EXPECT_EQ(db.writes(), c.writes);
        EXPECT_EQ(host.lines.column("product"), c.products);
        EXPECT_EQ(host.pending(), 0);
        EXPECT_EQ(db.rows("select product, quantity from lines where order_id = 1 order by id").front(), "desk|3");
    }
}

// What is being typed into a cell is written with the rest; an entry that the view refuses stops everything first.
TEST_P(WriteBack, WritesWhatIsBeingTypedOrNothing) {
    const Database db{kOrders, GetParam(), optionsFor(GetParam())};
    recordWrites(db);
    Host host{db};
    host.lines.reply(RVN_ITEM_ERROR, 1);
    ASSERT_EQ(rvSetItemString(host.form, 1, 2, "rush"), 0);
    ASSERT_EQ(rvSetCurrentRowCol(host.lines, 2, 4), 0);
    ASSERT_EQ(rvSetCurrentText(host.lines, "0"), 0);

    EXPECT_FALSE(host.write());
    EXPECT_TRUE(host.refusals.empty()) << "nothing to mend";
    EXPECT_EQ(host.lines.eventsOf(RVN_ITEM_ERROR).size(), 1u);
    EXPECT_TRUE(db.writes().empty());
    EXPECT_TRUE(orderUpdates(db).empty());
    EXPECT_EQ(host.pending(), 1);

    ASSERT_EQ(rvSetCurrentText(host.lines, "6"), 0);
    EXPECT_TRUE(host.write());
    EXPECT_EQ(db.writes(), std::vector<std::string>{"UPDATE 2"});
    EXPECT_EQ(db.scalar("select quantity from lines where id = 2"), "6");
    EXPECT_EQ(orderUpdates(db), std::vector<std::string>{"1"});
}

// Another added the same line first: the new line cannot be read again, so everything stays pending, with what was
// typed, until the user changes it; then everything is written once.
TEST_P(WriteBack, ARefusedNewRowKeepsWhatWasTypedAndEverythingPending) {
    const Database db{kOrders, GetParam(), optionsFor(GetParam())};
    const Database other = db.connectAgain();
    recordWrites(db);
    Host host{db};
    ASSERT_EQ(rvSetItemString(host.form, 1, 2, "rush"), 0);
    const LONG order = 1, quantity = 2;
    ASSERT_EQ(rvSetItemLong(host.lines, 1, 4, &quantity), 0);
    ASSERT_EQ(host.lines.insertRow(), 4);
    ASSERT_EQ(rvSetItemLong(host.lines, 4, 2, &order), 0);
    ASSERT_EQ(rvSetItemString(host.lines, 4, 3, "stool"), 0);
    other.run("insert into lines(order_id, product, quantity) values (1, 'stool', 6)");
    const std::string theirs = db.scalar("select id from lines where product = 'stool'");

    EXPECT_FALSE(host.write());
    ASSERT_EQ(host.refusals.size(), 1u);
    EXPECT_EQ(host.refusals[0].view, host.lines.window());
    EXPECT_EQ(host.refusals[0].row, 4);
    EXPECT_EQ(host.pending(), 3);
    EXPECT_EQ(host.lines.item(4, "product"), "stool");
    EXPECT_EQ(host.lines.item(4, "quantity"), "null");
    EXPECT_EQ(db.writes(), std::vector<std::string>{"INSERT " + theirs});
    EXPECT_TRUE(orderUpdates(db).empty());

    ASSERT_EQ(rvSetItemString(host.lines, 4, 3, "stools"), 0);
    EXPECT_TRUE(host.write());
    const std::string ours = db.scalar("select id from lines where product = 'stools'");
    EXPECT_EQ(host.lines.item(4, "id"), ours);
    EXPECT_EQ(db.writes(), (std::vector<std::string>{"INSERT " + theirs, "UPDATE 1", "INSERT " + ours}));
    EXPECT_EQ(orderUpdates(db), std::vector<std::string>{"1"});
}

// The form's order carries a row version, which the database changes with every update. A refused line rolls back the
// update of the order that ran before it, so the order is found again by the version that it was retrieved with.
TEST_P(WriteBack, ARowIsFoundByTheVersionItWasRetrievedWithAfterARollback) {
    constexpr char kVersionedForm[] = R"rv(release 6;
table(
    column=(type=long key=yes update=yes name=id dbname="orders.id")
    column=(type=char(40) update=yes name=note dbname="orders.note")
    column=(type=timestamp name=timestamp dbname="orders.timestamp")
    retrieve="select id, note, timestamp from orders where id = 1"
    update="orders" updatewhere=1)
column(band=detail id=2 x="0" y="0" height="16" width="200")
)rv";
    const Database db{kOrders, GetParam(), optionsFor(GetParam())};
    db.run("alter table orders add column timestamp integer not null default 1");
    if (GetParam() == Engine::Sqlite) {
        db.rows(
            "create trigger versioned after update of note on orders begin "
            "update orders set timestamp = old.timestamp + 1 where id = new.id; end");
    } else {
        db.rows(
            "create function versioned() returns trigger language plpgsql as 'begin "
            "new.timestamp := old.timestamp + 1; return new; end'");
        db.rows("create trigger versioned before update on orders for each row execute function versioned()");
    }
    db.commit();
    const Database other = db.connectAgain();
    Host host{db};
    View form{kVersionedForm};
    ASSERT_EQ(rvSetTrans(form, db.transaction()), 0);
    ASSERT_EQ(rvRetrieve(form, nullptr, FALSE), 1);
    form.on(RVN_DB_ERROR, [](const Event& event) { return static_cast<long>(writeBackNoteError(event.from)); });
    ASSERT_EQ(rvSetItemString(form, 1, 2, "rush"), 0);
    const LONG quantity = 5;
    ASSERT_EQ(rvSetItemLong(host.lines, 2, 4, &quantity), 0);
    other.run("update lines set quantity = 7 where id = 2");

    const HWND views[] = {form, host.lines};
    std::vector<WriteBackRefusal> refusals;
    const auto mend = [](const WriteBackRefusal* refusal, void* context) {
        static_cast<std::vector<WriteBackRefusal>*>(context)->push_back(*refusal);
        return writeBackGiveWay(refusal, nullptr);
    };
    WriteBackRefusal last{};
    EXPECT_EQ(writeBack(db.transaction(), views, 2, mend, &refusals, &last), 1) << last.message;
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0].view, host.lines.window());
    EXPECT_EQ(db.scalar("select note, timestamp from orders where id = 1"), "rush|2");
    EXPECT_EQ(form.item(1, "timestamp"), "2");
    EXPECT_EQ(form.send(RVM_MODIFIEDCOUNT), 0);

    // The new version finds the order for the next change.
    ASSERT_EQ(rvSetItemString(form, 1, 2, "by courier"), 0);
    EXPECT_EQ(writeBack(db.transaction(), views, 2, mend, &refusals, &last), 1) << last.message;
    EXPECT_EQ(db.scalar("select note, timestamp from orders where id = 1"), "by courier|3");
}

// The database refuses the commit: a new line names an order that there is not. Every change stays pending, the new
// line stays new, and once it names its order everything is written once.
TEST_P(WriteBack, ARefusedCommitLeavesEveryChangePending) {
    const Database db{kOrders, GetParam(), optionsFor(GetParam())};
    recordWrites(db);
    Host host{db};
    ASSERT_EQ(rvSetItemString(host.form, 1, 2, "rush"), 0);
    ASSERT_EQ(host.lines.insertRow(), 4);
    const LONG missing = 9, quantity = 3;
    ASSERT_EQ(rvSetItemLong(host.lines, 4, 2, &missing), 0);
    ASSERT_EQ(rvSetItemString(host.lines, 4, 3, "stool"), 0);
    ASSERT_EQ(rvSetItemLong(host.lines, 1, 4, &quantity), 0);

    EXPECT_FALSE(host.write());
    ASSERT_EQ(host.refusals.size(), 1u);
    EXPECT_EQ(host.refusals[0].view, nullptr) << "the commit was refused, not a row";
    EXPECT_NE(toLower(host.refusals[0].message).find("foreign key"), std::string::npos) << host.refusals[0].message;
    EXPECT_EQ(host.pending(), 3);
    EXPECT_TRUE(db.writes().empty());
    EXPECT_TRUE(orderUpdates(db).empty());
    EXPECT_EQ(db.scalar("select note from orders where id = 1"), "by post");

    const LONG order = 1;
    ASSERT_EQ(rvSetItemLong(host.lines, 4, 2, &order), 0);
    EXPECT_TRUE(host.write());
    const std::string stool = db.scalar("select id from lines where product = 'stool'");
    EXPECT_EQ(host.lines.item(4, "id"), stool);
    EXPECT_EQ(db.writes(), (std::vector<std::string>{"UPDATE 1", "INSERT " + stool}));
    EXPECT_EQ(orderUpdates(db), std::vector<std::string>{"1"});
    EXPECT_EQ(host.pending(), 0);
}

// Another holds a line locked, and the connection bounds the wait: the refusal comes after it, every change stays
// pending, and once the other lets go everything is written once. SQLite locks the whole database, for as long as its
// Another holds a lock past the connection's wait: on SQLite the whole file, on a server one line. That is nobody's
// change, so the program that nobody watches gives up none: the write-back stops at once, with every change pending,
// and says that it met a lock. Once the lock has gone, everything is written once.
TEST_P(WriteBack, ALockStopsTheWriteBackWithEveryChangePending) {
    const bool isSqlite = GetParam() == Engine::Sqlite;
    const Database db{kOrders, GetParam(), optionsFor(GetParam(), isSqlite ? "" : "ConnSettings=SET lock_timeout=300")};
    const Database other = db.connectAgain();
    recordWrites(db);
    Host host{db};
    ASSERT_EQ(rvSetItemString(host.form, 1, 2, "rush"), 0);
    for (const int line : {1, 2, 3}) {
        const LONG quantity = 10 + line;
        ASSERT_EQ(rvSetItemLong(host.lines, line, 4, &quantity), 0);
    }
    other.rows("update lines set quantity = 8 where id = 2");

    EXPECT_FALSE(host.write());
    ASSERT_EQ(host.refusals.size(), 1u);
    EXPECT_EQ(host.refusals[0].view, isSqlite ? host.form.window() : host.lines.window());
    EXPECT_EQ(host.refusals[0].row, isSqlite ? 1 : 2);
    EXPECT_EQ(host.refusals[0].sqlCode, RV_SQLCODE_LOCKED);
    EXPECT_EQ(host.last.sqlCode, RV_SQLCODE_LOCKED);
    EXPECT_NE(toLower(host.last.message).find(isSqlite ? "locked" : "lock timeout"), std::string::npos)
        << host.last.message;
    EXPECT_EQ(host.pending(), 4);
    EXPECT_EQ(host.lines.column("quantity"), (std::vector<std::string>{"11", "12", "13"}));
    EXPECT_EQ(host.programsErrors, 0);

    other.rollback();
    EXPECT_TRUE(host.write());
    EXPECT_EQ(db.writes(), (std::vector<std::string>{"UPDATE 1", "UPDATE 2", "UPDATE 3"}));
    EXPECT_EQ(orderUpdates(db), std::vector<std::string>{"1"});
    EXPECT_EQ(db.rows("select quantity from lines where order_id = 1 order by id"),
              (std::vector<std::string>{"11", "12", "13"}));
}

// SQLite's commit waits for those who read the file, and a commit refused for a lock is told as a lock too.
TEST(WriteBackToSqlite, ACommitThatMeetsAReaderIsRefusedForALock) {
    const Database db{kOrders, Engine::Sqlite, optionsFor(Engine::Sqlite, "StepAPI=1")};
    recordWrites(db);
    Host host{db};
    const LONG quantity = 5;
    ASSERT_EQ(rvSetItemLong(host.lines, 2, 4, &quantity), 0);
    {
        // A read that has not reached its end holds the file for reading, when the driver steps through its rows.
        const Database reader = db.connectAgain();
        ASSERT_EQ(vmDbPrepare(reader.transaction(), "select id from lines"), VM_DB_OK);
        ASSERT_EQ(vmDbExecute(reader.transaction(), nullptr, 0), VM_DB_OK) << vmDbErrorText(reader.transaction());
        const VmDbValue* row = nullptr;
        ASSERT_EQ(vmDbFetch(reader.transaction(), &row, nullptr), VM_DB_OK);

        EXPECT_FALSE(host.write());
        ASSERT_EQ(host.refusals.size(), 1u);
        EXPECT_EQ(host.refusals[0].view, nullptr);
        EXPECT_EQ(host.last.sqlCode, RV_SQLCODE_LOCKED) << host.last.message;
        EXPECT_NE(toLower(host.last.message).find("locked"), std::string::npos) << host.last.message;
        EXPECT_EQ(host.pending(), 1);
    }
    EXPECT_TRUE(host.write()) << host.last.message;
    EXPECT_EQ(db.writes(), std::vector<std::string>{"UPDATE 2"});
}

// SQLite ends the transaction by itself when it cannot write its file, at a statement or at the commit, and its
// driver goes on as if it were open. Nothing may then be written outside it: while the file cannot be written, every
// write-back writes nothing and keeps every change pending; once it can, everything is written once. The changes are
// many, so that the file has to grow.
TEST(WriteBackToSqlite, AFileThatCannotBeWrittenKeepsEveryChangeForALaterWriteBack) {
    const struct {
        const char* name;
        std::function<std::shared_ptr<void>(const Database&)> fault;
    } cases[] = {
        {"made immutable", [](const Database& db) { return std::make_shared<ImmutableFile>(db.file()); }},
        {"limited to its size",
         [](const Database& db) {
             return std::make_shared<FileSizeLimit>(static_cast<long long>(std::filesystem::file_size(db.file())));
         }},
    };
    constexpr int kNewLines = 200;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Database db{kOrders, Engine::Sqlite, optionsFor(Engine::Sqlite)};
        recordWrites(db);
        Host host{db};
        const LONG quantity = 6, order = 1;
        ASSERT_EQ(rvSetItemString(host.form, 1, 2, "rush"), 0);
        ASSERT_EQ(rvSetItemLong(host.lines, 2, 4, &quantity), 0);
        ASSERT_EQ(host.lines.deleteRow(3), 1);
        ASSERT_EQ(host.lines.deleteRow(1), 1);
        for (int line = 0; line < kNewLines; ++line) {
            const int row = host.lines.insertRow();
            ASSERT_EQ(rvSetItemLong(host.lines, row, 2, &order), 0);
            ASSERT_EQ(rvSetItemString(host.lines, row, 3, fmt::format("part {}", line).c_str()), 0);
        }
        const int pending = host.pending();
        ASSERT_EQ(pending, kNewLines + 4);

        // Nothing is checked while the fault lasts: the test's own output may be past the limit.
        bool written[2] = {};
        std::string refused[2];
        {
            const std::shared_ptr<void> fault = c.fault(db);
            for (int round = 0; round < 2; ++round) {
                written[round] = host.write();
                refused[round] = host.last.message;
            }
        }
        for (int round = 0; round < 2; ++round) {
            EXPECT_FALSE(written[round]) << round;
            EXPECT_EQ(refused[round].find("no transaction is active"), std::string::npos) << refused[round];
            // The write-back has rolled back what the view told the caller to roll back.
            EXPECT_EQ(refused[round].find("until the transaction is rolled back"), std::string::npos) << refused[round];
        }
        EXPECT_EQ(db.writes(), std::vector<std::string>{});
        EXPECT_EQ(orderUpdates(db), std::vector<std::string>{});
        EXPECT_EQ(host.pending(), pending);

        EXPECT_TRUE(host.write()) << host.last.message;
        std::vector<std::string> writes{"DELETE 3", "DELETE 1", "UPDATE 2"};
        for (int line = 0; line < kNewLines; ++line)
            writes.push_back(fmt::format("INSERT {}", line + 5));
        EXPECT_EQ(db.writes(), writes);
        EXPECT_EQ(orderUpdates(db), std::vector<std::string>{"1"});
        EXPECT_EQ(host.pending(), 0);
        EXPECT_EQ(db.scalar("select count(*) from lines where order_id = 1"), fmt::format("{}", kNewLines + 1));
    }
}

// A refusal that is the database's own, such as a rule that the row breaks, is not given way to either: the
// write-back stops with every change pending, and the database says why.
TEST_P(WriteBack, ARowThatTheDatabaseRefusesStopsTheWriteBackWithEveryChangePending) {
    const Database db{kOrders, GetParam(), optionsFor(GetParam())};
    recordWrites(db);
    Host host{db};
    ASSERT_EQ(rvSetItemString(host.form, 1, 2, "rush"), 0);
    ASSERT_EQ(rvSetItemString(host.lines, 2, 3, "desk"), 0);  // a second desk in one order
    const LONG quantity = 6;
    ASSERT_EQ(rvSetItemLong(host.lines, 3, 4, &quantity), 0);

    EXPECT_FALSE(host.write());
    ASSERT_EQ(host.refusals.size(), 1u);
    EXPECT_EQ(host.refusals[0].view, host.lines.window());
    EXPECT_EQ(host.refusals[0].row, 2);
    EXPECT_NE(toLower(host.last.message).find("unique"), std::string::npos) << host.last.message;
    EXPECT_EQ(std::string{host.last.message}.find("stay in the caller's transaction"), std::string::npos)
        << host.last.message;
    EXPECT_EQ(host.pending(), 3);
    EXPECT_EQ(host.lines.column("product"), (std::vector<std::string>{"desk", "desk", "lamp"}));
    EXPECT_TRUE(db.writes().empty());
    EXPECT_TRUE(orderUpdates(db).empty());
}

// A refusal whose words fill the program's message: what it is told after the rollback is still true, however the
// message is cut.
TEST_P(WriteBack, ALongRefusalIsToldTrueAfterTheRollback) {
    const Database db{kOrders, GetParam(), optionsFor(GetParam())};
    Host host{db};
    const LONG quantity = 6;
    ASSERT_EQ(rvSetItemLong(host.lines, 1, 4, &quantity), 0);  // written before the refused row
    ASSERT_EQ(rvSetItemString(host.lines, 3, 3, "x"), 0);
    for (const size_t length : {860u, 900u, 940u, 980u}) {
        SCOPED_TRACE(length);
        const std::string words(length, 'w');
        if (GetParam() == Engine::Sqlite) {
            db.rows("drop trigger if exists refuse_x");
            db.rows(
                fmt::format("create trigger refuse_x before update on lines when new.product = 'x' begin "
                            "select raise(abort, '{}'); end",
                            words));
        } else {
            db.rows(
                fmt::format("create or replace function refuse_x() returns trigger language plpgsql as "
                            "'begin raise exception ''{}''; end'",
                            words));
            db.rows("drop trigger if exists refuse_x on lines");
            db.rows(
                "create trigger refuse_x before update on lines for each row when (new.product = 'x') "
                "execute function refuse_x()");
        }
        db.commit();

        EXPECT_FALSE(host.write());
        const std::string told = host.last.message;
        if (isServer(GetParam())) {  // SQLite's driver cuts its own words short of the message's size
            EXPECT_NE(told.find(words), std::string::npos) << told;
        }
        EXPECT_EQ(told.find("The rows written"), std::string::npos) << told.substr(length);
        EXPECT_EQ(host.pending(), 2);
    }
}

// A row that the database leaves as it is without a word, as a trigger may: nobody changed it, so it is not given up.
TEST_P(WriteBack, ARowThatTheDatabaseSkipsIsNotGivenUp) {
    const Database db{kOrders, GetParam(), optionsFor(GetParam())};
    if (GetParam() == Engine::Sqlite) {
        db.rows("create trigger skip_x before update on lines when new.product = 'x' begin select raise(ignore); end");
    } else {
        db.rows("create function skip_x() returns trigger language plpgsql as 'begin return null; end'");
        db.rows(
            "create trigger skip_x before update on lines for each row when (new.product = 'x') "
            "execute function skip_x()");
    }
    db.commit();
    db.recordWrites("lines", "id");
    Host host{db};
    const LONG quantity = 6;
    ASSERT_EQ(rvSetItemLong(host.lines, 1, 4, &quantity), 0);
    ASSERT_EQ(rvSetItemString(host.lines, 3, 3, "x"), 0);

    EXPECT_FALSE(host.write());
    ASSERT_EQ(host.refusals.size(), 1u);
    EXPECT_EQ(host.refusals[0].row, 3);
    EXPECT_EQ(host.last.sqlCode, -1) << host.last.message;
    EXPECT_NE(std::string{host.last.message}.find("a trigger or a rule"), std::string::npos) << host.last.message;
    EXPECT_EQ(host.lines.item(3, "product"), "x");
    EXPECT_EQ(host.pending(), 2);
    EXPECT_TRUE(db.writes().empty());
}

// A grid and a form that share the lines' rows, each with a change: the rows are written once, by the view that owns
// them, whichever of the two is passed, in whatever order, and counted once; a row that another changed is read
// again once. Under every update-where rule.
TEST_P(WriteBack, ViewsThatShareTheirRowsWriteThemOnce) {
    const struct {
        const char* name;
        bool passesGrid, passesForm, formFirst;
    } cases[] = {
        {"both", true, true, false},
        {"both, the form first", true, true, true},
        {"the form alone", false, true, true},
        {"the grid alone", true, false, false},
    };
    for (const int updateWhere : {0, 1, 2}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(fmt::format("updatewhere={}, {}", updateWhere, c.name));
            const Database db{kOrders, GetParam(), optionsFor(GetParam())};
            const Database other = db.connectAgain();
            db.recordWrites("lines", "id");
            const std::string definition =
                replaceAll(kLines, "updatewhere=1", fmt::format("updatewhere={}", updateWhere));
            View grid{definition};
            View form{definition};
            for (View* view : {&grid, &form}) {
                ASSERT_EQ(rvSetTrans(*view, db.transaction()), 0);
                view->on(RVN_DB_ERROR, [](const Event& event) { return long{writeBackNoteError(event.from)}; });
            }
            ASSERT_EQ(rvRetrieve(grid, nullptr, FALSE), 3);
            ASSERT_EQ(rvShareData(grid, form), 0);
            EXPECT_EQ(rvShareDataPrimary(form), grid.window());
            EXPECT_EQ(rvShareDataPrimary(grid), grid.window());
            const LONG quantity = 6;
            ASSERT_EQ(rvSetItemLong(grid, 1, 4, &quantity), 0);
            ASSERT_EQ(rvSetItemString(form, 3, 3, "floor lamp"), 0);
            const bool refuses = updateWhere != 0;
            if (refuses)
                other.run("update lines set quantity = 9 where id = 1");

            std::vector<HWND> views;
            if (c.formFirst && c.passesForm)
                views.push_back(form);
            if (c.passesGrid)
                views.push_back(grid);
            if (!c.formFirst && c.passesForm)
                views.push_back(form);
            std::vector<long> mended;
            const WriteBackMend mend = [](const WriteBackRefusal* refusal, void* seen) {
                static_cast<std::vector<long>*>(seen)->push_back(refusal->sqlCode);
                return writeBackGiveWay(refusal, nullptr);
            };
            WriteBackRefusal refusal{};
            EXPECT_EQ(
                writeBack(db.transaction(), views.data(), static_cast<int>(views.size()), mend, &mended, &refusal), 1)
                << refusal.message;
            EXPECT_EQ(mended, refuses ? std::vector<long>{RV_SQLCODE_ROW_CHANGED} : std::vector<long>{});
            EXPECT_EQ(db.writes(), (std::vector<std::string>{"UPDATE 1", "UPDATE 3"}));  // theirs or ours, and ours
            EXPECT_EQ(db.rows("select product, quantity from lines where order_id = 1 order by id"),
                      refuses ? (std::vector<std::string>{"desk|9", "chair|4", "floor lamp|2"})
                              : (std::vector<std::string>{"desk|6", "chair|4", "floor lamp|2"}));
            EXPECT_EQ(grid.eventsOf(RVN_UPDATE_END).size() + form.eventsOf(RVN_UPDATE_END).size(), refuses ? 2u : 1u);
            for (const View* view : {&grid, &form})
                EXPECT_EQ(view->send(RVM_MODIFIEDCOUNT), 0);
            EXPECT_EQ(form.column("product"), grid.column("product"));
        }
    }
}

// What is being typed into a view that shares its rows is written with them, though only the view that owns them is
// passed; an entry there that is refused stops everything first.
TEST_P(WriteBack, WritesWhatIsBeingTypedIntoAViewThatSharesTheRows) {
    const Database db{kOrders, GetParam(), optionsFor(GetParam())};
    db.recordWrites("lines", "id");
    View grid{kLines};
    View form{kLines};
    for (View* view : {&grid, &form}) {
        ASSERT_EQ(rvSetTrans(*view, db.transaction()), 0);
        view->on(RVN_DB_ERROR, [](const Event& event) { return long{writeBackNoteError(event.from)}; });
    }
    ASSERT_EQ(rvRetrieve(grid, nullptr, FALSE), 3);
    ASSERT_EQ(rvShareData(grid, form), 0);
    form.reply(RVN_ITEM_ERROR, 1);
    ASSERT_EQ(rvSetCurrentRowCol(form, 2, 4), 0);
    ASSERT_EQ(rvSetCurrentText(form, "0"), 0);
    const HWND views[] = {grid};
    WriteBackRefusal refusal{};
    EXPECT_EQ(writeBack(db.transaction(), views, 1, writeBackGiveWay, nullptr, &refusal), 0);
    EXPECT_EQ(form.eventsOf(RVN_ITEM_ERROR).size(), 1u);
    EXPECT_NE(refusal.view, nullptr);
    EXPECT_STRNE(refusal.message, "");
    EXPECT_TRUE(db.writes().empty());

    ASSERT_EQ(rvSetCurrentText(form, "6"), 0);
    EXPECT_EQ(writeBack(db.transaction(), views, 1, writeBackGiveWay, nullptr, &refusal), 1) << refusal.message;
    EXPECT_EQ(db.writes(), std::vector<std::string>{"UPDATE 2"});
    EXPECT_EQ(db.scalar("select quantity from lines where id = 2"), "6");
    EXPECT_EQ(grid.send(RVM_MODIFIEDCOUNT), 0);
}

// Two views that show the same rows without sharing them, each with a change to one row: the second finds the row
// changed by the first. That is nobody else's change, so neither is given up: the write-back stops with both pending
// and names the view that changed the row first.
TEST_P(WriteBack, ViewsThatChangeOneRowWithoutSharingItGiveUpNeitherChange) {
    const Database db{kOrders, GetParam(), optionsFor(GetParam())};
    db.recordWrites("lines", "id");
    View grid{kLines};
    View form{kLines};
    for (View* view : {&grid, &form}) {
        ASSERT_EQ(rvSetTrans(*view, db.transaction()), 0);
        ASSERT_EQ(rvRetrieve(*view, nullptr, FALSE), 3);
        view->on(RVN_DB_ERROR, [](const Event& event) { return long{writeBackNoteError(event.from)}; });
    }
    const LONG quantity = 6;
    ASSERT_EQ(rvSetItemLong(grid, 1, 4, &quantity), 0);
    ASSERT_EQ(rvSetItemString(form, 1, 3, "table"), 0);

    const HWND views[] = {grid, form};
    WriteBackRefusal refusal{};
    EXPECT_EQ(writeBack(db.transaction(), views, 2, writeBackGiveWay, nullptr, &refusal), 0);
    EXPECT_EQ(refusal.view, form.window());
    EXPECT_EQ(refusal.sqlCode, RV_SQLCODE_ROW_CHANGED);
    EXPECT_EQ(refusal.changedBy, grid.window());
    EXPECT_NE(std::string{refusal.message}.find("Another view of the same write-back"), std::string::npos)
        << refusal.message;
    EXPECT_FALSE(writeBackIsOthersChange(&refusal));
    EXPECT_EQ(grid.item(1, "quantity"), "6");
    EXPECT_EQ(form.item(1, "product"), "table");
    for (const View* view : {&grid, &form})
        EXPECT_EQ(view->send(RVM_MODIFIEDCOUNT), 1);
    EXPECT_TRUE(db.writes().empty());

    // The form also changes a later row that another user changed: written by itself, the form is refused for that
    // row, not for the one that the grid changed, so the first is still the grid's doing and neither change is given
    // up for it.
    {
        const Database other = db.connectAgain();
        ASSERT_EQ(rvSetItemString(form, 2, 3, "stool"), 0);
        other.run("update lines set quantity = 8 where id = 2");
        EXPECT_EQ(writeBack(db.transaction(), views, 2, writeBackGiveWay, nullptr, &refusal), 0) << refusal.message;
        EXPECT_EQ(refusal.view, form.window());
        EXPECT_EQ(refusal.row, 1);
        EXPECT_EQ(refusal.changedBy, grid.window());
        EXPECT_EQ(grid.item(1, "quantity"), "6");
        EXPECT_EQ(form.item(1, "product"), "table");
        EXPECT_EQ(form.item(2, "product"), "stool");
        EXPECT_EQ(form.send(RVM_MODIFIEDCOUNT), 2);
        EXPECT_EQ(db.writes(), std::vector<std::string>{"UPDATE 2"});  // theirs
        ASSERT_EQ(form.send(RVM_RESELECTROW, RV_BUFFER_PRIMARY, 2), 1);
    }

    // Shared, the two changes are one row's, written once.
    ASSERT_EQ(rvShareData(grid, form), 0);
    ASSERT_EQ(rvSetItemString(form, 1, 3, "table"), 0);
    EXPECT_EQ(writeBack(db.transaction(), views, 2, writeBackGiveWay, nullptr, &refusal), 1) << refusal.message;
    EXPECT_EQ(db.writes(), (std::vector<std::string>{"UPDATE 2", "UPDATE 1"}));
    EXPECT_EQ(db.rows("select product, quantity from lines where id = 1"), std::vector<std::string>{"table|6"});
}

// A view that connects by itself commits by itself: a refused commit is a failure, and every change stays pending.
TEST_P(WriteBack, AViewsOwnRefusedCommitKeepsItsChanges) {
    const Database db{kOrders, GetParam(), optionsFor(GetParam())};
    db.recordWrites("lines", "id");
    View lines{kLines};
    connectByItself(lines, db);
    ASSERT_EQ(rvRetrieve(lines, nullptr, FALSE), 3);
    lines.reply(RVN_DB_ERROR, 1);
    ASSERT_EQ(lines.insertRow(), 4);
    const LONG missing = 9, order = 1;
    ASSERT_EQ(rvSetItemLong(lines, 4, 2, &missing), 0);
    ASSERT_EQ(rvSetItemString(lines, 4, 3, "stool"), 0);

    EXPECT_EQ(lines.send(RVM_UPDATE), -1);
    ASSERT_EQ(lines.eventsOf(RVN_DB_ERROR).size(), 1u);
    EXPECT_NE(toLower(lines.eventsOf(RVN_DB_ERROR)[0].text(1)).find("foreign key"), std::string::npos);
    EXPECT_EQ(lines.send(RVM_MODIFIEDCOUNT), 1);
    EXPECT_EQ(lines.item(4, "id"), "null");
    EXPECT_TRUE(db.writes().empty());

    ASSERT_EQ(rvSetItemLong(lines, 4, 2, &order), 0);
    EXPECT_EQ(lines.send(RVM_UPDATE), 0);
    const std::string stool = db.scalar("select id from lines where product = 'stool'");
    EXPECT_EQ(lines.item(4, "id"), stool);
    EXPECT_EQ(db.writes(), std::vector<std::string>{"INSERT " + stool});
    EXPECT_EQ(lines.send(RVM_MODIFIEDCOUNT), 0);
}

using WriteBackToAServer = DatabaseTest;
ON_EACH_SERVER_DRIVER(WriteBackToAServer);

// The server drops the host's connection after the statements and before the commit. The commit is refused, every
// change stays pending, and on a new connection everything is written once.
TEST_P(WriteBackToAServer, ALostConnectionLeavesEveryChangeForTheNext) {
    const Database db{kOrders, GetParam()};
    const Database other = db.connectAgain();
    recordWrites(db);
    Host host{db};
    ASSERT_EQ(rvSetItemString(host.form, 1, 2, "rush"), 0);
    const LONG quantity = 5;
    ASSERT_EQ(rvSetItemLong(host.lines, 2, 4, &quantity), 0);
    host.lines.on(RVN_UPDATE_END, [&](const Event&) {
        other.dropOtherConnections();
        return 0L;
    });

    EXPECT_FALSE(host.write());
    ASSERT_EQ(host.refusals.size(), 1u);
    EXPECT_EQ(host.refusals[0].view, nullptr);
    EXPECT_EQ(host.last.sqlCode, RV_SQLCODE_CONNECTION_LOST) << host.last.message;
    EXPECT_EQ(host.pending(), 2);
    EXPECT_TRUE(other.writes().empty());

    host.lines.on(RVN_UPDATE_END, [](const Event&) { return 0L; });
    EXPECT_TRUE(host.writeOnANewConnection()) << host.last.message;
    EXPECT_EQ(other.writes(), std::vector<std::string>{"UPDATE 2"});
    EXPECT_EQ(orderUpdates(other), std::vector<std::string>{"1"});
    EXPECT_EQ(host.pending(), 0);
}

// A setting sent through the host's connection belongs to its transaction, so the write-back's rollback would take it
// back; committed at once, it bounds the wait of every round.
TEST_P(WriteBackToAServer, ALockTimeoutThatIsCommittedOutlivesTheRollbacks) {
    const Database db{kOrders, GetParam()};
    const Database other = db.connectAgain();
    db.recordWrites("lines", "id");
    const auto setTimeout = [&] {
        ASSERT_EQ(vmDbPrepare(db.transaction(), "set lock_timeout = 500"), VM_DB_OK);
        ASSERT_EQ(vmDbExecute(db.transaction(), nullptr, 0), VM_DB_OK) << vmDbErrorText(db.transaction());
    };
    setTimeout();
    db.rollback();
    EXPECT_EQ(db.scalar("show lock_timeout"), "0");
    setTimeout();
    db.commit();
    Host host{db};
    host.mend = [](const WriteBackRefusal&) { return false; };
    const LONG quantity = 5;
    ASSERT_EQ(rvSetItemLong(host.lines, 2, 4, &quantity), 0);
    other.rows("update lines set quantity = 8 where id = 2");

    for (const int round : {1, 2}) {
        SCOPED_TRACE(round);
        EXPECT_FALSE(host.write());
        ASSERT_EQ(host.refusals.size(), static_cast<size_t>(round));
        EXPECT_NE(toLower(host.refusals.back().message).find("lock timeout"), std::string::npos)
            << host.refusals.back().message;
        EXPECT_EQ(db.scalar("show lock_timeout"), "500ms");
        EXPECT_EQ(host.pending(), 1);
    }
    other.rollback();
    EXPECT_TRUE(host.write());
    EXPECT_EQ(db.writes(), std::vector<std::string>{"UPDATE 2"});
}

// Two views that change one row without sharing it, and the second also changes a row that another user holds locked.
// Written by itself, the second view is refused for the lock, which is what the program is told: nobody can tell yet
// whose change the first row met, and no change is given up.
TEST_P(WriteBackToAServer, ViewsThatChangeOneRowAndMeetALockGiveUpNoChange) {
    const Database db{kOrders, GetParam(), "ConnSettings=SET lock_timeout=300"};
    const Database other = db.connectAgain();
    db.recordWrites("lines", "id");
    View grid{kLines};
    View form{kLines};
    for (View* view : {&grid, &form}) {
        ASSERT_EQ(rvSetTrans(*view, db.transaction()), 0);
        ASSERT_EQ(rvRetrieve(*view, nullptr, FALSE), 3);
        view->on(RVN_DB_ERROR, [](const Event& event) { return long{writeBackNoteError(event.from)}; });
    }
    const LONG quantity = 6;
    ASSERT_EQ(rvSetItemLong(grid, 1, 4, &quantity), 0);
    ASSERT_EQ(rvSetItemString(form, 1, 3, "table"), 0);
    ASSERT_EQ(rvSetItemString(form, 2, 3, "stool"), 0);
    other.rows("update lines set quantity = 8 where id = 2");

    const HWND views[] = {grid, form};
    WriteBackRefusal refusal{};
    EXPECT_EQ(writeBack(db.transaction(), views, 2, writeBackGiveWay, nullptr, &refusal), 0);
    EXPECT_EQ(refusal.view, form.window());
    EXPECT_EQ(refusal.row, 2);
    EXPECT_EQ(refusal.sqlCode, RV_SQLCODE_LOCKED) << refusal.message;
    EXPECT_EQ(grid.item(1, "quantity"), "6");
    EXPECT_EQ(form.column("product"), (std::vector<std::string>{"table", "stool", "lamp"}));
    EXPECT_EQ(grid.send(RVM_MODIFIEDCOUNT) + form.send(RVM_MODIFIEDCOUNT), 3);
    other.rollback();
    EXPECT_TRUE(db.writes().empty());
}

// The connection is lost between the form's statement and the lines', or the server was restarted before the
// write-back. Either is told as a lost connection, in what the program is told and in its mend, and nothing is taken
// for a refused row: the deleted line stays deleted, every change stays pending, and on a new connection everything
// is written once.
TEST_P(WriteBackToAServer, ALostConnectionIsToldAndEveryChangeWaitsForTheNext) {
    for (const bool restarts : {false, true}) {
        SCOPED_TRACE(restarts ? "the server restarted before" : "the session ended between the views");
        const Database db{kOrders, GetParam()};
        const Database other = db.connectAgain();
        recordWrites(db);
        Host host{db};
        ASSERT_EQ(rvSetItemString(host.form, 1, 2, "rush"), 0);
        const LONG quantity = 5;
        ASSERT_EQ(rvSetItemLong(host.lines, 1, 4, &quantity), 0);
        ASSERT_EQ(host.lines.deleteRow(2), 1);
        if (restarts) {
            Database::stopServer();
            Database::startServer();
        } else {
            host.form.on(RVN_UPDATE_END, [&](const Event&) {
                other.dropOtherConnections();
                return 0L;
            });
        }

        EXPECT_FALSE(host.write());
        ASSERT_EQ(host.refusals.size(), 1u);
        EXPECT_EQ(host.refusals[0].view, restarts ? host.form.window() : host.lines.window());
        EXPECT_EQ(host.refusals[0].sqlCode, RV_SQLCODE_CONNECTION_LOST) << host.refusals[0].message;
        EXPECT_EQ(host.last.sqlCode, RV_SQLCODE_CONNECTION_LOST);
        EXPECT_NE(std::string{host.last.message}.find("The connection to the database is lost"), std::string::npos)
            << host.last.message;
        EXPECT_EQ(std::string{host.last.message}.find("stay in the caller's transaction"), std::string::npos);
        EXPECT_EQ(host.programsErrors, 0);
        EXPECT_EQ(host.pending(), 3);
        EXPECT_EQ(host.lines.send(RVM_DELETEDCOUNT), 1);
        EXPECT_EQ(host.lines.column("product"), (std::vector<std::string>{"desk", "lamp"}));
        const Database after = db.connectAgain();
        EXPECT_TRUE(after.writes().empty());

        host.form.on(RVN_UPDATE_END, [](const Event&) { return 0L; });
        EXPECT_TRUE(host.writeOnANewConnection()) << host.last.message;
        EXPECT_EQ(after.writes(), (std::vector<std::string>{"DELETE 2", "UPDATE 1"}));
        EXPECT_EQ(orderUpdates(after), std::vector<std::string>{"1"});
        EXPECT_EQ(host.pending(), 0);
    }
}

// The mend reads a refused delete again, but the connection has gone meanwhile: the row goes back to the deleted
// rows, the program is told that the connection is lost, and no message box or handler of the program hears of it.
// On a new connection the mend gives way to the other's change, and the rest is written.
TEST_P(WriteBackToAServer, AMendThatFailsLeavesTheRowsAsTheyWere) {
    const Database db{kOrders, GetParam()};
    const Database other = db.connectAgain();
    db.recordWrites("lines", "id");
    Host host{db};
    const LONG quantity = 5;
    ASSERT_EQ(rvSetItemLong(host.lines, 1, 4, &quantity), 0);
    ASSERT_EQ(host.lines.deleteRow(2), 1);
    other.run("update lines set quantity = 7 where id = 2");
    host.mend = [&](const WriteBackRefusal& refusal) {
        other.dropOtherConnections();
        return writeBackGiveWay(&refusal, nullptr) == 1;
    };

    EXPECT_FALSE(host.write());
    ASSERT_EQ(host.refusals.size(), 1u);
    EXPECT_EQ(host.refusals[0].buffer, RV_BUFFER_DELETE);
    EXPECT_EQ(host.refusals[0].sqlCode, RV_SQLCODE_ROW_CHANGED);
    EXPECT_EQ(host.last.sqlCode, RV_SQLCODE_CONNECTION_LOST) << host.last.message;
    EXPECT_NE(std::string{host.last.message}.find("could not be mended"), std::string::npos) << host.last.message;
    EXPECT_EQ(host.programsErrors, 0);
    EXPECT_EQ(host.lines.send(RVM_DELETEDCOUNT), 1);
    EXPECT_EQ(host.lines.column("product"), (std::vector<std::string>{"desk", "lamp"}));
    EXPECT_EQ(host.pending(), 2);

    host.mend = [](const WriteBackRefusal& refusal) { return writeBackGiveWay(&refusal, nullptr) == 1; };
    EXPECT_TRUE(host.writeOnANewConnection()) << host.last.message;
    ASSERT_EQ(host.refusals.size(), 2u);
    EXPECT_EQ(host.refusals[1].sqlCode, RV_SQLCODE_ROW_CHANGED);
    EXPECT_EQ(other.writes(), (std::vector<std::string>{"UPDATE 2", "UPDATE 1"}));
    EXPECT_EQ(host.lines.column("product"), (std::vector<std::string>{"desk", "lamp", "chair"}));
    EXPECT_EQ(host.lines.column("quantity"), (std::vector<std::string>{"5", "2", "7"}));
    EXPECT_EQ(host.pending(), 0);
}

}  // namespace
