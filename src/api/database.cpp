// The exports that retrieve and update, and those that a preview or error handler calls.
#include <recordview/database.h>
#include <recordview/messages.h>

#include "api/caller_text.h"
#include "data/query/query_mode.h"
#include "data/sql/reports.h"
#include "data/sql/retrieve.h"
#include "data/sql/update.h"
#include "model/nesting.h"
#include "services/enter.h"
#include "window/progress.h"

namespace {

// Runs the body unless the report is nested. The result type follows the body, so the same refusal
// serves exports that return short and those that return LONG.
template <class Body>
auto enterUnnested(HWND window, Body body) {
    using Result = RvResultOf<Body>;
    return rvEnter(window, {RvWhenNested::Leave}, [&](RvInstance& view) {
        return view.isNested() ? rvFailureAs<Result>(RV_BAD_ARGUMENT) : body(view);
    });
}

}  // namespace

short RV_API rvSetTrans(HWND window, VmDbStatement* transaction) {
    return rvEnter(window, [&](RvInstance& view) -> short {
        rvSetTransaction(view, transaction);
        return RV_OK;
    });
}

short RV_API rvResetTrans(HWND window) {
    return rvEnter(window, [](RvInstance& view) -> short {
        rvResetTransaction(view);
        return RV_OK;
    });
}

LONG RV_API rvRetrieve(HWND window, const RvArgBlock* arguments, BOOL interactive) {
    // Tested first, because another kind of window would answer the message with a result of its
    // own.
    if (!RvInstance::fromWindow(window))
        return RV_BAD_ARGUMENT;
    // The retrieve runs in the window procedure. SendMessage waits for it, so the argument block
    // has to live just until this returns.
    return SendMessageA(window, RVM_RETRIEVE, interactive, reinterpret_cast<LPARAM>(arguments));
}

short RV_API rvDBCancel(HWND window) {
    return rvEnter(window, [](RvInstance& view) -> short {
        if (!rvRetrieveIsOpen(view))
            return RV_NO_CURRENT;
        // A nest context is looked up and may be absent. Its flag is set before the retrieve is
        // closed, so it is already there while the close runs.
        if (RvNestContext* nesting = view.findState<RvNestContext>())
            nesting->flags.set(RvNestFlag::Cancelled);
        rvRetrieveClose(view);
        // Success is 1 here, not RV_OK.
        return 1;
    });
}

BOOL RV_API rvCanChangeQryMode(HWND window) {
    return rvEnter(window, {RvWhenNested::Leave}, rvCanUseQueryMode);
}

LONG RV_API rvClearOriginalValues(HWND window) {
    return rvEnter(window, [](RvInstance& view) -> LONG {
        rvResetUpdateStatus(view);
        return RV_OK;
    });
}

const char* RV_API rvSQLGetSyntax(HWND window) {
    return rvEnter(window, [](RvInstance& view) {
        // The caller gets a pointer into the view's own text, not a copy. It holds until that text
        // is replaced, for example by rvSQLSetSyntax, and is null when there is no statement.
        const std::optional<std::string>& sql = view.state<RvDbEventState>().sql;
        return sql ? sql->c_str() : nullptr;
    });
}

short RV_API rvSQLSetSyntax(HWND window, const char* text) {
    return enterUnnested(window, [&](RvInstance& view) -> short {
        std::optional<std::string>& sql = view.state<RvDbEventState>().sql;
        // Replaces a statement that is there but does not create one: without a current statement
        // the call is refused.
        if (!sql || !text)
            return RV_BAD_ARGUMENT;
        sql = text;
        return RV_OK;
    });
}

short RV_API rvUpdateSQLGetQ(HWND window) {
    return enterUnnested(window, [](RvInstance& view) -> short {
        const RvDbRow& row = view.state<RvDbEventState>().updatedRow;
        // A row number of 0 means that no row is being updated, and then the buffer is not
        // reported either.
        return row.number > 0 ? static_cast<short>(row.buffer) : RV_BAD_ARGUMENT;
    });
}

LONG RV_API rvUpdateSQLGetRow(HWND window) {
    return enterUnnested(window, [](RvInstance& view) -> LONG {
        const RvDbRow& row = view.state<RvDbEventState>().updatedRow;
        return row.number > 0 ? row.number : RV_BAD_ARGUMENT;
    });
}

LONG RV_API rvGetDBError(HWND window, char* buffer, short size) {
    if (!rvIsBuffer(buffer, size))
        return RV_BAD_ARGUMENT;
    return rvEnter(window, [&](RvInstance& view) -> LONG {
        const RvDbFailure& failure = view.state<RvDbEventState>().failure;
        // The message goes to the buffer and the database's code is the return value, so a result
        // other than zero does not by itself mean that the call failed.
        rvCopyToCaller(buffer, size, failure.message);
        return failure.sqlCode;
    });
}

short RV_API rvGetDBErrorLength(HWND window) {
    return rvEnter(window,
                   [](RvInstance& view) { return rvLengthForCaller(view.state<RvDbEventState>().failure.message); });
}

const char* RV_API rvGetMessageText(HWND window) {
    // Points into the progress state, so the text must be copied if it is needed after that state
    // changes.
    return rvEnter(window, {RvWhenNested::Leave},
                   [](RvInstance& view) { return view.state<RvProgress>().text.c_str(); });
}

char* RV_API rvGetExceedPageMessage(HWND window, VmPool* pool, VmHeap* heap) {
    return rvEnter(window, {RvWhenNested::Leave}, [&](RvInstance& view) -> char* {
        if (!pool || !view.modeFlags.has(RvMode::PageOverflow))
            return nullptr;
        // The loaded message is a temporary, so the caller gets a copy made in its own pool.
        // Without a pool, or when no band has overflowed the page, the answer is null.
        return vmPoolStrDup(pool, rvMessageLoad(RvString::BandsExceedPage).c_str(), heap);
    });
}
