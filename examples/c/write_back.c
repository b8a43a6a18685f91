/* Writing the changes of RecordViews back in one transaction: see write_back.h. */
#include "write_back.h"

#include <recordview/database.h>
#include <recordview/items.h>
#include <recordview/messages.h>
#include <recordview/rows.h>
#include <recordview/window.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* The refusal that the RecordView's call which runs now fills in, or null while none runs. */
static WriteBackRefusal* noting;

/* What the RecordView says of the rows that an earlier statement wrote in the transaction, or of the transaction that
   the database ended, which is true until the write-back rolls it back, and what is true afterwards. */
static const char* const kTransactionTold[] = {
    "The rows written before it stay in the caller's transaction, which was neither committed nor rolled back.",
    "The database ended the caller's transaction after this error, and undid every change made in it, those of the "
    "rows written before this one too. It refuses every statement until the transaction is rolled back; then write "
    "the changes again.",
};
static const char kRolledBack[] = "No changes made to database.";

int writeBackNoteError(HWND view) {
    if (!noting)
        return 0;
    if (!noting->view) {
        noting->view = view;
        noting->sqlCode = rvGetDBError(view, noting->message, (short)sizeof noting->message);
        noting->message[sizeof noting->message - 1] = 0;
        noting->buffer = rvUpdateSQLGetQ(view);
        noting->row = rvUpdateSQLGetRow(view);
    }
    rvSetRC(view, 1);
    return 1;
}

static void clear(WriteBackRefusal* refusal) {
    memset(refusal, 0, sizeof *refusal);
}

static void copyText(char* target, size_t size, const char* text) {
    strncpy(target, text, size - 1);
    target[size - 1] = 0;
}

/* The views that own the rows of the given ones, each once, in the order given. Answers their number. */
static int owners(const HWND* views, int count, HWND* owner) {
    int owned = 0;
    for (int at = 0; at < count; ++at) {
        HWND primary = rvShareDataPrimary(views[at]);
        if (!primary)
            primary = views[at];
        int known = 0;
        while (known < owned && owner[known] != primary)
            ++known;
        if (known == owned)
            owner[owned++] = primary;
    }
    return owned;
}

/* What is still to be written: the changed rows and the deleted ones, of every set of rows. */
static LONG pendingRows(const HWND* owner, int count) {
    LONG pending = 0;
    for (int at = 0; at < count; ++at)
        pending +=
            (LONG)(SendMessageA(owner[at], RVM_MODIFIEDCOUNT, 0, 0) + SendMessageA(owner[at], RVM_DELETEDCOUNT, 0, 0));
    return pending;
}

/* The view takes what is typed into its current cell, or refuses it and says why. */
static int acceptText(HWND view, WriteBackRefusal* refusal) {
    if (SendMessageA(view, RVM_ACCEPTTEXT, 0, 0) >= 0)
        return 1;
    refusal->view = view;
    refusal->buffer = RV_BUFFER_PRIMARY;
    refusal->row = (LONG)SendMessageA(view, RVM_GETROW, 0, 0);
    copyText(refusal->message, sizeof refusal->message, "The value typed was refused.");
    return 0;
}

/* The views of the thread that share the rows of one owner, which may not have been passed. */
typedef struct Sharing {
    HWND owner;
    WriteBackRefusal* refusal;
    int refused;
} Sharing;

static BOOL CALLBACK acceptSharer(HWND window, LPARAM context) {
    Sharing* sharing = (Sharing*)context;
    if (window != sharing->owner && rvShareDataPrimary(window) == sharing->owner &&
        !acceptText(window, sharing->refusal))
        sharing->refused = 1;
    return !sharing->refused;
}

static BOOL CALLBACK acceptSharersOf(HWND window, LPARAM context) {
    if (acceptSharer(window, context))
        EnumChildWindows(window, acceptSharer, context);
    return !((Sharing*)context)->refused;
}

/* Each view takes what is typed into its current cell, and so does every view that shares its rows, for they are
   written with them. */
static int acceptTexts(const HWND* views, int count, WriteBackRefusal* refusal) {
    for (int at = 0; at < count; ++at) {
        if (!acceptText(views[at], refusal))
            return 0;
        Sharing sharing = {views[at], refusal, 0};
        EnumThreadWindows(GetCurrentThreadId(), acceptSharersOf, (LPARAM)&sharing);
        if (sharing.refused)
            return 0;
    }
    return 1;
}

/* Where the message tells what became of the transaction, which the write-back has just rolled back: the rows that
   stay in it, or its end by the database. A long message, cut to the size of the refusal's, may end inside the
   sentence, which begins a paragraph of its own. */
static char* toldOfTransaction(char* message, size_t room, size_t* length) {
    char* paragraph = NULL;
    for (char* at = strstr(message, "\r\n\r\n"); at; at = strstr(at + 1, "\r\n\r\n"))
        paragraph = at + 4;
    for (size_t told = 0; told < sizeof kTransactionTold / sizeof *kTransactionTold; ++told) {
        char* whole = strstr(message, kTransactionTold[told]);
        if (whole) {
            *length = strlen(kTransactionTold[told]);
            return whole;
        }
        *length = paragraph ? strlen(paragraph) : 0;
        if (*length > 0 && strlen(message) == room - 1 && strncmp(paragraph, kTransactionTold[told], *length) == 0)
            return paragraph;
    }
    return NULL;
}

static void tellRolledBack(WriteBackRefusal* refusal) {
    char* const message = refusal->message;
    size_t length = 0;
    char* const stays = toldOfTransaction(message, sizeof refusal->message, &length);
    if (!stays)
        return;
    const size_t rest = strlen(stays + length) + 1;
    const size_t room = (size_t)(message + sizeof refusal->message - stays) - rest;
    const size_t told = sizeof kRolledBack - 1 < room ? sizeof kRolledBack - 1 : room;
    memmove(stays + told, stays + length, rest);
    memcpy(stays, kRolledBack, told);
}

/* One round: every view's statements, then the commit. 1 when committed; otherwise rolled back, with the refusal. */
static int writeOnce(VmDbStatement* transaction, const HWND* owner, int count, WriteBackRefusal* refusal) {
    clear(refusal);
    int at = 0;
    noting = refusal;
    /* The texts are accepted already. The status stays, for the commit may yet be refused. */
    while (at < count && SendMessageA(owner[at], RVM_UPDATE, 1, 1) == 0)
        ++at;
    noting = NULL;
    if (at == count) {
        if (vmDbCommit(transaction) == VM_DB_OK) {
            for (at = 0; at < count; ++at)
                rvClearOriginalValues(owner[at]);
            return 1;
        }
        refusal->sqlCode = vmDbSqlCode(transaction);
        copyText(refusal->message, sizeof refusal->message, vmDbErrorText(transaction));
    } else if (!refusal->view) {
        /* Refused as a whole, before any row: by a handler of RVN_UPDATE_START, or for want of a connection. */
        refusal->view = owner[at];
    }
    /* What ran before the refusal would otherwise run twice, or stay half done. */
    vmDbRollback(transaction);
    tellRolledBack(refusal);
    return 0;
}

/* Runs the mend with the RecordViews' errors noted. A mend that met one of them and gave up hands on its cause. */
static int mendNoted(WriteBackMend mend, void* context, WriteBackRefusal* refusal) {
    WriteBackRefusal met;
    clear(&met);
    noting = &met;
    const int mended = mend(refusal, context);
    noting = NULL;
    if (!mended && met.view) {
        const size_t used = strlen(refusal->message);
        snprintf(refusal->message + used, sizeof refusal->message - used, "\r\n\r\nThe row could not be mended: %s",
                 met.message);
        refusal->sqlCode = met.sqlCode;
    }
    return mended;
}

/* Runs the statements of the view, after those of another when there is one, and rolls them back. Answers 0 when the
   view went through, 1 when it was refused, with what it was refused in *probe, or -1 when the other was refused. */
static int refusedAfter(VmDbStatement* transaction, HWND other, HWND view, WriteBackRefusal* probe) {
    clear(probe);
    noting = probe;
    const int refused =
        other && SendMessageA(other, RVM_UPDATE, 1, 1) != 0 ? -1 : SendMessageA(view, RVM_UPDATE, 1, 1) != 0;
    noting = NULL;
    vmDbRollback(transaction);
    return refused;
}

static int isRowChangedOrGone(LONG sqlCode) {
    return sqlCode == RV_SQLCODE_ROW_CHANGED || sqlCode == RV_SQLCODE_ROW_GONE;
}

/* Whether the probe refused the same row as changed or gone. */
static int refusesRowAgain(const WriteBackRefusal* probe, const WriteBackRefusal* refusal) {
    return probe->view == refusal->view && probe->buffer == refusal->buffer && probe->row == refusal->row &&
           isRowChangedOrGone(probe->sqlCode);
}

/* A row that is refused as changed or gone after an earlier view's statements, but not by itself, was changed by that
   view: two views that do not share their rows changed one row. That is nobody else's change, to be given way to.
   Written by itself, the view may be refused for a later row (another user's change there): the refused row went
   through, so it is still the earlier view's doing. Refused for anything else (a lock, a lost connection), nobody can
   tell yet, and that refusal is the one to tell, which no mend gives way to. */
static void findOwnChange(VmDbStatement* transaction, const HWND* owner, int count, WriteBackRefusal* refusal) {
    if (!isRowChangedOrGone(refusal->sqlCode))
        return;
    int refused = 0;
    while (refused < count && owner[refused] != refusal->view)
        ++refused;
    if (refused == 0 || refused == count)
        return;
    WriteBackRefusal probe;
    if (refusedAfter(transaction, NULL, refusal->view, &probe)) {
        if (refusesRowAgain(&probe, refusal))
            return;
        if (!isRowChangedOrGone(probe.sqlCode)) {
            if (!probe.view)
                probe.view = refusal->view;
            *refusal = probe;
            tellRolledBack(refusal);
            return;
        }
    }
    refusal->changedBy = owner[refused - 1];
    for (int other = 0; other < refused; ++other) {
        if (refusedAfter(transaction, owner[other], refusal->view, &probe) == 1 && refusesRowAgain(&probe, refusal)) {
            refusal->changedBy = owner[other];
            break;
        }
    }
    const size_t used = strlen(refusal->message);
    snprintf(refusal->message + used, sizeof refusal->message - used,
             "\r\n\r\nAnother view of the same write-back changed the row first, and does not share its rows with "
             "this one (rvShareData).");
}

static int writeOwners(VmDbStatement* transaction, const HWND* owner, int count, WriteBackMend mend, void* context,
                       WriteBackRefusal* refusal) {
    /* Each row can be refused once and mended once, so the rounds end even when a mend has mended nothing. A refusal
       at the place of the last one is of the same row unless the mend took that row out of the changes (a row
       dropped, read again or put back), when the next one has moved into its place. */
    int hasMoved = 0;
    for (LONG rounds = pendingRows(owner, count) + 1; rounds > 0; --rounds) {
        const WriteBackRefusal before = *refusal;
        if (writeOnce(transaction, owner, count, refusal))
            return 1;
        findOwnChange(transaction, owner, count, refusal);
        const int again = before.view == refusal->view && before.buffer == refusal->buffer &&
                          before.row == refusal->row && before.sqlCode == refusal->sqlCode && !hasMoved;
        const LONG pending = pendingRows(owner, count);
        if (again || !mend || !mendNoted(mend, context, refusal))
            return 0;
        hasMoved = pendingRows(owner, count) != pending;
    }
    return 0;
}

int writeBack(VmDbStatement* transaction, const HWND* views, int count, WriteBackMend mend, void* context,
              WriteBackRefusal* refusal) {
    clear(refusal);
    HWND* owner = count > 0 ? (HWND*)malloc((size_t)count * sizeof *owner) : NULL;
    if (count > 0 && !owner) {
        copyText(refusal->message, sizeof refusal->message, "Out of memory.");
        return 0;
    }
    const int owned = owners(views, count, owner);
    const int written =
        acceptTexts(owner, owned, refusal) && writeOwners(transaction, owner, owned, mend, context, refusal);
    free(owner);
    return written;
}

int writeBackIsOthersChange(const WriteBackRefusal* refusal) {
    return refusal->view && refusal->row >= 1 && !refusal->changedBy &&
           (refusal->sqlCode == RV_SQLCODE_ROW_CHANGED || refusal->sqlCode == RV_SQLCODE_ROW_GONE);
}

/* A deleted row that another changed goes back among the rows, as they left it; should it not be read, it goes back
   to the deleted rows where it was. */
static int putBack(HWND view, LONG row) {
    const LONG last = (LONG)SendMessageA(view, RVM_ROWCOUNT, 0, 0) + 1;
    if (rvRowsMove(view, row, row, RV_BUFFER_DELETE, view, last, RV_BUFFER_PRIMARY, RV_ROWS_MOVE) != RV_OK)
        return 0;
    if (SendMessageA(view, RVM_RESELECTROW, RV_BUFFER_PRIMARY, last) == 1)
        return 1;
    rvRowsMove(view, last, last, RV_BUFFER_PRIMARY, view, row, RV_BUFFER_DELETE, RV_ROWS_MOVE);
    return 0;
}

int writeBackGiveWay(const WriteBackRefusal* refusal, void* context) {
    (void)context;
    if (!writeBackIsOthersChange(refusal))
        return 0;
    const HWND view = refusal->view;
    const LONG row = refusal->row;
    if (refusal->sqlCode == RV_SQLCODE_ROW_GONE)
        return rvRowsDiscard(view, row, row, refusal->buffer) == RV_OK;
    if (refusal->buffer == RV_BUFFER_DELETE)
        return putBack(view, row);
    /* A new row is not in the database: what was typed into it stays, for the user to mend. */
    if (rvGetItemStatus(view, row, 0, refusal->buffer) >= RV_STATUS_NEW)
        return 0;
    return SendMessageA(view, RVM_RESELECTROW, (WPARAM)refusal->buffer, row) == 1;
}

void writeBackReportError(HWND view) {
    if (writeBackNoteError(view))
        return;
    char message[1024];
    const LONG code = rvGetDBError(view, message, sizeof message);
    message[sizeof message - 1] = 0;
    printf("database error %ld: %s\n", (long)code, message);
    rvSetRC(view, 1);
}
