#include "vm/db/connection.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "common/text.h"
#include "common/wide.h"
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

enum class Probe { Taken, Refused, NotPossible };

// Reads the first type name of the driver's list of types as that C type. The list is made by the driver, and a text
// like any other.
Probe readsTypeNameAs(const OdbcHandle& connection, SQLSMALLINT type) {
    const OdbcHandle probe{SQL_HANDLE_STMT, &connection};
    if (!SQL_SUCCEEDED(SQLGetTypeInfo(probe, SQL_ALL_TYPES)) || !SQL_SUCCEEDED(SQLFetch(probe)))
        return Probe::NotPossible;
    constexpr SQLLEN kRoom = 256;
    char name[kRoom];
    SQLLEN length = 0;
    const SQLRETURN result = SQLGetData(probe, 1, type, name, kRoom, &length);
    SQLFreeStmt(probe, SQL_CLOSE);
    return SQL_SUCCEEDED(result) ? Probe::Taken : Probe::Refused;
}

// The first value of a query that the server answers in plain ASCII; empty when it does not.
std::string plainAnswer(const OdbcHandle& connection, const char* query) {
    const OdbcHandle statement{SQL_HANDLE_STMT, &connection};
    std::string answer(64, '\0');
    SQLLEN length = 0;
    if (!SQL_SUCCEEDED(SQLExecDirect(statement, reinterpret_cast<SQLCHAR*>(const_cast<char*>(query)), SQL_NTS)) ||
        !SQL_SUCCEEDED(SQLFetch(statement)) ||
        !SQL_SUCCEEDED(
            SQLGetData(statement, 1, SQL_C_CHAR, answer.data(), static_cast<SQLLEN>(answer.size()), &length)) ||
        length < 0)
        length = 0;
    SQLFreeStmt(statement, SQL_CLOSE);
    answer.resize(std::min(static_cast<size_t>(length), answer.size() - 1));
    return answer;
}

// Whether the driver manager is the one of a Unix machine, to which Wine's ODBC hands every call. Its drivers take
// plain text in UTF-8, and it answers an attribute of its own with its version.
bool isUnixDriverManager(const OdbcHandle& environment) {
    constexpr SQLINTEGER kUnixOdbcVersion = 65002;
    char version[32] = {};
    SQLINTEGER length = 0;
    return SQL_SUCCEEDED(SQLGetEnvAttr(environment, kUnixOdbcVersion, version, sizeof version, &length));
}

// A wide connection string is converted by the driver manager for a driver that has no wide calls, such as SQLite's
// or "PostgreSQL ANSI". The Unix one sizes that copy in characters, not in the bytes of UTF-8: a text beyond plain
// ASCII comes cut short, unterminated or in Latin-1, and names another file, database or user. So such a string goes
// to it through the plain call, which hands the driver its bytes as they are, and every driver here takes that call.
SQLRETURN driverConnect(const OdbcHandle& connection, const OdbcHandle& environment, const std::string& text) {
    if (isAscii(text) || !isUnixDriverManager(environment))
        return SQLDriverConnectW(connection, nullptr, odbcText(wideText(text)), SQL_NTS, nullptr, 0, nullptr,
                                 SQL_DRIVER_NOPROMPT);
    std::string utf8 = toAnsi(wideText(text), CP_UTF8);
    return SQLDriverConnect(connection, nullptr, reinterpret_cast<SQLCHAR*>(utf8.data()), SQL_NTS, nullptr, 0, nullptr,
                            SQL_DRIVER_NOPROMPT);
}

// The values of a column of a query's rows, as the driver gives them in plain text.
std::vector<std::string> plainColumn(const OdbcHandle& connection, const char* query, SQLUSMALLINT column) {
    const OdbcHandle statement{SQL_HANDLE_STMT, &connection};
    std::vector<std::string> values;
    if (!SQL_SUCCEEDED(SQLExecDirect(statement, reinterpret_cast<SQLCHAR*>(const_cast<char*>(query)), SQL_NTS)))
        return values;
    constexpr SQLLEN kRoom = 4096;
    std::string value(kRoom, '\0');
    for (SQLLEN length = 0; SQL_SUCCEEDED(SQLFetch(statement));) {
        const bool isRead = SQL_SUCCEEDED(SQLGetData(statement, column, SQL_C_CHAR, value.data(), kRoom, &length));
        values.push_back(isRead && length >= 0 ? value.substr(0, std::min(length, kRoom - 1)) : std::string{});
    }
    SQLFreeStmt(statement, SQL_CLOSE);
    return values;
}

// Whether a file of the driver's name is there. Under Wine the driver is a Linux library, whose names are Unix paths.
bool isFileThere(const std::string& utf8) {
    using DosName = WCHAR*(CDECL*)(const char*);
    static const auto dosName = reinterpret_cast<DosName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32"), "wine_get_dos_file_name")));
    std::wstring name = toWide(utf8, CP_UTF8);
    if (dosName && utf8.starts_with('/')) {
        WCHAR* dos = dosName(utf8.c_str());
        if (!dos)
            return true;
        name = dos;
        HeapFree(GetProcessHeap(), 0, dos);
    }
    if (GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES)
        return true;
    const DWORD error = GetLastError();
    return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
}

}  // namespace

Connection::Connection(const Login& login)
    : handle_{SQL_HANDLE_DBC, asVersion3(environment_)}, options_{login.options()} {
    if (!handle_.check(driverConnect(handle_, environment_, login.connectionString())))
        throw DbError{"The connection was not made."};
    ScopeExit disconnect{[&] { SQLDisconnect(handle_); }};
    hasTransactions_ = numberInfo<SQLUSMALLINT>(handle_, SQL_TXN_CAPABLE, SQL_TC_ALL) != SQL_TC_NONE;
    if (hasTransactions_)
        handle_.check(setAutocommit(true));
    learnAbilities();
    handle_.speaksThrough(text_);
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
    const auto extensions = numberInfo<SQLUINTEGER>(handle_, SQL_GETDATA_EXTENSIONS, 0);
    rereadsBoundColumns_ = (extensions & kRereading) == kRereading;

    // The PostgreSQL drivers place a cursor that only goes forward on any row of its block, though they say otherwise.
    fetchesBlocks_ =
        rereadsBoundColumns_ && (extensions & SQL_GD_BLOCK) != 0 &&
        ((numberInfo<SQLUINTEGER>(handle_, SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES1, 0) & SQL_CA1_POS_POSITION) ||
         dialect_.dbms == Dbms::PostgreSql);
    hasSeveralCursors_ =
        options_.keepsCursors && numberInfo<SQLUSMALLINT>(handle_, SQL_MAX_CONCURRENT_ACTIVITIES, 1) != 1;
    cursorsOutliveTransactions_ =
        options_.keepsCursors &&
        numberInfo<SQLUSMALLINT>(handle_, SQL_CURSOR_COMMIT_BEHAVIOR, SQL_CB_CLOSE) == SQL_CB_PRESERVE &&
        numberInfo<SQLUSMALLINT>(handle_, SQL_CURSOR_ROLLBACK_BEHAVIOR, SQL_CB_CLOSE) == SQL_CB_PRESERVE;

    // A driver without wide data types refuses wide text at the first value, which is too late for a retrieve that
    // has rows to hand out; so it is asked for a text before any is sent.
    if (readsTypeNameAs(handle_, SQL_C_WCHAR) == Probe::Refused && readsTypeNameAs(handle_, SQL_C_CHAR) == Probe::Taken)
        text_ = plainText();
}

void Connection::speakPlainText() {
    if (text_.isWide())
        text_ = plainText();
}

// The plain text of the driver is in the encoding that the server converts to, which a statement may change and a
// rollback may change back. Should the server not say, no text beyond plain ASCII is taken for one of the code page.
void Connection::settingsChanged() noexcept {
    if (text_.isWide())
        return;
    try {
        text_ = plainText();
    } catch (...) {
        text_ = DriverText{std::string{}, 0};
    }
}

// The server converts to the encoding of its client, which a connection may set when it starts.
DriverText Connection::plainText() const {
    if (dialect_.dbms == Dbms::PostgreSql)
        return DriverText::plainNamed(plainAnswer(handle_, "SHOW client_encoding"));
    return DriverText::plainNamed({});
}

// The database, the role, the connection string, a SET or a procedure may change the setting at any time, without the
// driver's knowledge, so it is asked each time. A session that does not answer is taken to read escapes.
bool Connection::readsBackslashEscapes() {
    if (dialect_.dbms != Dbms::PostgreSql)
        return false;
    makeRoom();
    return plainAnswer(handle_, "SHOW standard_conforming_strings") != "on";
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
    refuseIfUndone();
    if (!hasSeveralCursors_)
        spoolOpenResults();
}

void Connection::refuseIfUndone() const {
    if (isUndone_)
        throw DbError{
            "The database ended the transaction after an error, and undid its changes: roll it back, and make them "
            "again."};
}

// SQLite rolls a transaction back by itself after some errors, such as a file that it cannot write or that may grow
// no further, at a statement or at the commit, and its driver goes on as if it were open: every statement after it
// would be committed by itself, and the commit refused. Whether it did so only the database knows. Asked to begin a
// transaction, it refuses while one is open and begins one otherwise, which the driver takes for its own: what is sent
// before the rollback stays out of the database, and the rollback ends that one.
bool Connection::databaseEndedTransaction() noexcept {
    if (!hasWork_ || !hasTransactions_ || dialect_.dbms != Dbms::Sqlite)
        return false;
    try {
        const OdbcHandle probe{SQL_HANDLE_STMT, &handle_};
        char begin[] = "BEGIN";
        const SQLRETURN result = SQLExecDirect(probe, reinterpret_cast<SQLCHAR*>(begin), SQL_NTS);
        SQLFreeStmt(probe, SQL_CLOSE);
        return SQL_SUCCEEDED(result);
    } catch (...) {
        return false;
    }
}

// In write-ahead log mode SQLite commits into the log beside the name that it opened the file by, and copies the log
// into the file, through the file that it holds open, only while the file is still under that name: a file moved or
// deleted while it is open never gets what is committed, which stays in the log under the old name.
void Connection::refuseIfLogAstray() {
    if (!hasWork_ || !hasTransactions_ || dialect_.dbms != Dbms::Sqlite)
        return;
    const std::vector<std::string> mode = plainColumn(handle_, "PRAGMA journal_mode", 1);
    if (mode.empty() || !equalsNoCase(mode.front(), "wal"))
        return;
    constexpr SQLUSMALLINT kName = 2, kFile = 3;
    const std::vector<std::string> names = plainColumn(handle_, "PRAGMA database_list", kName);
    const std::vector<std::string> files = plainColumn(handle_, "PRAGMA database_list", kFile);
    if (names.empty() || names.front() != "main" || files.empty() || files.front().empty() ||
        isFileThere(files.front()))
        return;
    const std::string file = toAnsi(toWide(files.front(), CP_UTF8));
    throw DbError{fmt::format(
        "The database file {0} is no longer where the connection named it: it was moved, renamed or deleted while "
        "open. The database keeps its changes in the write-ahead log {0}-wal beside that name, which a file elsewhere "
        "never reads, so nothing was committed. Put the file back at {0}, beside its -wal, which keeps what was "
        "committed before too, then write the changes again.",
        file)};
}

void Connection::afterError() noexcept {
    if (!isUndone_ && databaseEndedTransaction())
        isUndone_ = true;
}

void Connection::endTransaction(SQLSMALLINT completion) {
    if (!hasSeveralCursors_ || !cursorsOutliveTransactions_)
        spoolOpenResults();
    // A driver that has lost its server sees no open transaction, and would report a commit as done.
    SQLUINTEGER isDead = SQL_CD_FALSE;
    SQLGetConnectAttr(handle_, SQL_ATTR_CONNECTION_DEAD, &isDead, 0, nullptr);
    if (isDead == SQL_CD_TRUE && completion == SQL_COMMIT)
        throw DbError{"The connection to the database has been lost.", DbFault::ConnectionLost};
    if (completion == SQL_COMMIT) {
        refuseIfUndone();
        refuseIfLogAstray();
    }
    const ScopeExit changeBack{[&] {
        if (completion == SQL_ROLLBACK)
            settingsChanged();
    }};
    SQLRETURN ended = SQLEndTran(SQL_HANDLE_DBC, handle_, completion);
    // A rollback that finds no transaction, which the database ended by itself, has nothing left to undo once the
    // driver's idea of it is ended too.
    if (!SQL_SUCCEEDED(ended) && completion == SQL_ROLLBACK && databaseEndedTransaction())
        ended = SQLEndTran(SQL_HANDLE_DBC, handle_, completion);
    handle_.check(ended);
    isUndone_ = false;
    // Should that fail, reads stay within transactions, which costs memory but nothing else.
    if (std::exchange(hasWork_, false) && hasTransactions_)
        setAutocommit(true);
}

void Connection::spoolOpenResults() {
    while (!open_.empty())
        open_.back()->spool();
}

}  // namespace vm
