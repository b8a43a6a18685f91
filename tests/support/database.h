// A database of a test's own, on SQLite or on the PostgreSQL server of the test run.
#pragma once

#include <gtest/gtest.h>
#include <kfvm/database.h>
#include <recordview/database.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "common/scope.h"

// The PostgreSQL server is reached through either of its drivers: the one that speaks wide text and the one that
// speaks only the plain text of its client encoding.
enum class Engine { Sqlite, Postgres, PostgresAnsi };
void PrintTo(Engine engine, std::ostream* out);
inline bool isServer(Engine engine) {
    return engine != Engine::Sqlite;
}

// A failed statement fails the test. In scripts, $IDENTITY is a generated integer key and $BLOB the type of blobs.
class Database : NonCopyable {
public:
    // The options are further attributes of the connection string.
    explicit Database(std::string_view script = {}, Engine engine = Engine::Sqlite, std::string_view options = {});
    ~Database();

    // Somebody else's connection to the same database.
    Database connectAgain() const { return Database{engine_, connectionString_}; }

    Engine engine() const { return engine_; }
    const std::string& connectionString() const { return connectionString_; }
    // The file of a SQLite database.
    std::string file() const;
    // For rvSetTrans. Everything below runs in it.
    VmDbStatement* transaction() const { return transaction_; }

    // Runs statements separated by ";" and commits.
    void run(std::string_view script) const;
    void commit() const;
    void rollback() const;

    // One text for each row: its values separated by "|", with NULL for null.
    std::vector<std::string> rows(std::string_view query) const;
    // The first row; empty without one.
    std::string scalar(std::string_view query) const;

    // What the database's own command-line client prints for a query: a line for each row, with its values
    // separated by "|". Texts are as the database holds them, in UTF-8.
    std::string clientQuery(std::string_view query) const;
    // Runs a file of statements in the code page through that client, which must run every one, as a user would
    // give it a file of another code page than the database's.
    void clientScript(std::string_view file) const;

    // Records every row that an insert, update or delete writes into the table, from any connection, as
    // "INSERT 6", "UPDATE 3" or "DELETE 1" with the row's key (before the update for an update); on a PostgreSQL
    // server also every statement that reaches the table, whether or not it finds a row.
    void recordWrites(std::string_view table, std::string_view key) const;
    // The rows written since recordWrites, in order.
    std::vector<std::string> writes() const;
    // The statements that reached the table since recordWrites, in order: "INSERT", "UPDATE" or "DELETE" (a server's
    // only: SQLite tells no statement that changed nothing).
    std::vector<std::string> statements() const;

    // Has a PostgreSQL server end every other connection to this database.
    void dropOtherConnections() const;
    // Stops the PostgreSQL server of the test run, which ends every connection, and starts it again on its port.
    static void stopServer();
    static void startServer();

private:
    Database(Engine engine, std::string connectionString);
    // Standard output of the client running the file, with the environment's assignments before it.
    std::string runClient(std::string_view file, std::string_view environment) const;

    Engine engine_;
    std::string connectionString_;
    VmDbStatement* transaction_;
};

// The arguments of a retrieve: a text, and a list of numbers when there are any.
class Arguments {
public:
    explicit Arguments(const char* text, std::vector<double> numbers = {});
    operator const RvArgBlock*() const { return reinterpret_cast<const RvArgBlock*>(bytes_.data()); }

private:
    std::vector<double> numbers_;
    std::vector<const void*> pointers_;
    std::vector<unsigned char> bytes_;
};

// Derive a suite from it, write its cases with TEST_P, and name the suite in ON_EACH_DATABASE.
using DatabaseTest = testing::TestWithParam<Engine>;

#define ON_EACH_DATABASE(suite)                                                                                \
    INSTANTIATE_TEST_SUITE_P(, suite, testing::Values(Engine::Sqlite, Engine::Postgres, Engine::PostgresAnsi), \
                             testing::PrintToStringParamName())

// For cases that need the server: each of its drivers.
#define ON_EACH_SERVER_DRIVER(suite)                                                           \
    INSTANTIATE_TEST_SUITE_P(, suite, testing::Values(Engine::Postgres, Engine::PostgresAnsi), \
                             testing::PrintToStringParamName())

// A database, and whether the statements bind their values or write them as literals.
struct EngineAndBinding {
    Engine engine;
    bool binds;
    // The connection option that asks for it.
    const char* bindOption() const { return binds ? "KF_BIND=yes" : "KF_BIND=no"; }
};
void PrintTo(const EngineAndBinding& c, std::ostream* out);

// Derive a suite from it, write its cases with TEST_P, and name the suite in ON_EACH_DATABASE_AND_BINDING.
using DatabaseAndBindingTest = testing::TestWithParam<EngineAndBinding>;

#define ON_EACH_DATABASE_AND_BINDING(suite)                                                                           \
    INSTANTIATE_TEST_SUITE_P(                                                                                         \
        , suite,                                                                                                      \
        testing::Values(EngineAndBinding{Engine::Sqlite, false}, EngineAndBinding{Engine::Sqlite, true},              \
                        EngineAndBinding{Engine::Postgres, false}, EngineAndBinding{Engine::Postgres, true},          \
                        EngineAndBinding{Engine::PostgresAnsi, false}, EngineAndBinding{Engine::PostgresAnsi, true}), \
        testing::PrintToStringParamName())
