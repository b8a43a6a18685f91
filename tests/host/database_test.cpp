#include "support/database.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <iterator>
#include <numeric>
#include <optional>
#include <span>
#include <thread>
#include <tuple>

#include "common/handles.h"
#include "common/text.h"
#include "common/wide.h"
#include "support/shell.h"
#include "support/small_disks.h"
#include "support/string_settings.h"
#include "support/test_files.h"
#include "vm/db/driver_text.h"
#include "vm/db/value_text.h"

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

using Cursor = UniqueHandle<VmDbStatement*, vmDbFreeStatement>;

int execute(VmDbStatement* statement, const char* sql, const std::vector<VmDbValue>& values = {}) {
    const int code = vmDbPrepare(statement, sql);
    return code != VM_DB_OK ? code : vmDbExecute(statement, values.data(), values.size());
}

VmDbValue valueOf(VmDbType type, const char* text) {
    VmDbValue value{type, true, {}};
    EXPECT_TRUE(!text || vm::readValue(text, VM_DECIMAL_OWN_SCALE, value)) << text;
    return value;
}

std::string shown(const VmDbValue& value) {
    if (value.isNull)
        return "NULL";
    char digits[VM_DECIMAL_TEXT_SIZE];
    switch (value.type) {
    case VM_DB_DOUBLE: return fmt::format("{}", value.as.number);
    case VM_DB_REAL: return fmt::format("{}", value.as.real);
    case VM_DB_SMALLINT:
    case VM_DB_LONG: return fmt::format("{}", value.as.integer);
    case VM_DB_ULONG: return fmt::format("{}", value.as.unsignedInteger);
    case VM_DB_DECIMAL: return {digits, static_cast<size_t>(vmDecimalToText(digits, sizeof digits, &value.as.decimal))};
    case VM_DB_DATE:
    case VM_DB_TIME:
    case VM_DB_DATETIME: return vm::isoText(value.as.dateTime);
    default: return {value.as.bytes.data, value.as.bytes.size};
    }
}

// The first column of the next row, or what happened in its place.
std::string next(VmDbStatement* statement) {
    const VmDbValue* row = nullptr;
    const int code = vmDbFetch(statement, &row, nullptr);
    return code == VM_DB_OK ? shown(row[0]) : code == VM_DB_END ? "end" : vmDbErrorText(statement);
}

TEST(ValueText, ReadsNoFurtherThanTheTextItIsGiven) {
    const std::string_view digits = std::string_view{"12.5x"}.substr(0, 4);
    VmDbValue value{VM_DB_DECIMAL, true, {}};
    ASSERT_TRUE(vm::readValue(digits, VM_DECIMAL_OWN_SCALE, value));
    EXPECT_EQ(shown(value), "12.5");
}

// Most dates come as "2001-03-05", which is read apart from the rest: as a date, every text of a date reads as it does
// as a datetime, whose reading is the general one.
TEST(ValueText, DatesOfTheUsualShapeReadAsTheRest) {
    for (const char* text :
         {"2001-03-05",          "2020-02-29", "0044-03-15", "0000-01-01", "9999-12-31",  "2019-02-29",  "2001-13-05",
          "2001-00-05",          "2001-03-00", "2001-03-32", "2001-3-05",  "20010-03-05", "2001-03-05x", "2001/03/05",
          "2001-03-05 10:20:30", "2001-0a-05", "-001-03-05", "+001-03-05", " 001-03-05",  "2001--3-05"}) {
        VmDbValue date{VM_DB_DATE, true, {}}, dateTime{VM_DB_DATETIME, true, {}};
        const bool isDate = vm::readValue(text, 0, date);
        ASSERT_EQ(isDate, vm::readValue(text, 0, dateTime)) << text;
        if (isDate) {
            const VmDateTime& day = date.as.dateTime;
            EXPECT_EQ(day.hour, VM_NO_TIME) << text;
            EXPECT_EQ(std::tie(day.year, day.month, day.day),
                      std::tie(dateTime.as.dateTime.year, dateTime.as.dateTime.month, dateTime.as.dateTime.day))
                << text;
        }
    }
    VmDbValue date{VM_DB_DATE, true, {}};
    ASSERT_TRUE(vm::readValue("2001-03-05", 0, date));
    EXPECT_EQ(shown(date), "2001-03-05");
    EXPECT_FALSE(vm::readValue("2019-02-29", 0, date));
}

// Our texts end at their first NUL, so a text that a driver gives with one within its length is only the start of the
// database's: it is given up to the NUL and told as cut, wide and as plain UTF-8 alike, and only the part before the
// NUL is converted.
TEST(DriverText, AFetchedTextIsGivenUpToANulWithinItAndToldAsCut) {
    using namespace std::string_view_literals;
    const struct {
        std::wstring_view fetched;
        std::string_view text;
        bool isCut;
        std::string_view exact;  // of a text with replacements
    } cases[] = {
        {L"ab"sv, "ab", false, ""},
        {L""sv, "", false, ""},
        {L"ab\0cd"sv, "ab", true, ""},
        {L"ab\0"sv, "ab", true, ""},
        {L"\0ab"sv, "", true, ""},
        {L"ab\0\u03A9"sv, "ab", true, ""},
        {L"\u03A9\0b"sv, "?", true, "\u03A9"},
        {L"x\u03A9y"sv, "x?y", false, "x\u03A9y"},
    };
    const vm::DriverText utf8 = vm::DriverText::plainNamed("UTF8");
    for (const auto& c : cases) {
        const std::string bytes = toUtf8Strictly(c.fetched);
        SCOPED_TRACE(testing::PrintToString(bytes));
        const auto expect = [&c](auto fetch) {
            std::string text = "earlier", exact = "earlier";
            const vm::DriverText::FetchedText fetched = fetch(text, exact);
            EXPECT_EQ(text, c.text);
            EXPECT_EQ(fetched.isCut, c.isCut);
            EXPECT_EQ(fetched.hasReplacements, !c.exact.empty());
            EXPECT_EQ(exact, c.exact);
        };
        expect(
            [&](std::string& text, std::string& exact) { return vm::DriverText::fetchedInto(c.fetched, text, exact); });
        expect([&](std::string& text, std::string& exact) { return utf8.fetchedInto(bytes, text, exact); });
    }
}

// A driver may show the largest double rounded beyond it; no other number out of range is taken for it.
TEST(ValueText, OnlyTheRoundedLargestDoubleIsTakenFromBeyondTheRange) {
    const struct {
        const char* text;
        const char* read;  // or null when refused
    } cases[] = {
        {"1.79769313486232e+308", "1.7976931348623157e+308"},
        {"-1.79769313486232E308", "-1.7976931348623157e+308"},
        {"1.7976931348623e+308", "1.7976931348623e+308"},
        {"1.79769313486233e+308", nullptr},
        {"1e+400", nullptr},
        {"1e-400", nullptr},
        {"-2.5e-999", nullptr},
        {"0.1e-330", nullptr},
    };
    for (const auto& c : cases) {
        VmDbValue value{VM_DB_DOUBLE, false, {}};
        const bool isRead = vm::readValue(c.text, VM_DECIMAL_OWN_SCALE, value);
        EXPECT_EQ(isRead ? shown(value) : "refused", c.read ? c.read : "refused") << c.text;
    }
}

using Odbc = DatabaseTest;
ON_EACH_DATABASE(Odbc);

TEST_P(Odbc, EveryTypeGoesThereAndBackAndFindsItsRow) {
    const std::string longText = std::string(100000, 'x') + "end";
    const struct {
        const char* column;
        VmDbType type;
        std::vector<const char*> values;
    } cases[] = {
        {"varchar(30)", VM_DB_VARCHAR, {"O'Brien \\ \"?\" {d} --", "", " a\r\nb ", "\xC3\xA4"}},
        {"text", VM_DB_VARCHAR, {longText.c_str()}},
        {"char(5)", VM_DB_CHAR, {"a'b ~"}},
        {"smallint", VM_DB_SMALLINT, {"-32768", "32767"}},
        {"integer", VM_DB_LONG, {"-2147483648", "2147483647", "0"}},
        {"bigint", VM_DB_ULONG, {"4294967295"}},
        {"bigint", VM_DB_DECIMAL, {"-9223372036854775807"}},
        {"numeric(12,2)", VM_DB_DECIMAL, {"-1234567890.12"}},
        {"double precision", VM_DB_DOUBLE, {"0.1", "-1.5e+300", "1e-300", "123456789.012345"}},
        {"real", VM_DB_REAL, {"0.1", "-1e-05", "-3.4e+38", "3.4028235e+38"}},
        {"date", VM_DB_DATE, {"0001-01-01", "2000-02-29", "9999-12-31"}},
        {"time", VM_DB_TIME, {"00:00:00", "23:59:59.999999"}},
        {"timestamp", VM_DB_DATETIME, {"1899-12-31 00:00:00", "2001-03-05 10:20:30.123456", "2001-03-05 10:20:30.500"}},
    };
    Database db{"", GetParam()};
    VmDbStatement* const statement = db.transaction();
    for (auto [column, type, values] : cases) {
        values.push_back(nullptr);
        for (const char* text : values) {
            SCOPED_TRACE(fmt::format("{} {:.30}", column, textOf(text)));
            db.run(fmt::format("drop table if exists t; create table t(v {})", column));
            const VmDbValue value = valueOf(type, text);
            ASSERT_EQ(execute(statement, "insert into t values (?)", {value}), VM_DB_OK) << vmDbErrorText(statement);
            const char* query = text ? "select v from t where v = ?" : "select v from t where v is null";
            ASSERT_EQ(execute(statement, query, {value}), VM_DB_OK) << vmDbErrorText(statement);
            vmDbBindColumn(statement, 0, type, VM_DECIMAL_OWN_SCALE);
            EXPECT_TRUE(next(statement) == (text ? text : "NULL"));
            EXPECT_EQ(next(statement), "end");
            if (text && (type == VM_DB_VARCHAR || type == VM_DB_DATE || type == VM_DB_TIME || type == VM_DB_DATETIME)) {
                const char* literal = type == VM_DB_VARCHAR ? vmDbStringLiteral(statement, text)
                                                            : vmDbLiteral(statement, &value.as.dateTime);
                EXPECT_EQ(db.scalar(fmt::format("select count(*) from t where v = {}", literal)), "1");
            }
        }
    }
}

// SQLite shows a double to 15 digits, and its driver gives it so. The others give every digit, from the cursor or
// from the rows read into memory when the cursor had to give way.
TEST_P(Odbc, DoublesAtTheLimitsComeThrough) {
    const bool isShortened = GetParam() == Engine::Sqlite;
    const struct {
        const char* stored;
        const char* shortened;
    } cases[] = {
        {"1.7976931348623157e+308", "1.7976931348623157e+308"},
        {"-1.7976931348623157e+308", "-1.7976931348623157e+308"},
        {"2.2250738585072014e-308", "2.2250738585072e-308"},
        {"0.30000000000000004", "0.3"},
        {"5e-324", "5e-324"},
        {"-2.225073858507201e-308", "-2.2250738585072e-308"},
        {"1.2345678901234567", "1.23456789012346"},
    };
    for (const char* options : {"", "KF_KEEPCURSORS=no"}) {
        Database db{"create table t(id integer, v double precision)", GetParam(), options};
        for (int id = 0; const auto& c : cases) {
            ASSERT_EQ(execute(db.transaction(), "insert into t values (?, ?)",
                              {valueOf(VM_DB_LONG, std::to_string(++id).c_str()), valueOf(VM_DB_DOUBLE, c.stored)}),
                      VM_DB_OK)
                << vmDbErrorText(db.transaction());
        }
        const Cursor cursor{vmDbSharedCursor(db.transaction())};
        ASSERT_EQ(execute(cursor.get(), "select v from t order by id"), VM_DB_OK);
        vmDbBindColumn(cursor.get(), 0, VM_DB_DOUBLE, 0);
        for (const auto& c : cases) {
            EXPECT_EQ(next(cursor.get()), isShortened ? c.shortened : c.stored) << options;
            if (&c == cases)
                db.run("create table u(n integer)");
        }
    }
}

// Whole numbers beyond 32 and 53 bits, and decimals of every digit, come exact as decimals and nearest as doubles.
TEST_P(Odbc, WholeNumbersAndDecimalsAtTheLimitsComeThrough) {
    Database db{
        "create table t(id integer, i bigint, d numeric(30, 10));"
        "insert into t values (1, 9007199254740993, 12345678901234567890.0123456789),"
        "(2, -9223372036854775808, -0.0000000001), (3, 9223372036854775807, 99999999999999999999.9999999999)",
        GetParam()};
    const Cursor cursor{vmDbSharedCursor(db.transaction())};
    std::vector<std::string> fetched;
    for (const VmDbType type : {VM_DB_DECIMAL, VM_DB_DOUBLE}) {
        ASSERT_EQ(execute(cursor.get(), "select i, d from t order by id"), VM_DB_OK);
        vmDbBindColumn(cursor.get(), 0, type, VM_DECIMAL_OWN_SCALE);
        vmDbBindColumn(cursor.get(), 1, type, VM_DECIMAL_OWN_SCALE);
        const VmDbValue* row = nullptr;
        int code = VM_DB_OK;
        while ((code = vmDbFetch(cursor.get(), &row, nullptr)) == VM_DB_OK)
            fetched.push_back(fmt::format("{} {}", shown(row[0]), shown(row[1])));
        EXPECT_EQ(code, VM_DB_END) << vmDbErrorText(cursor.get());
    }
    if (GetParam() == Engine::Sqlite) {
        // SQLite keeps such a numeric as a double, and shows it to 15 digits.
        EXPECT_THAT(fetched,
                    ElementsAre("9007199254740993 12345678901234600000", "-9223372036854775808 -0.00000000010",
                                "9223372036854775807 100000000000000000000", "9007199254740992 1.23456789012346e+19",
                                "-9.223372036854776e+18 -1e-10", "9.223372036854776e+18 1e+20"));
    } else {
        EXPECT_THAT(fetched, ElementsAre("9007199254740993 12345678901234567890.0123456789",
                                         "-9223372036854775808 -0.0000000001",
                                         "9223372036854775807 99999999999999999999.9999999999",
                                         "9007199254740992 1.2345678901234567e+19", "-9.223372036854776e+18 -1e-10",
                                         "9.223372036854776e+18 1e+20"));
    }
}

// The database holds characters, which are shown in the code page. One that it cannot hold is replaced, and says so.
TEST_P(Odbc, TextsAreTheDatabasesCharacters) {
    ASSERT_EQ(GetACP(), 1252u) << "the texts below are in code page 1252";
    const struct {
        const char* shown;
        const char* stored;  // in UTF-8
    } inCodePage[] = {{"\xC5land", "\xC3\x85land"},
                      {"Barth\xE9lemy", "Barth\xC3\xA9lemy"},
                      {"Cura\xE7"
                       "ao",
                       "Cura\xC3\xA7"
                       "ao"}};
    Database db{"create table t(id integer, v varchar(30))", GetParam()};
    VmDbStatement* const statement = db.transaction();
    std::string bound, literal;
    for (int id = 1; const auto& [shown, utf8] : inCodePage) {
        ASSERT_EQ(execute(statement, "insert into t values (?, ?)",
                          {valueOf(VM_DB_LONG, std::to_string(id).c_str()), valueOf(VM_DB_VARCHAR, shown)}),
                  VM_DB_OK)
            << vmDbErrorText(statement);
        db.run(fmt::format("insert into t values ({}, {})", id + 10, vmDbStringLiteral(statement, shown)));
        bound += fmt::format("{}|{}\n", id, utf8);
        literal += fmt::format("{}|{}\n", id + 10, utf8);
        ++id;
    }
    const char* const character = GetParam() == Engine::Sqlite ? "char" : "chr";
    db.run(fmt::format("insert into t values (99, 'Dolno' || {0}(347) || 'l' || {0}(261) || 'skie')", character));
    EXPECT_EQ(db.clientQuery("select id, v from t where id < 99 order by id"), bound + literal);
    EXPECT_EQ(db.clientQuery("select v from t where id = 99"), "Dolno\xC5\x9Bl\xC4\x85skie\n");

    ASSERT_EQ(execute(statement, "select v from t where v = ? or id = 99 order by id",
                      {valueOf(VM_DB_VARCHAR,
                               "Cura\xE7"
                               "ao")}),
              VM_DB_OK);
    std::vector<std::string> fetched;
    const VmDbValue* row = nullptr;
    while (vmDbFetch(statement, &row, nullptr) == VM_DB_OK)
        fetched.push_back(fmt::format("{} {}", shown(row[0]), row[0].hasReplacements));
    EXPECT_THAT(fetched, ElementsAre("Cura\xE7"
                                     "ao 0",
                                     "Cura\xE7"
                                     "ao 0",
                                     "Dolno?l?skie 1"));
}

// Texts longer than a bound buffer, characters beyond the first plane, the empty text and null, from the cursor and
// from rows read into memory.
TEST_P(Odbc, LongAndEmptyTextsComeThroughWhole) {
    const bool isSqlite = GetParam() == Engine::Sqlite;
    std::string latin;  // 1,500 characters, as many bytes in the code page
    for (int copy = 0; copy < 125; ++copy)
        latin += "Barth\xE9lemy, ";
    for (const char* options : {"", "KF_KEEPCURSORS=no"}) {
        Database db{"create table t(id integer, v varchar(4000))", GetParam(), options};
        VmDbStatement* const statement = db.transaction();
        for (int id = 1; const char* text : {latin.c_str(), "", static_cast<const char*>(nullptr)}) {
            ASSERT_EQ(execute(statement, "insert into t values (?, ?)",
                              {valueOf(VM_DB_LONG, std::to_string(id++).c_str()), valueOf(VM_DB_VARCHAR, text)}),
                      VM_DB_OK)
                << vmDbErrorText(statement);
        }
        // 700 of a character that the code page lacks, and one beyond the first plane, made by the database.
        db.run(isSqlite ? "insert into t values (4, replace(printf('%.700c', 'x'), 'x', char(347)) || char(128512))"
                        : "insert into t values (4, repeat(chr(347), 700) || chr(128512))");
        EXPECT_EQ(db.clientQuery("select length(v) from t where id = 4"), "701\n");
        const Cursor cursor{vmDbSharedCursor(statement)};
        ASSERT_EQ(execute(cursor.get(), "select v from t order by id"), VM_DB_OK);
        std::vector<std::string> fetched;
        const VmDbValue* row = nullptr;
        while (vmDbFetch(cursor.get(), &row, nullptr) == VM_DB_OK) {
            fetched.push_back(fmt::format("{} {}", shown(row[0]), row[0].hasReplacements));
            if (fetched.size() == 1)
                db.run("create table u(n integer)");
        }
        ASSERT_EQ(fetched.size(), 4u) << options;
        EXPECT_EQ(fetched[0], latin + " 0") << options;
        EXPECT_EQ(fetched[1], " 0") << options;
        EXPECT_EQ(fetched[2], "NULL 0") << options;
        // Each half of the pair becomes a default character.
        EXPECT_EQ(fetched[3], std::string(702, '?') + " 1") << options;
        const VmDbValue found = valueOf(VM_DB_VARCHAR, latin.c_str());
        ASSERT_EQ(execute(statement, "select id from t where v = ?", {found}), VM_DB_OK);
        vmDbBindColumn(statement, 0, VM_DB_LONG, 0);
        EXPECT_EQ(next(statement), "1") << options;
    }
}

TEST_P(Odbc, ArgumentsNeedNotHaveTheTypeOfTheirColumn) {
    Database db{"create table t(n integer, d date); insert into t values (1, '2001-03-05'), (2, '2001-03-06')",
                GetParam()};
    execute(db.transaction(), "select n from t where n > ?", {valueOf(VM_DB_DOUBLE, "1.5")});
    EXPECT_EQ(next(db.transaction()), "2") << vmDbErrorText(db.transaction());
    execute(db.transaction(), "select n from t where d >= ? and ? is null",
            {valueOf(VM_DB_DATETIME, "2001-03-05 10:00"), valueOf(VM_DB_VARCHAR, nullptr)});
    EXPECT_EQ(next(db.transaction()), "2") << vmDbErrorText(db.transaction());
}

TEST_P(Odbc, AValueThatDoesNotFitIsAnError) {
    Database db{"create table t(v bigint); insert into t values (2147483648)", GetParam()};
    execute(db.transaction(), "select v from t");
    vmDbBindColumn(db.transaction(), 0, VM_DB_LONG, 0);
    EXPECT_THAT(next(db.transaction()), HasSubstr("'2147483648' of column v"));
}

TEST_P(Odbc, WorkIsKeptOnlyByACommit) {
    Database db{"create table t(n integer)", GetParam()};
    const Database other = db.connectAgain();
    db.rows("insert into t values (1)");
    EXPECT_EQ(db.scalar("select count(*) from t"), "1");
    EXPECT_EQ(other.scalar("select count(*) from t"), "0");
    db.rollback();
    db.connectAgain().rows("insert into t values (2)");
    db.run("insert into t values (3)");
    EXPECT_THAT(other.rows("select n from t"), ElementsAre("3"));
    // Reads between transactions commit by themselves; the next change waits for its commit again.
    db.rows("insert into t values (4)");
    EXPECT_THAT(other.rows("select n from t"), ElementsAre("3"));
    db.rollback();
    EXPECT_THAT(db.rows("select n from t"), ElementsAre("3"));
}

// Definitions and procedures are changes like any other: a rollback undoes them.
TEST_P(Odbc, DefinitionsAndProceduresWaitForACommit) {
    Database db{"create table t(n integer)", GetParam()};
    VmDbStatement* const statement = db.transaction();
    ASSERT_EQ(execute(statement, "create table u(n integer)"), VM_DB_OK) << vmDbErrorText(statement);
    db.rollback();
    EXPECT_EQ(execute(statement, "select n from u"), VM_DB_ERROR);
    db.rollback();
    if (isServer(GetParam())) {
        db.run(
            "create function add_one() returns setof integer as 'insert into t values (1) returning n' language sql");
        ASSERT_EQ(vmDbExecuteProcedure(statement, "execute add_one", 1), VM_DB_OK) << vmDbErrorText(statement);
        EXPECT_EQ(next(statement), "1");
        db.rollback();
    }
    EXPECT_EQ(db.scalar("select count(*) from t"), "0");
}

TEST_P(Odbc, CountsRowsAndReportsErrorsInTheDriversWords) {
    Database db{"create table t(id $IDENTITY, n integer unique); insert into t(n) values (1), (2)", GetParam()};
    VmDbStatement* const statement = db.transaction();
    for (const auto& [condition, rows] : {std::pair{"n = 9", 0}, {"n = 1", 1}, {"n > 0", -2}}) {
        EXPECT_EQ(execute(statement, fmt::format("update t set n = n where {}", condition).c_str()), VM_DB_OK);
        EXPECT_EQ(vmDbAffectedRows(statement), rows);
    }
    const char* insert = "insert into t(n) values (?)";
    EXPECT_EQ(execute(statement, insert, {valueOf(VM_DB_LONG, "1")}), VM_DB_ERROR);
    EXPECT_THAT(toLower(vmDbErrorText(statement)), HasSubstr("unique constraint"));

    ASSERT_EQ(execute(statement, insert, {valueOf(VM_DB_LONG, "7")}), VM_DB_OK) << vmDbErrorText(statement);
    VmDbValue key;
    ASSERT_EQ(vmDbUpdateKey(statement, "t", "ID", VM_DB_LONG, 0, &key), VM_DB_OK) << vmDbErrorText(statement);
    EXPECT_EQ(shown(key), db.scalar("select id from t where n = 7"));
}

// Passwords that a message must not garble: a letter, a word that messages use, a long one, and braced ones.
const std::vector<std::string> kPasswords = {"e", "password", "correct horse battery staple " + std::string(60, 'e'),
                                             "a;b}}c", "}"};

std::string written(std::string_view password) {
    return password.find_first_of(";{}") == std::string_view::npos ? std::string{password}
                                                                   : '{' + replaceAll(password, "}", "}}") + '}';
}

// A connection to the test's database with the password in its string, or with the password given on its own.
Cursor connectedWith(const Database& db, const std::string& password, bool onItsOwn) {
    const std::string parm = onItsOwn ? db.connectionString() : db.connectionString() + ";PWD=" + written(password);
    Cursor statement{vmDbStatementCreate("odbc", "", "", onItsOwn ? password.c_str() : "", parm.c_str())};
    EXPECT_EQ(vmDbStatementConnect(statement.get(), "", "", ""), VM_DB_OK) << vmDbErrorText(statement.get());
    return statement;
}

// Where a driver's message repeats a connection string, its password alone is hidden; the rest is the driver's.
TEST_P(Odbc, AMessageHidesOnlyThePasswordOfAConnectionStringThatItRepeats) {
    const Database db{"", GetParam()};
    // Each driver repeats a text that it cannot read: SQLite as a path into JSON, PostgreSQL as a number.
    const char* repeating = GetParam() == Engine::Sqlite ? "select json_extract('1', ?)" : "select cast(? as integer)";
    const auto messageOf = [](VmDbStatement* statement, const char* sql, const std::string& text = {}) {
        EXPECT_EQ(execute(statement, sql, {valueOf(VM_DB_VARCHAR, text.c_str())}), VM_DB_ERROR) << sql;
        return std::string{vmDbErrorText(statement)};
    };
    const std::string plain = messageOf(db.transaction(), "select name from nosuchtable");
    const std::string hidden = messageOf(db.transaction(), repeating, "DRIVER={x};Database=e.db;PWD=****;UID=e");
    ASSERT_THAT(hidden, HasSubstr("DRIVER={x};Database=e.db;PWD=****;UID=e"));
    for (const std::string& password : kPasswords) {
        for (const bool onItsOwn : {false, true}) {
            const Cursor statement = connectedWith(db, password, onItsOwn);
            const std::string echo = fmt::format("DRIVER={{x}};Database=e.db;PWD={};UID=e", written(password));
            EXPECT_EQ(messageOf(statement.get(), "select name from nosuchtable"), plain) << password;
            EXPECT_EQ(messageOf(statement.get(), repeating, echo), hidden) << password;
        }
    }
}

// A connection that fails is reported in the driver's words, whatever the password.
TEST_P(Odbc, AFailedConnectionKeepsTheDriversWords) {
    const Database db{"", GetParam()};
    const std::string failing =
        isServer(GetParam()) ? db.connectionString() + ";UID=nobody" : "DRIVER=SQLite3;Database=no/folder/x.db";
    const auto messageOf = [](const std::string& parm, const char* password) {
        const Cursor statement{vmDbStatementCreate("odbc", "", "", password, parm.c_str())};
        EXPECT_EQ(vmDbStatementConnect(statement.get(), "", "", ""), VM_DB_ERROR) << parm;
        return std::string{vmDbErrorText(statement.get())};
    };
    const std::string plain = messageOf(failing, "");
    EXPECT_THAT(plain, HasSubstr(isServer(GetParam()) ? "\"nobody\" does not exist" : "connect failed"));
    for (const std::string& password : kPasswords) {
        EXPECT_EQ(messageOf(failing + ";PWD=" + written(password), ""), plain) << password;
        EXPECT_EQ(messageOf(failing, password.c_str()), plain) << password;
    }
}

// The driver manager repeats the driver that it cannot load, here with what looks like a password in it.
TEST(OdbcMessages, AFailedConnectionThatRepeatsItsStringHidesThePassword) {
    for (const std::string& password : kPasswords) {
        const std::string parm =
            fmt::format("DRIVER={{NoSuchDriver;PWD={}}};UID=e", replaceAll(written(password), "}", "}}"));
        const Cursor statement{vmDbStatementCreate("odbc", "", "", password.c_str(), parm.c_str())};
        EXPECT_EQ(vmDbStatementConnect(statement.get(), "", "", ""), VM_DB_ERROR);
        EXPECT_EQ(std::string{vmDbErrorText(statement.get())},
                  "[unixODBC][Driver Manager]Can't open lib 'NoSuchDriver;PWD=****' : file not found")
            << password;
    }
}

// Every row of a select, its values separated by "|".
std::vector<std::string> rowsOf(VmDbStatement* statement, const char* sql) {
    EXPECT_EQ(execute(statement, sql), VM_DB_OK) << sql << ": " << vmDbErrorText(statement);
    std::vector<std::string> rows;
    const VmDbValue* row = nullptr;
    for (size_t count = 0; vmDbFetch(statement, &row, &count) == VM_DB_OK;) {
        std::vector<std::string> values;
        std::transform(row, row + count, std::back_inserter(values), shown);
        rows.push_back(join(values, "|"));
    }
    return rows;
}

std::string utf8(std::string_view text) {
    return toAnsi(toWide(text), CP_UTF8);
}

// A file name with characters of the code page and blanks reaches the driver as it was written: the database that it
// names is opened, and no other file is made beside it.
TEST(OdbcConnectionString, ASqliteFileIsOpenedWhateverCharactersItsPathHolds) {
    ASSERT_EQ(GetACP(), 1252u) << "the names below are in code page 1252";
    writeTestFile("make.sql",
                  "drop table if exists \"caf\xC3\xA9\";"
                  "create table \"caf\xC3\xA9\"(\"n\xC2\xB0\" integer primary key, \"pr\xC3\xA9nom\" text);"
                  "insert into \"caf\xC3\xA9\" values (1, 'Zo\xC3\xAB'), (2, 'Aim\xC3\xA9');");
    // One character that takes two bytes in UTF-8, and several, of which \x80 and \x9A take three and two.
    for (const auto& [folder, file] : {std::pair{"one", "sal\xE9s.db"}, {"\xE9t\xE9 \x80 \x9A", "ventes \xE0 5.db"}}) {
        SCOPED_TRACE(file);
        runShell(fmt::format("mkdir -p '{0}' && sqlite3 -bail '{0}/{1}' <make.sql", utf8(folder), utf8(file)));
        const std::string parm = fmt::format("DRIVER=SQLite3;Database={}/{}", folder, file);
        {
            const Cursor statement{vmDbStatementCreate("odbc", "", "", "", parm.c_str())};
            ASSERT_EQ(vmDbStatementConnect(statement.get(), "", "", ""), VM_DB_OK) << vmDbErrorText(statement.get());
            EXPECT_THAT(rowsOf(statement.get(), "select * from \"caf\xE9\" order by 1"),
                        ElementsAre("1|Zo\xEB", "2|Aim\xE9"));
            const char* keys = nullptr;
            ASSERT_EQ(vmDbKeyColumns(statement.get(), "", "\"caf\xE9\"", &keys), VM_DB_OK)
                << vmDbErrorText(statement.get());
            EXPECT_STREQ(keys, "n\xB0");
        }
        EXPECT_EQ(runShell(fmt::format("ls -A '{}'", utf8(folder))), utf8(file) + "\n");
    }
}

// A statement that the database refuses takes nothing else of its transaction with it: what ran before it and what
// runs after it are committed together.
TEST_P(Odbc, ARefusedStatementLeavesTheRestOfItsTransaction) {
    Database db{"create table t(n integer primary key)", GetParam()};
    VmDbStatement* const statement = db.transaction();
    ASSERT_EQ(execute(statement, "insert into t values (1)"), VM_DB_OK) << vmDbErrorText(statement);
    EXPECT_EQ(execute(statement, "insert into t values (1)"), VM_DB_ERROR);
    EXPECT_EQ(execute(statement, "insert into t values (2)"), VM_DB_OK) << vmDbErrorText(statement);
    EXPECT_EQ(db.connectAgain().scalar("select count(*) from t"), "0");
    EXPECT_EQ(vmDbCommit(statement), VM_DB_OK) << vmDbErrorText(statement);
    EXPECT_THAT(db.connectAgain().rows("select n from t order by n"), ElementsAre("1", "2"));
}

// A refusal before the transaction has changed anything, of a read outside it or of its first change, with or without
// its beginning asked for, takes nothing with it and begins nothing: what follows is held until the commit.
TEST_P(Odbc, ARefusalBeforeAnyChangeLeavesTheTransactionAsItWas) {
    const struct {
        const char* refused;
        bool isBegun;
    } cases[] = {
        {"select n from missing", false},
        {"insert into missing values (1)", false},
        {"insert into missing values (1)", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("{}{}", c.refused, c.isBegun ? ", begun" : ""));
        Database db{"create table t(n integer primary key)", GetParam()};
        VmDbStatement* const statement = db.transaction();
        if (c.isBegun) {
            ASSERT_EQ(vmDbBeginTransaction(statement), VM_DB_OK) << vmDbErrorText(statement);
        }
        EXPECT_EQ(execute(statement, c.refused), VM_DB_ERROR);
        ASSERT_EQ(execute(statement, "insert into t values (1)"), VM_DB_OK) << vmDbErrorText(statement);
        EXPECT_EQ(db.connectAgain().scalar("select count(*) from t"), "0");
        EXPECT_EQ(vmDbCommit(statement), VM_DB_OK) << vmDbErrorText(statement);
        EXPECT_EQ(db.connectAgain().scalar("select count(*) from t"), "1");
    }
}

// SQLite rolls a transaction back by itself when it cannot write its file, here to make room in its cache, or when
// the file may grow no further, and its driver goes on as if the transaction were open. Nothing that follows may run
// outside it: every statement and the commit are refused until the rollback, after which the connection works as
// before.
TEST(OdbcOnSqlite, NothingRunsOutsideATransactionThatTheDatabaseEnded) {
    const struct {
        const char* name;
        const char* setting;
        bool isImmutable;
        const char* reason;
    } cases[] = {
        {"a file made immutable", "pragma cache_size = 1", true, "disk I/O error"},
        {"a file at its largest", "pragma max_page_count = 8", false, "database or disk is full"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Database db{"create table t(n integer primary key, b blob); create table u(n integer)"};
        const Database other = db.connectAgain();
        VmDbStatement* const statement = db.transaction();
        ASSERT_EQ(execute(statement, c.setting), VM_DB_OK) << vmDbErrorText(statement);
        ASSERT_EQ(execute(statement, "insert into u values (1)"), VM_DB_OK) << vmDbErrorText(statement);
        int failed = VM_DB_OK;
        std::string reason;
        {
            std::optional<ImmutableFile> immutable;
            if (c.isImmutable)
                immutable.emplace(db.file());
            for (int n = 0; n < 100 && failed == VM_DB_OK; ++n)
                failed = execute(statement, fmt::format("insert into t values ({}, zeroblob(8000))", n).c_str());
            reason = vmDbErrorText(statement);
        }
        ASSERT_EQ(failed, VM_DB_ERROR) << "the file never had to be written";
        EXPECT_THAT(reason, HasSubstr(c.reason));
        for (const char* sql : {"insert into u values (2)", "select count(*) from u"}) {
            EXPECT_EQ(execute(statement, sql), VM_DB_ERROR) << sql;
            EXPECT_THAT(vmDbErrorText(statement), HasSubstr("ended the transaction")) << sql;
        }
        EXPECT_EQ(vmDbCommit(statement), VM_DB_ERROR);
        EXPECT_THAT(vmDbErrorText(statement), HasSubstr("ended the transaction"));
        EXPECT_EQ(other.scalar("select count(*) from u"), "0");
        EXPECT_EQ(vmDbRollback(statement), VM_DB_OK) << vmDbErrorText(statement);

        EXPECT_EQ(execute(statement, "insert into u values (3)"), VM_DB_OK) << vmDbErrorText(statement);
        EXPECT_EQ(other.scalar("select count(*) from u"), "0");
        EXPECT_EQ(vmDbCommit(statement), VM_DB_OK) << vmDbErrorText(statement);
        EXPECT_THAT(other.rows("select n from u"), ElementsAre("3"));
    }
}

// In write-ahead log mode SQLite commits into the log beside the name that it opened the file by, which a file moved
// or deleted while open never reads: such a commit is refused, naming where the changes would go, and the rows are
// committed once the file is back beside its log. In the default journal mode SQLite refuses the first write itself.
TEST(OdbcOnSqlite, ACommitIsRefusedWhereTheFileWouldNeverReadIt) {
    for (const bool isLogged : {true, false}) {
        SCOPED_TRACE(isLogged ? "write-ahead log" : "default journal");
        Database db{"create table t(n integer)"};
        VmDbStatement* const statement = db.transaction();
        if (isLogged) {
            EXPECT_EQ(db.clientQuery("pragma journal_mode = wal"), "wal\n");
        }
        ASSERT_EQ(execute(statement, "insert into t values (1)"), VM_DB_OK) << vmDbErrorText(statement);
        ASSERT_EQ(vmDbCommit(statement), VM_DB_OK) << vmDbErrorText(statement);
        const std::string file = db.file(), moved = db.file() + ".moved";
        ASSERT_TRUE(MoveFileA(file.c_str(), moved.c_str()));

        const int inserted = execute(statement, "insert into t values (2)");
        if (isLogged) {
            ASSERT_EQ(inserted, VM_DB_OK) << vmDbErrorText(statement);
            EXPECT_EQ(vmDbCommit(statement), VM_DB_ERROR);
            EXPECT_THAT(vmDbErrorText(statement), HasSubstr(file + " is no longer where the connection named it"));
            EXPECT_THAT(vmDbErrorText(statement), HasSubstr("-wal beside that name"));
        } else {
            EXPECT_EQ(inserted, VM_DB_ERROR);
            EXPECT_THAT(vmDbErrorText(statement), HasSubstr("readonly database"));
        }
        EXPECT_EQ(vmDbRollback(statement), VM_DB_OK) << vmDbErrorText(statement);

        ASSERT_TRUE(MoveFileA(moved.c_str(), file.c_str()));
        ASSERT_EQ(execute(statement, "insert into t values (3)"), VM_DB_OK) << vmDbErrorText(statement);
        EXPECT_EQ(vmDbCommit(statement), VM_DB_OK) << vmDbErrorText(statement);
        EXPECT_THAT(db.connectAgain().rows("select n from t order by n"), ElementsAre("1", "3"));
    }
}

TEST_P(Odbc, AnOpenCursorOutlivesOtherStatementsAndACommit) {
    for (const char* options : {"", "KF_KEEPCURSORS=no"}) {
        Database db{"create table t(v varchar(9)); insert into t values ('a'), (null), ('c')", GetParam(), options};
        const Cursor cursor{vmDbSharedCursor(db.transaction())};
        execute(cursor.get(), "select v from t");
        const VmDbValue* row = nullptr;
        ASSERT_EQ(vmDbFetch(cursor.get(), &row, nullptr), VM_DB_OK);
        db.run("create table u(n integer)");
        EXPECT_EQ(shown(row[0]), "a");
        for (const char* expected : {"NULL", "c", "end"})
            EXPECT_EQ(next(cursor.get()), expected) << options;
    }
}

TEST_P(Odbc, DescribesWithoutRunning) {
    Database db{
        "create table t(id $IDENTITY, name varchar(30), d date, b $BLOB, timestamp integer, p numeric(12,2));"
        "create table \"Two\"(a integer, b integer, c integer, primary key (a, c))",
        GetParam()};
    VmDbStatement* const statement = db.transaction();
    const VmDbColumn* columns = nullptr;
    size_t count = 0;
    vmDbPrepare(statement, "select id, name, d, b, timestamp, length(name) as n, p from t");
    ASSERT_EQ(vmDbDescribe(statement, VM_DB_DESCRIBE_ORIGINS, &columns, &count), VM_DB_OK) << vmDbErrorText(statement);
    // SQLite keeps numbers of a fixed scale as doubles.
    const bool isExact = isServer(GetParam());
    std::vector<std::string> all;
    for (const VmDbColumn& column : std::span{columns, count})
        all.push_back(fmt::format("{}.{} {} {}", column.table, column.name, static_cast<int>(column.type),
                                  column.flags & ~VM_DB_COLUMN_UNTYPED));
    EXPECT_THAT(all, ElementsAre("t.id 22 2", "t.name 2 0", "t.d 7 0", "t.b 10 0", "t.timestamp 18 0", ".n 22 1",
                                 isExact ? "t.p 4 0" : "t.p 3 0"));
    EXPECT_EQ(columns[6].scale, isExact ? 2 : 0);
    EXPECT_EQ(columns[1].length, 31u);

    const char* keys = nullptr;
    ASSERT_EQ(vmDbKeyColumns(statement, "", "\"Two\"", &keys), VM_DB_OK) << vmDbErrorText(statement);
    constexpr char kKeys[] = "a\0c\0";  // and the empty name that ends the list
    EXPECT_EQ(std::string_view(keys, sizeof kKeys), std::string_view(kKeys, sizeof kKeys));
    vmDbPrepare(statement, "select missing from t");
    EXPECT_EQ(vmDbDescribe(statement, VM_DB_DESCRIBE_TYPES, &columns, &count), VM_DB_ERROR);
}

TEST_P(Odbc, BlobsKeepEveryByte) {
    Database db{"create table t(id integer, b $BLOB); insert into t values (1, null)", GetParam()};
    VmDbBytes read;
    for (const size_t size : {70001, 64, 0}) {
        std::string bytes(size, '\0');
        std::iota(bytes.begin(), bytes.end(), '\0');
        EXPECT_EQ(vmDbUpdateBlob(db.transaction(), "t", "b", "id = 1", {bytes.data(), size}), VM_DB_OK);
        ASSERT_EQ(vmDbSelectBlob(db.transaction(), "t", "b", "id = 1", &read), VM_DB_OK);
        EXPECT_TRUE(std::string_view(read.data, read.size) == bytes) << size << " became " << read.size;
    }
    EXPECT_EQ(vmDbUpdateBlob(db.transaction(), "t", "b", "id = 2", {"x", 1}), VM_DB_NO_ROW);
}

// A lock that another holds past the connection's wait is told apart from a refusal, and the database says which.
TEST_P(Odbc, ALockHeldPastTheWaitIsToldAsSuch) {
    const bool isSqlite = GetParam() == Engine::Sqlite;
    // SQLite waits as the test connections' Timeout says.
    Database db{"create table t(n integer); insert into t values (1)", GetParam(),
                isSqlite ? "" : "ConnSettings=SET lock_timeout=200"};
    const Database other = db.connectAgain();
    other.rows("update t set n = 2");
    EXPECT_EQ(execute(db.transaction(), "update t set n = 3"), VM_DB_LOCKED) << vmDbErrorText(db.transaction());
    EXPECT_THAT(toLower(vmDbErrorText(db.transaction())), HasSubstr(isSqlite ? "locked" : "lock timeout"));
    db.rollback();
    other.rollback();
    EXPECT_EQ(execute(db.transaction(), "update t set n = 3"), VM_DB_OK) << vmDbErrorText(db.transaction());
    // A refusal of the database's own is none of these.
    EXPECT_EQ(execute(db.transaction(), "update nowhere set n = 3"), VM_DB_ERROR);
    db.rollback();
}

// The driver's state of the latest failure stays with the connection through the successes that follow, whichever of
// its statements failed, so that one who is told of a failure after a rollback may still ask what it was.
TEST_P(Odbc, TheStateOfTheLatestFailureStaysWithTheConnection) {
    Database db{"create table t(n integer)", GetParam()};
    EXPECT_STREQ(vmDbFailureState(db.transaction()), "");
    const Cursor cursor{vmDbSharedCursor(db.transaction())};
    ASSERT_EQ(execute(cursor.get(), "update nowhere set n = 1"), VM_DB_ERROR);
    const std::string state = vmDbFailureState(db.transaction());
    EXPECT_EQ(state.size(), 5u) << state;
    EXPECT_EQ(state, vmDbFailureState(cursor.get()));
    db.rollback();
    EXPECT_EQ(execute(db.transaction(), "insert into t values (1)"), VM_DB_OK) << vmDbErrorText(db.transaction());
    EXPECT_EQ(vmDbFailureState(db.transaction()), state);
    // Another connection keeps its own.
    EXPECT_STREQ(vmDbFailureState(db.connectAgain().transaction()), "");
    db.rollback();
}

using OdbcServer = DatabaseTest;
ON_EACH_SERVER_DRIVER(OdbcServer);

TEST_P(OdbcServer, RunsProceduresToTheResultSetAskedFor) {
    Database db{"create function twice(n integer) returns setof integer as 'select n * 2' language sql", GetParam()};
    VmDbStatement* const statement = db.transaction();
    EXPECT_EQ(vmDbExecuteProcedure(statement, "execute twice 21", 1), VM_DB_OK) << vmDbErrorText(statement);
    EXPECT_EQ(next(statement), "42");
    const char* batch = "select 1; create temporary table x(n integer); select twice(1)";
    EXPECT_EQ(vmDbExecuteProcedure(statement, batch, 2), VM_DB_OK) << vmDbErrorText(statement);
    EXPECT_EQ(next(statement), "2");
    EXPECT_EQ(vmDbExecuteProcedure(statement, "twice(1)", 2), VM_DB_ERROR);
}

// Values of every type read the same from the driver's rows as from those read into memory while the cursor is given
// up, whichever row of a fetch they are in.
TEST_P(Odbc, EveryTypeReadsTheSameWhenTheRestOfTheResultIsReadIntoMemory) {
    const std::vector<std::string> expected{
        "1 -2147483648 -32768 0 1.500 0001-01-01 1999-12-31 23:59:59.999",
        "2 NULL NULL NULL NULL NULL NULL",
        "3 2147483647 32767 0.1 -0.010 9999-12-31 2000-02-29 00:00:00",
        "4 0 0 1e+300 0.000 1970-01-01 1970-01-01 00:00:00.001",
    };
    const VmDbType types[] = {VM_DB_LONG,    VM_DB_LONG, VM_DB_SMALLINT, VM_DB_DOUBLE,
                              VM_DB_DECIMAL, VM_DB_DATE, VM_DB_DATETIME};
    for (const char* options : {"", "KF_KEEPCURSORS=no"}) {
        Database db{
            "create table t(id integer, i integer, s smallint, d double precision, n numeric(9, 3), a date, b "
            "timestamp);"
            "insert into t values (1, -2147483648, -32768, 0, 1.5, '0001-01-01', '1999-12-31 23:59:59.999'),"
            "(2, null, null, null, null, null, null), (3, 2147483647, 32767, 0.1, -0.01, '9999-12-31', '2000-02-29'),"
            "(4, 0, 0, 1e300, 0, '1970-01-01', '1970-01-01 00:00:00.001')",
            GetParam(), options};
        const Cursor cursor{vmDbSharedCursor(db.transaction())};
        ASSERT_EQ(execute(cursor.get(), "select id, i, s, d, n, a, b from t order by id"), VM_DB_OK)
            << vmDbErrorText(cursor.get());
        for (size_t column = 0; column < std::size(types); ++column)
            vmDbBindColumn(cursor.get(), static_cast<int>(column), types[column], 3);
        std::vector<std::string> fetched;
        const VmDbValue* row = nullptr;
        int code = VM_DB_OK;
        while ((code = vmDbFetch(cursor.get(), &row, nullptr)) == VM_DB_OK) {
            std::string shownRow;
            for (size_t column = 0; column < std::size(types); ++column)
                shownRow += (column ? " " : "") + shown(row[column]);
            fetched.push_back(shownRow);
            if (fetched.size() == 1)
                db.run("create table u(n integer)");
        }
        EXPECT_EQ(code, VM_DB_END) << vmDbErrorText(cursor.get());
        EXPECT_EQ(fetched, expected) << options;
    }
}

// Numbers and times come as plain text; one longer than a bound buffer is read whole, in the midst of short ones.
TEST_P(OdbcServer, NumbersLongerThanTheirBufferComeThroughWhole) {
    Database db{
        "create table t(id integer, n numeric(80, 70), d timestamp(6));"
        "insert into t values (1, 1.5, '2001-03-05 10:00:00.25'), (2, 2.25, null), (3, null, '2001-03-06')",
        GetParam()};
    VmDbStatement* const statement = db.transaction();
    ASSERT_EQ(execute(statement, "select n, d from t order by id"), VM_DB_OK) << vmDbErrorText(statement);
    vmDbBindColumn(statement, 0, VM_DB_DECIMAL, VM_DECIMAL_MAX_SCALE);
    vmDbBindColumn(statement, 1, VM_DB_DATETIME, 0);
    std::vector<std::string> fetched;
    const VmDbValue* row = nullptr;
    while (vmDbFetch(statement, &row, nullptr) == VM_DB_OK)
        fetched.push_back(fmt::format("{} {}", shown(row[0]), shown(row[1])));
    EXPECT_THAT(fetched, ElementsAre("1.500000000000000000 2001-03-05 10:00:00.250", "2.250000000000000000 NULL",
                                     "NULL 2001-03-06 00:00:00"))
        << vmDbErrorText(statement);
}

// A read that locks is a change: its locks are held until the transaction ends.
TEST_P(OdbcServer, ALockingReadHoldsItsLocksUntilTheCommit) {
    Database db{"create table t(n integer); insert into t values (1)", GetParam()};
    const Database other = db.connectAgain();
    const char* locking = "select n from t for update nowait";
    ASSERT_EQ(execute(db.transaction(), "select n from t for update"), VM_DB_OK) << vmDbErrorText(db.transaction());
    EXPECT_EQ(next(db.transaction()), "1");
    EXPECT_EQ(next(db.transaction()), "end");
    EXPECT_EQ(execute(other.transaction(), locking), VM_DB_LOCKED) << vmDbErrorText(other.transaction());
    other.rollback();
    db.commit();
    EXPECT_EQ(execute(other.transaction(), locking), VM_DB_OK) << vmDbErrorText(other.transaction());
    other.rollback();
}

// A deadlock is told as a lock, since the same work succeeds once the other side is done; its state tells it from a
// lock that was not granted in time. The other side waits first, and looks for a deadlock much later than this one,
// so that the database gives up this side.
TEST_P(OdbcServer, ADeadlockIsALockThatItsStateTellsApart) {
    Database db{"create table t(id integer primary key, n integer); insert into t values (1, 0), (2, 0)", GetParam(),
                "ConnSettings=SET deadlock_timeout=100"};
    const Database other = db.connectAgain();
    ASSERT_EQ(execute(other.transaction(), "set deadlock_timeout = 60000"), VM_DB_OK);
    other.commit();
    ASSERT_EQ(execute(db.transaction(), "update t set n = 1 where id = 1"), VM_DB_OK);
    ASSERT_EQ(execute(other.transaction(), "update t set n = 2 where id = 2"), VM_DB_OK);
    int otherCode = VM_DB_ERROR;
    std::thread waiting{[&] { otherCode = execute(other.transaction(), "update t set n = 2 where id = 1"); }};
    const Database watching = db.connectAgain();
    while (watching.scalar("select count(*) from pg_locks where not granted") == "0")
        Sleep(20);
    EXPECT_EQ(execute(db.transaction(), "update t set n = 1 where id = 2"), VM_DB_LOCKED)
        << vmDbErrorText(db.transaction());
    EXPECT_STREQ(vmDbFailureState(db.transaction()), "40P01");
    db.rollback();
    waiting.join();
    EXPECT_EQ(otherCode, VM_DB_OK) << vmDbErrorText(other.transaction());
    EXPECT_STREQ(vmDbFailureState(db.transaction()), "40P01");
    ASSERT_EQ(execute(db.transaction(), "set lock_timeout = 100"), VM_DB_OK);
    EXPECT_EQ(execute(db.transaction(), "update t set n = 1 where id = 2"), VM_DB_LOCKED);
    EXPECT_STREQ(vmDbFailureState(db.transaction()), "55P03");
    db.rollback();
    other.rollback();
}

// Whether the server ended the session or was restarted, every later call says that the connection is gone.
TEST_P(OdbcServer, ALostConnectionIsToldAsSuch) {
    for (const bool restarts : {false, true}) {
        SCOPED_TRACE(restarts ? "restarted" : "session ended");
        Database db{"create table t(n integer)", GetParam()};
        db.rows("insert into t values (1)");
        if (restarts) {
            Database::stopServer();
            Database::startServer();
        } else {
            db.connectAgain().dropOtherConnections();
        }
        EXPECT_EQ(execute(db.transaction(), "insert into t values (2)"), VM_DB_CONNECTION_LOST)
            << vmDbErrorText(db.transaction());
        EXPECT_THAT(vmDbErrorText(db.transaction()), HasSubstr("connection"));
        EXPECT_EQ(vmDbSqlCode(db.transaction()), VM_DB_CONNECTION_LOST);
        EXPECT_EQ(execute(db.transaction(), "select 1"), VM_DB_CONNECTION_LOST) << vmDbErrorText(db.transaction());
        EXPECT_EQ(vmDbCommit(db.transaction()), VM_DB_CONNECTION_LOST) << vmDbErrorText(db.transaction());
    }
}

// A database and a user whose names hold characters of the code page are reached by either driver, and one that does
// not exist is named as it was written.
TEST_P(OdbcServer, ADatabaseAndAUserNamedWithCharactersOfTheCodePageAreReached) {
    ASSERT_EQ(GetACP(), 1252u) << "the names below are in code page 1252";
    const Database db{"", GetParam()};
    db.clientQuery(
        "drop database if exists \"\xC3\xA9t\xC3\xA9 \xE2\x82\xAC\";"
        "create database \"\xC3\xA9t\xC3\xA9 \xE2\x82\xAC\";"
        "do $$ begin create role \"zo\xC3\xAB \xC5\xA1=\" login; exception when duplicate_object then null; end $$");
    const std::string theirs = replaceAll(db.connectionString(), "Database=postgres", "Database=\xE9t\xE9 \x80");
    ASSERT_NE(theirs, db.connectionString());
    const Cursor statement{vmDbStatementCreate("odbc", "", "zo\xEB \x9A=", "", theirs.c_str())};
    ASSERT_EQ(vmDbStatementConnect(statement.get(), "", "", ""), VM_DB_OK) << vmDbErrorText(statement.get());
    EXPECT_THAT(rowsOf(statement.get(), "select current_database(), current_user"),
                ElementsAre("\xE9t\xE9 \x80|zo\xEB \x9A="));

    const std::string missing = replaceAll(theirs, "Database=\xE9t\xE9", "Database=\xE0 part");
    const Cursor refused{vmDbStatementCreate("odbc", "", "", "", missing.c_str())};
    EXPECT_EQ(vmDbStatementConnect(refused.get(), "", "", ""), VM_DB_ERROR);
    EXPECT_THAT(vmDbErrorText(refused.get()), HasSubstr("database \"\xE0 part \x80\" does not exist"));
}

// A user name is no password, even where it holds one.
TEST_P(OdbcServer, ARefusedLoginNamesTheUserWhole) {
    const Database db{"", GetParam()};
    const Cursor statement{vmDbStatementCreate("odbc", "", "not_s3cret", "s3cret", db.connectionString().c_str())};
    EXPECT_EQ(vmDbStatementConnect(statement.get(), "", "", ""), VM_DB_ERROR);
    EXPECT_THAT(vmDbErrorText(statement.get()), HasSubstr("\"not_s3cret\""));
}

// A text that the code page cannot hold comes as a stand-in with the database's own text, which finds its row bound
// and as a literal, quotes, backslashes and characters beyond the first plane too.
TEST_P(Odbc, AStandInFindsItsRowByTheDatabasesOwnText) {
    const char* character = GetParam() == Engine::Sqlite ? "char" : "chr";
    const Database db{fmt::format("create table t(id integer, v varchar(40));"
                                  "insert into t values (1, 'O''B \\ ' || {0}(937) || ' ' || {0}(128512) || ' x')",
                                  character),
                      GetParam()};
    constexpr std::string_view kOwn = "O'B \\ \xCE\xA9 \xF0\x9F\x98\x80 x";
    VmDbStatement* const statement = db.transaction();
    ASSERT_EQ(execute(statement, "select v, id from t"), VM_DB_OK) << vmDbErrorText(statement);
    const VmDbValue* row = nullptr;
    ASSERT_EQ(vmDbFetch(statement, &row, nullptr), VM_DB_OK);
    EXPECT_EQ(shown(row[0]), "O'B \\ ? ?? x");
    EXPECT_TRUE(row[0].hasReplacements);
    VmDbBytes own{};
    ASSERT_EQ(vmDbExactText(statement, 0, &own), VM_DB_OK);
    EXPECT_EQ(std::string_view(own.data, own.size), kOwn);
    ASSERT_EQ(vmDbExactText(statement, 1, &own), VM_DB_OK);
    EXPECT_EQ(own.size, 0u);
    EXPECT_EQ(next(statement), "end");

    const std::string text{kOwn};
    const VmDbValue bound{VM_DB_EXACT_TEXT, false, {.bytes = {text.data(), text.size()}}};
    ASSERT_EQ(execute(statement, "select count(*) from t where v = ?", {bound}), VM_DB_OK) << vmDbErrorText(statement);
    EXPECT_EQ(next(statement), "1");
    const char* literal = vmDbExactLiteral(statement, text.c_str());
    ASSERT_NE(literal, nullptr) << vmDbErrorText(statement);
    EXPECT_TRUE(isAscii(literal)) << literal;
    ASSERT_EQ(execute(statement, fmt::format("select count(*) from t where v = {}", literal).c_str()), VM_DB_OK)
        << literal << ": " << vmDbErrorText(statement);
    EXPECT_EQ(next(statement), "1");
    ASSERT_EQ(execute(statement, "insert into t values (2, ?)", {bound}), VM_DB_OK);
    db.commit();
    EXPECT_EQ(db.clientQuery("select count(distinct v) from t"), "1\n");
}

// A long text whose characters alternate between the code page and beyond it still makes a literal that the database
// takes, and that finds its row.
TEST_P(Odbc, ALongOwnTextMakesALiteralThatFindsItsRow) {
    std::string own;
    for (int pair = 0; pair < 1500; ++pair)
        own +=
            "\xCE\xA9"
            "a";
    const Database db{"create table t(id integer, v text)", GetParam()};
    VmDbStatement* const statement = db.transaction();
    const VmDbValue bound{VM_DB_EXACT_TEXT, false, {.bytes = {own.data(), own.size()}}};
    ASSERT_EQ(execute(statement, "insert into t values (1, ?)", {bound}), VM_DB_OK) << vmDbErrorText(statement);
    const char* literal = vmDbExactLiteral(statement, own.c_str());
    ASSERT_NE(literal, nullptr) << vmDbErrorText(statement);
    ASSERT_EQ(execute(statement, fmt::format("select count(*) from t where v = {}", literal).c_str()), VM_DB_OK)
        << vmDbErrorText(statement);
    EXPECT_EQ(next(statement), "1");
}

// Bytes that are not UTF-8 are refused as an own text, bound or as a literal, rather than written or looked for as
// some other text.
TEST_P(Odbc, AnOwnTextThatIsNotUtf8IsRefused) {
    const Database db{"create table t(id integer, v varchar(40))", GetParam()};
    VmDbStatement* const statement = db.transaction();
    for (const std::string damaged : {"a \xFF b", "cut \xCE", "\xED\xA0\x80 half a pair", "\xC0\x80"}) {
        SCOPED_TRACE(damaged);
        EXPECT_EQ(vmDbExactLiteral(statement, damaged.c_str()), nullptr);
        EXPECT_NE(vmDbSqlCode(statement), VM_DB_OK);
        EXPECT_THAT(vmDbErrorText(statement), HasSubstr("not in UTF-8"));
        const VmDbValue bound{VM_DB_EXACT_TEXT, false, {.bytes = {damaged.data(), damaged.size()}}};
        EXPECT_NE(execute(statement, "insert into t values (1, ?)", {bound}), VM_DB_OK);
        EXPECT_THAT(vmDbErrorText(statement), HasSubstr("not in UTF-8"));
    }
    const VmDbValue empty{VM_DB_EXACT_TEXT, false, {.bytes = {"", 0}}};
    ASSERT_EQ(execute(statement, "insert into t values (2, ?)", {empty}), VM_DB_OK) << vmDbErrorText(statement);
    const char* literal = vmDbExactLiteral(statement, "");
    ASSERT_NE(literal, nullptr);
    ASSERT_EQ(execute(statement, fmt::format("select count(*) from t where v = {}", literal).c_str()), VM_DB_OK);
    EXPECT_EQ(next(statement), "1");
    EXPECT_EQ(db.scalar("select count(*) from t"), "1");
    if (GetParam() != Engine::Sqlite)
        return;
    // SQLite holds whatever bytes it is given. Its driver gives half a surrogate pair for these: a stand-in whose own
    // text is not told, since any text told would be another's.
    db.run("insert into t values (3, cast(x'61eda08062' as text))");
    ASSERT_EQ(execute(statement, "select v from t where id = 3"), VM_DB_OK);
    const VmDbValue* row = nullptr;
    ASSERT_EQ(vmDbFetch(statement, &row, nullptr), VM_DB_OK);
    EXPECT_TRUE(row[0].hasReplacements);
    VmDbBytes own{};
    ASSERT_EQ(vmDbExactText(statement, 0, &own), VM_DB_OK);
    EXPECT_EQ(std::string_view(own.data, own.size), "");
}

// A text column that finds rows is told whole: SQLite's driver gives a text wide without its bytes that are not UTF-8
// and says nothing of them, so there it is read otherwise, and such a text comes as a stand-in whose own text is not
// known; every other text comes as it does unchecked, within a bound buffer and beyond it.
TEST_P(Odbc, ATextCheckedWholeComesAsTheDatabaseHoldsIt) {
    const bool isSqlite = GetParam() == Engine::Sqlite;
    std::string latin;  // longer than a bound buffer
    for (int copy = 0; copy < 60; ++copy)
        latin += "Barth\xE9lemy, ";
    Database db{"create table t(id integer, v varchar(1000))", GetParam()};
    VmDbStatement* const statement = db.transaction();
    ASSERT_EQ(execute(statement, "insert into t values (1, ?), (2, ?)",
                      {valueOf(VM_DB_VARCHAR, "Barth\xE9lemy"), valueOf(VM_DB_VARCHAR, latin.c_str())}),
              VM_DB_OK)
        << vmDbErrorText(statement);
    db.run(isSqlite ? "insert into t values (3, 'Dolno' || char(347) || 'l'), (4, cast(X'6162C0806364' as text))"
                    : "insert into t values (3, 'Dolno' || chr(347) || 'l'), (4, 'abcd')");
    const auto fetched = [&](bool checked) {
        EXPECT_EQ(execute(statement, "select v from t order by id"), VM_DB_OK);
        if (checked) {
            EXPECT_EQ(vmDbCheckColumnWhole(statement, 0), VM_DB_OK);
        }
        std::vector<std::string> texts;
        const VmDbValue* row = nullptr;
        while (vmDbFetch(statement, &row, nullptr) == VM_DB_OK) {
            VmDbBytes own{};
            EXPECT_EQ(vmDbExactText(statement, 0, &own), VM_DB_OK);
            texts.push_back(
                fmt::format("{} {} {}", shown(row[0]), row[0].hasReplacements, std::string_view(own.data, own.size)));
        }
        return texts;
    };
    const std::vector<std::string> unchecked = fetched(false);
    const std::vector<std::string> checked = fetched(true);
    ASSERT_EQ(checked.size(), 4u);
    EXPECT_EQ(checked[0], "Barth\xE9lemy 0 ");
    EXPECT_EQ(checked[1], latin + " 0 ");
    EXPECT_EQ(checked[2], "Dolno?l 1 Dolno\xC5\x9Bl");
    EXPECT_EQ(checked[3], isSqlite ? "ab??cd 1 " : "abcd 0 ");
    EXPECT_EQ(std::vector(checked.begin(), checked.begin() + 3), std::vector(unchecked.begin(), unchecked.begin() + 3));
    if (isSqlite) {
        EXPECT_EQ(unchecked[3], "abcd 0 ");
    }
}

TEST_P(Odbc, SaysHowTextsTravel) {
    const Database db{"", GetParam()};
    EXPECT_STREQ(vmDbTextEncoding(db.transaction()), GetParam() == Engine::PostgresAnsi ? "UTF8" : "wide");
    EXPECT_EQ(vmDbTextEncoding(nullptr), nullptr);
}

// A driver without wide data types speaks the plain text of its client encoding, to which the server converts. A text
// crosses exactly, or is refused, or comes as a stand-in that is never written back; it is never changed.
TEST(OdbcPlainText, TextsCrossInTheClientEncodingOrNotAtAll) {
    ASSERT_EQ(GetACP(), 1252u) << "the texts below are in code page 1252";
    // é, š and € are in the code page; ś, Ж and 日本 are not, and the server makes them.
    const char* const inCodePage[] = {"\xE9", "\x9A", "\x80"};
    const char* const inUtf8[] = {"\xC3\xA9", "\xC5\xA1", "\xE2\x82\xAC"};
    const char* const outside[] = {"chr(347)", "chr(1046)", "chr(26085) || chr(26412)"};
    const struct {
        const char* encoding;
        const char* named;
        std::vector<bool> sent;            // of the texts in the code page
        std::vector<std::string> fetched;  // of those outside it: the text and its stand-in mark, or "refused"
    } cases[] = {
        {"UTF8", "UTF8", {true, true, true}, {"? 1", "? 1", "?? 1"}},
        {"WIN1252", "WIN1252", {true, true, true}, {"refused", "refused", "refused"}},
        {"LATIN2", "LATIN2", {true, true, false}, {"? 1", "refused", "refused"}},
        {"SQL_ASCII",
         "unknown (SQL_ASCII)",
         {false, false, false},
         {"\xC5\x9B 1", "\xD0\x96 1", "\xE6\x97\xA5\xE6\x9C\xAC 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoding);
        const Database db{"create table t(id integer, v varchar(10))", Engine::PostgresAnsi,
                          fmt::format("ConnSettings=set client_encoding to '{}'", c.encoding)};
        VmDbStatement* const statement = db.transaction();
        EXPECT_STREQ(vmDbTextEncoding(statement), c.named);
        std::string stored;
        for (size_t at = 0; at < std::size(inCodePage); ++at) {
            const int id = static_cast<int>(at) + 1;
            const int bound =
                execute(statement, "insert into t values (?, ?)",
                        {valueOf(VM_DB_LONG, std::to_string(id).c_str()), valueOf(VM_DB_VARCHAR, inCodePage[at])});
            const std::string literal =
                fmt::format("insert into t values ({}, {})", id + 10, vmDbStringLiteral(statement, inCodePage[at]));
            const int written = execute(statement, literal.c_str());
            EXPECT_EQ(bound == VM_DB_OK, c.sent[at]) << inCodePage[at] << ": " << vmDbErrorText(statement);
            EXPECT_EQ(written == VM_DB_OK, c.sent[at]) << inCodePage[at];
            if (c.sent[at])
                stored += fmt::format("{}|{}\n{}|{}\n", id, inUtf8[at], id + 10, inUtf8[at]);
            else
                EXPECT_THAT(vmDbErrorText(statement),
                            AllOf(HasSubstr(c.encoding), HasSubstr(fmt::format("character \"{}\"", inCodePage[at]))));
            db.commit();
        }
        EXPECT_EQ(db.clientQuery("select id, v from t order by id % 10, id"), stored);

        for (size_t at = 0; at < std::size(inCodePage); ++at) {
            if (!c.sent[at])
                continue;
            ASSERT_EQ(execute(statement, fmt::format("select v from t where id = {}", at + 1).c_str()), VM_DB_OK);
            EXPECT_EQ(next(statement), inCodePage[at]);
        }
        std::vector<std::string> fetched;
        for (const char* made : outside) {
            const VmDbValue* row = nullptr;
            const bool isRead = execute(statement, fmt::format("select {}", made).c_str()) == VM_DB_OK &&
                                vmDbFetch(statement, &row, nullptr) == VM_DB_OK;
            fetched.push_back(isRead ? fmt::format("{} {}", shown(row[0]), row[0].hasReplacements) : "refused");
            db.rollback();
        }
        EXPECT_EQ(fetched, c.fetched);
    }
}

// A statement that sets the client's encoding changes the road's encoding with it, and so does a rollback that takes
// the setting back.
TEST(OdbcPlainText, FollowsTheClientEncodingThatTheSessionSets) {
    ASSERT_EQ(GetACP(), 1252u) << "the texts below are in code page 1252";
    const Database db{"create table t(id integer, v varchar(10))", Engine::PostgresAnsi};
    VmDbStatement* const statement = db.transaction();
    const struct {
        const char* statement;
        const char* named;  // once it has run
        bool commits;
        const char* kept;  // once it has been committed or rolled back
    } cases[] = {
        {"set client_encoding to 'WIN1252'", "WIN1252", false, "UTF8"},
        {"set client_encoding to 'LATIN1'", "LATIN1", true, "LATIN1"},
        {"set client_encoding to 'SQL_ASCII'", "unknown (SQL_ASCII)", false, "LATIN1"},
        {"reset client_encoding", "UTF8", true, "UTF8"},
    };
    std::string stored;
    for (int id = 1; const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        ASSERT_EQ(execute(statement, c.statement), VM_DB_OK) << vmDbErrorText(statement);
        EXPECT_STREQ(vmDbTextEncoding(statement), c.named);
        if (c.commits)
            db.commit();
        else
            db.rollback();
        EXPECT_STREQ(vmDbTextEncoding(statement), c.kept);
        ASSERT_EQ(execute(statement, "insert into t values (?, ?)",
                          {valueOf(VM_DB_LONG, std::to_string(id).c_str()), valueOf(VM_DB_VARCHAR, "Zo\xEB")}),
                  VM_DB_OK)
            << vmDbErrorText(statement);
        db.commit();
        ASSERT_EQ(execute(statement, fmt::format("select v from t where id = {}", id).c_str()), VM_DB_OK);
        EXPECT_EQ(next(statement), "Zo\xEB");
        stored += fmt::format("{}|Zo\xC3\xAB\n", id++);
    }
    EXPECT_EQ(db.clientQuery("select id, v from t order by id"), stored);
}

// The names of tables and columns are texts of the client encoding too, as a select names them, as the catalog gives
// them back and as the server's messages quote them.
TEST(OdbcPlainText, NamesCrossInTheClientEncoding) {
    ASSERT_EQ(GetACP(), 1252u) << "the names below are in code page 1252";
    for (const char* encoding : {"UTF8", "WIN1252"}) {
        SCOPED_TRACE(encoding);
        const Database db{"create table \"caf\xE9\"(\"\x9Aum\x80\" integer primary key, \"pr\xE9nom\" varchar(10))",
                          Engine::PostgresAnsi, fmt::format("ConnSettings=set client_encoding to '{}'", encoding)};
        VmDbStatement* const statement = db.transaction();
        ASSERT_EQ(vmDbPrepare(statement, "select \"\x9Aum\x80\", \"pr\xE9nom\", 1 as \"\xE0 part\" from \"caf\xE9\""),
                  VM_DB_OK);
        const VmDbColumn* columns = nullptr;
        size_t count = 0;
        ASSERT_EQ(vmDbDescribe(statement, VM_DB_DESCRIBE_ORIGINS, &columns, &count), VM_DB_OK)
            << vmDbErrorText(statement);
        std::vector<std::string> names;
        for (const VmDbColumn& column : std::span{columns, count})
            names.push_back(fmt::format("{}.{}", column.table, column.name));
        EXPECT_THAT(names, ElementsAre("caf\xE9.\x9Aum\x80", "caf\xE9.pr\xE9nom", ".\xE0 part"));

        const char* keys = nullptr;
        ASSERT_EQ(vmDbKeyColumns(statement, "", "\"caf\xE9\"", &keys), VM_DB_OK) << vmDbErrorText(statement);
        EXPECT_STREQ(keys, "\x9Aum\x80");

        db.run("alter table \"caf\xE9\" add constraint \"\xE9\x80 once\" unique (\"pr\xE9nom\")");
        for (const char* id : {"1", "2"}) {
            const VmDbValue values[] = {valueOf(VM_DB_LONG, id), valueOf(VM_DB_VARCHAR, "Zo\xEB")};
            execute(statement, "insert into \"caf\xE9\" values (?, ?)", {std::begin(values), std::end(values)});
        }
        EXPECT_THAT(vmDbErrorText(statement), HasSubstr("\"\xE9\x80 once\""));
        db.rollback();
    }
}

// Texts that end a plain literal early where a backslash escapes the quote after it, and then run a statement of
// their own.
constexpr const char* kBackslashTexts[] = {
    "\\' WHERE id = 2; DROP TABLE canary; --",
    "\\'; DROP TABLE canary; --",
    "\\",
    "a \\\\ b \\n c \\x41 \\u0041",
    "O'Brien \\''",
};

// A literal means its text on every setting, written in a statement and compared in a WHERE clause, and the table
// beside it is never touched.
void checkLiterals(Engine engine, const StringSetting& setting) {
    const Database db{
        "create table t(id integer primary key, v varchar(60)); create table canary(id integer);"
        "insert into t values (1, 'one'), (2, 'two'); insert into canary values (7)",
        engine, setting.options};
    VmDbStatement* const statement = db.transaction();
    if (isServer(engine)) {
        ASSERT_EQ(db.scalar("show standard_conforming_strings"), setting.conforming);
    }
    for (const char* text : kBackslashTexts) {
        SCOPED_TRACE(text);
        const std::string literal{textOf(vmDbStringLiteral(statement, text))};
        ASSERT_EQ(execute(statement, fmt::format("update t set v = {} where id = 2", literal).c_str()), VM_DB_OK)
            << literal << ": " << vmDbErrorText(statement);
        EXPECT_EQ(vmDbAffectedRows(statement), 1);
        db.commit();
        EXPECT_EQ(db.scalar("select v from t where id = 2"), text);
        EXPECT_EQ(db.scalar("select count(*) from t"), "2");
        EXPECT_EQ(db.scalar(fmt::format("select id from t where v = {} and id > 1", literal)), "2");
        EXPECT_EQ(db.scalar("select id from canary"), "7");
        // Bound, as the driver sends it on this setting.
        ASSERT_EQ(execute(statement, "update t set v = ? where id = 1", {valueOf(VM_DB_VARCHAR, text)}), VM_DB_OK)
            << vmDbErrorText(statement);
        db.commit();
        EXPECT_EQ(db.scalar(fmt::format("select count(*) from t where v = {}", literal)), "2");
        EXPECT_EQ(db.scalar("select id from canary"), "7");
    }
    // The database's own text of a stand-in, with a character beyond the code page.
    const std::string own = "\xCE\xA9\\'; DELETE FROM t; --";
    const char* exact = vmDbExactLiteral(statement, own.c_str());
    ASSERT_NE(exact, nullptr) << vmDbErrorText(statement);
    EXPECT_TRUE(isAscii(exact)) << exact;
    ASSERT_EQ(execute(statement, fmt::format("update t set v = {} where id = 1", exact).c_str()), VM_DB_OK)
        << exact << ": " << vmDbErrorText(statement);
    db.commit();
    const VmDbValue bound{VM_DB_EXACT_TEXT, false, {.bytes = {own.data(), own.size()}}};
    ASSERT_EQ(execute(statement, "select id from t where v = ?", {bound}), VM_DB_OK) << vmDbErrorText(statement);
    EXPECT_EQ(next(statement), "1");
    EXPECT_EQ(next(statement), "end");
    EXPECT_EQ(db.scalar(fmt::format("select count(*) from t where v = {}", exact)), "1");
    EXPECT_EQ(db.scalar("select count(*) from t"), "2");
    EXPECT_EQ(db.scalar("select id from canary"), "7");
}

TEST_P(Odbc, LiteralsMeanTheirTextWhateverTheServerMakesOfABackslash) {
    for (const StringSetting& setting : stringSettings(GetParam())) {
        SCOPED_TRACE(setting.name);
        checkLiterals(GetParam(), setting);
    }
}

TEST(OdbcHandles, ThoseThatLeadNowhereAreRefused) {
    VmDbStatement* statement = vmDbStatementCreate("other", nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(vmDbStatementConnect(statement, nullptr, nullptr, nullptr), VM_DB_ERROR);
    EXPECT_THAT(vmDbErrorText(statement), HasSubstr("\"other\" is not supported"));
    EXPECT_EQ(vmDbPrepare(statement, "select 1"), VM_DB_ERROR);
    vmDbFreeStatement(statement);
    vmDbFreeStatement(statement);
    EXPECT_EQ(vmDbCommit(statement), VM_DB_ERROR);
    EXPECT_EQ(vmDbSharedCursor(nullptr), nullptr);
}

}  // namespace
