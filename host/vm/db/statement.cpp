/*
 * Carries one ODBC statement handle through prepare, run, describe and fetch. prepare() only reads
 * the text and sets flags; the driver first sees it when runOnce() or describe() sends it. A run
 * that brings columns goes on to openResult(), and its rows are handed out until fetch() meets the
 * end and closes. isActive_ tells close() that there is something to end at the driver, while
 * isPrepared_ outlives a close and lets the same text run again without being sent.
 */
#include "vm/db/statement.h"

#include <fmt/format.h>

#include <algorithm>

#include "vm/db/parameters.h"
#include "vm/sql/scanner.h"

namespace vm {

Statement::Statement(std::shared_ptr<Connection> connection)
    : connection_{std::move(connection)}, handle_{SQL_HANDLE_STMT, &connection_->handle()} {}

void Statement::prepare(std::string_view sql) {
    close();
    const SqlReading reading = connection()->dialect().reading();
    std::string text = rewriteTsequal(sql, reading);
    // A query is prepared afresh: the shape of its result may have changed with its tables.
    if (isPrepared_ && !onlyReads_ && text == sql_)
        return;
    // Falls before sql_ changes: from here until sendText() the driver holds an older text or
    // none.
    isPrepared_ = false;
    const SqlTokens tokens{text, reading};
    onlyReads_ = onlyReads(tokens);
    setsSession_ = tokens.isAnyKeyword(0, {"set", "reset"});
    markers_ = countMarkers(tokens);
    sql_ = tokens.size() > 0 ? std::move(text) : std::string{};
    // sql_ is left empty by a text without tokens, so a later execute() or describe() throws too
    // instead of running the statement before it.
    if (sql_.empty())
        throw DbError{"The SQL statement is empty."};
}

namespace {

// ODBC takes its input texts without const.
SQLCHAR* plainText(std::string& text) {
    return reinterpret_cast<SQLCHAR*>(text.data());
}

// run() tries again in plain text only where a value has one of these types; without one the
// refusal is passed on at once.
bool isText(const VmDbValue& value) {
    switch (value.type) {
    case VM_DB_CHAR:
    case VM_DB_VARCHAR:
    case VM_DB_LONG_TEXT:
    case VM_DB_TIMESTAMP:
    case VM_DB_EXACT_TEXT: return true;
    default: return false;
    }
}

}  // namespace

void Statement::sendText() {
    if (isPrepared_)
        return;
    if (const DriverText& road = connection_->text(); road.isWide()) {
        handle_.check(SQLPrepareW(handle_, odbcText(wideText(sql_)), SQL_NTS));
    } else {
        std::string text = road.toDriver(sql_);
        handle_.check(SQLPrepare(handle_, plainText(text), static_cast<SQLINTEGER>(text.size())));
    }
    isPrepared_ = true;
}

// Gives the driver's return code unchecked, so that runOnce() checks it in one place with that of
// SQLExecute.
SQLRETURN Statement::sendDirectly(const std::string& sql) {
    const DriverText& road = connection_->text();
    if (road.isWide())
        return SQLExecDirectW(handle_, odbcText(wideText(sql)), SQL_NTS);
    std::string text = road.toDriver(sql);
    return SQLExecDirect(handle_, plainText(text), static_cast<SQLINTEGER>(text.size()));
}

void Statement::run(std::span<const VmDbValue> values) {
    try {
        runOnce(values);
    } catch (const DbError& error) {
        // Nothing was run: the driver refused a wide value before it began. Should the plain text be refused too, the
        // refusal was of something else.
        if (!error.refusesType || !connection_->text().isWide() || std::ranges::none_of(values, isText))
            throw;
        // The road belongs to the connection, so its later statements take the plain one too.
        connection_->speakPlainText();
        isPrepared_ = false;
        try {
            runOnce(values);
        } catch (const DbError& again) {
            // After any other failure, say a duplicate key, the connection stays on plain text.
            // Either way the caller gets the second error.
            if (again.refusesType)
                connection_->speakWideText();
            throw;
        }
    }
}

// Goes one of three ways: a statement that only reads is sent directly, with its markers typed for
// these values; another one with values is prepared once and then executed; one without values is
// sent directly unless the driver already holds it.
void Statement::runOnce(std::span<const VmDbValue> values) {
    if (sql_.empty())
        throw DbError{"No SQL statement is prepared."};
    connection_->makeRoom();
    if (!onlyReads_)
        connection_->beginTransaction();
    // Set before anything is sent, so that close() also ends a statement that failed halfway.
    isActive_ = true;
    affectedRows_ = 0;
    if (values.size() < markers_ && !values.empty())
        throw DbError{fmt::format("The statement has {} markers but {} values.", markers_, values.size())};
    // A preview handler may have taken markers out of the text.
    values = values.first(std::min(values.size(), markers_));

    std::string query;
    if (onlyReads_) {
        query = connection_->dialect().withTypedMarkers(sql_, values);
        isPrepared_ = false;
    } else if (!values.empty()) {
        sendText();
    }
    // A failure in binding, running or counting makes the next run send the text afresh.
    ScopeExit forget{[&] { isPrepared_ = false; }};
    const BoundParameters bound{handle_, connection_->dialect().dbms, connection_->text(), values};
    if (handle_.check(isPrepared_ ? SQLExecute(handle_) : sendDirectly(onlyReads_ ? query : sql_)))
        handle_.check(SQLRowCount(handle_, &affectedRows_));
    forget.dismiss();
    if (setsSession_)
        connection_->settingsChanged();
}

void Statement::execute(std::span<const VmDbValue> values) {
    close();
    // Closes after a failure and after a statement without columns; only an open result keeps the
    // statement active.
    ScopeExit finish{[&] { close(); }};
    run(values);
    if (hasColumns()) {
        openResult();
        finish.dismiss();
    }
}

void Statement::executeProcedure(std::string_view call, int resultSet) {
    prepare(connection_->dialect().procedureCall(call));
    // Set after prepare(), which works the flag out from the text. A procedure may write, so the
    // call runs in a transaction and goes out without typed markers.
    onlyReads_ = false;
    ScopeExit finish{[&] { close(); }};
    run({});
    // The row counts that stand between the result sets are not counted.
    for (int seen = 0; !hasColumns() || ++seen < resultSet;) {
        // With resultSet 2 and a row count before the first set: the count has no columns and is
        // passed, the first set makes seen 1 and is passed, the second makes it 2 and ends the
        // loop.
        if (!handle_.check(SQLMoreResults(handle_)))
            throw DbError{fmt::format("The procedure has no result set {}.", resultSet)};
    }
    openResult();
    finish.dismiss();
}

void Statement::listKeys(const std::string& owner, const std::string& table) {
    close();
    // The handle now serves the catalog, so execute() throws until the next prepare() instead of
    // running the old text.
    sql_.clear();
    isPrepared_ = false;
    connection_->makeRoom();
    isActive_ = true;
    if (const DriverText& road = connection_->text(); !road.isWide()) {
        std::string plainOwner = road.toDriver(owner);
        std::string plainTable = road.toDriver(table);
        // To ODBC an empty owner would mean tables that have no schema; a null one leaves the
        // owner open.
        handle_.check(SQLPrimaryKeys(handle_, nullptr, 0, owner.empty() ? nullptr : plainText(plainOwner),
                                     owner.empty() ? 0 : SQL_NTS, plainText(plainTable), SQL_NTS));
    } else {
        const std::wstring wideOwner = wideText(owner);
        handle_.check(SQLPrimaryKeysW(handle_, nullptr, 0, owner.empty() ? nullptr : odbcText(wideOwner),
                                      owner.empty() ? 0 : SQL_NTS, odbcText(wideText(table)), SQL_NTS));
    }
    openResult();
}

bool Statement::hasColumns() const {
    SQLSMALLINT count = 0;
    handle_.check(SQLNumResultCols(handle_, &count));
    return count > 0;
}

void Statement::openResult() {
    // Must come before the result, which keeps a span of these columns. Callers have closed the
    // former result by now, so replacing types_ pulls nothing from under it.
    types_.emplace(handle_, connection_->dialect(), connection_->text(), sql_, false);
    result_.emplace(*connection_, handle_, types_->columns());
}

std::span<const VmDbColumn> Statement::describe(bool withOrigins) {
    if (result_ && (!withOrigins || !result_->hasCursor()))
        return types_->columns();
    // Goes into described_, since the open result still uses the columns of types_.
    if (result_)
        return described_.emplace(handle_, connection_->dialect(), connection_->text(), sql_, true).columns();
    if (sql_.empty())
        throw DbError{"No SQL statement is prepared."};
    connection_->makeRoom();
    isActive_ = true;
    // Ends the statement but leaves described_ alone, so the returned span holds until described_
    // is filled again.
    const ScopeExit finish{[&] { close(); }};
    sendText();
    return described_.emplace(handle_, connection_->dialect(), connection_->text(), sql_, withOrigins).columns();
}

Result& Statement::result() {
    if (!result_)
        throw DbError{"The statement has no open result."};
    return *result_;
}

std::span<const VmDbValue> Statement::fetch() {
    if (!result_)
        return {};
    const std::span<const VmDbValue> row = result_->fetch();
    if (row.empty())
        close();
    return row;
}

// May be called repeatedly: without isActive_ the driver is not asked again. SQL_CLOSE ends the
// cursor but keeps the prepared text, so isPrepared_ stays as it is.
void Statement::close() noexcept {
    result_.reset();
    if (!std::exchange(isActive_, false))
        return;
    SQLFreeStmt(handle_, SQL_CLOSE);
    connection_->releaseIfIdle();
}

}  // namespace vm
