// Actions send the RecordView's own messages, as a script would, so that sharing, nesting and events are the same.
#include "window/input/button_actions.h"

#include <fmt/format.h>
#include <kfvm/database.h>
#include <recordview/database.h>
#include <recordview/messages.h>
#include <recordview/results.h>
#include <recordview/rows.h>

#include "data/sql/retrieve.h"
#include "expr/attributes.h"
#include "model/drawing_objects.h"
#include "model/instance.h"
#include "services/events.h"
#include "services/frame.h"
#include "services/props.h"
#include "services/window.h"

namespace {

// The values are what a button's action attribute evaluates to, so the order is fixed: an entry
// put in the middle would renumber those after it. A number that is not listed runs nothing and
// gives 0.
enum class Action {
    RetrieveYielding = 1,
    Retrieve,
    Cancel,
    NextPage,
    PriorPage,
    FirstPage,
    LastPage,
    Sort,
    Filter,
    DeleteRow,
    AppendRow,
    InsertRow,
    Update,
    SaveRowsAs,
    Print,
    Preview,
    PreviewRulers,
    QueryMode,
    QuerySort,
    QueryClear,
};

constexpr int kBeyondLastRow = 99'999'999;
constexpr int kUpdated = 1;

// Holds back drawing for its scope and repaints at the end. The destructor tests whether the view
// is alive before each step, because handling the first message may already have ended it.
class [[nodiscard]] RedrawOff : NonCopyable {
public:
    explicit RedrawOff(RvInstance& view) : view_{view} { rvSend(view, WM_SETREDRAW, FALSE); }
    ~RedrawOff() {
        if (view_.isAlive())
            SendMessageA(view_.window, WM_SETREDRAW, TRUE, 0);
        if (view_.isAlive())
            rvInvalidate(view_);
    }

private:
    RvInstance& view_;
};

// Changing how the rows are looked at is no change to the definition.
void setViewOption(RvInstance& view, std::string_view option, bool on) {
    const bool wasModified = view.stateFlags.has(RvState::SyntaxModified);
    rvModifyText(view, fmt::format("recordview.{}={}", option, on ? "yes" : "no"));
    // The change may have run handlers that closed the view, so this comes before its flags are
    // touched again.
    view.checkAlive();
    view.stateFlags.set(RvState::SyntaxModified, wasModified);
}

void regroup(RvInstance& view) {
    rvGroupCalc(view.window);
    view.checkAlive();
}

// The connection is asked for again, because handlers have run since it was last seen.
bool endTransaction(RvInstance& view, decltype(&vmDbCommit) end) {
    VmDbStatement* transaction = rvActiveTransaction(view);
    // False both without a transaction and when the call reports anything but 0.
    return transaction && end(transaction) == 0;
}

int retrieve(RvInstance& view, bool yielding) {
    if (view.inQueryMode())
        return 0;
    const int rows = rvSend(view, RVM_RETRIEVE, yielding);
    // The commit depends on rows being there, not on the result of the retrieval, and its own
    // outcome does not change what is returned.
    if (rvSend(view, RVM_ROWCOUNT) != 0)
        endTransaction(view, vmDbCommit);
    return rows;
}

void cancel(RvInstance& view) {
    // Without a transaction or any rows there is nothing to cancel, and no rollback takes place.
    if (!rvActiveTransaction(view) || rvSend(view, RVM_ROWCOUNT) == 0)
        return;
    rvDBCancel(view.window);
    view.checkAlive();
    endTransaction(view, vmDbRollback);
}

int askAndApply(RvInstance& view, UINT ask, UINT apply) {
    // Asked while drawing is still on. A negative answer leaves the rows as they are and gives 0.
    if (rvSend(view, ask) < 0)
        return 0;
    const RedrawOff quiet{view};
    const int result = rvSend(view, apply);
    // Sorting or filtering moves rows between groups, so the groups are worked out again; the
    // result stays that of the sort or filter.
    regroup(view);
    return result;
}

int insertRow(RvInstance& view, int before) {
    const RedrawOff quiet{view};
    const int row = rvSend(view, RVM_INSERTROW, 0, before);
    // Rows count from 1 here, so 0 or less means that none was inserted. The groups are settled
    // before the scroll, since they affect where the new row lies.
    if (row > 0) {
        regroup(view);
        rvSend(view, RVM_SCROLLTOROW, 0, row);
        rvSend(view, RVM_NAV5);
    }
    return row;
}

int update(RvInstance& view) {
    if (!rvActiveTransaction(view) || view.inQueryMode() || !view.table().updateTable)
        return 0;
    if (rvSend(view, RVM_ACCEPTTEXT) < 0)
        return RV_ERROR;
    // The commit is tried only after a successful update. If either of them fails, control falls
    // through to the rollback.
    if (rvSend(view, RVM_UPDATE) >= 0 && endTransaction(view, vmDbCommit))
        return kUpdated;
    endTransaction(view, vmDbRollback);
    return RV_ERROR;
}

// `ownRow` is 0 for a button outside the detail band.
int changeRows(RvInstance& view, Action action, int ownRow) {
    // Guards all four actions, the update included: a view without columns that take the focus
    // refuses them.
    if (rvSend(view, RVM_FOCUSCOLUMNS) <= 0)
        return RV_BAD_COLUMN;
    switch (action) {
    case Action::DeleteRow: return rvSend(view, RVM_DELETEROW, 0, ownRow);
    case Action::AppendRow: return insertRow(view, 0);
    // A button in the detail band inserts before its own row, one elsewhere before the current
    // row.
    case Action::InsertRow: return insertRow(view, ownRow > 0 ? ownRow : rvSend(view, RVM_GETROW));
    // Only Update gets here, as run() passes no other action than the four.
    default: return update(view);
    }
}

void changeQuery(RvInstance& view, Action action) {
    // Both states are read before any option changes, since the tests below depend on how things
    // stood at the click.
    const bool querying = view.inQueryMode();
    const bool sorting = view.modeFlags.has(RvMode::QuerySort);
    if (action == Action::QueryMode && querying) {
        setViewOption(view, "querymode", false);
        return;
    }
    const RedrawOff quiet{view};
    if (action == Action::QueryMode || (action == Action::QuerySort && !querying && sorting))
        setViewOption(view, "querymode", true);
    // Turned off only if query mode and sorting were both on. With sorting on but query mode off,
    // the line above enters query mode and sorting stays on; with both off, just sorting is turned
    // on.
    if (action == Action::QuerySort)
        setViewOption(view, "querysort", !querying || !sorting);
    if (action == Action::QueryClear) {
        setViewOption(view, "querysort", false);
        setViewOption(view, "queryclear", true);
    }
}

int print(RvInstance& view, Action action) {
    if (view.isPrinting())
        return 0;
    if (action == Action::Print)
        return rvSend(view, RVM_PRINT);
    if (action == Action::Preview) {
        // The pages show the rows as they are, and entering them lays the view out afresh, which would give the
        // current cell its item's value again: a text typed into it is taken first, and one that it refuses stays.
        if (!view.isPaged() && rvSend(view, RVM_ACCEPTTEXT) < 0)
            return RV_ERROR;
        // Toggles, so the same button enters and leaves the preview. The rulers toggle only while
        // the view is paged.
        setViewOption(view, "print.preview", !view.isPaged());
    } else if (view.isPaged())
        setViewOption(view, "print.preview.rulers", !view.stateFlags.has(RvState::PreviewRulers));
    return 0;
}

// Gives the result that is passed on to the clicked event. Actions that leave the switch by a
// break have none of their own and report 0.
int run(RvInstance& view, Action action, int ownRow) {
    switch (action) {
    case Action::RetrieveYielding:
    case Action::Retrieve: return retrieve(view, action == Action::RetrieveYielding);
    case Action::Cancel: cancel(view); break;
    case Action::NextPage: return rvSend(view, RVM_SCROLLNEXTPAGE);
    case Action::PriorPage: return rvSend(view, RVM_SCROLLPRIORPAGE);
    case Action::FirstPage: return rvSend(view, RVM_SCROLLTOROW, 0, 1);
    case Action::LastPage: return rvSend(view, RVM_SCROLLTOROW, 0, kBeyondLastRow);
    case Action::Sort: return askAndApply(view, RVM_SETSORT, RVM_SORT);
    case Action::Filter: return askAndApply(view, RVM_SETFILTER, RVM_FILTER);
    case Action::DeleteRow:
    case Action::AppendRow:
    case Action::InsertRow:
    case Action::Update: return changeRows(view, action, ownRow);
    // The text being edited is taken first, so that the saved rows include it; if it is refused,
    // nothing is saved.
    case Action::SaveRowsAs: return rvSend(view, RVM_ACCEPTTEXT) < 0 ? RV_ERROR : rvSend(view, RVM_SAVEAS);
    case Action::Print:
    case Action::Preview:
    case Action::PreviewRulers: return print(view, action);
    case Action::QueryMode:
    case Action::QuerySort:
    case Action::QueryClear: changeQuery(view, action); break;
    }
    return 0;
}

}  // namespace

void rvButtonAction(RvInstance& view, RvButton& button, int row) {
    const auto action = static_cast<Action>(rvExprEvalNumberAttr(view, button.action, row));
    const bool reports = !button.buttonFlags.has(RvButtonFlag::SuppressEventProcessing);
    // Rows are counted from 0 here but from 1 in messages and events: row 4 of the detail band
    // becomes 5, and 0 stands for a button in another band.
    const int ownRow = button.band == view.detail.get() ? row + 1 : 0;
    // A handler that returns anything but 0 stops the action, and the clicked event is then not
    // sent either.
    if (reports && rvFireEvent(view, RVN_BUTTON_CLICKING, {row + 1, RvEventObject{&button}}) != 0)
        return;
    const int result = run(view, action, ownRow);
    // The action can destroy the button, in which case the event carries none. Whether to report
    // was read beforehand for the same reason.
    if (reports)
        rvFireEvent(view, RVN_BUTTON_CLICKED, {row + 1, result, RvEventObject{button.destroyed ? nullptr : &button}});
}
