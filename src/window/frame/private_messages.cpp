#include "window/frame/private_messages.h"

#include <recordview/columns.h>
#include <recordview/window.h>

#include <algorithm>

#include "base/pool.h"
#include "common/handles.h"
#include "data/order/filter.h"
#include "data/order/sort.h"
#include "data/rows/buffer.h"
#include "data/rows/current_cell.h"
#include "data/rows/insert_delete.h"
#include "data/rows/selection.h"
#include "data/rows/share.h"
#include "data/rows/tab_order.h"
#include "data/sql/retrieve.h"
#include "data/sql/select_text.h"
#include "data/sql/update.h"
#include "data/values/drop_down.h"
#include "data/values/entry.h"
#include "model/nesting.h"
#include "model/objects.h"
#include "services/enter.h"
#include "services/events.h"
#include "services/inspection.h"
#include "services/ole.h"
#include "services/persist.h"
#include "services/window.h"
#include "window/edit/editing.h"
#include "window/frame/current_row.h"
#include "window/frame/lookups.h"
#include "window/hit/cell_hits.h"
#include "window/input/input.h"

namespace {

// What happens around a message's own work.
enum class Step : unsigned {
    NotOnCrosstab = 1 << 0,  // Its rows are computed, so the answer is 0.
    Forward = 1 << 1,        // The secondary of a share passes it to the primary.
    Attach = 1 << 2,         // A nested report works on the rows of its parent's first row,
    Save = 1 << 3,           // and keeps them there afterwards.
    RefreshShare = 1 << 4,
};
using enum Step;
using Steps = Flags<Step>;

constexpr Steps kLocal{};
constexpr Steps kReadsRows{Attach};
constexpr Steps kChangesData{Forward, Attach, Save};
constexpr Steps kMovesRows{Forward, Attach, Save, RefreshShare};
constexpr Steps kAddsOrRemovesRows{NotOnCrosstab, Forward, Attach, Save, RefreshShare};

struct Call {
    template <class T>
    T* pointer() const {
        return reinterpret_cast<T*>(lParam);
    }
    std::optional<std::string_view> text() const {
        return lParam ? std::optional<std::string_view>{pointer<const char>()} : std::nullopt;
    }
    short column() const { return static_cast<short>(wParam); }

    RvInstance& view;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

template <class T>
LRESULT resultOf(T* pointer) {
    return reinterpret_cast<LRESULT>(pointer);
}

LRESULT finishCreate(Call c) {
    rvBuildNameTables(c.view);
    rvAdjustScrollBars(c.view);
    return 0;
}

LRESULT refreshEditor(Call c) {
    rvEditRefreshText(c.view);
    return 0;
}

LRESULT hideEditor(Call c) {
    rvHideEdit(c.view);
    return 0;
}

// wParam names the buffer: a refused delete waits in the delete buffer, a refused update may be filtered out.
LRESULT reselectRow(Call c) {
    const std::optional<RvBuffer> buffer =
        rvBufferFromNumber(c.wParam < kAllBuffers.size() ? static_cast<int>(c.wParam) : -1);
    return buffer ? rvReselectRow(c.view, *buffer, c.lParam) : RV_ERROR;
}

LRESULT print(Call c) {
    if (c.view.isNested())
        return RV_ERROR;
    if (c.message == RVM_PRINTDIALOG && !rvPrintDialog(c.view))
        return 0;
    const long result = rvPrint(c.view, c.wParam, c.lParam);
    if (c.view.isRichText())
        return result;
    return result < 0 ? RV_ERROR : 0;
}

LRESULT retrieve(Call c) {
    const auto* arguments = c.pointer<const RvArgBlock>();
    if (!c.view.isNested())
        return rvRetrieveStart(c.view, c.wParam != 0, arguments);
    const ScopedFlag retrieving{c.view.state<RvNestContext>().flags, RvNestFlag::Retrieving};
    return rvRetrieveStart(c.view, true, arguments);
}

LRESULT sort(Call c) {
    const int result = rvSortRowsCmd(c.view);
    rvShareRefreshAll(c.view, false);
    return result;
}

LRESULT insertRow(Call c) {
    const int row = rvInsertRow(c.view, c.lParam);
    if (!c.view.stateFlags.has(RvState::QuerySwitching))
        rvShareRefreshAll(c.view);
    return row;
}

LRESULT setSort(Call c) {
    return rvSetSortSpec(c.view, c.text() == "?" ? std::nullopt : c.text());
}

LRESULT currentColumn(Call c) {
    if (!c.wParam)
        return rvGetCurrentColumnNumber(c.view);
    const std::string* name = rvGetCurrentColumnName(c.view);
    return resultOf(name ? name->c_str() : nullptr);
}

LRESULT navigate(Call c) {
    return rvNavigateByMessage(c.view, c.message, c.message == RVM_NAV12 ? static_cast<int>(c.wParam) : c.lParam);
}

LRESULT clickedColumn(Call c) {
    const RvObject* object = rvClick(c.view).object.get();
    return object ? rvColumnNumberOf(*object) : 0;
}

// The text belongs to the pool of the RecordView that was asked, since that is where the caller frees it.
LRESULT getSelect(Call c) {
    char** result = c.pointer<char*>();
    if (!result)
        return RV_ERROR;
    *result = nullptr;
    RvInstance& owner = rvDataOwner(c.view);
    const RvPin pin{owner};
    const RvNestAttachment attachment{owner};
    if (attachment.failed())
        return 0;
    const std::optional<std::string> select = rvSelectFromKFSelect(owner);
    if (!select)
        return RV_ERROR;
    *result = c.view.state<RvPool>().copy(*select);
    return 0;
}

LRESULT accelerator(Call c) {
    const bool found = rvFocusByAccelerator(c.view, static_cast<char>(c.wParam));
    c.view.stateFlags.clear(RvState::AltKeyConsumed);
    if (found)
        SetFocus(c.view.window);
    return found;
}

LRESULT forgetTransaction(Call c) {
    void* transaction = c.pointer<void>();
    if (c.view.table().transaction == transaction)
        rvResetTransaction(c.view);
    if (c.view.modeFlags.has(RvMode::HasNestedReports) && c.view.processing == RvProcessing::Composite)
        rvResetNestedTrans(c.view, transaction);
    return 0;
}

LRESULT saveOleCell(Call c) {
    rvOleSaveCell(c.view, c.pointer<const void>());
    return 0;
}

LRESULT closeOle(Call c) {
    if (rvOleDeactivate(c.view, true, nullptr) && c.lParam)
        PostMessageA(c.pointer<HWND__>(), WM_CLOSE, 0, 0);
    return 0;
}

LRESULT setCharMetrics(Call c) {
    const WindowDc screen{nullptr};
    const SelectedObject font{screen, c.pointer<void>()};
    if (TEXTMETRICA metrics{}; c.lParam && GetTextMetricsA(screen, &metrics)) {
        c.view.metrics.charWidth = metrics.tmAveCharWidth + 1;
        c.view.metrics.charHeight = metrics.tmHeight + 1;
    }
    return 0;
}

LRESULT setCallback(Call c) {
    c.view.state<RvEventSettings>().callback = reinterpret_cast<WNDPROC>(c.lParam);
    return 0;
}

LRESULT pressedButton(Call c) {
    const RvPressedButton button = rvPressedButton(c.view);
    if (static_cast<int>(c.wParam) > 0 && c.lParam && !button.name.empty())
        copyText(c.pointer<char>(), c.wParam, button.name);
    return button.row + 1;
}

struct Command {
    UINT message;
    Steps steps;
    LRESULT (*run)(Call);
};

#define ANSWER(expression) []([[maybe_unused]] Call c) -> LRESULT { return expression; }

constexpr Command kCommands[] = {
    {RVM_FINISHCREATE, kLocal, finishCreate},
    {RVM_EDITREFRESH, kLocal, refreshEditor},
    {RVM_PRINT, kLocal, print},
    {RVM_UPDATE, kChangesData, ANSWER(rvUpdateRun(c.view, {.acceptsText = !c.wParam, .resetsStatus = !c.lParam}))},
    {RVM_SAVEAS, kReadsRows, ANSWER(rvSaveAsDispatch(c.view, c.wParam, c.lParam))},
    {RVM_RETRIEVE, kChangesData, retrieve},
    {RVM_DELETEROW, kAddsOrRemovesRows, ANSWER(rvDeleteRow(c.view, c.lParam))},
    {RVM_SORT, kChangesData, sort},
    {RVM_SETSORT, kChangesData, setSort},
    {RVM_FILTER, kMovesRows, ANSWER(rvApplyFilter(c.view, true, true))},
    {RVM_SETFILTER, kMovesRows, ANSWER(rvSetFilter(c.view, c.text()))},
    {RVM_INSERTROW, {NotOnCrosstab, Forward, Attach, Save}, insertRow},
    {RVM_GETROW, kLocal, ANSWER(rvGetCurrentRowNumber(c.view))},
    {RVM_GETCOLUMN, kLocal, currentColumn},
    {RVM_SCROLLTOROW, kLocal, navigate},
    {RVM_SCROLLNEXTROW, kLocal, navigate},
    {RVM_SCROLLPRIORROW, kLocal, navigate},
    {RVM_SCROLLNEXTPAGE, kLocal, navigate},
    {RVM_SCROLLPRIORPAGE, kLocal, navigate},
    {RVM_ROWCOUNT, kReadsRows, ANSWER(c.view.table().rowCount())},
    {RVM_DELETEDCOUNT, kReadsRows, ANSWER(rvDeletedCount(c.view))},
    {RVM_FILTEREDCOUNT, kReadsRows, ANSWER(c.view.table().rows->count(RvBuffer::Filter))},
    {RVM_MODIFIEDCOUNT, kReadsRows, ANSWER(rvModifiedCount(c.view))},
    {RVM_SCROLLFIRST, kLocal, navigate},
    {RVM_NAV5, kLocal, navigate},
    {RVM_SCROLLLAST, kLocal, navigate},
    {RVM_NAV7, kLocal, navigate},
    {RVM_IMPORT, kAddsOrRemovesRows, ANSWER(rvImport(c.view, c.lParam))},
    {RVM_RESET, kChangesData, ANSWER(rvReset(c.view))},
    {RVM_SETTABORDER, kLocal, ANSWER(rvSetTabOrder(c.view.window, c.column(), static_cast<short>(c.lParam), 0))},
    {RVM_SELECTROW, kReadsRows, ANSWER(rvSelectRows(c.view, c.lParam, c.wParam != 0, true))},
    {RVM_GETSELECTEDROW, kLocal, ANSWER(rvNextSelectedRow(c.view, c.lParam))},
    {RVM_GETCLICKEDCOLUMN, kLocal, clickedColumn},
    {RVM_GETCLICKEDROW, kLocal, ANSWER(rvClick(c.view).row)},
    {RVM_ISSELECTED, kLocal, ANSWER(rvIsRowSelected(c.view, c.lParam))},
    {RVM_ACCEPTTEXT, kLocal, ANSWER(rvSetItemFromText(c.view) ? 1 : RV_ERROR)},
    {RVM_GETSQLSELECT, kLocal, getSelect},
    {RVM_RESERVED, kChangesData, ANSWER(RV_ERROR)},
    {RVM_SETSQLSELECT, kChangesData, ANSWER(c.text() ? rvSetSQLSelect(c.view, *c.text()) : RV_ERROR)},
    {RVM_RESELECTROW, {Forward, Attach, RefreshShare}, reselectRow},
    {RVM_GETBORDER, kLocal, ANSWER(rvGetColumnBorder(c.view.window, c.column()))},
    {RVM_SETBORDER, kLocal, ANSWER(rvSetColumnBorder(c.view.window, static_cast<short>(c.lParam), c.column()))},
    {RVM_SETROWFOCUS, kLocal, ANSWER(rvSetRowFocusIndicator(c.view, c.wParam, c.lParam))},
    {RVM_HIDEEDIT, kLocal, hideEditor},
    {RVM_GETSYSKEY, kLocal, ANSWER(static_cast<short>(rvSystemKey(c.view)))},
    {RVM_NAV12, kLocal, navigate},
    {RVM_ACCELERATOR, kLocal, accelerator},
    {RVM_RESETTRANS, kLocal, forgetTransaction},
    {RVM_PRINTCANCEL, kLocal, ANSWER(rvPrintCancel(c.view))},
    {RVM_OLECELLSAVE, kLocal, saveOleCell},
    {RVM_GETEDITWINDOW, kLocal, ANSWER(resultOf(rvGetEditWindow(c.view)))},
    {RVM_GETGRAPH, kLocal, ANSWER(resultOf(rvFindGraphByName(c.view, c.text().value_or(""))))},
    {RVM_GETCHILD, kLocal, ANSWER(resultOf(rvFindChild(c.view, c.text().value_or(""))))},
    {RVM_MATCHNAME, kLocal, ANSWER(c.text() && rvMatchNameInParents(c.view, *c.text()))},
    {RVM_FOCUSCOLUMNS, kLocal, ANSWER(rvTabOrder(c.view).stops)},
    {RVM_FETCHCOUNT, kLocal, ANSWER(rvFetchedRowCount(c.view))},
    {RVM_LOADVALUES, kMovesRows, ANSWER(rvLoadRowsFromValues(c.view, c.pointer<const RvValueBlock>()))},
    {RVM_OLECLOSE, kLocal, closeOle},
    {RVM_SETCHARMETRICS, kLocal, setCharMetrics},
    {RVM_QAHOOK, kLocal, ANSWER(rvQaHook(c.view, static_cast<int>(c.wParam)))},
    {RVM_SETCALLBACK, kLocal, setCallback},
    {RVM_GETBUTTON, kLocal, pressedButton},
    {RVM_ISDROPDOWN, kLocal, ANSWER(c.view.hasStyle(RVS_DROP_DOWN))},
    {RVM_PRINTDIALOG, kLocal, print},
};
static_assert(std::ranges::is_sorted(kCommands, {}, &Command::message));

#undef ANSWER

// Row 0 is the current row of the window that was asked, not the primary's.
LRESULT forward(Call c, const RvInstance& primary) {
    if (c.message == RVM_DELETEROW && c.lParam == 0) {
        c.lParam = rvGetCurrentRowNumber(c.view);
        if (c.lParam == 0)
            return RV_BAD_ROW;
    }
    return rvSendMessage(primary.window, c.message, c.wParam, c.lParam);
}

LRESULT serve(const Command& command, Call c) {
    const Steps steps = command.steps;
    if (steps.has(NotOnCrosstab) && c.view.processing == RvProcessing::Crosstab)
        return 0;
    if (const RvInstance* primary = steps.has(Forward) ? rvSharePrimary(c.view) : nullptr)
        return forward(c, *primary);

    // A nested report is given its first rows before it has a parent.
    const bool fills = c.message == RVM_INSERTROW || c.message == RVM_LOADVALUES;
    const RvNestAttachment attachment{c.view, steps.has(Attach) && (!fills || rvNestParent(c.view))};
    if (attachment.failed())
        return 0;
    const LRESULT result = command.run(c);
    c.view.checkAlive();
    if (steps.has(RefreshShare))
        rvShareRefreshAll(c.view);
    if (steps.has(Save) && attachment.child())
        rvNestSaveRowState(c.view);
    return result;
}

}  // namespace

std::optional<LRESULT> rvOnPrivateMessage(RvInstance& view, const RvMessage& message) {
    const auto* command = std::ranges::lower_bound(kCommands, message.id, {}, &Command::message);
    if (command == std::end(kCommands) || command->message != message.id)
        return std::nullopt;
    return serve(*command, {view, message.id, message.wParam, message.lParam});
}
