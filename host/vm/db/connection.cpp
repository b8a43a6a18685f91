#include "vm/db/connection.h"

#include <utility>

#include "vm/db/result.h"

namespace vm {
namespace {

const OdbcHandle* asVersion3(const OdbcHandle& environment) {
    environment.check(SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0));
    return &environment;
}

template <class Number>
Number numberInfo(SQLHDBC connection, SQLUSMALLINT kind, Number unknown) {
    Number value = unknown;
    return SQL_SUCCEEDED(SQLGetInfoW(connection, kind, &value, sizeof value, nullptr)) ? value : unknown;
}

std::string textInfo(SQLHDBC connection, SQLUSMALLINT kind) {
    // This call counts in bytes.
    return readOdbcText([&](SQLWCHAR* buffer, SQLSMALLINT size, SQLSMALLINT* length) {
        const SQLRETURN result = SQLGetInfoW(connection, kind, buffer, size * sizeof(SQLWCHAR), length);
        *length /= sizeof(SQLWCHAR);
        return result;
    });
}

}  // namespace

Connection::Connection(const Login& login)
    : handle_{SQL_HANDLE_DBC, asVersion3(environment_)}, options_{login.options()} {
    if (!handle_.check(SQLDriverConnectW(handle_, nullptr, odbcText(wideText(login.connectionString())), SQL_NTS,
                                         nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT)))
        throw DbError{"The connection was not made."};
    ScopeExit disconnect{[&] { SQLDisconnect(handle_); }};
    hasTransactions_ = numberInfo<SQLUSMALLINT>(handle_, SQL_TXN_CAPABLE, SQL_TC_ALL) != SQL_TC_NONE;
    if (hasTransactions_)
        handle_.check(setAutocommit(true));
    learnAbilities();
    disconnect.dismiss();
}

Connection::~Connection() {
    SQLEndTran(SQL_HANDLE_DBC, handle_, SQL_ROLLBACK);
    SQLDisconnect(handle_);
}

void Connection::learnAbilities() {
    dialect_.dbms = Dialect::dbmsNamed(textInfo(handle_, SQL_DBMS_NAME));
    if (const std::string quote = textInfo(handle_, SQL_IDENTIFIER_QUOTE_CHAR); !quote.empty() && quote != " ")
        dialect_.nameQuote = quote.front();
    const auto nameCase = numberInfo<SQLUSMALLINT>(handle_, SQL_IDENTIFIER_CASE, SQL_IC_MIXED);
    dialect_.nameCase = nameCase == SQL_IC_UPPER   ? NameCase::Upper
                        : nameCase == SQL_IC_LOWER ? NameCase::Lower
                                                   : NameCase::Kept;

    constexpr SQLUINTEGER kRereading = SQL_GD_BOUND | SQL_GD_ANY_COLUMN;
    rereadsBoundColumns_ = (numberInfo<SQLUINTEGER>(handle_, SQL_GETDATA_EXTENSIONS, 0) & kRereading) == kRereading;
    hasSeveralCursors_ =
        options_.keepsCursors && numberInfo<SQLUSMALLINT>(handle_, SQL_MAX_CONCURRENT_ACTIVITIES, 1) != 1;
    cursorsOutliveTransactions_ =
        options_.keepsCursors &&
        numberInfo<SQLUSMALLINT>(handle_, SQL_CURSOR_COMMIT_BEHAVIOR, SQL_CB_CLOSE) == SQL_CB_PRESERVE &&
        numberInfo<SQLUSMALLINT>(handle_, SQL_CURSOR_ROLLBACK_BEHAVIOR, SQL_CB_CLOSE) == SQL_CB_PRESERVE;
}

// Reads run in autocommit mode, since a driver may hold the whole result of a read that is part of a transaction. The
// first change turns it off until the transaction ends.
void Connection::beginTransaction() {
    if (hasWork_)
        return;
    if (hasTransactions_) {
        // A driver with room for one cursor may end it when the mode changes.
        makeRoom();
        handle_.check(setAutocommit(false));
    }
    hasWork_ = true;
}

SQLRETURN Connection::setAutocommit(bool on) noexcept {
    const SQLULEN mode = on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF;
    return SQLSetConnectAttr(handle_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(mode), 0);
}

void Connection::releaseIfIdle() noexcept {
    if (!hasWork_ && open_.empty())
        SQLEndTran(SQL_HANDLE_DBC, handle_, SQL_COMMIT);
}

void Connection::makeRoom() {
    if (!hasSeveralCursors_)
        spoolOpenResults();
}

void Connection::endTransaction(SQLSMALLINT completion) {
    if (!hasSeveralCursors_ || !cursorsOutliveTransactions_)
        spoolOpenResults();
    // A driver that has lost its server sees no open transaction, and would report a commit as done.
    SQLUINTEGER isDead = SQL_CD_FALSE;
    SQLGetConnectAttr(handle_, SQL_ATTR_CONNECTION_DEAD, &isDead, 0, nullptr);
    if (isDead == SQL_CD_TRUE && completion == SQL_COMMIT)
        throw DbError{"The connection to the database has been lost."};
    handle_.check(SQLEndTran(SQL_HANDLE_DBC, handle_, completion));
    // Should that fail, reads stay within transactions, which costs memory but nothing else.
    if (std::exchange(hasWork_, false) && hasTransactions_)
        setAutocommit(true);
}

void Connection::spoolOpenResults() {
    while (!open_.empty())
        open_.back()->spool();
}

}  // namespace vm
