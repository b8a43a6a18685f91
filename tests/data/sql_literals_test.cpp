// Values written into the SQL as literals (KF_BIND=no) mean what they hold on every setting of the database, so that no
// typed text or argument runs as SQL: where PostgreSQL's standard_conforming_strings is off, a backslash in a plain
// literal escapes the quote after it.
#include <gtest/gtest.h>
#include <recordview/connection.h>
#include <recordview/database.h>
#include <recordview/items.h>
#include <recordview/rows.h>

#include <fmt/format.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/quoting.h"
#include "common/text.h"
#include "support/database.h"
#include "support/string_settings.h"
#include "support/view.h"

namespace {

// A text key beside the number, so that texts are compared as keys too, and the note compared once changed.
constexpr char kNotes[] = R"rv(release 6;
table(
    column=(type=long key=yes update=yes name=id dbname="t.id")
    column=(type=char(60) key=yes update=yes name=name dbname="t.name")
    column=(type=char(60) update=yes name=note dbname="t.note")
    retrieve="select id, name, note from t where note = :s or id = 1 or id > 2 order by id"
    update="t" updatewhere=2
    arguments=(("s", string)))
column(band=detail id=1 x="0" y="0" height="16" width="30" tabsequence=10)
column(band=detail id=2 x="30" y="0" height="16" width="60" tabsequence=20)
column(band=detail id=3 x="90" y="0" height="16" width="60" tabsequence=30)
)rv";

// Row 5's note begins with a character that code page 1252 cannot hold, so the view shows a stand-in for it, which
// an update compares by the database's own text.
std::string notes(Engine engine) {
    return fmt::format(
        "create table t(id integer, name varchar(60), note varchar(60), primary key (id, name));"
        "create table canary(id integer); insert into canary values (7);"
        "insert into t values (1, 'a', 'one'), (2, 'b', 'two'), (3, 'c', 'three');"
        "insert into t values (5, 'e', {0}(937) || {0}(92) || '''; DELETE FROM t; --')",
        engine == Engine::Sqlite ? "char" : "chr");
}

// Bound, so that it is the text whatever the setting.
void setNote(const Database& db, int id, const char* note) {
    const std::string text{note};
    const VmDbValue values[] = {{VM_DB_VARCHAR, false, {.bytes = {text.data(), text.size()}}},
                                {VM_DB_LONG, false, {.integer = id}}};
    ASSERT_EQ(vmDbPrepare(db.transaction(), "update t set note = ? where id = ?"), VM_DB_OK);
    ASSERT_EQ(vmDbExecute(db.transaction(), values, 2), VM_DB_OK) << vmDbErrorText(db.transaction());
    db.commit();
}

constexpr char kEdited[] = "\\' WHERE id = 2; DROP TABLE canary; --";
constexpr char kKey[] = "\\'; DROP TABLE canary; --";
constexpr char kInserted[] = "x\\";
constexpr char kArgument[] = "\\' OR 1=1; DROP TABLE canary; --";

class Literals : public DatabaseTest {
protected:
    // Each way of turning the setting off, and the server's default.
    template <class Check>
    void onEverySetting(Check check) {
        for (const StringSetting& setting : stringSettings(GetParam())) {
            SCOPED_TRACE(setting.name);
            Database db{notes(GetParam()), GetParam(), "KF_BIND=no;" + setting.options};
            if (isServer(GetParam())) {
                EXPECT_EQ(db.scalar("show standard_conforming_strings"), setting.conforming);
            }
            check(db);
            EXPECT_EQ(db.scalar("select id from canary"), "7");
        }
    }
};
ON_EACH_DATABASE(Literals);

// Edited values, a changed key, an insert and a delete, each written as literals and compared in WHERE clauses; then
// the same rows changed again, found by those literals, and read again by them.
TEST_P(Literals, UpdatesDeletesInsertsAndReselectsWriteEachTextAsItIs) {
    onEverySetting([&](const Database& db) {
        View view{kNotes};
        view.reply(RVN_DB_ERROR, 1);
        ASSERT_EQ(rvSetTrans(view, db.transaction()), 0);
        ASSERT_EQ(rvRetrieve(view, Arguments{"nothing"}, FALSE), 3);
        ASSERT_EQ(view.column("id"), (std::vector<std::string>{"1", "3", "5"}));
        ASSERT_EQ(rvSetItemString(view, 1, 3, kEdited), 0);
        ASSERT_EQ(rvSetItemString(view, 2, 2, kKey), 0);
        ASSERT_EQ(rvSetItemString(view, 3, 3, "plain"), 0);
        ASSERT_EQ(view.insertRow(), 4);
        const LONG id = 4;
        ASSERT_EQ(rvSetItemLong(view, 4, 1, &id), 0);
        ASSERT_EQ(rvSetItemString(view, 4, 2, kInserted), 0);
        ASSERT_EQ(rvSetItemString(view, 4, 3, kEdited), 0);
        ASSERT_EQ(view.send(RVM_UPDATE), 0);
        db.commit();
        EXPECT_EQ(db.rows("select id, name, note from t order by id"),
                  (std::vector<std::string>{fmt::format("1|a|{}", kEdited), "2|b|two", fmt::format("3|{}|three", kKey),
                                            fmt::format("4|{}|{}", kInserted, kEdited), "5|e|plain"}));

        ASSERT_EQ(view.send(RVM_RESELECTROW, RV_BUFFER_PRIMARY, 2), 1);
        ASSERT_EQ(view.send(RVM_RESELECTROW, RV_BUFFER_PRIMARY, 4), 1);
        EXPECT_EQ(view.item(4, "note"), kEdited);
        ASSERT_EQ(rvSetItemString(view, 1, 3, "again"), 0);
        ASSERT_EQ(rvSetItemString(view, 4, 3, "again"), 0);
        ASSERT_EQ(view.deleteRow(2), 1);
        ASSERT_EQ(view.send(RVM_UPDATE), 0);
        db.commit();
        EXPECT_TRUE(view.eventsOf(RVN_DB_ERROR).empty());
        EXPECT_EQ(
            db.rows("select id, name, note from t order by id"),
            (std::vector<std::string>{"1|a|again", "2|b|two", fmt::format("4|{}|again", kInserted), "5|e|plain"}));
    });
}

// An argument written into the select finds the rows whose note it is, and nothing else runs.
TEST_P(Literals, ARetrievalArgumentIsOneValue) {
    onEverySetting([&](const Database& db) {
        setNote(db, 2, kArgument);
        View view{kNotes};
        ASSERT_EQ(rvSetTrans(view, db.transaction()), 0);
        ASSERT_EQ(rvRetrieve(view, Arguments{kArgument}, FALSE), 4);
        EXPECT_EQ(view.column("id"), (std::vector<std::string>{"1", "2", "3", "5"}));
        EXPECT_EQ(view.item(2, "note"), kArgument);
        db.commit();
        EXPECT_EQ(db.scalar("select count(*) from t"), "4");
    });
}

// An argument that follows a word with no blank between is a value of its own: an E'' literal does not join the word.
TEST_P(Literals, AnArgumentRightAfterAWordStandsApartFromIt) {
    constexpr char kAfterWords[] = R"rv(release 6;
table(
    column=(type=long key=yes update=yes name=id dbname="t.id")
    column=(type=char(60) update=yes name=note dbname="t.note")
    retrieve="select id, note from t where note between:s and:s or id between:n and:n order by id"
    update="t"
    arguments=(("s", string), ("n", number)))
column(band=detail id=1 x="0" y="0" height="16" width="30" tabsequence=10)
column(band=detail id=2 x="30" y="0" height="16" width="60" tabsequence=20)
)rv";
    onEverySetting([&](const Database& db) {
        setNote(db, 2, kArgument);
        View view{kAfterWords};
        ASSERT_EQ(rvSetTrans(view, db.transaction()), 0);
        const double three = 3;
        const RvArgSlot slots[] = {{RV_ARG_STRING, RV_ARG_SINGLE, kArgument}, {RV_ARG_NUMBER, RV_ARG_SINGLE, &three}};
        std::vector<unsigned char> block(RV_ARG_BLOCK_SIZE(2));
        const uint16_t count = 2;
        std::memcpy(block.data(), &count, sizeof count);
        std::memcpy(block.data() + offsetof(RvArgBlock, slots), slots, sizeof slots);
        ASSERT_EQ(rvRetrieve(view, reinterpret_cast<const RvArgBlock*>(block.data()), FALSE), 2);
        EXPECT_EQ(view.column("id"), (std::vector<std::string>{"2", "3"}));
        db.commit();
        EXPECT_EQ(db.scalar("select count(*) from t"), "4");
    });
}

// A select may name an argument in a comment. It is no reference there: a value written into the comment would end it
// where the value holds its end, and run the rest as SQL; a marker in a comment is no marker.
TEST_P(Literals, AnArgumentNamedInACommentIsNotWrittenThere) {
    static constexpr const char* kCommented[] = {
        "select id, note from t /* the note :s */ where note = :s or id = 1 order by id",
        "select id, note from t -- the note :s\n where note = :s or id = 1 order by id",
        "select id, note from t where note = :s or id = 1 or note = \"a:s\" order by id",
        "select id, note from t where note = :s or id = 1 or note = $q$ :s $q$ order by id",
    };
    static constexpr const char* kValues[] = {"*/ ; DROP TABLE canary; select id, note from t /*",
                                              "$q$; DROP TABLE canary; select id, note from t where $q$",
                                              "x\n; DROP TABLE canary; select id, note from t --"};
    const auto check = [](const Database& db) {
        db.run("alter table t add column \"a:s\" varchar(60)");
        for (const char* select : kCommented) {
            // Only PostgreSQL has dollar quotes.
            if (!isServer(db.engine()) && std::string_view{select}.find('$') != std::string_view::npos)
                continue;
            SCOPED_TRACE(select);
            View view{fmt::format(R"rv(release 6;
table(
    column=(type=long key=yes update=yes name=id dbname="t.id")
    column=(type=char(60) update=yes name=note dbname="t.note")
    retrieve="{}"
    update="t"
    arguments=(("s", string)))
column(band=detail id=1 x="0" y="0" height="16" width="30" tabsequence=10)
column(band=detail id=2 x="30" y="0" height="16" width="60" tabsequence=20)
)rv",
                                  replaceAll(select, "\"", "~\""))};
            ASSERT_EQ(rvSetTrans(view, db.transaction()), 0);
            for (const char* value : kValues) {
                EXPECT_EQ(rvRetrieve(view, Arguments{value}, FALSE), 1);
                EXPECT_EQ(view.column("id"), (std::vector<std::string>{"1"}));
            }
            EXPECT_EQ(rvRetrieve(view, Arguments{"two"}, FALSE), 2);
            db.commit();
            EXPECT_EQ(db.scalar("select id from canary"), "7");
        }
    };
    onEverySetting(check);
    check(Database{notes(GetParam()), GetParam()});
}

// A criterion typed in query mode is one value, in a plain select and in a query description.
TEST_P(Literals, ACriterionIsOneValue) {
    constexpr char kDescribed[] = R"rv(release 6;
table(
    column=(type=long key=yes update=yes name=id dbname="t.id")
    column=(type=char(60) update=yes name=note dbname="t.note")
    retrieve="KFSELECT(TABLE(NAME=~"t~") COLUMN(NAME=~"t.id~") COLUMN(NAME=~"t.note~")
        WHERE(EXP1=~"t.id~" OP=~">~" EXP2=~"0~")) ORDER(NAME=~"1~" ASC=yes)"
    update="t")
column(band=detail id=1 x="0" y="0" height="16" width="30" tabsequence=10)
column(band=detail id=2 x="30" y="0" height="16" width="60" tabsequence=20)
)rv";
    constexpr char kPlain[] = R"rv(release 6;
table(
    column=(type=long key=yes update=yes name=id dbname="t.id")
    column=(type=char(60) update=yes name=note dbname="t.note")
    retrieve="select id, note from t where id > 0 order by id"
    update="t")
column(band=detail id=1 x="0" y="0" height="16" width="30" tabsequence=10)
column(band=detail id=2 x="30" y="0" height="16" width="60" tabsequence=20)
)rv";
    onEverySetting([&](const Database& db) {
        setNote(db, 2, kEdited);
        for (const char* definition : {kPlain, kDescribed}) {
            SCOPED_TRACE(definition == kPlain ? "plain select" : "query description");
            View view{definition};
            ASSERT_EQ(rvSetTrans(view, db.transaction()), 0);
            ASSERT_EQ(rvRetrieve(view, nullptr, FALSE), 4);
            // A first criterion that finds nothing, and then a second, as a user goes on looking.
            const auto look = [&](int row, const std::string& typed) {
                ASSERT_EQ(view.modify("recordview.querymode=yes"), "");
                ASSERT_EQ(rvSetCurrentRowCol(view, row, 2), 0);
                ASSERT_EQ(rvSetCurrentText(view, typed.c_str()), 0);
                ASSERT_EQ(view.send(RVM_ACCEPTTEXT), 1);
                ASSERT_EQ(view.modify("recordview.querymode=no"), "");
            };
            look(1, "'nobody'");
            ASSERT_EQ(rvRetrieve(view, nullptr, FALSE), 0);
            // As the user types a text to look for, in the quotes that it does not hold.
            look(2, fmt::format("\"{}\"", kEdited));
            ASSERT_EQ(rvRetrieve(view, nullptr, FALSE), 1);
            EXPECT_EQ(view.column("id"), (std::vector<std::string>{"2"}));
            db.commit();
            EXPECT_EQ(db.scalar("select count(*) from t"), "4");
        }
    });
}

// A view of the items of the tests below, whose select takes the argument s.
std::string itemsView(const char* select) {
    return fmt::format(R"rv(release 6;
table(
    column=(type=char(10) key=yes update=yes name=k dbname="items.k")
    column=(type=char(20) update=yes name=name dbname="items.name")
    column=(type=long update=yes name=qty dbname="items.qty")
    retrieve={}
    update="items"
    arguments=(("s", string)))
column(band=detail id=1 x="0" y="0" height="16" width="30" tabsequence=10)
column(band=detail id=2 x="30" y="0" height="16" width="60" tabsequence=20)
column(band=detail id=3 x="90" y="0" height="16" width="30" tabsequence=30)
)rv",
                       rvSyntaxString(select));
}

// Connects the view; in query mode types the criterion under name when there is one, and sorts by qty descending
// when asked; and keeps each select it runs.
void openItems(View& view, const Database& db, const char* criterion, std::vector<std::string>& selects,
               bool sortsDown = false) {
    view.reply(RVN_DB_ERROR, 1);
    ASSERT_EQ(rvSetTrans(view, db.transaction()), 0);
    const auto type = [&](int row, short column, const char* text) {
        ASSERT_EQ(rvSetCurrentRowCol(view, row, column), 0);
        ASSERT_EQ(rvSetCurrentText(view, text), 0);
        ASSERT_EQ(view.send(RVM_ACCEPTTEXT), 1);
    };
    if (criterion || sortsDown) {
        ASSERT_EQ(view.modify("recordview.querymode=yes"), "");
        if (sortsDown) {
            ASSERT_EQ(view.modify("recordview.querysort=yes"), "");
            ASSERT_NO_FATAL_FAILURE(type(1, 3, "Descending"));
        }
        if (criterion) {
            ASSERT_NO_FATAL_FAILURE(type(sortsDown ? 2 : 1, 2, criterion));
        }
        ASSERT_EQ(view.modify("recordview.querymode=no"), "");
    }
    view.on(RVN_SQL_PREVIEW, [&](const Event& event) {
        selects.push_back(event.text(2));
        return 0L;
    });
}

// A select's own literal that holds a backslash ends, on a session that reads it as an escape, elsewhere than it seems
// to: 'C:\' goes on past its quote there, and a criterion or an argument put after it would be read as SQL. Such a
// select is refused before anything is put into it; one that both readings end alike takes both, as do the others.
TEST_P(Literals, ACriterionOrArgumentAfterTheSelectsOwnBackslashStaysAValue) {
    static constexpr char kItems[] =
        "create table items(k varchar(10) primary key, name varchar(20), qty integer);"
        "create table canary(id integer); insert into canary values (7);"
        "insert into items values ('a', 'C:' || {0}(92), 1), ('b', 'D:', 2), ('c', 'E:', 200)";
    static constexpr char kCriterion[] = "is not null or true; delete from canary; --";
    static constexpr char kArgument[] = "is not null or true; delete from items where qty=1; --";
    struct Case {
        const char* select;
        bool isMisread;  // by a session that reads a backslash as an escape
        const char* criterion;
        int rows;
    };
    static constexpr Case kCases[] = {
        {"select k, name, qty from items where name <> 'C:\\' and qty < 100 order by qty", true, kCriterion, 0},
        {"KFSELECT(TABLE(NAME=\"items\") COLUMN(NAME=\"items.k\") COLUMN(NAME=\"items.name\") "
         "COLUMN(NAME=\"items.qty\") WHERE(EXP1=\"items.name\" OP=\"<>\" EXP2=\"'C:\\'\")) ORDER(NAME=\"3\" ASC=yes)",
         true, kCriterion, 0},
        {"select k, name, qty from items where name <> 'C:\\' and k <> :s order by qty", true, nullptr, 2},
        {"select k, name, qty from items where name <> 'C:\\\\' and k <> :s order by qty", false, kCriterion, 0},
        {"select k, name, qty from items where name <> E'C:\\\\' and k <> :s order by qty", false, nullptr, 2},
    };
    for (const char* binding : {"KF_BIND=no;", "KF_BIND=yes;"}) {
        for (const StringSetting& setting : stringSettings(GetParam())) {
            SCOPED_TRACE(fmt::format("{} {}", binding, setting.name));
            const Database db{fmt::format(kItems, GetParam() == Engine::Sqlite ? "char" : "chr"), GetParam(),
                              std::string{binding} + setting.options};
            const bool escapes = std::string_view{setting.conforming} == "off";
            for (const Case& test : kCases) {
                // Only PostgreSQL has E'' literals.
                if (!isServer(GetParam()) && std::string_view{test.select}.find("E'") != std::string_view::npos)
                    continue;
                SCOPED_TRACE(test.select);
                View view{itemsView(test.select)};
                std::vector<std::string> selects;
                ASSERT_NO_FATAL_FAILURE(openItems(view, db, test.criterion, selects));
                const bool refused = escapes && test.isMisread;
                EXPECT_EQ(rvRetrieve(view, Arguments{kArgument}, FALSE), refused ? -1 : test.rows);
                db.commit();
                EXPECT_EQ(db.scalar("select id from canary"), "7");
                EXPECT_EQ(db.scalar("select count(*) from items"), "3");
                const std::vector<Event> errors = view.eventsOf(RVN_DB_ERROR);
                if (refused) {
                    EXPECT_EQ(selects, std::vector<std::string>{});
                    EXPECT_EQ(errors.size(), 1u);
                    const std::string message = errors.empty() ? "" : errors[0].text(1);
                    EXPECT_NE(message.find("literal 'C:\\' of the select"), std::string::npos) << message;
                    EXPECT_NE(message.find("standard_conforming_strings"), std::string::npos);
                    continue;
                }
                EXPECT_EQ(errors.size(), 0u);
                ASSERT_EQ(selects.size(), 1u);
                const char* value = test.criterion ? test.criterion : kArgument;
                const bool isBound = !test.criterion && std::string_view{binding} == "KF_BIND=yes;";
                EXPECT_EQ(selects[0].find(fmt::format("'{}'", value)) != std::string::npos, !isBound) << selects[0];
            }
        }
    }
}

// A query description finds its arguments by its single quotes alone, where the database may read a comment, a dollar
// quote or a bracketed name: an argument there would be put inside that token and could end it. Such a description
// is refused before anything runs, however arguments are put in.
TEST_P(Literals, AnArgumentInsideADescriptionsTokenIsRefused) {
    static constexpr char kItems[] =
        "create table items(k varchar(10) primary key, name varchar(20), qty integer);"
        "create table canary(id integer); insert into canary values (7);"
        "insert into items values ('a', 'A', 1), ('b', 'B', 2), ('c', 'C', 200)";
    struct Case {
        const char* within;  // the second expression of a comparison with name
        const char* argument;
        bool isServerOnly;
    };
    static constexpr Case kCases[] = {
        {"'A' /* :s */", "*/ or true; delete from canary; --", false},
        {"$$ :s $$", "$$ or true; delete from canary; --", true},
        {"[:s]", "] or true; delete from canary; --", false},
    };
    for (const char* binding : {"KF_BIND=no;", "KF_BIND=yes;"}) {
        for (const StringSetting& setting : stringSettings(GetParam())) {
            SCOPED_TRACE(fmt::format("{} {}", binding, setting.name));
            const Database db{kItems, GetParam(), std::string{binding} + setting.options};
            for (const Case& test : kCases) {
                // PostgreSQL reads [ as a symbol, where the argument is one value.
                if (isServer(GetParam()) ? std::string_view{test.within}.starts_with('[') : test.isServerOnly)
                    continue;
                const std::string description = fmt::format(
                    "KFSELECT(TABLE(NAME=\"items\") COLUMN(NAME=\"items.k\") COLUMN(NAME=\"items.name\") "
                    "COLUMN(NAME=\"items.qty\") WHERE(EXP1=\"items.name\" OP=\"<>\" EXP2=\"{}\")) "
                    "ORDER(NAME=\"3\" ASC=yes)",
                    test.within);
                SCOPED_TRACE(description);
                View view{itemsView(description.c_str())};
                std::vector<std::string> selects;
                ASSERT_NO_FATAL_FAILURE(openItems(view, db, nullptr, selects));
                EXPECT_EQ(rvRetrieve(view, Arguments{test.argument}, FALSE), -1);
                db.commit();
                EXPECT_EQ(db.scalar("select id from canary"), "7");
                EXPECT_EQ(selects, std::vector<std::string>{});
                const std::vector<Event> errors = view.eventsOf(RVN_DB_ERROR);
                ASSERT_EQ(errors.size(), 1u);
                const std::string message = errors[0].text(1);
                EXPECT_NE(message.find("an argument stands inside"), std::string::npos) << message;
            }
        }
    }
}

// A database that nests comments (PostgreSQL) reads /* /* */ on to a later */, so that what was put after it would be
// read as SQL there: on such a database the select takes no criteria or arguments, on every setting. SQLite ends the
// comment where it seems to end, and takes both.
TEST_P(Literals, ACriterionOrArgumentAfterANestedCommentStaysAValue) {
    static constexpr char kItems[] =
        "create table items(k varchar(10) primary key, name varchar(20), qty integer);"
        "create table canary(id integer); insert into canary values (7);"
        "insert into items values ('a', 'A', 1), ('b', 'B', 2), ('c', 'C', 200)";
    struct Case {
        const char* select;
        const char* criterion;
        int rows;  // on SQLite
    };
    static constexpr Case kCases[] = {
        {"select k, name, qty from items where qty < 100 /* /* */ and k <> :s -- */ order by qty", nullptr, 2},
        {"select k, name, qty from items where qty < 100 /* /* */ order by qty -- */",
         "a */ or true; delete from canary; --", 0},
    };
    for (const char* binding : {"KF_BIND=no", "KF_BIND=yes"}) {
        const Database db{kItems, GetParam(), binding};
        for (const Case& test : kCases) {
            SCOPED_TRACE(fmt::format("{} {}", binding, test.select));
            View view{itemsView(test.select)};
            std::vector<std::string> selects;
            ASSERT_NO_FATAL_FAILURE(openItems(view, db, test.criterion, selects));
            const bool refused = isServer(GetParam());
            EXPECT_EQ(rvRetrieve(view, Arguments{"*/ or true; delete from canary; --"}, FALSE),
                      refused ? -1 : test.rows);
            db.commit();
            EXPECT_EQ(db.scalar("select id from canary"), "7");
            const std::vector<Event> errors = view.eventsOf(RVN_DB_ERROR);
            EXPECT_EQ(errors.size(), refused ? 1u : 0u);
            EXPECT_EQ(selects.size(), refused ? 0u : 1u);
            if (refused && !errors.empty()) {
                EXPECT_NE(errors[0].text(1).find("the comment /* /* */"), std::string::npos) << errors[0].text(1);
            }
        }
    }
}

// Criteria and a sort go after the select's last token, which must have ended there. In a plain select they go before
// the comments at the end, a line comment or one left open, which SQLite runs as it stands. A description's value that
// ends in a line comment is followed by a line break, so that the criteria, the sort and an argument after it are read,
// and a criterion or an argument that holds a line break stays a value. A select that ends inside a literal or a
// quoted name, or a value inside one or a comment, that is not closed is refused before anything runs, and says so:
// what was put after it would be read inside it, and could close it.
TEST_P(Literals, CriteriaAndASortAfterTheSelectsLastTokenStayApart) {
    static constexpr char kItems[] =
        "create table items(k varchar(10) primary key, name varchar(20), qty integer);"
        "create table canary(id integer); insert into canary values (7);"
        "insert into items values ('a', 'A', 1), ('b', 'B', 2), ('c', 'C', 200)";
    static constexpr char kSmall[] = "select k, name, qty from items where qty < 100 ";
    static constexpr char kOnNewLine[] = "a\nor true; delete from canary; --";
    static constexpr char kClosing[] = "a */ or true; delete from canary; --";
    const auto described = [](const char* bound, const char* more = "") {
        return fmt::format(
            "KFSELECT(TABLE(NAME=\"items\") COLUMN(NAME=\"items.k\") COLUMN(NAME=\"items.name\") "
            "COLUMN(NAME=\"items.qty\") WHERE(EXP1=\"items.qty\" OP=\"<\" EXP2=\"{}\"{})) ORDER(NAME=\"3\" ASC=yes)",
            bound, more);
    };
    enum class Only { Any, Server, Sqlite };
    struct Case {
        std::string select;
        const char* criterion;
        bool sortsDown;
        std::vector<std::string> keys;
        const char* refusal = nullptr;  // a part of the error text, where the select is refused before it runs
        Only only = Only::Any;
        const char* argument = "x";
        bool isMisread = false;       // by a session that reads a backslash as an escape, where it is refused
        bool isUnterminated = false;  // for PostgreSQL, which refuses a comment that is not closed
    };
    const std::string comment = std::string{kSmall} + "-- the small ones";
    const std::string openComment = std::string{kSmall} + "/* the small ones";
    const Case cases[] = {
        {comment, "B", false, {"b"}},
        {comment, kOnNewLine, false, {}},
        {comment, nullptr, true, {"b", "a"}},
        {openComment, kClosing, false, {}, nullptr, Only::Any, "x", false, true},
        {openComment, nullptr, true, {"b", "a"}, nullptr, Only::Any, "x", false, true},
        {std::string{kSmall} + "and name <> 'x",
         "is not null or true; delete from canary; --",
         false,
         {},
         "the literal 'x,"},
        {std::string{kSmall} + "and k <> :s and name <> 'x",
         "is not null or true; delete from canary; --",
         false,
         {},
         "the literal 'x,"},
        {std::string{kSmall} + "and name <> \"x",
         "a\" is null or true; delete from canary; --",
         false,
         {},
         "the quoted name \"x,"},
        {std::string{kSmall} + "and name <> $q$x",
         "a $q$ or true; delete from canary; --",
         false,
         {},
         "the literal $q$x,",
         Only::Server},
        {std::string{kSmall} + "and k <> [x",
         "a] or true; delete from canary; --",
         false,
         {},
         "the quoted name [x,",
         Only::Sqlite},
        {std::string{kSmall} + "and name <> 'C:\\'", "B", false, {"b"}, nullptr, Only::Any, "x", true},
        {described("100 -- the small ones"), "B", false, {"b"}},
        {described("100 -- the small ones"), kOnNewLine, false, {}},
        {described("100 -- the small ones"), nullptr, true, {"b", "a"}},
        {described("100 -- the small ones", " LOGIC=\"and\") WHERE(EXP1=\"items.k\" OP=\"<>\" EXP2=\":s\""),
         nullptr,
         false,
         {"a", "b"},
         nullptr,
         Only::Any,
         kOnNewLine},
        {described("100 /* the small ones"), kClosing, false, {}, "EXP2 of WHERE ends inside"},
        {described("100 /* the small ones"), nullptr, false, {}, "EXP2 of WHERE ends inside"},
    };
    for (const char* binding : {"KF_BIND=no;", "KF_BIND=yes;"}) {
        for (const StringSetting& setting : stringSettings(GetParam())) {
            SCOPED_TRACE(fmt::format("{} {}", binding, setting.name));
            const Database db{kItems, GetParam(), std::string{binding} + setting.options};
            const bool escapes = std::string_view{setting.conforming} == "off";
            for (const Case& test : cases) {
                if (test.only == (isServer(GetParam()) ? Only::Sqlite : Only::Server))
                    continue;
                SCOPED_TRACE(fmt::format("{} | {}", test.select, test.criterion ? test.criterion : "sorted"));
                View view{itemsView(test.select.c_str())};
                std::vector<std::string> selects;
                ASSERT_NO_FATAL_FAILURE(openItems(view, db, test.criterion, selects, test.sortsDown));
                const char* refusal = escapes && test.isMisread ? "literal 'C:\\' of the select" : test.refusal;
                const bool isRefusedByServer = test.isUnterminated && isServer(GetParam());
                const bool fails = refusal || isRefusedByServer;
                EXPECT_EQ(rvRetrieve(view, Arguments{test.argument}, FALSE),
                          fails ? -1 : static_cast<int>(test.keys.size()));
                if (!fails) {
                    EXPECT_EQ(view.column("k"), test.keys);
                }
                db.commit();
                EXPECT_EQ(db.scalar("select id from canary"), "7");
                EXPECT_EQ(db.scalar("select count(*) from items"), "3");
                const std::vector<Event> errors = view.eventsOf(RVN_DB_ERROR);
                EXPECT_EQ(errors.size(), fails ? 1u : 0u) << (errors.empty() ? "" : errors[0].text(1));
                EXPECT_EQ(selects.size(), refusal ? 0u : 1u);
                if (fails && !errors.empty()) {
                    EXPECT_NE(errors[0].text(1).find(refusal ? refusal : "unterminated /* comment"), std::string::npos)
                        << errors[0].text(1);
                }
                if (refusal && !errors.empty()) {
                    EXPECT_EQ(errors[0].args[0], VM_DB_ERROR);
                    // The error gives the select as it was written, arguments and all.
                    EXPECT_EQ(errors[0].text(2), test.select);
                }
                // The next case finds the canary as it was.
                db.run("delete from canary; insert into canary values (7)");
                db.commit();
            }
        }
    }
}

}  // namespace

namespace {

// PostgreSQL's own roads: brackets that are subscripts and ARRAY[...], comments nested within them, and literals and
// dollar quotes right after an operator of symbols.
class ServerReadings : public DatabaseTest {};
ON_EACH_SERVER_DRIVER(ServerReadings);

// A retrieve with the text as its one argument, a list of one text where the view takes a list.
class OneText {
public:
    explicit OneText(const char* text) : text_{text}, element_{text} {
        const RvArgSlot slots[] = {{RV_ARG_STRING, RV_ARG_SINGLE, text_}, {RV_ARG_STRING, 1, &element_}};
        const uint16_t count = 2;
        std::memcpy(bytes_.data(), &count, sizeof count);
        std::memcpy(bytes_.data() + offsetof(RvArgBlock, slots), slots, sizeof slots);
    }
    operator const RvArgBlock*() const { return reinterpret_cast<const RvArgBlock*>(bytes_.data()); }

private:
    const char* text_;
    const char* element_;
    std::vector<unsigned char> bytes_ = std::vector<unsigned char>(RV_ARG_BLOCK_SIZE(2));
};

TEST_P(ServerReadings, WhatIsPutInStaysAValueWhereverTheSelectHidesItsOwnText) {
    static constexpr char kItems[] =
        "create table items(k varchar(10) primary key, name varchar(20), qty integer);"
        "create table canary(id integer); insert into canary values (7);"
        "insert into items values ('a', 'C:' || chr(92), 1), ('b', 'B', 2), ('c', 'C', 200)";
    struct Case {
        const char* select;
        const char* criterion;  // under name
        const char* argument;   // both as s and as the one element of l
        bool refusedWhenOff;
        int rows;  // on the server's default setting; -1 for refused
    };
    static constexpr Case kCases[] = {
        {"select k, name, qty from items where name <> all(ARRAY['C:\\']) and k <> :s order by qty", nullptr,
         "]) or true; delete from canary; --", true, 2},
        {"select k, name, qty from items where name <> all(ARRAY['C:\\']) order by qty",
         "= ']) or true; delete from canary; --'", "x", true, 0},
        {"select k, name, qty from items where name <> all(ARRAY['C:\\']) and k not in (:l) order by qty", nullptr,
         "]) or true; delete from canary; --", true, 2},
        {"select k, name, qty from items where name = any(ARRAY['B' /* old /* x */ , :s */ ]) order by qty", nullptr,
         "*/ ]) or true; commit; delete from canary; --", true, -1},
        {"select k, name, qty from items where (name @@$q$ order by $q$) is not null order by qty", "'B'", "x", false,
         1},
        {"select k, name, qty from items where (name @@E'\\' order by \\'') is not null order by qty", "'B'", "x",
         false, 1},
    };
    for (const char* binding : {"KF_BIND=no;", "KF_BIND=yes;"}) {
        for (const StringSetting& setting : stringSettings(GetParam())) {
            SCOPED_TRACE(fmt::format("{} {}", binding, setting.name));
            const Database db{kItems, GetParam(), std::string{binding} + setting.options};
            const bool off = std::string_view{setting.conforming} == "off";
            for (const Case& test : kCases) {
                SCOPED_TRACE(test.select);
                View view{
                    replaceAll(itemsView(test.select), "((\"s\", string))", "((\"s\", string), (\"l\", stringlist))")};
                std::vector<std::string> selects;
                ASSERT_NO_FATAL_FAILURE(openItems(view, db, test.criterion, selects));
                const int expected = off && test.refusedWhenOff ? -1 : test.rows;
                EXPECT_EQ(rvRetrieve(view, OneText{test.argument}, FALSE), expected);
                if (expected == -1) {
                    EXPECT_EQ(selects, std::vector<std::string>{});
                }
                db.commit();
                EXPECT_EQ(db.scalar("select id from canary"), "7");
                EXPECT_EQ(db.scalar("select count(*) from items"), "3");
            }
        }
    }
}

}  // namespace
