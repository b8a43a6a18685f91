// Reading one row again from the update table.
#include <recordview/database.h>

#include "common/handles.h"
#include "data/order/aggregates.h"
#include "data/query/query_mode.h"
#include "data/sql/cut_texts.h"
#include "data/sql/result_columns.h"
#include "data/sql/row_statements.h"
#include "data/sql/update.h"
#include "data/values/item_change.h"
#include "expr/dependencies.h"
#include "model/instance.h"
#include "services/window.h"

namespace {

// Callers count rows from 1 and the store from 0, so row 1 is looked up at index 0.
bool canReselect(const RvTableDesc& table, RvBuffer buffer, int row) {
    return table.source == RvSourceKind::Select && table.updateTable && table.rows->contains(row - 1, buffer);
}

// The four vectors run in step: entry n of each belongs to column n of the list given to fetchRow.
struct FetchedRow {
    std::vector<RvValue> values;
    std::vector<bool> standIns, cuts;
    std::vector<std::string> exactTexts;
};

std::optional<RvDbFailure> fetchRow(RvInstance& view, VmDbStatement* statement, const RvSqlText& sql,
                                    std::span<const int> columns, FetchedRow& fetched) {
    if (!sql.execute())
        return rvDbFailureOf(statement, RvString::SelectError);
    // Binding comes between execute and fetch, so that the values arrive in the types of the
    // table's columns.
    if (std::optional<RvDbFailure> failure = rvDbBindColumns(statement, view.table(), columns))
        return failure;
    const VmDbValue* row = nullptr;
    size_t count = 0;
    const int code = vmDbFetch(statement, &row, &count);
    if (code == VM_DB_END) {
        // Found by its key alone: whoever took that key away took the row.
        const std::string reason = rvMessageLoad(RvString::RowGoneBeforeReselect);
        return RvDbFailure{RV_SQLCODE_ROW_GONE, rvMessageLoad(RvString::SelectError, {reason})};
    }
    if (code != VM_DB_OK)
        return rvDbFailureOf(statement, RvString::SelectError);
    // The values are copied because the cursor is closed before apply reads them. Results beyond
    // the column list are ignored.
    for (const VmDbValue& value : std::span{row, std::min(count, columns.size())}) {
        fetched.values.push_back(rvCopyOf(rvValueOfDb(value)));
        fetched.standIns.push_back(value.hasReplacements != 0);
        fetched.cuts.push_back(value.isCut != 0);
        // The size before the push is the position of the current value: 2 while the third one is
        // handled.
        fetched.exactTexts.push_back(value.hasReplacements ? rvExactTextOf(statement, fetched.exactTexts.size()) : "");
    }
    return std::nullopt;
}

void report(RvInstance& view, const RvDbFailure& failure, const std::string& sql) {
    if (rvFireDbError(view, failure, sql) || view.isQuiet())
        return;
    const std::string title = view.messageTitle.value_or(rvMessageLoad(RvString::DatabaseErrorTitle));
    // A message box runs a message loop of its own, in which the view can be destroyed, hence the
    // check after it.
    MessageBoxA(view.window, failure.message.c_str(), title.c_str(), MB_TASKMODAL | MB_ICONEXCLAMATION);
    view.checkAlive();
}

// Nothing, once reported, when the row cannot be found: a key shows a stand-in for the database's text, or may stand
// for another row's key, which goes on after a NUL.
std::optional<RvSqlText> reselection(RvInstance& view, VmDbStatement* statement, const RvRowStatements& statements,
                                     const RvRow& row) {
    try {
        const RvRowToWrite asked[] = {{&row, RvRowWrite::Reselect}};
        if (const auto refusals = rvCutTextRefusals(statement, statements, asked); !refusals.empty())
            throw refusals.begin()->second;
        return statements.reselection(row);
    } catch (const RvCutQuestionFailed& failure) {
        // This failure comes with the question's own SQL; a refusal below has no statement to
        // show.
        report(view, {failure.sqlCode, rvMessageLoad(RvString::SelectError, {failure.text})}, failure.sql);
        return std::nullopt;
    } catch (const RvStandInText& standIn) {
        report(view, {standIn.sqlCode(), rvMessageLoad(RvString::SelectError, {standIn.message()})}, {});
        return std::nullopt;
    }
}

// The columns must be those given to fetchRow, in the same order. Only as many as were fetched are
// written, and the rest of the row keeps its values.
void apply(RvInstance& view, RvRowStore::Place place, std::span<const int> columns, const FetchedRow& fetched) {
    RvRowStore& rows = *view.table().rows;
    RvRow& row = rows.row(place.index, place.buffer);
    for (size_t at = 0; at < fetched.values.size(); ++at) {
        rows.put(row, columns[at], rvViewOf(fetched.values[at]));
        row.markStandIn(columns[at], RvStandIn::Current, fetched.standIns[at], fetched.exactTexts[at]);
        if (fetched.cuts[at])
            row.markCut(columns[at], RvStandIn::Current);
    }
    // The edits that these flags and originals describe have just been overwritten; left in place,
    // they would still mark the row as changed.
    row.flags.clear({RvRowFlag::Modified, RvRowFlag::KeyChanged});
    row.dropOriginals();
}

void show(RvInstance& view, int index, std::span<const int> columns) {
    for (const int column : columns)
        rvSetItemCommon(view, index, column);
    rvRedrawAllObjects(view);
    rvInvalidateRow(view, index);
    // Paints at once instead of waiting for the message queue, so code that runs while painting
    // may end the view.
    UpdateWindow(view.window);
    view.checkAlive();
}

}  // namespace

// Answers 1 when the row was read again and -1 for every failure, whether it was reported or not.
int rvReselectRow(RvInstance& view, RvBuffer buffer, int row) {
    const RvDataRowsScope dataRows{view};
    const WaitCursor waiting;
    if (!canReselect(view.table(), buffer, row))
        return -1;
    // Its key would find another's row, whose values would take the place of what was typed.
    if (view.table().rows->row(row - 1, buffer).isNew()) {
        const std::string reason = rvMessageLoad(RvString::NewRowNotInDatabase);
        report(view, {RV_SQLCODE_NEW_ROW, rvMessageLoad(RvString::SelectError, {reason})}, {});
        return -1;
    }
    const std::optional<RvDbStatement> statement = rvDbStatementBegin(view);
    // Asked a second time because the first answer may no longer hold once the statement has
    // begun, and the row is taken by its index below.
    if (!statement || !canReselect(view.table(), buffer, row))
        return -1;

    const RvRowStatements statements{*statement, view.table()};
    const std::vector<int> columns = statements.reselectedColumns();
    const RvRow& reselected = view.table().rows->row(row - 1, buffer);
    // The id outlives a move of the row, while the reference and the row number do not. After the
    // preview event only the id is used to find it.
    const uint32_t rowId = reselected.id;
    // A key that is null in the database too would have found the row.
    const std::vector<int> nullKeys = reselected.isKeyUnread() ? statements.nullKeys(reselected) : std::vector<int>{};
    std::optional<RvSqlText> found = reselection(view, *statement, statements, reselected);
    if (!found)
        return -1;
    RvSqlText& sql = *found;
    // The sql is a reference into found, so a text replaced by the handler is the one that runs.
    // The reply is ignored and cannot stop the reselect.
    rvPreviewSql(view, RV_PREVIEW_RESELECT, RV_SQL_SELECT, sql.text, {buffer, row});
    // The handler may have moved the row, or taken it away.
    const std::optional<int> index = view.table().rows->findId(rowId, buffer);
    if (!index)
        return -1;

    FetchedRow fetched;
    std::optional<RvDbFailure> failure = fetchRow(view, *statement, sql, columns, fetched);
    // Closed however the fetch ended, and before report can run a handler.
    vmDbCloseCursor(*statement);
    // With null keys that were never read, a row not found may still exist, so the message names
    // those keys instead of saying that the row is gone.
    if (failure && failure->sqlCode == RV_SQLCODE_ROW_GONE && !nullKeys.empty()) {
        const std::string reason = rvUnknownKeyMessage(view.table(), nullKeys);
        failure = RvDbFailure{RV_SQLCODE_KEY_UNKNOWN, rvMessageLoad(RvString::SelectError, {reason})};
    }
    if (failure) {
        report(view, *failure, sql.text);
        return -1;
    }
    // The index is the one found after the preview: if row 5 was asked for and the handler removed
    // row 2, the values go to index 3, not 4.
    apply(view, {buffer, *index}, columns, fetched);
    // Rows in the other buffers are not on screen, so they need no redrawing.
    if (buffer != RvBuffer::Primary)
        return 1;
    rvDataChanged(view);
    if (!dataRows.left())
        show(view, *index, columns);
    return 1;
}
