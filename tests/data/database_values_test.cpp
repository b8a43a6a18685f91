// Values as the database holds them: its characters, and numbers and dates at the edges of their ranges.
#include <gtest/gtest.h>
#include <kfvm/database.h>
#include <recordview/connection.h>
#include <recordview/database.h>
#include <recordview/exchange.h>
#include <recordview/items.h>
#include <recordview/rows.h>

#include <fmt/format.h>

#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <functional>
#include <sstream>
#include <tuple>

#include "model/instance.h"
#include "support/database.h"
#include "support/definitions.h"
#include "support/view.h"

namespace {

// Keyed by id, or by name.
std::string placesDefinition(bool byName = false, int updateWhere = 1) {
    return fmt::format(R"rv(release 6;
table(
    column=(type=long key={} update=yes name=id dbname="places.id")
    column=(type=char(30) key={} update=yes name=name dbname="places.name")
    column=(type=char(30) update=yes name=note dbname="places.note")
    retrieve="select id, name, note from places order by id"
    update="places" updatewhere={})
column(band=detail id=2 x="0" y="0" height="16" width="90" tabsequence=10)
)rv",
                       byName ? "no" : "yes", byName ? "yes" : "no", updateWhere);
}

// "Dolnośląskie" is made by the database, since the code page cannot hold it.
std::string places(Engine engine) {
    const char* character = engine == Engine::Sqlite ? "char" : "chr";
    return fmt::format(
        "create table places(id integer primary key, name varchar(30), note varchar(30));"
        "insert into places values (1, '\xC5land', 'a'), (2, 'Barth\xE9lemy', 'b'), (3, 'Cura\xE7"
        "ao', 'c');"
        "insert into places values (4, 'Dolno' || {0}(347) || 'l' || {0}(261) || 'skie', 'd')",
        character);
}

// In a view keyed by name, the row whose name came as a stand-in is updated and read again by the database's own
// text; where that is not known it can be neither, and keeps its edit.
void expectFoundByItsName(const Database& db, int row, bool isFound = true) {
    View byName{placesDefinition(true)};
    ASSERT_EQ(rvSetTrans(byName, db.transaction()), 0);
    byName.reply(RVN_DB_ERROR, 1);
    ASSERT_EQ(rvRetrieve(byName, nullptr, FALSE), 4);
    ASSERT_EQ(rvSetItemString(byName, row, 3, "x"), 0);
    EXPECT_EQ(byName.send(RVM_UPDATE), isFound ? 0 : -1);
    EXPECT_EQ(byName.send(RVM_RESELECTROW, 0, row), isFound ? 1 : -1);
    EXPECT_EQ(byName.item(row, "note"), "x");
    EXPECT_EQ(db.scalar(fmt::format("select note from places where id = {}", row)) == "x", isFound);
    const auto errors = byName.eventsOf(RVN_DB_ERROR);
    ASSERT_EQ(errors.size(), isFound ? 0u : 2u);
    for (const auto& error : errors)
        EXPECT_EQ(error.args[0], RV_SQLCODE_STAND_IN);
}

class DatabaseText : public DatabaseAndBindingTest {
protected:
    void SetUp() override {
        ASSERT_EQ(GetACP(), 1252u) << "the texts of these tests are in code page 1252";
        ASSERT_EQ(rvSetTrans(view, db.transaction()), 0);
        view.on(RVN_DB_ERROR, [&](const Event& event) {
            errors.push_back(event.args[0]);
            return 1L;
        });
        ASSERT_EQ(rvRetrieve(view, nullptr, FALSE), 4);
    }

    // Updates and commits what the view changed; answers the query as the database's own client prints it.
    std::string written(const View& from, std::string_view query = kEveryPlace) const {
        EXPECT_EQ(from.send(RVM_UPDATE), 0);
        db.commit();
        return db.clientQuery(query);
    }

    static constexpr std::string_view kEveryPlace = "select id, name, note from places order by id";
    Database db{places(GetParam().engine), GetParam().engine, GetParam().bindOption()};
    View view{placesDefinition()};
    std::vector<long> errors;
};

// What is shown, edited and written back is the database's text; the one that the code page cannot hold is shown with
// its stand-ins, finds its row by the database's own text while it is unchanged, and is written once the user changes
// it.
TEST_P(DatabaseText, IsShownEditedAndWrittenBackInItsCharacters) {
    EXPECT_EQ(view.column("name"), (std::vector<std::string>{"\xC5land", "Barth\xE9lemy",
                                                             "Cura\xE7"
                                                             "ao",
                                                             "Dolno?l?skie"}));
    ASSERT_EQ(rvSetItemString(view, 1, 2, "\xC5land Islands"), 0);
    ASSERT_EQ(rvSetItemString(view, 2, 3, "Saint-Barth\xE9lemy"), 0);
    ASSERT_EQ(rvSetItemString(view, 4, 3, "voivodeship"), 0);
    EXPECT_EQ(written(view),
              "1|\xC3\x85land Islands|a\n2|Barth\xC3\xA9lemy|Saint-Barth\xC3\xA9lemy\n3|Cura\xC3\xA7"
              "ao|c\n4|Dolno\xC5\x9Bl\xC4\x85skie|voivodeship\n");

    ASSERT_EQ(rvSetItemString(view, 4, 2, "Lower Silesia"), 0);
    EXPECT_EQ(written(view, "select name from places where id = 4"), "Lower Silesia\n");
    EXPECT_TRUE(errors.empty());
}

// A stand-in is never written, and its row is looked for only by the database's own text. The text as it was shown, set
// again or marked as changed, is no new text and is left out; an insert that must write it writes the own text.
TEST_P(DatabaseText, StandInsAreNeverWritten) {
    const std::string before = db.clientQuery(kEveryPlace);
    ASSERT_EQ(rvSetItemString(view, 4, 2, "Dolno?l?skie"), 0);
    EXPECT_EQ(view.send(RVM_UPDATE), 0);
    ASSERT_EQ(rvSetItemStatus(view, 4, 2, RV_BUFFER_PRIMARY, RV_STATUS_MODIFIED), 0);
    EXPECT_EQ(written(view), before);
    EXPECT_TRUE(errors.empty());

    const LONG newKey = 40;
    ASSERT_EQ(rvSetItemLong(view, 4, 1, &newKey), 0);  // a DELETE and an INSERT of the whole row
    EXPECT_EQ(view.send(RVM_UPDATE), 0);
    const char* character = GetParam().engine == Engine::Sqlite ? "char" : "chr";
    EXPECT_EQ(
        db.scalar(fmt::format("select count(*) from places where id = 40 and name = 'Dolno' || {0}(347) || 'l' || "
                              "{0}(261) || 'skie'",
                              character)),
        "1");
    EXPECT_TRUE(errors.empty());
    db.rollback();
    EXPECT_EQ(db.clientQuery(kEveryPlace), before);

    expectFoundByItsName(db, 4);
    db.rollback();
    EXPECT_EQ(db.clientQuery(kEveryPlace), before);
}

// A row read again, or copied into another view, keeps what it shows as stand-ins.
TEST_P(DatabaseText, StandInsStayStandInsWhenRowsAreReadAgainOrCopied) {
    const std::string before = db.clientQuery(kEveryPlace);
    ASSERT_EQ(view.send(RVM_RESELECTROW, 0, 4), 1);
    ASSERT_EQ(rvSetItemStatus(view, 4, 2, RV_BUFFER_PRIMARY, RV_STATUS_MODIFIED), 0);
    EXPECT_EQ(written(view), before);
    EXPECT_TRUE(errors.empty());

    View copy{placesDefinition()};
    ASSERT_EQ(rvSetTrans(copy, db.transaction()), 0);
    copy.reply(RVN_DB_ERROR, 1);
    ASSERT_EQ(rvRowsMove(view, 3, 4, RV_BUFFER_PRIMARY, copy, 1, RV_BUFFER_PRIMARY, RV_ROWS_COPY), 0);
    for (LONG row = 1; row <= 2; ++row) {
        const LONG id = 40 + row;
        ASSERT_EQ(rvSetItemLong(copy, row, 1, &id), 0);
    }
    EXPECT_EQ(copy.send(RVM_UPDATE), -1);
    ASSERT_EQ(copy.eventsOf(RVN_DB_ERROR).size(), 1u);
    EXPECT_EQ(copy.eventsOf(RVN_DB_ERROR)[0].args[0], RV_SQLCODE_STAND_IN);
    db.rollback();
    EXPECT_EQ(db.clientQuery(kEveryPlace), before);

    ASSERT_EQ(rvSetItemString(copy, 2, 2, "Lower Silesia"), 0);
    EXPECT_EQ(written(copy, "select id, name from places where id > 40 order by id"),
              "41|Cura\xC3\xA7"
              "ao\n42|Lower Silesia\n");
}

// Texts in a select of the caller's and in criteria typed in query mode reach the database as the same characters.
TEST_P(DatabaseText, LiteralsInSelectsAndCriteriaFindTheirRows) {
    ASSERT_EQ(view.send(RVM_SETSQLSELECT, 0,
                        "select id, name, note from places where name in ('Barth\xE9lemy', 'Cura\xE7"
                        "ao') order by id"),
              1);
    ASSERT_EQ(rvRetrieve(view, nullptr, FALSE), 2);
    EXPECT_EQ(view.column("id"), (std::vector<std::string>{"2", "3"}));

    ASSERT_EQ(view.modify("recordview.querymode=yes"), "");
    ASSERT_EQ(rvSetCurrentRowCol(view, 1, 2), 0);
    ASSERT_EQ(rvSetCurrentText(view,
                               "Cura\xE7"
                               "ao"),
              0);
    ASSERT_EQ(view.send(RVM_ACCEPTTEXT), 1);
    ASSERT_EQ(view.modify("recordview.querymode=no"), "");
    ASSERT_EQ(rvRetrieve(view, nullptr, FALSE), 1);
    EXPECT_EQ(view.column("id"), (std::vector<std::string>{"3"}));
    EXPECT_TRUE(errors.empty());
}

// The places of one name, found by a query description with an argument.
constexpr char kPlacesNamed[] = R"rv(release 6;
table(
    column=(type=long key=yes update=yes name=id dbname="places.id")
    column=(type=char(30) update=yes name=name dbname="places.name")
    column=(type=char(30) update=yes name=note dbname="places.note")
    retrieve="KFSELECT(TABLE(NAME=~"places~") COLUMN(NAME=~"places.id~") COLUMN(NAME=~"places.name~")
        COLUMN(NAME=~"places.note~") WHERE(EXP1=~"places.name~" OP=~"=~" EXP2=~":name~")) ARG(NAME=~"name~" TYPE=string)"
    update="places" updatewhere=1
    arguments=(("name", string)))
column(band=detail id=2 x="0" y="0" height="16" width="90" tabsequence=10)
)rv";

TEST_P(DatabaseText, AQueryDescriptionFindsItsRowsByATextArgument) {
    View named{kPlacesNamed};
    ASSERT_EQ(rvSetTrans(named, db.transaction()), 0);
    named.reply(RVN_DB_ERROR, 1);
    ASSERT_EQ(rvRetrieve(named, Arguments{"Barth\xE9lemy"}, FALSE), 1);
    EXPECT_EQ(named.column("id"), (std::vector<std::string>{"2"}));
    ASSERT_EQ(rvSetItemString(named, 1, 3, "\x80 5"), 0);
    EXPECT_EQ(written(named, "select id, name, note from places where id = 2"), "2|Barth\xC3\xA9lemy|\xE2\x82\xAC 5\n");
    EXPECT_TRUE(named.eventsOf(RVN_DB_ERROR).empty());
}

ON_EACH_DATABASE_AND_BINDING(DatabaseText);

// Through the driver without wide data types, with the code page's encoding for its client: the texts that it holds
// are edited exactly; the server cannot hand over one that it does not hold, so that one is never written over.
class ClientEncoding : public testing::TestWithParam<bool> {};
INSTANTIATE_TEST_SUITE_P(, ClientEncoding, testing::Bool(),
                         [](const auto& info) { return info.param ? "Bound" : "Literal"; });

TEST_P(ClientEncoding, TextsOfTheCodePageAreEditedExactlyAndOthersNeverWrittenOver) {
    const EngineAndBinding road{Engine::PostgresAnsi, GetParam()};
    const Database db{places(road.engine), road.engine,
                      fmt::format("{};ConnSettings=set client_encoding to 'WIN1252'", road.bindOption())};
    ASSERT_STREQ(vmDbTextEncoding(db.transaction()), "WIN1252");
    const std::string before = db.clientQuery("select id, name, note from places order by id");
    View view{placesDefinition()};
    ASSERT_EQ(rvSetTrans(view, db.transaction()), 0);
    view.reply(RVN_DB_ERROR, 1);
    EXPECT_EQ(rvRetrieve(view, nullptr, FALSE), -1);
    ASSERT_EQ(view.eventsOf(RVN_DB_ERROR).size(), 1u);
    EXPECT_NE(view.eventsOf(RVN_DB_ERROR)[0].text(1).find("WIN1252"), std::string::npos);

    ASSERT_EQ(view.send(RVM_SETSQLSELECT, 0, "select id, name, note from places where id < 4 order by id"), 1);
    ASSERT_EQ(rvRetrieve(view, nullptr, FALSE), 3);
    EXPECT_EQ(view.item(2, "name"), "Barth\xE9lemy");
    ASSERT_EQ(rvSetItemString(view, 2, 2, "Barth\xE9lemy \x9A\x80"), 0);
    ASSERT_EQ(rvSetItemString(view, 3, 3, "\xE9\x9A\x80"), 0);
    EXPECT_EQ(view.send(RVM_UPDATE), 0);
    db.commit();
    EXPECT_EQ(view.eventsOf(RVN_DB_ERROR).size(), 1u);
    const std::string row4 = before.substr(before.find("\n4|"));
    EXPECT_EQ(db.clientQuery("select id, name, note from places order by id"),
              "1|\xC3\x85land|a\n2|Barth\xC3\xA9lemy \xC5\xA1\xE2\x82\xAC|b\n3|Cura\xC3\xA7"
              "ao|\xC3\xA9\xC5\xA1\xE2\x82\xAC" +
                  row4);
}

// Through the driver without wide data types, in an encoding that cannot be known: a text of plain ASCII is edited and
// written; one beyond it comes as the bytes that the server holds, marked as a stand-in, so that it is neither written
// back nor used to find its row (an update that would have to compare it is refused), and a new one is refused before
// it is sent.
TEST_P(ClientEncoding, AnUnknownEncodingWritesNoTextBeyondAsciiNorFindsARowByOne) {
    const EngineAndBinding road{Engine::PostgresAnsi, GetParam()};
    const Database db{"create table places(id integer primary key, name varchar(30), note varchar(30))", road.engine,
                      fmt::format("{};ConnSettings=set client_encoding to 'SQL_ASCII'", road.bindOption())};
    ASSERT_STREQ(vmDbTextEncoding(db.transaction()), "unknown (SQL_ASCII)");
    db.clientQuery(
        "insert into places values (1, '\xC3\x85land', 'a'), (2, 'Barth\xC3\xA9lemy', 'b'), (3, 'Cura\xC3\xA7"
        "ao', 'c'), (4, 'Dolno\xC5\x9Bl\xC4\x85skie', 'd')");
    constexpr std::string_view kEveryPlace = "select id, name, note from places order by id";
    const std::string before = db.clientQuery(kEveryPlace);
    View everyColumn{placesDefinition()};
    ASSERT_EQ(rvSetTrans(everyColumn, db.transaction()), 0);
    everyColumn.reply(RVN_DB_ERROR, 1);
    ASSERT_EQ(rvRetrieve(everyColumn, nullptr, FALSE), 4);
    ASSERT_EQ(rvSetItemString(everyColumn, 2, 3, "b2"), 0);
    EXPECT_EQ(everyColumn.send(RVM_UPDATE), -1);
    ASSERT_EQ(everyColumn.eventsOf(RVN_DB_ERROR).size(), 1u);
    EXPECT_EQ(everyColumn.eventsOf(RVN_DB_ERROR)[0].args[0], RV_SQLCODE_STAND_IN);
    EXPECT_EQ(everyColumn.send(RVM_MODIFIEDCOUNT), 1);
    db.rollback();
    EXPECT_EQ(db.clientQuery(kEveryPlace), before);

    View view{placesDefinition(false, 2)};
    ASSERT_EQ(rvSetTrans(view, db.transaction()), 0);
    view.reply(RVN_DB_ERROR, 1);
    ASSERT_EQ(rvRetrieve(view, nullptr, FALSE), 4);
    ASSERT_EQ(rvSetItemString(view, 2, 3, "b2"), 0);
    EXPECT_EQ(view.send(RVM_UPDATE), 0);
    db.commit();
    const std::string written =
        "1|\xC3\x85land|a\n2|Barth\xC3\xA9lemy|b2\n3|Cura\xC3\xA7"
        "ao|c\n4|Dolno\xC5\x9Bl\xC4\x85skie|d\n";
    EXPECT_EQ(db.clientQuery(kEveryPlace), written);
    EXPECT_TRUE(view.eventsOf(RVN_DB_ERROR).empty());
    ASSERT_EQ(rvSetItemString(view, 4, 2, "Lower Silesia"), 0);
    EXPECT_EQ(view.send(RVM_UPDATE), -1);
    ASSERT_EQ(view.eventsOf(RVN_DB_ERROR).size(), 1u);
    EXPECT_EQ(view.eventsOf(RVN_DB_ERROR)[0].args[0], RV_SQLCODE_STAND_IN);
    db.rollback();
    ASSERT_EQ(view.send(RVM_RESELECTROW, 0, 4), 1);

    ASSERT_EQ(rvSetItemString(view, 3, 3, "\xE9"), 0);
    EXPECT_EQ(view.send(RVM_UPDATE), -1);
    ASSERT_EQ(view.eventsOf(RVN_DB_ERROR).size(), 2u);
    EXPECT_NE(view.eventsOf(RVN_DB_ERROR)[1].text(1).find("SQL_ASCII"), std::string::npos);
    db.rollback();
    ASSERT_EQ(rvSetItemString(view, 3, 3, "c"), 0);
    const LONG newKey = 10;
    ASSERT_EQ(rvSetItemLong(view, 1, 1, &newKey), 0);  // a DELETE and an INSERT of the whole row
    EXPECT_EQ(view.send(RVM_UPDATE), -1);
    ASSERT_EQ(view.eventsOf(RVN_DB_ERROR).size(), 3u);
    EXPECT_EQ(view.eventsOf(RVN_DB_ERROR)[2].args[0], RV_SQLCODE_STAND_IN);
    db.rollback();
    EXPECT_EQ(db.clientQuery(kEveryPlace), written);

    expectFoundByItsName(db, 2, false);
    db.rollback();
    EXPECT_EQ(db.clientQuery(kEveryPlace), written);
}

constexpr char kNumbers[] = R"rv(release 6;
table(
    column=(type=long key=yes name=id dbname="numbers.id")
    column=(type=number name=n dbname="numbers.n")
    retrieve="select id, n from numbers order by id")
column(band=detail id=2 x="0" y="0" height="16" width="90")
)rv";

using NumberLimits = DatabaseTest;
ON_EACH_DATABASE(NumberLimits);

TEST_P(NumberLimits, EveryDoubleIsRetrieved) {
    const Database db{"create table numbers(id integer, n double precision)", GetParam()};
    const std::vector<double> stored{DBL_MAX, -DBL_MAX, 0.1};
    for (size_t id = 0; id < stored.size(); ++id) {
        const VmDbValue values[] = {{VM_DB_LONG, false, {.integer = static_cast<int32_t>(id + 1)}},
                                    {VM_DB_DOUBLE, false, {.number = stored[id]}}};
        ASSERT_EQ(vmDbPrepare(db.transaction(), "insert into numbers values (?, ?)"), VM_DB_OK);
        ASSERT_EQ(vmDbExecute(db.transaction(), values, 2), VM_DB_OK) << vmDbErrorText(db.transaction());
    }
    db.commit();
    View view{kNumbers};
    ASSERT_EQ(retrieveThrough(view, db), 3);
    for (size_t row = 0; row < stored.size(); ++row) {
        double number = 0;
        EXPECT_EQ(rvGetItemDouble(view, static_cast<LONG>(row + 1), 2, &number, RV_BUFFER_PRIMARY, FALSE), 0);
        EXPECT_EQ(number, stored[row]) << row + 1;
    }
}

// Written bound or as literals, a double keeps every digit.
TEST_P(NumberLimits, EveryDoubleIsWrittenWhole) {
    const std::vector<double> written{
        DBL_MAX, -DBL_MAX, DBL_MIN, 5e-324, 0.30000000000000004, 1.2345678901234567e-5, 123456789012345680.0};
    // SQLite's own texts of a double have 15 digits, or 17 not all of them right: it gives the bits.
    const bool isSqlite = GetParam() == Engine::Sqlite;
    const std::string clientText = isSqlite ? "ieee754_mantissa(n), ieee754_exponent(n)" : "n::text";
    std::string expected;
    for (size_t row = 1; row <= written.size(); ++row)
        expected += fmt::format("{}|{}\n", row, written[row - 1]);
    for (const char* options : {"KF_BIND=yes", "KF_BIND=no"}) {
        SCOPED_TRACE(options);
        const Database db{
            "create table numbers(id integer primary key, n double precision);"
            "insert into numbers values (1, 0), (2, 0), (3, 0), (4, 0), (5, 0), (6, 0), (7, 0)",
            GetParam(), options};
        View view{R"rv(release 6;
table(
    column=(type=long key=yes update=yes name=id dbname="numbers.id")
    column=(type=number update=yes name=n dbname="numbers.n")
    retrieve="select id, n from numbers order by id" update="numbers" updatewhere=0)
column(band=detail id=2 x="0" y="0" height="16" width="90")
)rv"};
        ASSERT_EQ(retrieveThrough(view, db), 7);
        for (size_t row = 0; row < written.size(); ++row)
            ASSERT_EQ(rvSetItemDouble(view, static_cast<LONG>(row + 1), 2, &written[row]), 0);
        ASSERT_EQ(view.send(RVM_UPDATE), 0);
        db.commit();
        const std::string stored = db.clientQuery(fmt::format("select id, {} from numbers order by id", clientText));
        std::istringstream lines{stored};
        std::string read;
        for (std::string line; std::getline(lines, line);) {
            const size_t bar = line.find('|'), exponentBar = line.find('|', bar + 1);
            const char* const end = line.data() + std::min(exponentBar, line.size());
            double number = 0;
            if (isSqlite) {
                int64_t mantissa = 0;
                int exponent = 0;
                std::from_chars(line.data() + bar + 1, end, mantissa);
                std::from_chars(end + 1, line.data() + line.size(), exponent);
                number = std::ldexp(static_cast<double>(mantissa), exponent);
            } else {
                std::from_chars(line.data() + bar + 1, end, number);
            }
            read += fmt::format("{}|{}\n", line.substr(0, bar), number);
        }
        EXPECT_EQ(read, expected);
    }
}

constexpr char kMoments[] = R"rv(release 6;
table(
    column=(type=datetime name=seen dbname="moments.seen")
    column=(type=date name=born dbname="moments.born")
    column=(type=time name=alarm dbname="moments.alarm")
    retrieve="select seen, born, alarm from moments")
column(band=detail id=1 x="0" y="0" height="16" width="90")
)rv";

constexpr VmDateTime kGood{0, 101, 2, 5, 10, 20, 30, 0};  // 2001-03-05 10:20:30

// Only the parts that the column keeps must lie in their ranges.
TEST(ItemDateTime, PartsOutOfRangeAreRefused) {
    const Database db{
        "create table moments(seen timestamp, born date, alarm time);"
        "insert into moments values ('2001-03-05 10:20:30', '2001-03-05', '10:20:30')"};
    View view{kMoments};
    ASSERT_EQ(retrieveThrough(view, db), 1);
    const auto with = [](auto change) {
        VmDateTime value = kGood;
        change(value);
        return value;
    };
    const struct {
        short column;
        VmDateTime value;
        short result;
    } cases[] = {
        {1, kGood, 0},
        {1, with([](VmDateTime& v) { v.month = 200; }), RV_BAD_VALUE},
        {1, with([](VmDateTime& v) { v.hour = 200; }), RV_BAD_VALUE},
        {1, with([](VmDateTime& v) { v.minute = 60; }), RV_BAD_VALUE},
        {1, with([](VmDateTime& v) { v.microsecond = 1000000; }), RV_BAD_VALUE},
        {1, with([](VmDateTime& v) { v.month = 1, v.day = 30; }), RV_BAD_VALUE},
        {1, with([](VmDateTime& v) { v.year = 32001 - 1900; }), RV_BAD_VALUE},
        {1, with([](VmDateTime& v) { v.hour = VM_NO_TIME; }), 0},
        {2, with([](VmDateTime& v) { v.hour = 200; }), 0},
        {2, with([](VmDateTime& v) { v.day = 0; }), RV_BAD_VALUE},
        {3, with([](VmDateTime& v) { v.month = 200; }), 0},
        {3, with([](VmDateTime& v) { v.second = 200; }), RV_BAD_VALUE},
    };
    for (const auto& [column, value, result] : cases) {
        SCOPED_TRACE(fmt::format("column {} {}-{}-{} {}:{}:{}.{}", column, value.year, value.month, value.day,
                                 value.hour, value.minute, value.second, value.microsecond));
        const std::vector<std::string> before = {view.item(1, "seen"), view.item(1, "born"), view.item(1, "alarm")};
        EXPECT_EQ(rvSetItemDateTime(view, 1, column, &value), result);
        if (result != 0) {
            EXPECT_EQ(before,
                      (std::vector<std::string>{view.item(1, "seen"), view.item(1, "born"), view.item(1, "alarm")}));
        }
    }
}

// Keyed by k; the name of row 3 is a text with a NUL in it too.
std::string itemsDefinition(int updateWhere) {
    return keyAndTextDefinition({"items", "k", "char(10)", "name", "char(20)", "name", 90}, updateWhere);
}

// SQLite's driver ends a text at its first NUL and counts only what it gave, so that 'ab' || char(0) || 'cd' comes as
// "ab", the key of another row, and nothing that the driver answers tells it; a PostgreSQL text cannot hold a NUL at
// all. Here row 2's key and row 3's name are set in the view to what a driver gives of them when it answers a length
// that reaches past a NUL, and marked as the fetch marks it: whatever an update or delete of their rows would look for
// by them, it is refused, and no other row is reached.
class CutText : public DatabaseAndBindingTest {
protected:
    struct Opened {
        Database db;
        View view;
        Opened(const EngineAndBinding& on, int updateWhere)
            : db{on.engine == Engine::Sqlite
                     ? "create table items(k varchar(10) primary key, name varchar(20));"
                       "insert into items values ('ab', 'ab-row'), ('ab' || char(0) || 'cd', 'nul-row'),"
                       " ('xy', 'x' || char(0) || 'z')"
                     : "create table items(k varchar(10) primary key, name varchar(20));"
                       "insert into items values ('ab', 'ab-row'), ('abcd', 'nul-row'), ('xy', 'xyz')",
                 on.engine, on.bindOption()},
              view{itemsDefinition(updateWhere)} {
            EXPECT_EQ(rvSetTrans(view, db.transaction()), 0);
            view.reply(RVN_DB_ERROR, 1);
            EXPECT_EQ(rvRetrieve(view, nullptr, FALSE), 3);
            RvRowStore& rows = *view.instance().table().rows;
            for (const auto& [row, column, start] : {std::tuple{1, 1, "ab"}, std::tuple{2, 2, "x"}}) {
                rows.put(rows.row(row), column, std::string_view{start});
                rows.row(row).markCut(column, RvStandIn::Current);
            }
            EXPECT_EQ(view.column("k"), (std::vector<std::string>{"ab", "ab", "xy"}));
        }
        // The table as the database holds it, seen in the view's own transaction: each key in hex, each name with its
        // length in bytes, which on SQLite counts what its driver does not give.
        std::vector<std::string> table() const {
            return db.rows(db.engine() == Engine::Sqlite
                               ? "select hex(k), name, length(cast(name as blob)) from items order by name"
                               : "select upper(encode(convert_to(k, 'UTF8'), 'hex')), name, octet_length(name) "
                                 "from items order by name");
        }
    };

    // The table as it was made, and as it is once row 3's name is written as "xz" or the row is deleted.
    std::vector<std::string> whole() const {
        return GetParam().engine == Engine::Sqlite
                   ? std::vector<std::string>{"6162|ab-row|6", "6162006364|nul-row|7", "7879|x|3"}
                   : std::vector<std::string>{"6162|ab-row|6", "61626364|nul-row|7", "7879|xyz|3"};
    }
    std::vector<std::string> renamed() const {
        std::vector<std::string> rows = whole();
        rows.back() = rows.back().substr(0, rows.back().find('|')) + "|xz|2";
        return rows;
    }
    std::vector<std::string> deleted() const {
        std::vector<std::string> rows = whole();
        rows.pop_back();
        return rows;
    }
};
ON_EACH_DATABASE_AND_BINDING(CutText);

TEST_P(CutText, NoUpdateOrDeleteReachesARowByATextThatCameCutShort) {
    const std::string cutKey =
        "The row's key is not known: k came from the database cut short at a NUL character, and no statement can find "
        "the row by the part that came.";
    const std::string cutName = "Column name came from the database cut short at a NUL character";
    struct Case {
        const char* what;
        int updateWhere;
        std::function<void(View&)> act;
        long sqlCode;  // of the refusal; 0 when the update is written
        std::string message;
        std::vector<std::string> table;
    };
    const auto rename = [](LONG row, const char* name) {
        return [=](View& view) { ASSERT_EQ(rvSetItemString(view, row, 2, name), 0); };
    };
    const auto remove = [](LONG row) { return [=](View& view) { ASSERT_EQ(view.deleteRow(row), 1); }; };
    std::vector<Case> cases;
    for (const int updateWhere : {0, 1, 2}) {
        cases.push_back(
            {"rename the row of the cut key", updateWhere, rename(2, "new"), RV_SQLCODE_KEY_UNKNOWN, cutKey, whole()});
        cases.push_back(
            {"delete the row of the cut key", updateWhere, remove(2), RV_SQLCODE_KEY_UNKNOWN, cutKey, whole()});
    }
    // Under the rule of the key alone no statement compares a cut text that is no key, and one typed over it is whole;
    // under the others the update compares it, and so does the delete under 1.
    cases.push_back({"rename over a cut name", 0, rename(3, "xz"), 0, "", renamed()});
    cases.push_back({"rename over a cut name", 1, rename(3, "xz"), RV_SQLCODE_STAND_IN, cutName, whole()});
    cases.push_back({"rename over a cut name", 2, rename(3, "xz"), RV_SQLCODE_STAND_IN, cutName, whole()});
    cases.push_back({"delete the row of a cut name", 0, remove(3), 0, "", deleted()});
    cases.push_back({"delete the row of a cut name", 1, remove(3), RV_SQLCODE_STAND_IN, cutName, whole()});
    cases.push_back({"delete the row of a cut name", 2, remove(3), 0, "", deleted()});
    // Typed again as it was shown, a cut text is no new text, and nothing is written.
    cases.push_back({"set a cut name again", 1, rename(3, "x"), 0, "", whole()});

    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{}, updatewhere={}", c.what, c.updateWhere));
        Opened opened{GetParam(), c.updateWhere};
        c.act(opened.view);
        EXPECT_EQ(opened.view.send(RVM_UPDATE), c.sqlCode == 0 ? 0 : -1);
        const std::vector<Event> errors = opened.view.eventsOf(RVN_DB_ERROR);
        ASSERT_EQ(errors.size(), c.sqlCode == 0 ? 0u : 1u);
        if (c.sqlCode != 0) {
            EXPECT_EQ(errors[0].args[0], c.sqlCode);
            EXPECT_TRUE(errors[0].text(1).starts_with(c.message)) << errors[0].text(1);
        }
        EXPECT_EQ(opened.table(), c.table);
    }
}

// The row of a cut key is not read again by it, and an SQL file does not give the start of a text as its whole.
TEST_P(CutText, IsNeitherReadAgainNorSavedAsSql) {
    Opened opened{GetParam(), 0};
    EXPECT_EQ(opened.view.send(RVM_RESELECTROW, 0, 2), -1);
    ASSERT_EQ(opened.view.eventsOf(RVN_DB_ERROR).size(), 1u);
    EXPECT_EQ(opened.view.eventsOf(RVN_DB_ERROR)[0].args[0], RV_SQLCODE_KEY_UNKNOWN);
    // On SQLite the database tells that the key "ab" of row 1 may stand for the key of row 2 as well.
    const bool isSqlite = GetParam().engine == Engine::Sqlite;
    EXPECT_EQ(opened.view.send(RVM_RESELECTROW, 0, 1), isSqlite ? -1 : 1);
    EXPECT_EQ(opened.view.item(1, "name"), "ab-row");

    EXPECT_EQ(opened.view.send(RVM_SAVEAS, RV_SAVE_SQL, "items.sql"), RV_ERROR);
    std::array<char, 512> reason{};
    ASSERT_EQ(rvGetSaveAsError(opened.view, reason.data(), static_cast<short>(reason.size())), RV_OK);
    EXPECT_STREQ(reason.data(),
                 "Row 2, column k came from the database cut short at a NUL character, and an SQL file would give its "
                 "start as the whole text. Nothing was saved.");
    EXPECT_EQ(GetFileAttributesA("items.sql"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(opened.view.send(RVM_SAVEAS, RV_SAVE_CSV, "items.csv"), 3);
    EXPECT_EQ(opened.table(), whole());
}

// Without the mark that a driver gives no view of SQLite's rows, the database itself tells which texts its driver cut
// at a NUL: a key read as "ab" may be "ab" || char(0) || "cd", and a text read as "x" may go on after a NUL. Such a
// row is refused before any of its statements runs, and no other row is reached, as a trigger that records every
// write shows. PostgreSQL holds no NUL in a text, and its rows of the same shape are written.
class NulText : public DatabaseAndBindingTest {
protected:
    struct Case {
        const char* what;
        int updateWhere;
        bool withRowAb;  // the table holds the row keyed "ab" beside the one keyed "ab" || char(0) || "cd"
        std::function<void(View&)> act;
        long sqlCode;  // of the refusal on SQLite
        std::string message;
        std::vector<std::string> writes;  // on PostgreSQL, and on SQLite where it writes
    };

    void check(const Case& c) const {
        const bool isSqlite = GetParam().engine == Engine::Sqlite;
        const std::string nul = isSqlite ? "' || char(0) || '" : "";
        Database db{fmt::format("create table items(k varchar(10) primary key, name varchar(20));"
                                "insert into items values ('ab{0}cd', 'nul-row'), ('xy', 'x{0}z'){1}",
                                nul, c.withRowAb ? ", ('ab', 'ab-row')" : ""),
                    GetParam().engine, GetParam().bindOption()};
        db.recordWrites("items", "name");
        View view{itemsDefinition(c.updateWhere)};
        ASSERT_EQ(rvSetTrans(view, db.transaction()), 0);
        view.reply(RVN_DB_ERROR, 1);
        ASSERT_EQ(rvRetrieve(view, nullptr, FALSE), c.withRowAb ? 3 : 2);
        c.act(view);
        const long sqlCode = isSqlite ? c.sqlCode : 0;
        EXPECT_EQ(view.send(RVM_UPDATE), sqlCode == 0 ? 0 : -1);
        const std::vector<Event> errors = view.eventsOf(RVN_DB_ERROR);
        ASSERT_EQ(errors.size(), sqlCode == 0 ? 0u : 1u);
        if (sqlCode != 0) {
            EXPECT_EQ(errors[0].args[0], sqlCode);
            EXPECT_TRUE(errors[0].text(1).starts_with(c.message)) << errors[0].text(1);
        }
        db.commit();
        EXPECT_EQ(db.writes(), sqlCode == 0 ? c.writes : std::vector<std::string>{});
    }
};
ON_EACH_DATABASE_AND_BINDING(NulText);

TEST_P(NulText, IsAskedOfTheDatabaseBeforeARowIsWrittenByIt) {
    const std::string cutKey = "The row's key is not known: k came from the database cut short at a NUL character";
    const std::string cutName = "Column name came from the database cut short at a NUL character";
    const auto set = [](LONG row, short column, const char* text) {
        return [=](View& view) { ASSERT_EQ(rvSetItemString(view, row, column, text), 0); };
    };
    const auto remove = [](LONG row) { return [=](View& view) { ASSERT_EQ(view.deleteRow(row), 1); }; };
    // The rows come ordered by name: "ab-row" where there is one, "nul-row", and the row keyed "xy".
    std::vector<Case> cases;
    const bool isSqlite = GetParam().engine == Engine::Sqlite;
    const std::string xName = isSqlite ? "x" : "xz";
    for (const int updateWhere : {0, 1, 2}) {
        for (const bool withRowAb : {true, false}) {
            const LONG nulRow = withRowAb ? 2 : 1;
            cases.push_back({"rename the row keyed ab || char(0) || cd",
                             updateWhere,
                             withRowAb,
                             set(nulRow, 2, "new"),
                             RV_SQLCODE_KEY_UNKNOWN,
                             cutKey,
                             {"UPDATE nul-row"}});
            cases.push_back({"delete the row keyed ab || char(0) || cd",
                             updateWhere,
                             withRowAb,
                             remove(nulRow),
                             RV_SQLCODE_KEY_UNKNOWN,
                             cutKey,
                             {"DELETE nul-row"}});
            cases.push_back({"change the key ab || char(0) || cd",
                             updateWhere,
                             withRowAb,
                             set(nulRow, 1, "cd"),
                             RV_SQLCODE_KEY_UNKNOWN,
                             cutKey,
                             {"DELETE nul-row", "INSERT nul-row"}});
        }
        // The key "ab" itself may stand for the other row.
        cases.push_back({"rename the row keyed ab",
                         updateWhere,
                         true,
                         set(1, 2, "new"),
                         RV_SQLCODE_KEY_UNKNOWN,
                         cutKey,
                         {"UPDATE ab-row"}});
        // A key changed has the row inserted anew, and its name written again as it was read.
        cases.push_back({"change the key of a name with a NUL",
                         updateWhere,
                         false,
                         set(2, 1, "xz"),
                         RV_SQLCODE_STAND_IN,
                         cutName,
                         {"DELETE " + xName, "INSERT " + xName}});
    }
    // A name typed over one with a NUL is whole; under the rule of the key alone nothing compares the old one.
    cases.push_back({"rename a name with a NUL", 0, false, set(2, 2, "xw"), 0, "", {"UPDATE " + xName}});
    for (const int updateWhere : {1, 2})
        cases.push_back({"rename a name with a NUL",
                         updateWhere,
                         false,
                         set(2, 2, "xw"),
                         RV_SQLCODE_STAND_IN,
                         cutName,
                         {"UPDATE " + xName}});
    cases.push_back({"delete the row of a name with a NUL",
                     1,
                     false,
                     remove(2),
                     RV_SQLCODE_STAND_IN,
                     cutName,
                     {"DELETE " + xName}});
    for (const int updateWhere : {0, 2})
        cases.push_back(
            {"delete the row of a name with a NUL", updateWhere, false, remove(2), 0, "", {"DELETE " + xName}});
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{}, updatewhere={}{}", c.what, c.updateWhere, c.withRowAb ? ", with row ab" : ""));
        check(c);
    }
}

// The keys are looked at as the driver cuts them, byte by byte, also where the key column compares otherwise.
TEST(NulTextOnSqlite, IsAskedByteByByteWhateverTheKeysCollation) {
    Database db{
        "create table items(k varchar(10) collate nocase primary key, name varchar(20));"
        "insert into items values ('B', 'b-row'), ('a' || char(0) || 'x', 'nul-row')"};
    db.recordWrites("items", "name");
    View view{itemsDefinition(0)};
    ASSERT_EQ(rvSetTrans(view, db.transaction()), 0);
    view.reply(RVN_DB_ERROR, 1);
    ASSERT_EQ(rvRetrieve(view, nullptr, FALSE), 2);
    ASSERT_EQ(view.column("k"), (std::vector<std::string>{"B", "a"}));
    ASSERT_EQ(rvSetItemString(view, 1, 2, "new b"), 0);
    ASSERT_EQ(rvSetItemString(view, 2, 2, "new nul"), 0);
    EXPECT_EQ(view.send(RVM_UPDATE), -1);
    const std::vector<Event> errors = view.eventsOf(RVN_DB_ERROR);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].args[0], RV_SQLCODE_KEY_UNKNOWN);
    EXPECT_EQ(errors[0].args[4], 2);
    db.rollback();
    EXPECT_EQ(db.writes(), std::vector<std::string>{});
}

// A NUL in the text of a row between the keys of those written tells nothing of theirs, which are asked of one by one.
TEST(NulTextOnSqlite, IsAskedOfTheRowsThemselvesWhereAnotherBetweenHoldsOne) {
    Database db{
        "create table items(k varchar(10) primary key, name varchar(20));"
        "insert into items values ('aa', 'one'), ('ab', 't' || char(0) || 'u'), ('ac', 'three')"};
    db.recordWrites("items", "name");
    View view{itemsDefinition(1)};
    ASSERT_EQ(rvSetTrans(view, db.transaction()), 0);
    view.reply(RVN_DB_ERROR, 1);
    ASSERT_EQ(rvRetrieve(view, nullptr, FALSE), 3);
    ASSERT_EQ(view.column("k"), (std::vector<std::string>{"aa", "ab", "ac"}));
    ASSERT_EQ(rvSetItemString(view, 1, 2, "new one"), 0);
    ASSERT_EQ(rvSetItemString(view, 3, 2, "new three"), 0);
    EXPECT_EQ(view.send(RVM_UPDATE), 0);
    EXPECT_EQ(view.eventsOf(RVN_DB_ERROR).size(), 0u);
    db.commit();
    EXPECT_EQ(db.writes(), (std::vector<std::string>{"UPDATE one", "UPDATE three"}));
}

// Of a key of several columns, a text part read cut short stands only for the rows that have the other parts as read:
// the row (1, "ab") is written beside the row (2, "ab" || char(0) || "cd"), which is refused, and of two text parts
// both cut, the row is refused too.
TEST(NulTextOnSqlite, IsAskedOfAKeyPartWithTheOtherParts) {
    struct Case {
        const char* what;
        const char* keyType;  // of the first part
        const char* rows;
        LONG renamed;
        std::vector<std::string> writes;
    };
    constexpr char kMarks[] =
        "(1, 'o''b\\c' || char(10) || char(233), 'one'),"
        " (2, 'o''b\\c' || char(10) || char(233) || char(0) || 'd', 'two')";
    const Case cases[] = {
        {"the row beside", "long", "(1, 'ab', 'one'), (2, 'ab' || char(0) || 'cd', 'two')", 1, {"UPDATE one"}},
        {"the cut row", "long", "(1, 'ab', 'one'), (2, 'ab' || char(0) || 'cd', 'two')", 2, {}},
        {"both parts cut", "char(10)", "('ab' || char(0) || 'c', 'xy' || char(0) || 'd', 'one')", 1, {}},
        {"a text part beside",
         "char(10)",
         "('1', 'ab', 'one'), ('2', 'ab' || char(0) || 'cd', 'two')",
         1,
         {"UPDATE one"}},
        {"a quote, a backslash, a line break and an accent beside", "long", kMarks, 1, {"UPDATE one"}},
        {"a quote, a backslash, a line break and an accent cut", "long", kMarks, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Database db{
            fmt::format("create table pairs(a {}, b varchar(10), name varchar(20), primary key(a, b));"
                        "insert into pairs values {}",
                        std::string_view{c.keyType} == "long" ? "integer" : "varchar(10)", c.rows)};
        db.recordWrites("pairs", "name");
        View view{fmt::format(R"rv(release 6;
table(
    column=(type={} key=yes name=a dbname="pairs.a")
    column=(type=char(10) key=yes name=b dbname="pairs.b")
    column=(type=char(20) update=yes name=name dbname="pairs.name")
    retrieve="select a, b, name from pairs order by a"
    update="pairs" updatewhere=0)
column(band=detail id=3 x="0" y="0" height="16" width="90" tabsequence=10)
)rv",
                              c.keyType)};
        ASSERT_EQ(rvSetTrans(view, db.transaction()), 0);
        view.reply(RVN_DB_ERROR, 1);
        ASSERT_GE(rvRetrieve(view, nullptr, FALSE), c.renamed);
        ASSERT_EQ(rvSetItemString(view, c.renamed, 3, "new"), 0);
        const bool refused = c.writes.empty();
        EXPECT_EQ(view.send(RVM_UPDATE), refused ? -1 : 0);
        const std::vector<Event> errors = view.eventsOf(RVN_DB_ERROR);
        ASSERT_EQ(errors.size(), refused ? 1u : 0u);
        if (refused) {
            EXPECT_EQ(errors[0].args[0], RV_SQLCODE_KEY_UNKNOWN);
        }
        db.commit();
        EXPECT_EQ(db.writes(), c.writes);
    }
}

// Nor is a row read again by a key that may stand for another row's; on PostgreSQL it is.
TEST_P(NulText, IsAskedOfTheDatabaseBeforeARowIsReadAgain) {
    const bool isSqlite = GetParam().engine == Engine::Sqlite;
    for (const bool withRowAb : {true, false}) {
        SCOPED_TRACE(withRowAb ? "with row ab" : "without row ab");
        Database db{fmt::format("create table items(k varchar(10) primary key, name varchar(20));"
                                "insert into items values ('ab{}cd', 'nul-row'){}",
                                isSqlite ? "' || char(0) || '" : "", withRowAb ? ", ('ab', 'ab-row')" : ""),
                    GetParam().engine, GetParam().bindOption()};
        View view{itemsDefinition(0)};
        ASSERT_EQ(rvSetTrans(view, db.transaction()), 0);
        view.reply(RVN_DB_ERROR, 1);
        ASSERT_EQ(rvRetrieve(view, nullptr, FALSE), withRowAb ? 2 : 1);
        const LONG nulRow = withRowAb ? 2 : 1;
        db.run("update items set name = 'changed'");
        EXPECT_EQ(view.send(RVM_RESELECTROW, 0, nulRow), isSqlite ? -1 : 1);
        EXPECT_EQ(view.item(nulRow, "name"), isSqlite ? "nul-row" : "changed");
        const std::vector<Event> errors = view.eventsOf(RVN_DB_ERROR);
        ASSERT_EQ(errors.size(), isSqlite ? 1u : 0u);
        if (isSqlite) {
            EXPECT_EQ(errors[0].args[0], RV_SQLCODE_KEY_UNKNOWN);
            EXPECT_TRUE(errors[0].text(1).starts_with(
                "Select error: The row's key is not known: k came from the database cut short at a NUL character"))
                << errors[0].text(1);
        }
    }
}

// SQLite's driver gives a text wide without its bytes that are not UTF-8: the key cast(X'6162C0806364' as text) would
// come as "abcd", the key of another row. It comes with stand-ins for them, and no update or delete of its row reaches
// that row, nor the row itself as if its key were "abcd".
TEST(BytesNotUtf8, NoUpdateOrDeleteReachesARowByAKeyThatCameWithoutThem) {
    for (const bool binds : {false, true}) {
        for (const int updateWhere : {0, 1, 2}) {
            for (const bool deletes : {false, true}) {
                SCOPED_TRACE(
                    fmt::format("KF_BIND={}, updatewhere={}, {}", binds, updateWhere, deletes ? "delete" : "rename"));
                const EngineAndBinding on{Engine::Sqlite, binds};
                Database db{
                    "create table items(k varchar(10) primary key, name varchar(20));"
                    "insert into items values ('abcd', 'plain-row'), (cast(X'6162C0806364' as text), 'bad-row')",
                    on.engine, on.bindOption()};
                View view{itemsDefinition(updateWhere)};
                ASSERT_EQ(rvSetTrans(view, db.transaction()), 0);
                view.reply(RVN_DB_ERROR, 1);
                ASSERT_EQ(rvRetrieve(view, nullptr, FALSE), 2);
                ASSERT_EQ(view.column("k"), (std::vector<std::string>{"ab??cd", "abcd"}));
                if (deletes)
                    ASSERT_EQ(view.deleteRow(1), 1);
                else
                    ASSERT_EQ(rvSetItemString(view, 1, 2, "new"), 0);
                EXPECT_EQ(view.send(RVM_UPDATE), -1);
                const std::vector<Event> errors = view.eventsOf(RVN_DB_ERROR);
                ASSERT_EQ(errors.size(), 1u);
                EXPECT_EQ(errors[0].args[0], RV_SQLCODE_STAND_IN);
                EXPECT_TRUE(
                    errors[0].text(1).starts_with("Column k holds characters that this code page cannot show, "
                                                  "so its text cannot be written back or used to find the row."))
                    << errors[0].text(1);
                EXPECT_EQ(db.rows("select hex(k), name from items order by name"),
                          (std::vector<std::string>{"6162C0806364|bad-row", "61626364|plain-row"}));
            }
        }
    }
}

}  // namespace
