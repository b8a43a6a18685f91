/*
 * Takes a RecordView's retrieve from its start event to its end event, and empties the buffers. A
 * start settles the arguments, closes the earlier retrieve, clears the rows and puts a new
 * RvRetrieval into the view's RvRetrieveState. One that pauses after a page stays there, for
 * rvRetrieveMore to continue or rvRetrieveClose to give up. Event handlers can run in between and
 * close or replace it, so the functions that fetch hold a shared pointer of their own and drop the
 * state's only if it is still the same.
 */
#include "data/sql/retrieve.h"

#include "data/order/aggregates.h"
#include "data/order/groups.h"
#include "data/query/query_mode.h"
#include "data/rows/buffer.h"
#include "data/rows/refresh.h"
#include "data/rows/share.h"
#include "data/sql/arguments.h"
#include "data/sql/retrieval.h"
#include "data/values/drop_down.h"
#include "expr/dependencies.h"
#include "model/instance.h"
#include "model/nesting.h"
#include "services/crosstab.h"
#include "services/dialogs.h"
#include "services/editor.h"
#include "services/events.h"
#include "services/nesting.h"
#include "services/window.h"

namespace {

using Outcome = RvRetrieval::Outcome;

constexpr long kCancelRetrieve = 1;

RvRetrieveState& stateOf(const RvInstance& view) {
    return view.state<RvRetrieveState>();
}

const RvRetrieval* openRetrieval(const RvInstance& view) {
    const RvRetrieveState* state = view.findState<RvRetrieveState>();
    return state ? state->open.get() : nullptr;
}

// A handler may have begun another retrieve meanwhile, which stays.
void forget(RvRetrieveState& state, const std::shared_ptr<RvRetrieval>& retrieval) {
    if (state.open == retrieval)
        state.open.reset();
}

// Interactive is cleared first, so a handler of the event already finds the retrieve over. With 40
// primary and 5 filtered rows the event reports 45. A nested report fires none.
void fireRetrieveEnd(RvInstance& view) {
    stateOf(view).interactive = false;
    const RvRowStore& rows = rvDataRows(view);
    if (!view.isNested())
        rvFireEvent(view, RVN_RETRIEVE_END, {rows.count() + rows.count(RvBuffer::Filter)});
}

UniqueBitmap takeSnapshot(HWND window) {
    // Painting that is still due is done now, so that the copy does not hold outdated pixels.
    UpdateWindow(window);
    RECT area{};
    GetClientRect(window, &area);
    const WindowDc screen{window};
    const UniqueDc memory{CreateCompatibleDC(screen)};
    UniqueBitmap bitmap{CreateCompatibleBitmap(screen, area.right, area.bottom)};
    const SelectedObject selected{memory.get(), bitmap.get()};
    BitBlt(memory.get(), 0, 0, area.right, area.bottom, screen, 0, 0, SRCCOPY);
    return bitmap;
}

Outcome retrieveRows(RvInstance& view, const RvRetrieveRequest& request, bool showsEachRow) {
    if (view.table().source == RvSourceKind::None)
        return Outcome::Failed;
    std::optional<RvDbStatement> statement = rvDbStatementBegin(view, request.transaction);
    if (!statement)
        return Outcome::Failed;
    RvRetrieveState& state = stateOf(view);
    const auto retrieval =
        std::make_shared<RvRetrieval>(view, std::move(*statement), request.interactive, !request.holdsMessages);
    state.open = retrieval;
    // Failure, the end of the rows and an exception all drop the retrieval from the state. Only a
    // pause keeps it, since its cursor is needed for the next page.
    ScopeExit close{[&] { forget(state, retrieval); }};
    const Outcome outcome = retrieval->start(request.arguments.value_or(RvArgumentValues{}), showsEachRow);
    if (outcome == Outcome::Paused)
        close.dismiss();
    return outcome;
}

bool run(RvInstance& view, const RvRetrieveRequest& request, bool showsEachRow) {
    RvRetrieveState& state = stateOf(view);
    const ScopeExit dropSnapshot{[&] { state.snapshot.reset(); }};
    if (view.crosstabObject() && !view.isNested()) {
        state.snapshot = takeSnapshot(view.window);
        // Taking the snapshot paints the window, which can run handlers, so the view is checked
        // before it is used again.
        view.checkAlive();
        rvCrosstabDropSourceRows(view);
    }
    state.interactive = request.interactive;
    const WaitCursor waiting;
    const Outcome outcome = retrieveRows(view, request, showsEachRow);
    // Done after a failure too, since rows that arrived before it are still in the table.
    rvArrangeLoadedRows(view);
    view.modeFlags.clear(RvMode::CrosstabFilling);
    // A retrieve that was stopped between rows comes back as Ended, so it counts as a success and
    // its rows are reported.
    return outcome != Outcome::Failed;
}

void showFromTop(RvInstance& view) {
    rvScrollToTop(view);
    if (view.table().firstVisibleRow > 0)
        rvRelayoutFromTop(view);
    rvRepaintNow(view);
}

void showRetrievedRows(RvInstance& view, bool isVisible) {
    if (isVisible) {
        rvUpdateVisibleRows(view);
        rvAdjustScrollBars(view);
    }
    rvResetRowPictures(view);
    rvDropDownRedrawOwner(view);
    if (isVisible && !view.isRichText()) {
        rvEditShowAtCurrent(view, 0, 0, true);
        showFromTop(view);
    }
    rvShareRefreshAll(view);
}

}  // namespace

// Answers -1 on refusal or failure, while a select that finds nothing answers 0. Given arguments
// are checked before the start event fires, so unsuitable ones leave the rows and any open
// retrieve as they were.
int rvRetrieveStart(RvInstance& view, RvRetrieveRequest request) {
    const RvDataRowsScope dataRows{view};
    if (request.arguments && !rvAcceptArguments(view, *request.arguments))
        return -1;
    ++rvRowSetVersion(view);
    const long reply = view.isNested() ? 0 : rvFireEvent(view, RVN_RETRIEVE_START);
    if (reply == kCancelRetrieve)
        return -1;
    if (!request.arguments && !view.table().arguments.empty()) {
        request.arguments = rvPromptArguments(view);
        // The start event has already fired, so a prompt that the user gives up is still followed
        // by an end event.
        if (!request.arguments)
            fireRetrieveEnd(view);
        if (!request.arguments || !rvAcceptArguments(view, *request.arguments))
            return -1;
    }

    // This comes before the new retrieval takes its place in the state, and lets an earlier one
    // that is paused fire its own end event first.
    rvRetrieveClose(view);
    const bool redraws = request.interactive && !request.holdsMessages && !dataRows.left();
    // Reply 0 empties the view and 1 has cancelled above. With any other reply the old rows stay
    // and the new ones are appended: 10 old and 5 fetched primary rows make 15.
    if (reply == 0)
        rvClearBuffers(view, redraws);
    const bool succeeded = run(view, request, redraws);
    // Showing the rows may fetch more of them, and the fetch that reaches the end fires the event itself.
    const bool isComplete = !rvRowsArePending(view);
    showRetrievedRows(view, !dataRows.left());
    if (isComplete)
        fireRetrieveEnd(view);
    return succeeded ? rvDataRows(view).count() : -1;
}

int rvRetrieveStart(RvInstance& view, bool interactive, const RvArgBlock* arguments) {
    // A null block leaves the arguments unset, which makes the other overload ask the user if the
    // table has any.
    return rvRetrieveStart(view, {interactive, arguments ? std::optional{rvReadArgBlock(*arguments)} : std::nullopt});
}

bool rvRetrieveMore(RvInstance& view, bool allRows) {
    // Rows count as pending even while a further page is being fetched, so the second test is what
    // keeps a handler from starting a fetch inside the fetch. In query mode only a request for all
    // rows goes through.
    if (!rvRowsArePending(view) || rvIsFetching(view) || (view.inQueryMode() && !allRows))
        return false;
    const RvDataRowsScope dataRows{view};
    const WaitCursor waiting;
    RvRetrieveState& state = stateOf(view);
    // This copy keeps the retrieval alive if a handler closes it during the fetch.
    const std::shared_ptr<RvRetrieval> retrieval = state.open;
    const Outcome outcome = retrieval->fetchMore(allRows ? kRvAllRows : rvRetrievePageRows(view));
    if (outcome != Outcome::Paused) {
        rvRetrieveChild(view);
        // A retrieval that reaches its last row still says that it is paused. Until it is dropped
        // here, rvRowsArePending would go on answering true.
        forget(state, retrieval);
    }

    rvArrangeLoadedRows(view, false);
    if (!dataRows.left()) {
        rvRedrawDependents(view, RvDependency::RowSet);
        rvUpdateVisibleRows(view);
        rvAdjustScrollBars(view);
    }
    rvShareRefreshAll(view);
    if (outcome != Outcome::Paused)
        fireRetrieveEnd(view);
    return outcome != Outcome::Failed;
}

void rvRetrieveClose(RvInstance& view) {
    if (!openRetrieval(view))
        return;
    // The state is emptied before the cancel and the event, so a handler finds no open retrieve
    // and can begin another. The local pointer keeps the retrieval until the cursor is closed.
    const std::shared_ptr<RvRetrieval> retrieval = std::move(stateOf(view).open);
    // One that is running fires its end event when it has stopped.
    const bool wasIdle = retrieval->isPaused() && !retrieval->isFetching();
    // Cancelling clears the paused flag, which is why wasIdle is read before it.
    retrieval->cancel();
    if (wasIdle)
        fireRetrieveEnd(view);
}

bool rvRetrieveIsOpen(const RvInstance& view) {
    return openRetrieval(view) != nullptr;
}

// False during the first fetch, and true from the first pause until the retrieval is cancelled or
// dropped, including while a further page is fetched.
bool rvRowsArePending(const RvInstance& view) {
    return openRetrieval(view) && openRetrieval(view)->isPaused();
}

bool rvIsFetching(const RvInstance& view) {
    return openRetrieval(view) && openRetrieval(view)->isFetching();
}

bool rvRetrieveIsInteractive(const RvInstance& view) {
    return stateOf(view).interactive;
}

HBITMAP rvRetrieveSnapshot(const RvInstance& view) {
    return stateOf(view).snapshot.get();
}

VmDbStatement* rvActiveTransaction(const RvInstance& view) {
    return openRetrieval(view) ? openRetrieval(view)->statement() : rvTransactionOf(view.table());
}

void rvSetTransaction(RvInstance& view, VmDbStatement* transaction) {
    view.table().transaction = transaction;
    if (const std::shared_ptr<RvTableDesc> source = rvCrosstabSourceTable(view))
        source->transaction = transaction;
}

void rvResetTransaction(RvInstance& view) {
    rvRetrieveClose(view);
    rvSetTransaction(view, nullptr);
}

// Brings the view to the state of having no rows: the nested reports of the rows go before the
// rows themselves, and what is derived from rows, such as aggregates and layout, is renewed after
// them. The table's definition and an open retrieve are left alone.
void rvClearBuffers(RvInstance& view, bool redraw) {
    const RvDataRowsScope dataRows{view};
    if (view.modeFlags.has(RvMode::HasNestedReports))
        rvNestDropRowChildren(view);
    view.dropState<RvSavedNestedRows>();
    RvTableDesc& table = view.table();
    table.rows->clear();
    // Row numbers count from 0, so -1 stands for no row.
    table.currentRow = table.firstVisibleRow = table.lastVisibleRow = -1;
    view.stateFlags.clear(RvState::EditPending);
    ++rvRowSetVersion(view);
    // Fetching only ever adds to this counter, so without the reset it would include the rows of
    // earlier retrieves.
    rvFetchedRowCount(view) = 0;
    // Nested reports look at this flag on their root between rows; left set, it would stop their
    // next interactive retrieve as well.
    if (RvNestContext* nesting = view.findState<RvNestContext>())
        nesting->flags.clear(RvNestFlag::Cancelled);
    rvAggrTableChanged(view);
    rvRecalcLayout(view);
    if (view.isNested())
        rvNestSaveRowState(view);

    if (!view.isRichText())
        rvResetRowPictures(view);
    if (!view.isRichText() && redraw && !dataRows.left()) {
        rvUpdateVisibleRows(view);
        rvEditShowAtCurrent(view, -1, -1, false);
        rvInvalidate(view);
    }
    rvShareRefreshAll(view);
}

// When a handler calls this during a fetch, the retrieve is not closed: the buffers are emptied
// and the rows that follow are appended from row 0 again.
int rvReset(RvInstance& view) {
    const RvDataRowsScope dataRows{view};
    // The rows that are still pending would otherwise come back with the next scroll.
    if (!rvIsFetching(view) && rvRowsArePending(view))
        rvRetrieveClose(view);
    rvClearBuffers(view, !dataRows.left());
    if (!dataRows.left() && !view.isRichText()) {
        rvUpdateVisibleRows(view);
        rvAdjustScrollBars(view);
        showFromTop(view);
    }
    return 1;
}
