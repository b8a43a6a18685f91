// The small exports that design tools and the host use.
#include <recordview/objects.h>

#include "base/pool.h"
#include "common/text.h"
#include "expr/compile.h"
#include "model/composite_objects.h"
#include "services/dialogs.h"
#include "services/enter.h"
#include "services/ole.h"

// Rows count from 1 at this export and from 0 inside, so row 3 of the caller is passed on as 2.
// The checks run in the order nested view, row, column, and the first that fails decides the
// answer.
short RV_API rvOleActivateItem(HWND window, LONG row, short column, short verb) {
    return rvEnter(window, {RvWhenNested::Leave}, [&](RvInstance& view) -> short {
        if (view.isNested())
            return RV_BAD_ARGUMENT;
        // rowCount() is itself a valid row: with 5 rows, 1 to 5 pass, while 0 and 6 give
        // RV_BAD_ROW.
        if (row < 1 || row > view.table().rowCount())
            return RV_BAD_ROW;
        const RvColumnDesc* desc = view.table().findColumn(column);
        // A column without an object stops here. A number that finds no column goes on with a null
        // blob and ends as RV_BAD_COLUMN, as does a column whose object is not an RvTableBlob.
        if (desc && !desc->object)
            return RV_BAD_ARGUMENT;
        const auto* blob = desc ? desc->object.as<RvTableBlob>() : nullptr;
        if (!blob)
            return RV_BAD_COLUMN;
        rvOleActivateCell(view, *blob, row - 1, verb);
        return RV_OK;
    });
}

short RV_API rvExprDialog(HWND window, HWND owner, LONG, char** text) {
    if (!text)
        return RV_BAD_ARGUMENT;
    return rvEnter(window, {RvWhenNested::Leave}, [&](RvInstance& view) -> short {
        // *text is both the starting text and the place of the result. On cancel it keeps its old
        // pointer; otherwise it points to a copy in this view's pool, so it must not be used after
        // that pool is gone. An edited text that is empty still counts as a result.
        const std::optional<std::string> edited = rvExprDialogRun(view, owner, textOf(*text));
        if (!edited)
            return RV_CANCELLED;
        *text = view.state<RvPool>().copy(*edited);
        return RV_OK;
    });
}

LONG RV_API rvExprValidate(HWND window, const char* expression) {
    if (!expression)
        return RV_BAD_ARGUMENT;
    // The compiled expression is only tested for success and then dropped.
    return rvEnter(window, {RvWhenNested::Leave}, [expression](RvInstance& view) -> LONG {
        return rvExprCompile(view, expression, RvAttrKind::Any) ? RV_OK : RV_FAILED;
    });
}

short RV_API rvStorageDump(HWND window, DWORD tag) {
    return rvEnter(window, {RvWhenNested::Leave}, [tag](RvInstance& view) -> short {
        // get() creates the pool if nothing was allocated yet, so the dump gets a real pool even
        // for a fresh view.
        vmPoolDump(view.state<RvPool>().get(), nullptr, tag);
        return RV_OK;
    });
}

short RV_API rvControlFlags(DWORD, char*, UINT) {
    return 0;
}

HGLOBAL RV_API rvControlInfo() {
    return nullptr;
}

BOOL RV_API rvControlStyle(HWND, HGLOBAL, void*, void*) {
    return FALSE;
}

INT_PTR RV_API rvControlStyleDlgProc(HWND, UINT, WPARAM, LPARAM) {
    return TRUE;
}
