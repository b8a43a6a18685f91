/*
 * Gives each test a database of its own, a SQLite file or a schema on a PostgreSQL server, and
 * runs SQL on it in two ways. Scripts and queries go through one ODBC transaction, which the view
 * under test can share, while the client functions start the engine's command-line program, which
 * sees only what was committed. The connection string ties these together, as the client's
 * arguments are read back out of it. Triggers can log the writes to a table for a test to compare.
 * The last part packs retrieval arguments into the block that the library takes.
 */
#include "support/database.h"

#include <windows.h>

#include <fmt/format.h>

#include <cstdlib>
#include <cstring>
#include <span>

#include "common/text.h"
#include "support/shell.h"
#include "support/test_files.h"

namespace {

// Numbers the databases of this process, so that no two share a file or a schema.
int databasesMade = 0;

// The value of a key=value attribute of a connection string; empty without it.
std::string_view attribute(std::string_view connectionString, std::string_view key) {
    for (const std::string_view part : split(connectionString, ';')) {
        // Only the first equals sign divides key from value, so a value such as the one of pqopt
        // keeps its own. The first attribute with the key wins.
        const size_t equals = part.find('=');
        if (equals != std::string_view::npos && equalsNoCase(trim(part.substr(0, equals)), key))
            return trim(part.substr(equals + 1));
    }
    return {};
}

std::string newConnectionString(Engine engine, std::string_view options) {
    const std::string name = fmt::format("test_{}", ++databasesMade);
    if (engine == Engine::Sqlite)
        return fmt::format("DRIVER=SQLite3;Database={}.db;SyncPragma=OFF;Timeout=200;{}", name, options);
    const char* server = std::getenv("RV_TEST_POSTGRES");
    EXPECT_TRUE(server) << "this test folder has no PostgreSQL server: see rv_add_tests";
    std::string driver{textOf(server)};
    if (engine == Engine::PostgresAnsi)
        driver = replaceAll(driver, "DRIVER=PostgreSQL Unicode", "DRIVER=PostgreSQL ANSI");
    // The name serves twice. As search_path it sends table names without a schema to this
    // database's own, and as application_name it lets dropOtherConnections find the connections
    // that belong to it. runClient cuts the schema out of this text again, so the two must change
    // together.
    return fmt::format("{0};pqopt={{application_name={1} options=-csearch_path={1}}};{2}", driver, name, options);
}

}  // namespace

void PrintTo(Engine engine, std::ostream* out) {
    *out << (engine == Engine::Sqlite ? "SQLite" : engine == Engine::Postgres ? "PostgreSQL" : "PostgreSQLAnsi");
}

void PrintTo(const EngineAndBinding& c, std::ostream* out) {
    PrintTo(c.engine, out);
    *out << (c.binds ? "Bound" : "Literal");
}

Database::Database(Engine engine, std::string connectionString)
    : engine_{engine},
      connectionString_{std::move(connectionString)},
      transaction_{vmDbStatementCreate("ODBC", "", "", "", connectionString_.c_str())} {
    EXPECT_EQ(vmDbStatementConnect(transaction_, "", "", ""), VM_DB_OK) << vmDbErrorText(transaction_);
}

Database::Database(std::string_view script, Engine engine, std::string_view options)
    : Database{engine, newConnectionString(engine, options)} {
    // newConnectionString has just counted this database, so the number is the one in its
    // search_path. The schema must exist before the script makes tables in it.
    if (isServer(engine))
        run(fmt::format("create schema test_{}", databasesMade));
    run(script);
}

Database::~Database() {
    vmDbFreeStatement(transaction_);
}

std::string Database::file() const {
    EXPECT_EQ(engine_, Engine::Sqlite) << "only SQLite keeps a database in a file";
    return std::string{attribute(connectionString_, "Database")};
}

void Database::run(std::string_view script) const {
    const bool isSqlite = engine_ == Engine::Sqlite;
    std::string text =
        replaceAll(script, "$IDENTITY", isSqlite ? "integer primary key autoincrement" : "serial primary key");
    text = replaceAll(text, "$BLOB", isSqlite ? "blob" : "bytea");
    // Gathers pieces until they form a statement. Splitting at semicolons also cuts texts that
    // hold one: of values ('x;y') the first piece has one quote, an odd number, so the semicolon
    // is put back and the next piece added. A doubled quote inside a text counts as two and
    // changes nothing.
    std::string sql;
    for (const std::string_view piece : split(text, ';')) {
        sql += piece;
        if (std::ranges::count(sql, '\'') % 2 != 0) {
            sql += ';';
            continue;
        }
        // The end of a script after its last semicolon is an empty piece, which is no statement to
        // run.
        if (!trim(sql).empty())
            rows(sql);
        sql.clear();
    }
    // Makes the tables last through a later rollback of the test, and shows them to other
    // connections.
    commit();
}

void Database::commit() const {
    EXPECT_EQ(vmDbCommit(transaction_), VM_DB_OK) << vmDbErrorText(transaction_);
}

void Database::rollback() const {
    EXPECT_EQ(vmDbRollback(transaction_), VM_DB_OK) << vmDbErrorText(transaction_);
}

std::vector<std::string> Database::rows(std::string_view query) const {
    std::vector<std::string> result;
    if (vmDbPrepare(transaction_, std::string{query}.c_str()) != VM_DB_OK ||
        vmDbExecute(transaction_, nullptr, 0) != VM_DB_OK) {
        // The failure is recorded but does not end the test, so callers go on with an empty list.
        ADD_FAILURE() << query << ": " << vmDbErrorText(transaction_);
        return result;
    }
    const VmDbValue* values = nullptr;
    for (size_t count = 0; vmDbFetch(transaction_, &values, &count) == VM_DB_OK;) {
        // These are views of the fetched values, so they are joined into a string of their own
        // before the next fetch.
        std::vector<std::string_view> texts;
        for (const VmDbValue& value : std::span{values, count})
            texts.push_back(value.isNull ? "NULL" : std::string_view{value.as.bytes.data, value.as.bytes.size});
        result.push_back(join(texts, "|"));
    }
    // The loop stops at the end of the rows and at an error alike. Only the code tells them apart,
    // so that a result cut short is not taken for the whole.
    EXPECT_EQ(vmDbSqlCode(transaction_), VM_DB_END) << query << ": " << vmDbErrorText(transaction_);
    return result;
}

std::string Database::scalar(std::string_view query) const {
    const std::vector<std::string> all = rows(query);
    // The whole first row, so a query with several columns gives them joined with bars. Without
    // rows the answer is empty, just as for an empty text.
    return all.empty() ? std::string{} : all.front();
}

std::string Database::clientQuery(std::string_view query) const {
    // The query goes through a file, so its quotes need no escaping for the shell. The client is a
    // connection of its own and does not see what the transaction has not committed.
    writeTestFile("client.sql", fmt::format("{};\n", query));
    return runClient("client.sql", {});
}

void Database::clientScript(std::string_view file) const {
    const UINT codePage = GetACP();
    if (engine_ == Engine::Sqlite) {
        // SQLite holds UTF-8, and its client drops the carriage return before each line end of a file that it reads,
        // one inside a text too: it is given the file converted, as one text (of at most 128 KiB, as a Linux program
        // takes one).
        const std::string text = codePage == CP_UTF8
                                     ? fmt::format("\"$(cat '{}')\"", file)
                                     : fmt::format("\"$(iconv -f CP{} -t UTF-8 '{}')\"", codePage, file);
        runShell(fmt::format("sqlite3 -bail '{}' {}", attribute(connectionString_, "Database"), text));
        return;
    }
    // The server converts the file from the code page that it was written in.
    runClient(file, codePage == CP_UTF8 ? std::string{"PGCLIENTENCODING=UTF8"}
                                        : fmt::format("PGCLIENTENCODING=WIN{}", codePage));
}

std::string Database::runClient(std::string_view file, std::string_view environment) const {
    if (engine_ == Engine::Sqlite)
        return runShell(
            fmt::format("sqlite3 -bail -nullvalue NULL '{}' <'{}'", attribute(connectionString_, "Database"), file));
    constexpr std::string_view kSchema = "search_path=";
    std::string_view schema = connectionString_;
    // From search_path=test_3} this leaves test_3: the text after the equals sign up to the
    // closing brace or a space.
    schema = schema.substr(schema.find(kSchema) + kSchema.size());
    schema = schema.substr(0, schema.find_first_of("} "));
    return runShell(fmt::format(
        "{} PGOPTIONS=-csearch_path={} psql -X -q -A -t -v ON_ERROR_STOP=1 -h 127.0.0.1 -p {} -U {} -d {} -f '{}'",
        environment, schema, attribute(connectionString_, "Port"), attribute(connectionString_, "UID"),
        attribute(connectionString_, "Database"), file));
}

void Database::recordWrites(std::string_view table, std::string_view key) const {
    // Each statement goes alone: the bodies of the triggers hold semicolons.
    if (engine_ == Engine::Sqlite) {
        rows("create table rv_writes(seq integer primary key autoincrement, op text, k text)");
        // An inserted row exists only as new and a deleted one only as old. An update logs the old
        // key, so that changing id 1 to 5 appears as UPDATE 1.
        for (const auto& [op, row] : {std::pair{"insert", "new"}, {"update", "old"}, {"delete", "old"}})
            rows(
                fmt::format("create trigger rv_writes_{0} after {0} on {1} begin "
                            "insert into rv_writes(op, k) values (upper('{0}'), {2}.{3}); end",
                            op, table, row, key));
    } else {
        rows("create table rv_writes(seq serial primary key, op text, k text)");
        rows("create table rv_statements(seq serial primary key, op text)");
        // The body is itself a quoted text, so each quote within it is doubled. The null it
        // returns is ignored, as the trigger runs after the write.
        rows(
            fmt::format("create function rv_write_row() returns trigger language plpgsql as 'begin "
                        "insert into rv_writes(op, k) values (tg_op, case tg_op when ''INSERT'' then new.{0}::text "
                        "else old.{0}::text end); return null; end'",
                        key));
        rows(
            "create function rv_write_statement() returns trigger language plpgsql as 'begin "
            "insert into rv_statements(op) values (tg_op); return null; end'");
        rows(
            fmt::format("create trigger rv_writes after insert or update or delete on {} "
                        "for each row execute function rv_write_row()",
                        table));
        // Fires once for a statement however many rows it touches: an update of three rows logs
        // three entries in rv_writes and one in rv_statements.
        rows(
            fmt::format("create trigger rv_statements after insert or update or delete on {} "
                        "for each statement execute function rv_write_statement()",
                        table));
    }
    // Without this a test's rollback would take the log tables and the triggers away with its own
    // changes.
    commit();
}

std::vector<std::string> Database::writes() const {
    std::vector<std::string> result = rows("select op || ' ' || k from rv_writes order by seq");
    // Ends the transaction that the query began, and so also commits whatever else was pending in
    // it. Writes that were rolled back before are not in the list, as their log entries went with
    // them.
    commit();
    return result;
}

std::vector<std::string> Database::statements() const {
    EXPECT_TRUE(isServer(engine_)) << "SQLite records no statements";
    std::vector<std::string> result = rows("select op from rv_statements order by seq");
    commit();
    return result;
}

void Database::dropOtherConnections() const {
    // Picks the sessions with this database's application_name except the one asking, and waits up
    // to five seconds for each to end, so that they are gone when the query returns.
    rows(
        "select pg_terminate_backend(pid, 5000) from pg_stat_activity "
        "where application_name = current_setting('application_name') and pid <> pg_backend_pid()");
}

namespace {

void controlServer(std::string_view action) {
    const char* control = std::getenv("RV_TEST_POSTGRES_SERVER");
    ASSERT_TRUE(control) << "this test folder has no PostgreSQL server: see rv_add_tests";
    runShell(fmt::format("'{}' {}", control, action));
}

}  // namespace

void Database::stopServer() {
    controlServer("stop");
}

void Database::startServer() {
    controlServer("start");
}

// The finished block holds addresses and not copies: of the caller's text, which must outlive this
// object, and of the two vectors here, which must not change size afterwards.
Arguments::Arguments(const char* text, std::vector<double> numbers) : numbers_{std::move(numbers)} {
    // By reference, as the addresses must be those of the elements. That of a copy would be dead
    // after its turn of the loop.
    for (const double& number : numbers_)
        pointers_.push_back(&number);
    std::vector<RvArgSlot> slots{{RV_ARG_STRING, RV_ARG_SINGLE, text}};
    // The numbers share one slot as an array: {1, 2} gives two slots in all, the second with a
    // count of 2. Without numbers there is only the text's slot.
    if (!numbers_.empty())
        slots.push_back({RV_ARG_NUMBER, static_cast<uint16_t>(pointers_.size()), pointers_.data()});
    bytes_.resize(RV_ARG_BLOCK_SIZE(slots.size()));
    const auto count = static_cast<uint16_t>(slots.size());
    std::memcpy(bytes_.data(), &count, sizeof count);
    // The slots are copied to where the block's layout has them, which need not be right behind
    // the count.
    std::memcpy(bytes_.data() + offsetof(RvArgBlock, slots), slots.data(), slots.size() * sizeof(RvArgSlot));
}
