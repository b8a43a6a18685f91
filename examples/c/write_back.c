/* Writing the changes of RecordViews back in one transaction: see write_back.h. */
#include "write_back.h"

#include <recordview/database.h>
#include <recordview/items.h>
#include <recordview/messages.h>
#include <recordview/rows.h>
#include <recordview/window.h>
#include <string.h>

/* The refusal that the update which runs now fills in, or null while none runs. */
static WriteBackRefusal* noting;

int writeBackNoteError(HWND view) {
    if (!noting || noting->view)
        return 0;
    noting->view = view;
    noting->sqlCode = rvGetDBError(view, noting->message, (short)sizeof noting->message);
    noting->message[sizeof noting->message - 1] = 0;
    noting->buffer = rvUpdateSQLGetQ(view);
    noting->row = rvUpdateSQLGetRow(view);
    rvSetRC(view, 1);
    return 1;
}

static void clear(WriteBackRefusal* refusal) {
    memset(refusal, 0, sizeof *refusal);
}

/* What is still to be written: the changed rows and the deleted ones, of every view. */
static LONG pendingRows(const HWND* views, int count) {
    LONG pending = 0;
    for (int at = 0; at < count; ++at)
        pending +=
            (LONG)(SendMessageA(views[at], RVM_MODIFIEDCOUNT, 0, 0) + SendMessageA(views[at], RVM_DELETEDCOUNT, 0, 0));
    return pending;
}

/* Each view takes what is typed into its current cell, or refuses it and says why. */
static int acceptTexts(const HWND* views, int count, WriteBackRefusal* refusal) {
    for (int at = 0; at < count; ++at) {
        if (SendMessageA(views[at], RVM_ACCEPTTEXT, 0, 0) < 0) {
            refusal->view = views[at];
            refusal->buffer = RV_BUFFER_PRIMARY;
            refusal->row = (LONG)SendMessageA(views[at], RVM_GETROW, 0, 0);
            strcpy(refusal->message, "The value typed was refused.");
            return 0;
        }
    }
    return 1;
}

/* One round: every view's statements, then the commit. 1 when committed; otherwise rolled back, with the refusal. */
static int writeOnce(VmDbStatement* transaction, const HWND* views, int count, WriteBackRefusal* refusal) {
    clear(refusal);
    int at = 0;
    noting = refusal;
    /* The texts are accepted already. The status stays, for the commit may yet be refused. */
    while (at < count && SendMessageA(views[at], RVM_UPDATE, 1, 1) == 0)
        ++at;
    noting = NULL;
    if (at == count) {
        if (vmDbCommit(transaction) == VM_DB_OK) {
            for (at = 0; at < count; ++at)
                rvClearOriginalValues(views[at]);
            return 1;
        }
        refusal->sqlCode = vmDbSqlCode(transaction);
        strncpy(refusal->message, vmDbErrorText(transaction), sizeof refusal->message - 1);
    } else if (!refusal->view) {
        /* Refused as a whole, before any row: by a handler of RVN_UPDATE_START, or for want of a connection. */
        refusal->view = views[at];
    }
    /* What ran before the refusal would otherwise run twice, or stay half done. */
    vmDbRollback(transaction);
    return 0;
}

int writeBack(VmDbStatement* transaction, const HWND* views, int count, WriteBackMend mend, void* context,
              WriteBackRefusal* refusal) {
    clear(refusal);
    if (!acceptTexts(views, count, refusal))
        return 0;
    /* Each row can be refused once and mended once, so the rounds end even when a mend has mended nothing. */
    for (LONG rounds = pendingRows(views, count) + 1; rounds > 0; --rounds) {
        const WriteBackRefusal before = *refusal;
        if (writeOnce(transaction, views, count, refusal))
            return 1;
        const int again = before.view == refusal->view && before.buffer == refusal->buffer &&
                          before.row == refusal->row && before.sqlCode == refusal->sqlCode;
        if (again || !mend || !mend(refusal, context))
            return 0;
    }
    return 0;
}

int writeBackGiveWay(const WriteBackRefusal* refusal, void* context) {
    (void)context;
    const HWND view = refusal->view;
    const LONG row = refusal->row;
    if (!view || row < 1)
        return 0;
    if (refusal->sqlCode == RV_SQLCODE_ROW_GONE)
        return rvRowsDiscard(view, row, row, refusal->buffer) == RV_OK;
    if (refusal->buffer == RV_BUFFER_DELETE) {
        /* The row that another changed stays, as they made it. */
        const LONG last = (LONG)SendMessageA(view, RVM_ROWCOUNT, 0, 0) + 1;
        if (rvRowsMove(view, row, row, RV_BUFFER_DELETE, view, last, RV_BUFFER_PRIMARY, RV_ROWS_MOVE) != RV_OK)
            return 0;
        return SendMessageA(view, RVM_RESELECTROW, RV_BUFFER_PRIMARY, last) == 1;
    }
    /* A new row is not in the database: what was typed into it stays, for the user to mend. */
    if (rvGetItemStatus(view, row, 0, refusal->buffer) >= RV_STATUS_NEW)
        return 0;
    return SendMessageA(view, RVM_RESELECTROW, (WPARAM)refusal->buffer, row) == 1;
}
