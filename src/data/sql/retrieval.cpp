#include "data/sql/retrieval.h"

#include <kfrtc/messages.h>
#include <kfvm/sql.h>

#include "compiler/crosstab_names.h"
#include "data/order/aggregates.h"
#include "data/query/query_mode.h"
#include "data/rows/buffer.h"
#include "data/rows/share.h"
#include "data/sql/result_columns.h"
#include "data/sql/select_text.h"
#include "data/values/drop_down.h"
#include "model/instance.h"
#include "model/nesting.h"
#include "services/crosstab.h"
#include "services/dialogs.h"
#include "services/events.h"
#include "services/frame.h"
#include "services/ole.h"
#include "services/window.h"

namespace {

// Asking the system for messages costs as much as fetching a few rows, so between rows it is asked by the clock, in
// milliseconds: often enough that the window keeps up with the user and a stop takes effect at once.
constexpr DWORD kPumpInterval = 20;
// The scroll bar follows the rows a few times a second: setting it costs as much as fetching hundreds of rows, and
// nobody reads it faster.
constexpr DWORD kScrollBarInterval = 250;

bool needsAllRows(const RvInstance& view) {
    return rvAggrAnyExist(view) || view.stateFlags.has(RvState::HasGraphs);
}

// A retrieve that is stopped also stops those of the reports that it holds or lies in.
bool rootWasCancelled(RvInstance& view) {
    const RvNestContext* nesting = view.isNested() ? rvNestRoot(view).findState<RvNestContext>() : nullptr;
    return nesting && nesting->flags.has(RvNestFlag::Cancelled);
}

}  // namespace

int rvRetrievePageRows(RvInstance& view) {
    const RvTableDesc& table = view.table();
    if (!table.flags.has(RvTableFlag::RetrieveAsNeeded) || view.isNested() || needsAllRows(view) ||
        !table.sort.empty() || table.filter ||
        std::ranges::any_of(rvShareSecondaries(view), [](const auto& sharer) { return needsAllRows(*sharer); }))
        return kRvAllRows;
    if (view.isRichText())
        return std::max<int>(SendMessageA(view.window, RTC_ROWSPERPAGE, 0, 0), 1);
    const int rowHeight = rvUnitsToPixelsY(view, view.detail->height);
    return rowHeight < 1 ? kRvAllRows : std::max(rvDetailAreaHeight(view), 0) / rowHeight * view.rowsPerDetail + 1;
}

RvRetrieval::RvRetrieval(RvInstance& view, RvDbStatement statement, bool interactive, bool dispatches)
    : view_{view},
      statement_{std::move(statement)},
      cursor_{statement_},
      interactive_{interactive},
      dispatches_{dispatches} {}

RvRetrieval::Outcome RvRetrieval::start(const RvArgumentValues& arguments, bool showsEachRow) {
    if (interactive_ && !yield())
        return Outcome::Failed;
    if (view_.table().source == RvSourceKind::Unbound && view_.processing == RvProcessing::Composite) {
        rvAppendRow(view_);
        view_.table().firstVisibleRow = view_.table().lastVisibleRow = 0;
        return Outcome::Ended;
    }

    std::optional<RvSqlText> sql = buildText(arguments);
    if (!sql)
        return Outcome::Failed;
    // The reply cannot stop the select. It is the result of a retrieve that is cancelled before it runs.
    const long reply = view_.isNested() ? 0 : rvPreviewSql(view_, RV_PREVIEW_RETRIEVE, RV_SQL_SELECT, sql->text);
    sql_ = sql->text;
    if (!view_.crosstabObject() && !isCancelled_)
        rvRetrieveChild(view_);
    if (isCancelled_)
        return reply != 0 ? Outcome::Ended : Outcome::Failed;
    if (!execute(*sql))
        return fail(rvDbFailureOf(cursor_, RvString::SelectError));
    if (interactive_ && !yield())
        return reply != 0 ? Outcome::Ended : Outcome::Failed;
    return view_.crosstabObject() ? fillCrosstab(showsEachRow) : fill(showsEachRow);
}

std::optional<RvSqlText> RvRetrieval::buildText(const RvArgumentValues& arguments) {
    const RvTableDesc& table = view_.table();
    if (table.selectText.empty() && !table.hostVariables.empty()) {
        fail({VM_DB_OK, rvMessageLoad(RvString::BadSelectArguments)});
        return std::nullopt;
    }
    const bool asksForCriteria = table.source == RvSourceKind::Select && table.hasCriteriaDialog();
    const bool mayBind = table.source != RvSourceKind::Procedure && !asksForCriteria;
    std::optional<RvSqlText> sql = rvBuildSelectSQL(view_, statement_, arguments, mayBind);
    if (!sql) {
        // The select as it was written: its arguments were not put in.
        sql_ = rvGetSelectText(view_, false).value_or("");
        fail(rvDbFailureOf(statement_, RvString::SelectError));
    } else if (asksForCriteria) {
        std::optional<std::string> withCriteria = rvAskForCriteria(view_, sql->text);
        if (!withCriteria)
            return std::nullopt;
        // The criteria may have gone after the select's last token, which must have ended there. A select that takes
        // none runs as it was written.
        if (*withCriteria != sql->text && (vmDbCheckEnd(statement_, sql->text.c_str()) != VM_DB_OK ||
                                           vmDbCheckLiterals(statement_, withCriteria->c_str()) != VM_DB_OK)) {
            sql_ = std::move(*withCriteria);
            fail(rvDbFailureOf(statement_, RvString::SelectError));
            return std::nullopt;
        }
        sql->text = std::move(*withCriteria);
    }
    return sql;
}

bool RvRetrieval::execute(const RvSqlText& sql) {
    if (VmDbStatement* transaction = rvTransactionOf(view_.table()); transaction && sql.text.empty()) {
        cursor_ = transaction;
        return true;
    }
    if (view_.table().source == RvSourceKind::Procedure)
        return rvDbPrepareProcedure(statement_, sql.text) == VM_DB_OK;
    return sql.execute();
}

RvRetrieval::Outcome RvRetrieval::fill(bool showsEachRow) {
    columns_ = rvFetchedColumns(view_.table());
    if (const std::optional<RvDbFailure> failure = rvDbBindColumns(cursor_, view_.table(), columns_))
        return fail(*failure);
    return fetch(rvRetrievePageRows(view_), showsEachRow);
}

// The rows go into the source table, which gives way to the result again however the fetch ends.
RvRetrieval::Outcome RvRetrieval::fillCrosstab(bool showsEachRow) {
    std::shared_ptr<RvTableDesc> source = crosstabSource();
    if (!source)
        return fail(rvDbFailureOf(cursor_, RvString::SelectError));
    source->flags.clear(RvTableFlag::RetrieveAsNeeded);
    source->transaction = view_.table().transaction;
    source->argumentValues = view_.table().argumentValues;
    view_.retire(source);
    const std::shared_ptr<RvTableDesc> result = view_.exchangeTable(source);
    ScopeExit putBack{[&] {
        source->rows->clear();
        view_.exchangeTable(result);
    }};
    rvRebuildCrosstabNames(view_);
    const Outcome outcome = fill(showsEachRow);
    if (outcome == Outcome::Ended) {
        rvCrosstabCalcData(view_, result);
        putBack.dismiss();
    }
    return outcome;
}

std::shared_ptr<RvTableDesc> RvRetrieval::crosstabSource() {
    if (std::shared_ptr<RvTableDesc> saved = rvCrosstabSourceTable(view_))
        return saved;
    const auto results = rvDescribeResult(cursor_, VM_DB_DESCRIBE_ORIGINS);
    if (!results)
        return nullptr;
    const bool isSelect = view_.table().source == RvSourceKind::Select;
    return rvBuildResultTable(view_, *results, isSelect ? vmDbSelectTables(statement_, sql_.c_str(), nullptr, 0) : 1);
}

RvRetrieval::Outcome RvRetrieval::fetchMore(int limit) {
    return fetch(limit, interactive_);
}

RvRetrieval::Outcome RvRetrieval::fetch(int limit, bool showsEachRow) {
    const RvDataRowsScope dataRows{view_};
    const ScopedValue fetching{isFetching_, true};
    const bool hasBlobs = view_.table().blobColumnCount() > 0;
    std::vector<RvValueView> values(columns_.empty() ? 0 : columns_.back());
    // The row of a nested report is counted on its root as it is appended. The counter lives as long as the view.
    int* const fetchedRows = view_.isNested() ? nullptr : &rvFetchedRowCount(view_);
    for (; limit > 0 && !isCancelled_; --limit) {
        const VmDbValue* row = nullptr;
        size_t count = 0;
        const int code = vmDbFetch(cursor_, &row, &count);
        if (code == VM_DB_END)
            return Outcome::Ended;
        if (code != VM_DB_OK)
            return fail(rvDbFailureOf(cursor_, RvString::SelectError));
        const size_t stored = std::min(count, columns_.size());
        for (size_t index = 0; index < stored; ++index)
            rvSetValueOfDb(values[columns_[index] - 1], row[index]);
        RvRow& appended = rvAppendRow(view_, values);
        if (fetchedRows)
            ++*fetchedRows;
        for (size_t index = 0; index < stored; ++index) {
            if (row[index].isCut)
                appended.markCut(columns_[index], RvStandIn::Current);
            else if (row[index].hasReplacements)
                appended.markStandIn(columns_[index], RvStandIn::Current, true, rvExactTextOf(cursor_, index));
        }

        if (const std::optional<std::string> failure =
                hasBlobs ? rvOleRetrieveBlobs(view_, cursor_, view_.table().rowCount() - 1) : std::nullopt) {
            const int code = vmDbSqlCode(cursor_);
            return fail({code == VM_DB_OK ? VM_DB_ERROR : code, rvMessageLoad(RvString::SelectError, {*failure})});
        }
        if (interactive_ && !announceRow(showsEachRow))
            cancel();
    }
    isPaused_ = !isCancelled_;
    return isPaused_ ? Outcome::Paused : Outcome::Ended;
}

bool RvRetrieval::announceRow(bool showsEachRow) {
    const bool isFirst = announced_++ == 0;
    const DWORD now = GetTickCount();
    if (showsEachRow)
        showArrivingRow(isFirst, now);
    // Further pages are fetched while the window scrolls or paints, which is no time to dispatch messages. A message
    // that was posted before the retrieve is dispatched at its first row at the latest.
    RvInstance& root = rvNestRoot(view_);
    const RvPin pin{root};
    const bool pumps = !rvRowsArePending(root) && (isFirst || now - pumped_ >= kPumpInterval);
    if (pumps ? !yield() : !mayGoOn())
        return false;
    const long reply = rvFireEvent(root, RVN_RETRIEVE_ROW, {view_.table().rowCount()});
    view_.checkAlive();
    return reply == 0;
}

// A row that shows is painted with the next messages; one below the window costs nothing until the window gets there,
// and the scroll bar tells of it now and then. The rows of a crosstab's source and of a nested report are not what
// the window shows.
void RvRetrieval::showArrivingRow(bool isFirst, DWORD now) {
    RvTableDesc& table = view_.table();
    const int row = table.rowCount() - 1;
    if (row <= table.lastVisibleRow + 1) {
        rvUpdateVisibleRows(view_);
        if (row <= table.lastVisibleRow && !view_.isNested() && !view_.crosstabObject())
            rvInvalidateRow(view_, row);
    }
    if (isFirst || now - barsAdjusted_ >= kScrollBarInterval) {
        barsAdjusted_ = now;
        rvUpdateVisibleRows(view_);
        rvAdjustScrollBars(view_);
        rvShareSyncBuffers(view_);
    }
}

// False when the retrieve is to stop.
bool RvRetrieval::yield() {
    if (dispatches_ && !rvPumpMessages(view_))
        return false;
    pumped_ = GetTickCount();
    return mayGoOn();
}

bool RvRetrieval::mayGoOn() {
    return !isCancelled_ && !rootWasCancelled(view_);
}

int RvRetrieval::cancel() {
    isCancelled_ = true;
    isPaused_ = false;
    return vmDbCloseCursor(cursor_);
}

RvRetrieval::Outcome RvRetrieval::fail(const RvDbFailure& failure) {
    cancel();
    rvRetrieveError(view_, failure, sql_);
    return Outcome::Failed;
}
