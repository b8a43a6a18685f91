/*
 * Fires the preview and error events of database work and falls back to a message box. Both firing
 * functions pin the listener and publish the SQL or the failure in its RvDbEventState while the
 * handler runs. A failed retrieve first picks its listener, which may be another view than the one
 * that failed, and shows the box only if the handler did not deal with the error.
 */
#include "data/sql/reports.h"

#include "model/instance.h"
#include "model/nesting.h"
#include "services/events.h"
#include "services/frame.h"

namespace {

RvInstance& errorListener(RvInstance& view) {
    // A drop-down without a living owner window falls through to the root of its nest.
    if (view.hasStyle(RVS_DROP_DOWN)) {
        if (RvInstance* owner = RvInstance::fromWindow(static_cast<HWND>(GetPropA(view.window, RV_PROP_OWNER))))
            return *owner;
    }
    return rvNestRoot(view);
}

}  // namespace

RvDbFailure rvDbFailureOf(VmDbStatement* statement, RvString message) {
    return {vmDbSqlCode(statement), rvMessageLoad(message, {vmDbErrorText(statement)})};
}

long rvPreviewSql(RvInstance& listener, int request, int kind, std::string& sql, RvDbRow row) {
    if (!rvEventEnabled(listener, RVN_SQL_PREVIEW))
        return 0;
    const RvPin pin{listener};
    RvDbEventState& state = listener.state<RvDbEventState>();
    const ScopedValue published{state.sql, sql};
    const long reply =
        rvFireEvent(listener, RVN_SQL_PREVIEW, {request, kind, sql.c_str(), static_cast<int>(row.buffer), row.number});
    // The handler's replacement stands in the state, not in the argument it was given, and has to
    // be taken before published goes out of scope.
    sql = std::move(*state.sql);
    return reply;
}

bool rvFireDbError(RvInstance& listener, const RvDbFailure& failure, const std::optional<std::string>& sql,
                   RvDbRow row) {
    const RvPin pin{listener};
    RvDbEventState& state = listener.state<RvDbEventState>();
    const ScopedValue publishedSql{state.sql, sql};
    const ScopedValue publishedFailure{state.failure, failure};
    return rvFireEvent(listener, RVN_DB_ERROR,
                       {failure.sqlCode, failure.message.c_str(), sql ? sql->c_str() : nullptr,
                        static_cast<int>(row.buffer), row.number}) != 0;
}

void rvRetrieveError(RvInstance& view, const RvDbFailure& failure, const std::string& sql) {
    const bool isHandled = rvFireDbError(errorListener(view), failure, sql);
    // The handler may have destroyed the view, which the message box below still needs.
    view.checkAlive();
    if (!isHandled)
        rvSystemMessageBox(view, failure.message);
}
