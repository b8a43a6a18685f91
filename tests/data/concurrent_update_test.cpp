// Two hosts writing the same rows, each through a view on a connection of its own: what one wrote is never
// overwritten by the other without a word, and values that nobody else changed are always found again.
#include <gtest/gtest.h>
#include <recordview/connection.h>
#include <recordview/database.h>
#include <recordview/items.h>

#include <fmt/format.h>

#include <span>

#include "support/database.h"
#include "support/view.h"

namespace {

std::string accountsDefinition(int updateWhere, bool keyInPlace = false) {
    return fmt::format(R"rv(release 6;
table(
    column=(type=long key=yes update=yes name=id dbname="acct.id")
    column=(type=char(20) update=yes name=name dbname="acct.name")
    column=(type=char(30) update=yes name=note dbname="acct.note")
    retrieve="select id, name, note from acct order by id"
    update="acct" updatewhere={} updatekeyinplace={})
column(band=detail id=1 x="0" y="0" height="16" width="30")
)rv",
                       updateWhere, keyInPlace ? "yes" : "no");
}

// Row 9's note begins with a character that code page 1252 cannot hold, so a view shows a stand-in for it.
std::string accounts(Engine engine) {
    return fmt::format(
        "create table acct(id integer primary key, name varchar(20), note varchar(30));"
        "insert into acct values (1, 'Ann', 'a'), (2, 'Bob', 'b');"
        "insert into acct values (9, 'Nine', {}(937) || ' omega')",
        engine == Engine::Sqlite ? "char" : "chr");
}

constexpr char kOmegaNote[] = "\xCE\xA9 omega";  // as the database holds it, in UTF-8

// A host: a view on a connection of its own, retrieved, whose database errors are recorded and not shown.
struct Host {
    Host(const Database& db, const std::string& definition) : view{definition} {
        connectByItself(view, db);
        view.reply(RVN_DB_ERROR, 1);
        EXPECT_GT(rvRetrieve(view, nullptr, FALSE), 0);
    }
    std::vector<long> errors() const {
        std::vector<long> codes;
        for (const Event& event : view.eventsOf(RVN_DB_ERROR))
            codes.push_back(event.args[0]);
        return codes;
    }

    View view;
};

std::vector<std::string> repeated(const std::string& write, size_t times) {
    return std::vector<std::string>(times, write);
}

class StandInText : public DatabaseAndBindingTest {};
ON_EACH_DATABASE_AND_BINDING(StandInText);

// A text with a stand-in is compared by the database's own text: another's change to it refuses the update, which
// leaves the row modified, and once it is read again the update writes it; a row whose stand-in nobody changed is
// written.
TEST_P(StandInText, AnotherHostsChangeIsNeverOverwrittenAndAnUnchangedOneIsFound) {
    ASSERT_EQ(GetACP(), 1252u) << "the texts of this test are in code page 1252";
    const struct {
        int updateWhere;
        bool theyChangeTheNote;
        const char* weChange;
        bool isRefused;
    } cases[] = {
        {1, true, "note", true},  {2, true, "note", true},   {1, true, "name", true},
        {2, true, "name", false}, {1, false, "name", false}, {2, false, "note", false},
    };
    constexpr int kNine = 3;
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("updatewhere={}, another changes the note: {}, we change the {}", c.updateWhere,
                                 c.theyChangeTheNote, c.weChange));
        const Database db{accounts(GetParam().engine), GetParam().engine, GetParam().bindOption()};
        db.recordWrites("acct", "id");
        Host we{db, accountsDefinition(c.updateWhere)};
        ASSERT_EQ(we.view.item(kNine, "note"), "? omega");
        if (c.theyChangeTheNote) {
            Host they{db, accountsDefinition(c.updateWhere)};
            ASSERT_EQ(rvSetItemString(they.view, kNine, 3, "theirs"), 0);
            ASSERT_EQ(they.view.send(RVM_UPDATE), 0);
        }
        const std::string note = c.theyChangeTheNote ? "theirs" : kOmegaNote;
        const int column = std::string_view{c.weChange} == "note" ? 3 : 2;
        ASSERT_EQ(rvSetItemString(we.view, kNine, column, "ours"), 0);

        if (c.isRefused) {
            EXPECT_EQ(we.view.send(RVM_UPDATE), -1);
            EXPECT_EQ(we.errors(), std::vector<long>{RV_SQLCODE_ROW_CHANGED});
            EXPECT_EQ(db.clientQuery("select name, note from acct where id = 9"), "Nine|" + note + "\n");
            EXPECT_EQ(we.view.send(RVM_MODIFIEDCOUNT), 1);
            ASSERT_EQ(we.view.send(RVM_RESELECTROW, 0, kNine), 1);
            EXPECT_EQ(we.view.item(kNine, "note"), c.theyChangeTheNote ? "theirs" : "? omega");
            ASSERT_EQ(rvSetItemString(we.view, kNine, column, "ours"), 0);
        }
        EXPECT_EQ(we.view.send(RVM_UPDATE), 0);
        EXPECT_EQ(we.view.send(RVM_MODIFIEDCOUNT), 0);
        EXPECT_EQ(db.clientQuery("select name, note from acct where id = 9"),
                  column == 3 ? "Nine|ours\n" : "ours|" + note + "\n");
        EXPECT_EQ(db.writes(), repeated("UPDATE 9", c.theyChangeTheNote ? 2 : 1));
        EXPECT_EQ(we.errors().size(), c.isRefused ? 1u : 0u);
    }
}

// Deleted by its old key and inserted under a new one, the row takes the database's own text of its stand-in along.
TEST_P(StandInText, IsWrittenAsItWasWhenTheKeyChanges) {
    for (const int updateWhere : {0, 1, 2}) {
        SCOPED_TRACE(updateWhere);
        const Database db{accounts(GetParam().engine), GetParam().engine, GetParam().bindOption()};
        db.recordWrites("acct", "id");
        Host we{db, accountsDefinition(updateWhere)};
        const LONG newKey = 90;
        ASSERT_EQ(rvSetItemLong(we.view, 3, 1, &newKey), 0);
        EXPECT_EQ(we.view.send(RVM_UPDATE), 0);
        EXPECT_TRUE(we.errors().empty());
        EXPECT_EQ(db.clientQuery("select id, note from acct where id > 2"), fmt::format("90|{}\n", kOmegaNote));
        // Still a stand-in in the view, by which the row is found again.
        ASSERT_EQ(rvSetItemString(we.view, 3, 2, "ninety"), 0);
        EXPECT_EQ(we.view.send(RVM_UPDATE), 0);
        EXPECT_EQ(db.clientQuery("select name, note from acct where id = 90"), fmt::format("ninety|{}\n", kOmegaNote));
        EXPECT_EQ(db.writes(), (std::vector<std::string>{"DELETE 9", "INSERT 90", "UPDATE 90"}));
        EXPECT_TRUE(we.errors().empty());
    }
}

class ChangedKey : public DatabaseTest {};
ON_EACH_DATABASE(ChangedKey);

// Another host renames row 1, and we give it a new key. Deleted and inserted whole, it is first found by every column
// that the insert writes, unless the rule is the key alone, which writes the whole row as the view has it; updated in
// place, it writes only what we changed.
TEST_P(ChangedKey, AnotherHostsChangeRefusesTheDeleteOrSurvives) {
    const struct {
        int updateWhere;
        bool keyInPlace;
        bool isRefused;
        const char* name;  // at the end
        std::vector<std::string> writes;
    } cases[] = {
        {2, false, true, "Bea", {"UPDATE 1", "DELETE 1", "INSERT 50"}},
        {1, false, true, "Bea", {"UPDATE 1", "DELETE 1", "INSERT 50"}},
        {0, false, false, "Ann", {"UPDATE 1", "DELETE 1", "INSERT 50"}},
        {2, true, false, "Bea", {"UPDATE 1", "UPDATE 1"}},
        {1, true, true, "Bea", {"UPDATE 1", "UPDATE 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("updatewhere={}, key updated in place: {}", c.updateWhere, c.keyInPlace));
        const Database db{accounts(GetParam()), GetParam()};
        db.recordWrites("acct", "id");
        Host we{db, accountsDefinition(c.updateWhere, c.keyInPlace)};
        db.run("update acct set name = 'Bea' where id = 1");
        const LONG newKey = 50;
        ASSERT_EQ(rvSetItemLong(we.view, 1, 1, &newKey), 0);

        if (c.isRefused) {
            EXPECT_EQ(we.view.send(RVM_UPDATE), -1);
            EXPECT_EQ(we.errors(), std::vector<long>{RV_SQLCODE_ROW_CHANGED});
            EXPECT_EQ(db.rows("select id, name from acct where id in (1, 50)"), std::vector<std::string>{"1|Bea"});
            EXPECT_EQ(we.view.send(RVM_MODIFIEDCOUNT), 1);
            ASSERT_EQ(we.view.send(RVM_RESELECTROW, 0, 1), 1);
            EXPECT_EQ(we.view.item(1, "name"), "Bea");
            ASSERT_EQ(rvSetItemLong(we.view, 1, 1, &newKey), 0);
        }
        EXPECT_EQ(we.view.send(RVM_UPDATE), 0);
        EXPECT_EQ(db.rows("select id, name from acct where id in (1, 50)"),
                  std::vector<std::string>{fmt::format("50|{}", c.name)});
        EXPECT_EQ(db.writes(), c.writes);
        EXPECT_EQ(we.errors().size(), c.isRefused ? 1u : 0u);
    }
}

// The note is kept out of the comparisons, by its column or, as a time, by the connection.
std::string uncomparedDefinition(int updateWhere, bool byColumn) {
    return fmt::format(R"rv(release 6;
table(
    column=(type=long key=yes update=yes name=id dbname="acct.id")
    column=(type=char(20) update=yes name=name dbname="acct.name")
    column=(type={} update=yes name=note dbname="acct.note" updatewhereclause={})
    retrieve="select id, name, note from acct order by id"
    update="acct" updatewhere={})
column(band=detail id=1 x="0" y="0" height="16" width="30")
)rv",
                       byColumn ? "char(30)" : "datetime", byColumn ? "no" : "yes", updateWhere);
}

// Another host changes row 1's note, which no update compares, and we give the row a new key. An update in place
// writes only what we changed, but deleted and inserted whole the row would take our old note: so the delete finds it
// by that note too, and is refused.
TEST_P(ChangedKey, AColumnThatUpdatesDoNotCompareStillRefusesTheDelete) {
    const struct {
        int updateWhere;
        bool byColumn;  // else a time with KF_COMPARETIMES=no
        bool keyChanges;
    } cases[] = {{1, true, true}, {2, true, true}, {1, false, true}, {2, false, true}, {1, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("updatewhere={}, kept out by the {}, the key changes: {}", c.updateWhere,
                                 c.byColumn ? "column" : "connection", c.keyChanges));
        const std::string theirs = c.byColumn ? "'theirs'" : "'2024-05-06 07:08:09'";
        const Database db{
            fmt::format("create table acct(id integer primary key, name varchar(20), note {});"
                        "insert into acct values (1, 'Ann', {})",
                        c.byColumn ? "varchar(30)" : "timestamp", c.byColumn ? "'ours'" : "'2024-01-02 03:04:05'"),
            GetParam(), c.byColumn ? "" : "KF_COMPARETIMES=no"};
        db.recordWrites("acct", "id");
        Host we{db, uncomparedDefinition(c.updateWhere, c.byColumn)};
        db.run(fmt::format("update acct set note = {} where id = 1", theirs));
        const std::string theirNote = db.scalar("select note from acct where id = 1");
        const LONG newKey = 50;
        if (c.keyChanges)
            ASSERT_EQ(rvSetItemLong(we.view, 1, 1, &newKey), 0);
        else
            ASSERT_EQ(rvSetItemString(we.view, 1, 2, "Bea"), 0);

        if (c.keyChanges) {
            EXPECT_EQ(we.view.send(RVM_UPDATE), -1);
            EXPECT_EQ(we.errors(), std::vector<long>{RV_SQLCODE_ROW_CHANGED});
            EXPECT_EQ(db.rows("select id, note from acct"), std::vector<std::string>{"1|" + theirNote});
            EXPECT_EQ(we.view.send(RVM_MODIFIEDCOUNT), 1);
            ASSERT_EQ(we.view.send(RVM_RESELECTROW, 0, 1), 1);
            ASSERT_EQ(rvSetItemLong(we.view, 1, 1, &newKey), 0);
        }
        EXPECT_EQ(we.view.send(RVM_UPDATE), 0);
        EXPECT_EQ(db.rows("select id, name, note from acct"),
                  std::vector<std::string>{
                      fmt::format("{}|{}|{}", c.keyChanges ? 50 : 1, c.keyChanges ? "Ann" : "Bea", theirNote)});
        const std::vector<std::string> writes = c.keyChanges
                                                    ? std::vector<std::string>{"UPDATE 1", "DELETE 1", "INSERT 50"}
                                                    : std::vector<std::string>{"UPDATE 1", "UPDATE 1"};
        EXPECT_EQ(db.writes(), writes);
        EXPECT_EQ(we.errors().size(), c.keyChanges ? 1u : 0u);
    }
}

std::string measuresDefinition(int updateWhere) {
    return fmt::format(R"rv(release 6;
table(
    column=(type=long key=yes name=id dbname="measures.id")
    column=(type=real update=yes name=r dbname="measures.r")
    column=(type=number update=yes name=d dbname="measures.d")
    column=(type=char(10) update=yes name=label dbname="measures.label")
    retrieve="select id, r, d, label from measures order by id"
    update="measures" updatewhere={})
column(band=detail id=1 x="0" y="0" height="16" width="30")
)rv",
                       updateWhere);
}

// Reals that a single float holds only approximately, and doubles. SQLite's driver gives a double with 15 digits, so
// there only those are found again; the server's doubles have all their digits.
constexpr float kReals[] = {0.1F,   0.2F,     0.3F,  1.1F,     2.7F, 3.14159F, 123.456F,
                            1e-05F, 99999.9F, -0.7F, 6.02e23F, 1.5F, 0};
constexpr double kFifteenDigits[] = {0.1,
                                     0.333333333333333,
                                     3.14159265358979,
                                     1e300,
                                     -2.5e-10,
                                     1.5,
                                     123456789.123456,
                                     2.5e-300,
                                     0.3,
                                     123456789012345,
                                     -0.7,
                                     6.02e23,
                                     0};
constexpr double kEveryDigit[] = {0.1,
                                  1.0 / 3,
                                  3.141592653589793,
                                  1e300,
                                  -2.5e-10,
                                  1.5,
                                  123456789.12345679,
                                  2.2250738585072014e-300,
                                  0.1 + 0.2,
                                  4503599627370497,
                                  -0.7,
                                  6.02e23,
                                  0};
constexpr int kValues = std::size(kReals);
static_assert(std::size(kFifteenDigits) == kValues && std::size(kEveryDigit) == kValues);

// One row for each value, and one of nulls.
std::string measures(std::span<const double> doubles) {
    std::string script =
        "create table measures(id integer primary key, r real, d double precision, label varchar(10));"
        "insert into measures values ";
    for (int at = 0; at < kValues; ++at)
        script += fmt::format("({}, {}, {}, 'a'), ", at + 1, kReals[at], doubles[at]);
    return script + fmt::format("({}, null, null, 'a')", kValues + 1);
}

class FloatingValues : public DatabaseAndBindingTest {};
ON_EACH_DATABASE_AND_BINDING(FloatingValues);

// With nobody else writing, every row is found by its reals and doubles, as retrieved and as written by an update:
// under updatewhere=1 when another column changes, under 2 when they change themselves, and again after that.
TEST_P(FloatingValues, AreFoundAgainAsRetrievedAndAsWritten) {
    const std::span<const double> doubles = isServer(GetParam().engine) ? kEveryDigit : kFifteenDigits;
    const Database db{measures(doubles), GetParam().engine, GetParam().bindOption()};
    constexpr int kRows = kValues + 1;
    db.recordWrites("measures", "id");
    Host byEveryColumn{db, measuresDefinition(1)};
    for (int row = 1; row <= kRows; ++row)
        ASSERT_EQ(rvSetItemString(byEveryColumn.view, row, 4, "b"), 0);
    EXPECT_EQ(byEveryColumn.view.send(RVM_UPDATE), 0);
    EXPECT_TRUE(byEveryColumn.errors().empty());

    Host byChanges{db, measuresDefinition(2)};
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        for (int row = 1; row <= kRows; ++row) {
            const double real = kReals[(row + round) % kValues];
            ASSERT_EQ(rvSetItemDouble(byChanges.view, row, 2, &real), 0);
            ASSERT_EQ(rvSetItemDouble(byChanges.view, row, 3, &doubles[(row + round) % kValues]), 0);
        }
        EXPECT_EQ(byChanges.view.send(RVM_UPDATE), 0);
        EXPECT_TRUE(byChanges.errors().empty());
    }
    // And what the second view wrote is found by the first, read again.
    ASSERT_EQ(rvRetrieve(byEveryColumn.view, nullptr, FALSE), kRows);
    for (int row = 1; row <= kRows; ++row)
        ASSERT_EQ(rvSetItemString(byEveryColumn.view, row, 4, "c"), 0);
    EXPECT_EQ(byEveryColumn.view.send(RVM_UPDATE), 0);
    EXPECT_TRUE(byEveryColumn.errors().empty());

    std::vector<std::string> writes;
    for (int update = 0; update < 4; ++update) {
        for (int row = 1; row <= kRows; ++row)
            writes.push_back(fmt::format("UPDATE {}", row));
    }
    EXPECT_EQ(db.writes(), writes);
}

}  // namespace

constexpr char kMoments[] = R"rv(release 6;
table(
    column=(type=long key=yes name=id dbname="moments.id")
    column=(type=datetime update=yes name=at dbname="moments.at")
    column=(type=char(10) update=yes name=label dbname="moments.label")
    retrieve="select id, at, label from moments order by id"
    update="moments" updatewhere=1)
column(band=detail id=1 x="0" y="0" height="16" width="30")
)rv";

class RepeatedHour : public DatabaseTest {};
ON_EACH_SERVER_DRIVER(RepeatedHour);

// A time with a zone in the hour that the end of summer time repeats comes without its offset, and as a local time it
// names the later of its two instants: the first is never found by it, unless times stay out of the WHERE clause.
TEST_P(RepeatedHour, TheFirstInstantIsFoundOnlyWithoutComparingTimes) {
    constexpr char kRows[] =
        "create table moments(id integer primary key, at timestamptz, label varchar(10));"
        "insert into moments values (1, '2024-10-27 02:30:00+02', 'a'), (2, '2024-10-27 02:30:00+01', 'a'),"
        " (3, '2024-10-27 12:00:00+01', 'a')";
    for (const bool comparesTimes : {true, false}) {
        SCOPED_TRACE(comparesTimes ? "times compared" : "KF_COMPARETIMES=no");
        const Database db{kRows, GetParam(),
                          fmt::format("ConnSettings=SET TimeZone TO 'Europe/Berlin';KF_COMPARETIMES={}",
                                      comparesTimes ? "yes" : "no")};
        Host host{db, kMoments};
        EXPECT_EQ(host.view.item(1, "at"), host.view.item(2, "at"));
        for (int row = 1; row <= 3; ++row) {
            const bool isRefused = row == 1 && comparesTimes;
            ASSERT_EQ(rvSetItemString(host.view, row, 3, "b"), 0);
            EXPECT_EQ(host.view.send(RVM_UPDATE), isRefused ? -1 : 0) << row;
            if (isRefused) {
                EXPECT_EQ(host.view.send(RVM_RESELECTROW, 0, row), 1);
            }
        }
        EXPECT_EQ(db.rows("select label from moments order by id"),
                  (std::vector<std::string>{comparesTimes ? "a" : "b", "b", "b"}));
        EXPECT_EQ(host.errors(), comparesTimes ? std::vector<long>{RV_SQLCODE_ROW_CHANGED} : std::vector<long>{});
    }
}
