// The exports of the database interface.
#include <fmt/format.h>
#include <kfvm/database.h>

#include <map>

#include "common/numbers.h"
#include "common/text.h"
#include "common/wide.h"
#include "vm/db/session.h"
#include "vm/db/value_text.h"
#include "vm/sql/kfselect.h"
#include "vm/sql/scanner.h"

using vm::DbError;
using vm::Session;
using vm::withSession;

namespace {

// Carries the calls of a C interface to the session behind a handle, which holds the login, a
// statement on a connection and the answers handed out. Exports that do work run a lambda inside
// withSession, while those that just ask for state look the session up with findSession. A
// statement is created, then connected, and after that prepared, executed and fetched from.
// Returned texts and blobs point into session.answers, so a later call that fills the same slot
// replaces them. Lookups such as the identity value run on a second statement of the same
// connection.
template <class Item>
void handOut(std::span<const Item> items, const Item** first, size_t* count) {
    if (first)
        *first = items.data();
    if (count)
        *count = items.size();
}

// Turns a null output pointer into a DbError, so it is called inside a withSession lambda, before
// the pointer is used.
template <class Output>
Output& required(Output* output) {
    if (!output)
        throw DbError{"An argument is missing."};
    return *output;
}

// The text is set last, so the result stays null when write throws.
template <class Write>
const char* textAnswer(VmDbStatement* handle, Write write) {
    const char* text = nullptr;
    // write has to return a reference to a string kept in the session. The lambdas passed in spell
    // out const std::string& as their result, because a deduced std::string would be a temporary
    // and its c_str() would dangle after this line.
    withSession(handle, [&](Session& session) { text = write(session).c_str(); });
    return text;
}

// The first value of a query, on a statement of its own.
std::optional<std::string> queryValue(Session& session, std::string_view sql) {
    // A second statement leaves the session's own statement and its open result alone. It must be
    // on the same connection, since an identity query such as LAST_INSERT_ID() answers for the
    // connection that did the insert.
    vm::Statement query{session.statement().connection()};
    query.prepare(sql);
    query.execute();
    const std::span<const VmDbValue> row = query.fetch();
    // No row and an SQL NULL both come back as nullopt, so callers cannot tell them apart.
    if (row.empty() || row[0].isNull)
        return std::nullopt;
    // The bytes are copied because query ends with this function. Their size comes from the value,
    // so zero bytes within a blob are kept.
    return std::string{row[0].as.bytes.data, row[0].as.bytes.size};
}

// The beginning of a long part of a select, for an error text.
std::string shortened(std::string_view text) {
    constexpr size_t kShown = 40;
    // A text of 40 bytes is shown whole; one of 41 is cut to 40 and followed by three dots.
    return fmt::format("{}{}", text.substr(0, kShown), text.size() > kShown ? "..." : "");
}

}  // namespace

// A handle is returned even when the vendor is refused, so that the caller can read the reason
// from it with vmDbErrorText. Such a session has no login, which is how vmDbStatementConnect
// recognises it.
VmDbStatement* VM_API vmDbStatementCreate(const char* vendor, const char*, const char* logId, const char* logPassword,
                                          const char* parm) try {
    // The session is registered before the vendor is checked, because withSession needs a handle
    // to work on.
    VmDbStatement* handle = vm::addSession(std::make_unique<Session>());
    withSession(handle, [&](Session& session) {
        if (!equalsNoCase(trim(textOf(vendor)), "ODBC"))
            throw DbError{fmt::format("The database vendor \"{}\" is not supported; use \"ODBC\".", textOf(vendor))};
        session.login.emplace(textOf(parm), textOf(logId), textOf(logPassword));
    });
    return handle;
} catch (const std::bad_alloc&) {
    return nullptr;
}

// Builds the connection from the login that vmDbStatementCreate stored; the three texts passed
// here are not used. A session connects once: a second call, or one on a shared cursor, ends in an
// error.
int VM_API vmDbStatementConnect(VmDbStatement* statement, const char*, const char*, const char*) {
    // The reason why the statement could not be made stays the one that is reported.
    if (const Session* session = vm::findSession(statement); session && !session->login && session->sqlCode != VM_DB_OK)
        return session->sqlCode;
    return withSession(statement, [](Session& session) {
        if (session.connected || !session.login)
            throw DbError{"The statement cannot be connected again."};
        // The connection is made before emplace runs, so if that throws, connected stays empty and
        // the call can be repeated.
        session.connected.emplace(std::make_shared<vm::Connection>(*session.login));
        // Set last, so that it marks a connection that was really opened; vmDbFreeStatement
        // decides by it whether to roll back.
        session.ownsConnection = true;
    });
}

// Makes a session whose statement runs on the caller's connection, and so in the same transaction.
// Unlike vmDbStatementConnect, it does not set ownsConnection. The result is null when the cursor
// cannot be made.
VmDbStatement* VM_API vmDbSharedCursor(VmDbStatement* statement) {
    VmDbStatement* handle = nullptr;
    withSession(statement, [&](Session& session) {
        auto cursor = std::make_unique<Session>();
        cursor->connected.emplace(session.statement().connection());
        cursor->login = session.login;
        // Registered when it is complete, so a failure above leaves no half-made session behind a
        // handle.
        handle = vm::addSession(std::move(cursor));
    });
    return handle;
}

// Freeing the session that opened the connection undoes what was not committed. Freeing a shared
// cursor must not do so, since the transaction belongs to the others as well.
void VM_API vmDbFreeStatement(VmDbStatement* statement) {
    if (const Session* session = vm::findSession(statement); session && session->ownsConnection) {
        // The codes of both calls are ignored: the session is given up even if the cursor cannot
        // be closed or the rollback fails.
        vmDbCloseCursor(statement);
        vmDbRollback(statement);
    }
    vm::takeSession(statement).reset();
}

// Reads the stored code without entering withSession, so asking does not change it. A handle
// without a session counts as an error.
int VM_API vmDbSqlCode(VmDbStatement* statement) {
    const Session* session = vm::findSession(statement);
    return session ? session->sqlCode : VM_DB_ERROR;
}

// The text belongs to the session, so a caller who needs it longer copies it before
// vmDbFreeStatement.
const char* VM_API vmDbErrorText(VmDbStatement* statement) {
    const Session* session = vm::findSession(statement);
    return session ? session->errorText.c_str() : "The database is not connected.";
}

// Session, statement and connection are tested in turn, and if one is missing the answer is an
// empty text, not null.
const char* VM_API vmDbFailureState(VmDbStatement* statement) {
    const Session* session = vm::findSession(statement);
    return session && session->connected && session->connected->connection()
               ? session->connected->connection()->failureState().c_str()
               : "";
}

// A code that is not known gives 0, and so does a missing connection, so 0 alone does not tell a
// "no" from a question that could not be answered.
int VM_API vmDbRequest(VmDbStatement* statement, int code) {
    Session* session = vm::findSession(statement);
    if (!session || !session->connected)
        return 0;
    const vm::Connection& connection = session->connection();
    switch (code) {
    case VM_DB_ASK_SKIP_DATETIMES:
    // The option is turned round: a connection that compares times answers 0, so nothing is to be
    // skipped.
    case VM_DB_ASK_SKIP_TIMES: return !connection.options().comparesTimes;
    case VM_DB_ASK_ARGUMENT_STYLE:
    case VM_DB_ASK_UPDATE_STYLE: return connection.options().bindsValues ? VM_DB_BIND_MARKERS : VM_DB_BIND_LITERALS;
    case VM_DB_ASK_QUOTED_TIMESTAMP: return connection.dialect().dbms != vm::Dbms::SqlServer;
    case VM_DB_ASK_TEXTS_CUT_AT_NUL: return connection.dialect().dbms == vm::Dbms::Sqlite;
    case VM_DB_ASK_TRANSACTION_ENDED: return connection.isUndone();
    default: return 0;
    }
}

// This call does not go through withSession, hence its own catch, which turns a lack of memory
// while copying the name into null.
const char* VM_API vmDbTextEncoding(VmDbStatement* statement) try {
    Session* session = vm::findSession(statement);
    if (!session || !session->connected)
        return nullptr;
    return (session->answers.encoding = session->connection().text().name()).c_str();
} catch (const std::bad_alloc&) {
    return nullptr;
}

// The transaction is the connection's, so it also takes in the work of cursors made by
// vmDbSharedCursor.
int VM_API vmDbBeginTransaction(VmDbStatement* statement) {
    return withSession(statement, [](Session& session) { session.connection().beginTransaction(); });
}

int VM_API vmDbCommit(VmDbStatement* statement) {
    return withSession(statement, [](Session& session) { session.connection().commit(); });
}

int VM_API vmDbRollback(VmDbStatement* statement) {
    return withSession(statement, [](Session& session) { session.connection().rollback(); });
}

int VM_API vmDbPrepare(VmDbStatement* statement, const char* sql) {
    return withSession(statement, [&](Session& session) { session.statement().prepare(textOf(sql)); });
}

// A null array counts as no values whatever count says: null with a count of 3 runs the statement
// without any.
int VM_API vmDbExecute(VmDbStatement* statement, const VmDbValue* values, size_t count) {
    return withSession(statement, [&](Session& session) { session.statement().execute({values, values ? count : 0}); });
}

int VM_API vmDbExecuteProcedure(VmDbStatement* statement, const char* call, int resultSet) {
    return withSession(statement,
                       [&](Session& session) { session.statement().executeProcedure(textOf(call), resultSet); });
}

// Several rows come back as a negative number: 5 rows give -5, 1 gives 1 and 0 gives 0, while a
// driver's -1 for "not known" gives 1. Without a connection the answer is 0. Counts beyond 32 bits
// end at the limit of the type.
int32_t VM_API vmDbAffectedRows(VmDbStatement* statement) {
    const Session* session = vm::findSession(statement);
    const SQLLEN rows = session && session->connected ? session->connected->affectedRows() : 0;
    // A driver that does not know the count has still found a row: it reports "no data" otherwise.
    return saturate<int32_t>(rows < 0 ? 1 : rows > 1 ? -rows : rows);
}

int VM_API vmDbDescribe(VmDbStatement* statement, int depth, const VmDbColumn** columns, size_t* count) {
    // Cleared first, so that after a failure the caller finds null and 0 and not what an earlier
    // call left there. The type is named because {} gives the template nothing to deduce it from.
    handOut<VmDbColumn>({}, columns, count);
    return withSession(statement, [&](Session& session) {
        handOut(session.statement().describe(depth == VM_DB_DESCRIBE_ORIGINS), columns, count);
    });
}

// Columns count from 0, as in a fetched row: vmDbKeyColumns converts and reads its sequence column
// with the same index.
int VM_API vmDbBindColumn(VmDbStatement* statement, size_t column, VmDbType type, int scale) {
    return withSession(statement, [&](Session& session) { session.statement().result().convert(column, type, scale); });
}

int VM_API vmDbCheckColumnWhole(VmDbStatement* statement, size_t column) {
    return withSession(statement, [&](Session& session) { session.statement().result().checkWhole(column); });
}

int VM_API vmDbFetch(VmDbStatement* statement, const VmDbValue** row, size_t* count) {
    handOut<VmDbValue>({}, row, count);
    return withSession(statement, [&](Session& session) {
        const std::span<const VmDbValue> values = session.statement().fetch();
        handOut(values, row, count);
        // An empty row marks the end of the result, so the end is told by the code as well as by a
        // count of 0.
        return values.empty() ? VM_DB_END : VM_DB_OK;
    });
}

int VM_API vmDbExactText(VmDbStatement* statement, size_t column, VmDbBytes* text) {
    if (text)
        *text = {"", 0};
    return withSession(statement, [&](Session& session) {
        const std::string_view exact = session.statement().result().exactText(column);
        // An empty view may carry a null pointer, so "" takes its place and the caller gets a
        // pointer that can be read.
        required(text) = {exact.empty() ? "" : exact.data(), exact.size()};
    });
}

int VM_API vmDbCloseCursor(VmDbStatement* statement) {
    return withSession(statement, [](Session& session) { session.statement().close(); });
}

int VM_API vmDbUpdateKey(VmDbStatement* statement, const char* table, const char* column, VmDbType type, int scale,
                         VmDbValue* value) {
    return withSession(statement, [&](Session& session) {
        // This typed null is the answer, without an error, when the database has no identity
        // query, or the query finds no row or a NULL. The type has to be set here because
        // readValue learns it from *value.
        required(value) = {type, true, {}};
        const auto sql = session.connection().dialect().identityQuery(textOf(table), textOf(column));
        const std::optional<std::string> key = sql ? queryValue(session, *sql) : std::nullopt;
        if (!key)
            return;
        // key ends with the lambda, so the text is kept in the session for a value that may point
        // into it.
        session.answers.key = *key;
        if (!vm::readValue(session.answers.key, scale, *value))
            throw DbError{fmt::format("The identity value {} does not fit column {}.", *key, textOf(column))};
    });
}

int VM_API vmDbSelectBlob(VmDbStatement* statement, const char* table, const char* column, const char* condition,
                          VmDbBytes* blob) {
    return withSession(statement, [&](Session& session) {
        required(blob) = {};
        const auto sql = fmt::format("SELECT {} FROM {} WHERE {}", textOf(column), textOf(table), textOf(condition));
        // No row and a NULL both give an empty blob without an error, whereas vmDbUpdateBlob
        // reports a missing row. If several rows match, the first one fetched is taken.
        session.answers.blob = queryValue(session, sql).value_or("");
        *blob = {session.answers.blob.data(), session.answers.blob.size()};
    });
}

int VM_API vmDbUpdateBlob(VmDbStatement* statement, const char* table, const char* column, const char* condition,
                          VmDbBytes blob) {
    return withSession(statement, [&](Session& session) {
        vm::Statement update{session.statement().connection()};
        // The blob is bound to the one marker, so its bytes do not become part of the SQL text.
        update.prepare(fmt::format("UPDATE {} SET {} = ? WHERE {}", textOf(table), textOf(column), textOf(condition)));
        const VmDbValue value{VM_DB_BLOB, false, {blob}};
        update.execute({&value, 1});
        // A count of 0 means that no row matched. A negative count, from a driver that does not
        // know it, passes as success.
        return update.affectedRows() == 0 ? VM_DB_NO_ROW : VM_DB_OK;
    });
}

// Gives the names in one block, each closed by a zero byte, with one more zero byte at the end:
// "id" and "no" become id\0no\0\0. A table without a key gives an empty text.
int VM_API vmDbKeyColumns(VmDbStatement* statement, const char* owner, const char* table, const char** names) {
    constexpr size_t kColumnName = 3;
    constexpr size_t kKeySequence = 4;
    return withSession(statement, [&](Session& session) {
        required(names) = "";
        const vm::Dialect& dialect = session.connection().dialect();
        vm::Statement keys{session.statement().connection()};
        // The catalog holds names in the database's own case: where that is upper case, orders has
        // to be looked up as ORDERS.
        keys.listKeys(dialect.catalogName(textOf(owner)), dialect.catalogName(textOf(table)));
        // The loop reads as.integer, so the sequence must be converted before the first fetch.
        keys.result().convert(kKeySequence, VM_DB_LONG, 0);
        // The map sorts the columns by their place in the key, whatever order the rows arrive in.
        std::map<int32_t, std::string> inOrder;
        for (std::span<const VmDbValue> row; !(row = keys.fetch()).empty();) {
            if (!row[kColumnName].isNull)
                inOrder[row[kKeySequence].as.integer] = row[kColumnName].as.bytes.data;
        }
        std::string& list = session.answers.keyColumns;
        list.clear();
        for (const auto& [sequence, name] : inOrder)
            list.append(name).push_back('\0');
        *names = list.c_str();
    });
}

const char* VM_API vmDbLiteral(VmDbStatement* statement, const VmDateTime* value) {
    return textAnswer(statement, [&](Session& session) -> const std::string& {
        // Date literals have a slot of their own, so one stays valid while vmDbStringLiteral is
        // called for the same SQL text.
        return session.answers.literal = session.connection().dialect().dateTimeLiteral(required(value));
    });
}

// vmDbExactLiteral fills the same slot, so a call of either one replaces the text of the other.
const char* VM_API vmDbStringLiteral(VmDbStatement* statement, const char* text) {
    return textAnswer(statement, [&](Session& session) -> const std::string& {
        return session.answers.string = session.connection().dialect().stringLiteral(textOf(text));
    });
}

const char* VM_API vmDbExactLiteral(VmDbStatement* statement, const char* utf8) {
    return textAnswer(statement, [&](Session& session) -> const std::string& {
        const std::optional<std::wstring> text = toWideStrictly(textOf(utf8), CP_UTF8);
        if (!text)
            throw DbError{"The text is not in UTF-8."};
        // Databases other than PostgreSQL and SQLite give nullopt here, even for a plain ASCII
        // text.
        std::optional<std::string> literal = session.connection().dialect().exactStringLiteral(*text);
        if (!literal)
            throw DbError{"The database has no literal for a text beyond the code page."};
        return session.answers.string = std::move(*literal);
    });
}

int VM_API vmDbCheckLiterals(VmDbStatement* statement, const char* sql) {
    return withSession(statement, [&](Session& session) {
        if (session.connection().dialect().nestsComments()) {
            if (const std::optional<std::string_view> comment = vm::firstNestingComment(textOf(sql))) {
                throw DbError{fmt::format(
                    "The database ends a /* comment */ only at the */ of each /* within it, so the comment {} of the "
                    "select does not end where it seems to, and what would be put after it would not stay a value. "
                    "Take the inner /* out of that comment.",
                    shortened(*comment))};
            }
        }
        if (session.connection().dialect().dbms != vm::Dbms::PostgreSql)
            return;
        // In 'C:\' a backslash read as an escape takes the closing quote with it, and the literal
        // runs on.
        const std::optional<vm::SqlToken> misread = vm::firstMisreadToken(textOf(sql));
        // The connection is asked last, so a select without such a literal does not depend on its
        // setting.
        if (!misread || !session.connection().readsBackslashEscapes())
            return;
        throw DbError{fmt::format(
            "The database reads a backslash in a plain '...' literal as an escape (standard_conforming_strings is not "
            "on), so the literal {} of the select does not end where it seems to, and what would be put after it "
            "would not stay a value. Write that literal as E'...' with each backslash doubled, or set "
            "standard_conforming_strings on.",
            shortened(misread->text))};
    });
}

int VM_API vmDbCheckEnd(VmDbStatement* statement, const char* sql) {
    return withSession(statement, [&](Session& session) {
        const vm::SqlReading reading = session.connection().dialect().reading();
        if (vm::howSqlEnds(textOf(sql), reading) != vm::SqlEnd::Open)
            return;
        // A clause goes before the comments at the end, even one that is not closed.
        const vm::SqlTokens tokens{textOf(sql), reading, true};
        // The text ends open, so its last token is the one that is not closed, and there is at
        // least one token.
        const vm::SqlToken& open = tokens[tokens.size() - 1];
        if (open.kind == vm::SqlToken::Kind::Comment)
            return;
        throw DbError{fmt::format(
            "The select ends inside the {} {}, which is not closed, so what would be put after it would be read "
            "inside it and would not stay a value. Close it.",
            open.kind == vm::SqlToken::Kind::QuotedName ? "quoted name" : "literal", shortened(open.text))};
    });
}

// Works part by part: with " as the name quote, dbo.order becomes dbo."order", because order is a
// reserved word. Parts that are quoted already stay as they are.
const char* VM_API vmDbQualifyName(VmDbStatement* statement, const char* name) {
    return textAnswer(statement, [&](Session& session) -> const std::string& {
        return session.answers.name = session.connection().dialect().qualifiedName(textOf(name));
    });
}

const char* VM_API vmKfSelectToSql(VmDbStatement* statement, const char* description) {
    return textAnswer(statement, [&](Session& session) -> const std::string& {
        // connected can be set while its connection is null, so both are tested before the dialect
        // is asked. Without a connection the select is still translated, with the default reading.
        const bool isConnected = session.connected && session.connected->connection();
        return session.answers.select = vm::kfSelectToSql(
                   textOf(description), isConnected ? session.connection().dialect().reading() : vm::SqlReading{});
    });
}
