#include "data/sql/update.h"

#include <recordview/database.h>

#include <functional>
#include <new>
#include <ranges>

#include "common/handles.h"
#include "data/query/query_mode.h"
#include "data/rows/share.h"
#include "data/rows/tab_order.h"
#include "data/sql/cut_texts.h"
#include "data/sql/reports.h"
#include "data/sql/row_statements.h"
#include "data/values/entry.h"
#include "data/values/item_change.h"
#include "expr/dependencies.h"
#include "model/instance.h"
#include "model/nesting.h"
#include "services/editor.h"
#include "services/events.h"
#include "services/frame.h"
#include "services/nesting.h"
#include "services/ole.h"

namespace {

constexpr long kStopUpdate = 1;

struct UpdateState {
    bool isRunning = false;
};

struct Counts {
    int inserted = 0, updated = 0, deleted = 0;
};

// After a failure the counts are those of the rows whose statements stay in the caller's transaction.
struct Outcome {
    bool succeeded = false;
    Counts counts;
};

// Ends the run. The text is the database's or our own; the SQL is what failed.
struct StatementFailed {
    int sqlCode;
    std::string text;
    std::string sql;
};

RvInstance& parentOrSelf(RvInstance& view) {
    RvInstance* parent = rvNestParent(view);
    return parent ? *parent : view;
}

long fireAtParentOrSelf(RvInstance& view, RvEventCode code, std::initializer_list<RvEventArgument> arguments = {}) {
    RvInstance& listener = rvEventEnabled(parentOrSelf(view), code) ? parentOrSelf(view) : view;
    const RvPin pin{listener};
    const long reply = rvFireEvent(listener, code, arguments);
    view.checkAlive();
    return reply;
}

int statementKind(std::string_view sql) {
    const size_t kind = std::string_view{"SID"}.find(upperAscii(sql.front()));
    return kind == std::string_view::npos ? RV_SQL_UPDATE : RV_SQL_SELECT + static_cast<int>(kind);
}

// One run over the three buffers. A handler may move or free rows at every preview, so rows are followed by their ids.
class UpdateRun : NonCopyable {
public:
    UpdateRun(RvInstance& view, const RvDbStatement& statement)
        : view_{view},
          statement_{statement},
          rows_{view.table().rows},
          statements_{statement, view.table()},
          keyInPlace_{view.table().flags.has(RvTableFlag::UpdateKeyInPlace)},
          place_{view.state<RvDbEventState>().updatedRow} {}
    ~UpdateRun() { place_ = {}; }

    // A failure has been reported.
    Outcome run();

private:
    enum class Result { Done, Skipped };

    // What a cell held before the database's own value was put there.
    struct Generated {
        uint32_t rowId;
        int column;
        RvValue before;
        bool keptAsOriginal;
    };

    void writeAll();
    void askOfCutTexts();
    void refuseIfCut(const RvRow& row) const;
    template <class Wanted, class Write>
    void forEachRow(RvBuffer buffer, Wanted wanted, Write write);
    void remove(RvSqlText sql, bool byOldKey = false);
    void write(const RvRow& row);
    void insert(const RvRow& row);
    void update(const RvRow& row);
    Result execute(RvSqlText& sql);
    void expectOneRow(const RvSqlText& sql, bool byOldKey = false);
    bool isGone() const;
    bool isAsRead(bool byOldKey) const;
    int look(const std::function<RvSqlText()>& select) const;
    void fetchIdentity(const std::string& insertion);
    void fetchTimestamp();
    void storeGenerated(int column, const RvValueView& value);
    RvRow* currentRow() const;
    [[noreturn]] void fail(const std::string& sql) const;
    void undo();
    // SQLite ends a transaction by itself after some errors, such as a file that it cannot write.
    bool isTransactionEnded() const { return vmDbRequest(statement_, VM_DB_ASK_TRANSACTION_ENDED) != 0; }
    void report(const StatementFailed& failure);

    RvInstance& view_;
    const RvDbStatement& statement_;
    const std::shared_ptr<RvRowStore> rows_;
    const RvRowStatements statements_;
    const bool keyInPlace_;
    RvDbRow& place_;
    uint32_t rowId_ = 0;
    Counts counts_;
    // Whether a statement of this run changed a row: in the caller's transaction it stays there after a failure.
    bool hasWritten_ = false;
    std::vector<Generated> generated_;
    // The rows that the database says were read with a text cut short, which no statement may find or write by it.
    std::unordered_map<uint32_t, RvStandInText> cutRows_;
};

Outcome UpdateRun::run() {
    // What ran stays in the caller's transaction, unless the database ended it.
    const auto failed = [this] {
        return Outcome{false, statement_.ownsConnection() || isTransactionEnded() ? Counts{} : counts_};
    };
    try {
        writeAll();
        return {true, counts_};
    } catch (const StatementFailed& failure) {
        undo();
        report(failure);
        // A connection that is gone took the caller's transaction with it.
        return failure.sqlCode == RV_SQLCODE_CONNECTION_LOST ? Outcome{} : failed();
    } catch (const RvStandInText& standIn) {
        undo();
        report({standIn.sqlCode(), standIn.message(), {}});
        return failed();
    } catch (...) {
        undo();
        throw;
    }
}

void UpdateRun::writeAll() {
    constexpr RvBuffer kLiveBuffers[] = {RvBuffer::Primary, RvBuffer::Filter};
    const auto hasNewKey = [](const RvRow& row) { return !row.isNew() && row.flags.has(RvRowFlag::KeyChanged); };
    askOfCutTexts();
    forEachRow(RvBuffer::Delete, std::not_fn(&RvRow::isNew), [&](const RvRow& row) {
        refuseIfCut(row);
        remove(statements_.deletion(row));
        ++counts_.deleted;
    });
    if (!keyInPlace_) {
        for (const RvBuffer buffer : kLiveBuffers)
            forEachRow(buffer, hasNewKey, [&](const RvRow& row) {
                refuseIfCut(row);
                statements_.checkInsertion(row);
                remove(statements_.oldKeyDeletion(row), true);
            });
    }
    for (const RvBuffer buffer : kLiveBuffers)
        forEachRow(buffer, std::mem_fn(&RvRow::isModified), [&](const RvRow& row) {
            refuseIfCut(row);
            write(row);
        });
    if (statement_.ownsConnection() && vmDbCommit(statement_) != VM_DB_OK)
        fail({});
}

// Asked of every row before the first statement, in the few selects that hold all the questions.
void UpdateRun::askOfCutTexts() {
    if (!statements_.asksOfCutTexts())
        return;
    std::vector<RvRowToWrite> rows;
    for (const RvRow& row : rows_->rows(RvBuffer::Delete)) {
        if (!row.isNew())
            rows.push_back({&row, RvRowWrite::Delete});
    }
    for (const RvBuffer buffer : {RvBuffer::Primary, RvBuffer::Filter}) {
        for (const RvRow& row : rows_->rows(buffer)) {
            if (row.isNew() || !(row.isModified() || row.flags.has(RvRowFlag::KeyChanged)))
                continue;
            const bool reinserts = !keyInPlace_ && row.flags.has(RvRowFlag::KeyChanged);
            rows.push_back({&row, reinserts ? RvRowWrite::DeleteAndReinsert : RvRowWrite::Update});
        }
    }
    try {
        cutRows_ = rvCutTextRefusals(statement_, statements_, rows);
    } catch (const RvCutQuestionFailed& failure) {
        throw StatementFailed{failure.sqlCode, failure.text, failure.sql};
    }
}

void UpdateRun::refuseIfCut(const RvRow& row) const {
    if (const auto cut = cutRows_.find(row.id); cut != cutRows_.end())
        throw cut->second;
}

template <class Wanted, class Write>
void UpdateRun::forEachRow(RvBuffer buffer, Wanted wanted, Write write) {
    std::vector<uint32_t> ids;
    for (const RvRow& row : rows_->rows(buffer)) {
        if (wanted(row))
            ids.push_back(row.id);
    }
    for (const uint32_t id : ids) {
        const std::optional<int> index = rows_->findId(id, buffer);
        if (!index || !wanted(rows_->row(*index, buffer)))
            continue;
        place_ = {buffer, *index + 1};
        rowId_ = id;
        write(rows_->row(*index, buffer));
        if (RvRow* row = currentRow())
            row->flags.set(RvRowFlag::Written);
    }
}

void UpdateRun::remove(RvSqlText sql, bool byOldKey) {
    if (execute(sql) == Result::Done)
        expectOneRow(sql, byOldKey);
}

// Counted once its statements have gone through, so that a refused row is not.
void UpdateRun::write(const RvRow& row) {
    const bool isNew = row.isNew();
    // Deleted by its old key, the row takes all its blobs to the new one.
    const bool isInsertedAnew = !isNew && row.flags.has(RvRowFlag::KeyChanged) && !keyInPlace_;
    if (isNew || isInsertedAnew)
        insert(row);
    else
        update(row);
    if (const RvRow* written = currentRow(); written && !written->oleCells().empty()) {
        bool hasWrittenBlobs = false;
        std::optional<RvBlobFailure> failure =
            rvOleUpdateBlobs(view_, statement_, *written, isInsertedAnew, hasWrittenBlobs);
        hasWritten_ = hasWritten_ || hasWrittenBlobs;
        if (failure)
            throw StatementFailed{RV_SQLCODE_BLOB_FAILED, std::move(failure->text), std::move(failure->sql)};
    }
    ++(isNew ? counts_.inserted : counts_.updated);
}

void UpdateRun::insert(const RvRow& row) {
    std::optional<RvSqlText> sql = statements_.insertion(row);
    if (sql && execute(*sql) == Result::Done) {
        hasWritten_ = true;
        fetchIdentity(sql->text);
        fetchTimestamp();
        if (RvRow* written = currentRow())
            written->markKeyUnread(statements_.hasNullKey(*written));
    }
}

void UpdateRun::update(const RvRow& row) {
    std::optional<RvSqlText> sql = statements_.update(row);
    if (sql && execute(*sql) == Result::Done) {
        expectOneRow(*sql);
        fetchTimestamp();
    }
}

UpdateRun::Result UpdateRun::execute(RvSqlText& sql) {
    const long reply = rvPreviewSql(parentOrSelf(view_), RV_PREVIEW_UPDATE, statementKind(sql.text), sql.text, place_);
    view_.checkAlive();
    if (reply == kStopUpdate)
        throw StatementFailed{VM_DB_OK, {}, sql.text};
    if (reply != 0)
        return Result::Skipped;
    if (!sql.execute())
        fail(sql.text);
    return Result::Done;
}

void UpdateRun::expectOneRow(const RvSqlText& sql, bool byOldKey) {
    const int rows = vmDbAffectedRows(statement_);
    if (rows >= 1) {
        hasWritten_ = true;
        return;
    }
    if (rows == 0 && isGone()) {
        // A key that is null in the database too would have found the row.
        if (const RvRow* row = currentRow(); row && row->isKeyUnread()) {
            if (const std::vector<int> keys = statements_.nullKeys(*row); !keys.empty())
                throw StatementFailed{RV_SQLCODE_KEY_UNKNOWN, rvUnknownKeyMessage(view_.table(), keys), sql.text};
        }
        throw StatementFailed{RV_SQLCODE_ROW_GONE, rvMessageLoad(RvString::RowGoneBeforeUpdate), sql.text};
    }
    // Nobody changed the row, and reading it again would give up the change for nothing.
    if (rows == 0 && isAsRead(byOldKey))
        throw StatementFailed{VM_DB_ERROR, rvMessageLoad(RvString::RowLeftByDatabase), sql.text};
    const RvString message = rows == 0 ? RvString::RowChangedBeforeUpdate : RvString::KeyNotUnique;
    throw StatementFailed{RV_SQLCODE_ROW_CHANGED, rvMessageLoad(message), sql.text};
}

// Whether the key that the statement looked for finds no row at all, so that reading the row again cannot help. A look
// that cannot be made tells nothing, and the row counts as changed.
bool UpdateRun::isGone() const {
    const RvRow* row = currentRow();
    return row && look([&] { return statements_.existence(*row); }) == VM_DB_END;
}

// Whether the statement's own WHERE clause still finds the row, which then wrote nothing for a reason of the
// database's: a trigger or a rule that left the row as it was. A look that cannot be made tells nothing.
bool UpdateRun::isAsRead(bool byOldKey) const {
    const RvRow* row = currentRow();
    return row && look([&] { return statements_.sameRow(*row, byOldKey); }) == VM_DB_OK;
}

// What the first fetch of a select that looks for the current row answers; VM_DB_ERROR where it cannot be made. Neither
// a row changed nor one gone can be told while the connection is lost or another holds the lock, which fails the
// update.
int UpdateRun::look(const std::function<RvSqlText()>& select) const {
    try {
        const RvSqlText sql = select();
        const VmDbValue* values = nullptr;
        const int fetched = sql.execute() ? vmDbFetch(statement_, &values, nullptr) : VM_DB_ERROR;
        if (const int code = vmDbSqlCode(statement_); code == VM_DB_CONNECTION_LOST || code == VM_DB_LOCKED)
            fail(sql.text);
        vmDbCloseCursor(statement_);
        return fetched;
    } catch (const RvStandInText&) {
        return VM_DB_ERROR;
    }
}

void UpdateRun::fetchIdentity(const std::string& insertion) {
    const auto& identity = statements_.identity();
    const RvRow* row = currentRow();
    // The insert leaves the identity out, so a new row's value is always the database's. One that a run kept with the
    // row's status came from an insert that the host may since have rolled back.
    if (!identity || !row || !(row->isNew() || rows_->isNull(*row, identity->number)))
        return;
    VmDbValue value{};
    if (vmDbUpdateKey(statement_, statements_.tableName().c_str(), identity->name.c_str(), rvDbTypeOf(identity->type),
                      identity->decimals, &value) != VM_DB_OK)
        fail(insertion);
    if (!value.isNull)
        storeGenerated(identity->number, rvValueOfDb(value));
}

void UpdateRun::fetchTimestamp() {
    const RvRow* row = currentRow();
    if (!statements_.timestamp() || !row)
        return;
    const RvSqlText sql = statements_.timestampQuery(*row);
    const VmDbValue* values = nullptr;
    if (!sql.execute() || vmDbFetch(statement_, &values, nullptr) != VM_DB_OK)
        fail(sql.text);
    const RvValue version = rvCopyOf(rvValueOfDb(values[0]));
    vmDbCloseCursor(statement_);
    storeGenerated(statements_.timestamp()->number, rvViewOf(version));
}

void UpdateRun::storeGenerated(int column, const RvValueView& value) {
    RvRow& row = *currentRow();
    // A row that keeps its status is found again by the version that it was retrieved with, for the host may roll
    // back the update that made the new one.
    const bool keepsVersion =
        statements_.timestamp() && column == statements_.timestamp()->number && !row.isNew() && !row.isChanged(column);
    if (keepsVersion)
        rows_->keepOriginal(row, column);
    generated_.push_back({row.id, column, rows_->value(row, column), keepsVersion});
    rows_->put(row, column, value);
    if (const std::optional<int> index = rows_->findId(row.id, RvBuffer::Primary))
        rvSetItemCommon(view_, *index, column);
}

RvRow* UpdateRun::currentRow() const {
    const std::optional<int> index = rows_->findId(rowId_, place_.buffer);
    return index ? &rows_->row(*index, place_.buffer) : nullptr;
}

void UpdateRun::fail(const std::string& sql) const {
    throw StatementFailed{vmDbSqlCode(statement_), vmDbErrorText(statement_), sql};
}

// The caller of a failed update rolls its own transaction back, so the rows go back in either case.
void UpdateRun::undo() {
    if (statement_.ownsConnection())
        vmDbRollback(statement_);
    for (const RvBuffer buffer : kAllBuffers) {
        for (RvRow& row : rows_->rows(buffer))
            row.flags.clear(RvRowFlag::Written);
        for (const Generated& cell : generated_ | std::views::reverse) {
            const std::optional<int> index = rows_->findId(cell.rowId, buffer);
            if (!index)
                continue;
            RvRow& row = rows_->row(*index, buffer);
            rows_->put(row, cell.column, rvViewOf(cell.before));
            if (cell.keptAsOriginal)
                row.dropOriginal(cell.column);
        }
    }
}

void UpdateRun::report(const StatementFailed& failure) {
    for (const Generated& cell : generated_) {
        if (const std::optional<int> index = rows_->findId(cell.rowId, RvBuffer::Primary))
            rvSetItemCommon(view_, *index, cell.column);
    }
    // In the caller's transaction, which is left to the caller, "no changes" is true only while nothing was written,
    // or once the connection has gone and taken the transaction with it, or the database has ended it.
    const RvString message = failure.sqlCode == RV_SQLCODE_CONNECTION_LOST ? RvString::UpdateFailedConnectionLost
                             : statement_.ownsConnection()                 ? RvString::UpdateFailed
                             : isTransactionEnded()                        ? RvString::UpdateFailedTransactionEnded
                             : hasWritten_                                 ? RvString::UpdateFailedInTransaction
                                                                           : RvString::UpdateFailed;
    const RvDbFailure shown{failure.sqlCode, rvMessageLoad(message, {failure.text, failure.sql})};
    const bool isHandled = rvFireDbError(parentOrSelf(view_), shown, failure.sql, place_);
    view_.checkAlive();
    if (!isHandled)
        rvMessageBoxShow(view_, shown.message);
}

Outcome runOn(RvInstance& view, const RvDbStatement& statement) {
    if (statement.ownsConnection() && vmDbBeginTransaction(statement) != VM_DB_OK) {
        const RvDbFailure failure = rvDbFailureOf(statement, RvString::TransactionError);
        if (!rvFireDbError(parentOrSelf(view), failure, std::nullopt))
            rvMessageBoxShow(view, failure.message);
        view.checkAlive();
        return {};
    }
    // A handler may have taken the update table away since the update began.
    return view.table().updateTable ? UpdateRun{view, statement}.run() : Outcome{};
}

bool acceptPendingText(RvInstance& view) {
    if (!rvSetItemFromText(view))
        return false;
    UpdateWindow(view.window);
    view.checkAlive();
    return rvShareAcceptAllText(view);
}

void showUpdatedRows(RvInstance& view) {
    if (!view.isRichText())
        rvSetCurrentCell(view, view.table().currentRow, rvTabOrder(view).current);
    for (int column = 1; column <= view.table().columnCount(); ++column)
        rvRedrawColumnDependents(view, column);
}

}  // namespace

int rvUpdateRun(RvInstance& view, RvUpdateOptions options) {
    if (!view.table().updateTable) {
        rvMessageBoxShow(view, rvMessageLoad(RvString::NotUpdatable));
        return -1;
    }
    bool& isRunning = view.state<UpdateState>().isRunning;
    if (isRunning || (options.acceptsText && !acceptPendingText(view)))
        return -1;

    const RvDataRowsScope dataRows{view};
    Outcome outcome;
    {
        const ScopedValue running{isRunning, true};
        if (fireAtParentOrSelf(view, RVN_UPDATE_START) != 0)
            return -1;
        const WaitCursor waiting;
        const std::optional<RvDbStatement> statement = rvDbStatementBegin(view);
        if (!statement)
            return -1;
        outcome = runOn(view, *statement);
    }
    if (outcome.succeeded && options.resetsStatus)
        rvResetUpdateStatus(view);
    const auto [inserted, updated, deleted] = outcome.counts;
    try {
        fireAtParentOrSelf(view, RVN_UPDATE_END, {inserted, updated, deleted});
        if (!dataRows.left())
            showUpdatedRows(view);
    } catch (const std::bad_alloc&) {
        // The rows are written and their status is reset. Failing now would have the caller roll the writes back.
        if (!outcome.succeeded)
            throw;
    }
    return outcome.succeeded ? 0 : -1;
}

void rvResetUpdateStatus(RvInstance& view) {
    RvRowStore& rows = rvDataRows(rvDataOwner(view));
    // The other side of an exchange of changes has yet to hear of the deletions that were written.
    const auto isWritten = [](const RvRow& row) { return row.flags.has(RvRowFlag::Written); };
    if (rows.stateMap.empty() || std::ranges::none_of(rows.rows(RvBuffer::Delete), isWritten))
        rows.clear(RvBuffer::Delete);
    for (const RvBuffer buffer : {RvBuffer::Primary, RvBuffer::Filter}) {
        for (RvRow& row : rows.rows(buffer)) {
            row.dropOriginals();
            if (row.isModified())
                row.flags.clear({RvRowFlag::New, RvRowFlag::Modified, RvRowFlag::KeyChanged});
        }
    }
    if (view.isNested())
        rvNestSaveRowState(view);
}
