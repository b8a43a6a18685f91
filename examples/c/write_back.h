/* Writing the changes of one or more RecordViews back in one transaction of the program's.

   A RecordView that works in the program's transaction (rvSetTrans) neither commits nor rolls back. writeBack does
   both, for every view of the transaction at once, such as an order's form and the grid of its lines:

   1. each view accepts the text that is being typed (RVM_ACCEPTTEXT); a refused entry stops it all;
   2. each view writes its changes and keeps every row's status (RVM_UPDATE with lParam 1), so that the rows stay
      changed until the commit has kept them;
   3. the program commits; only then does each view mark its rows as written (rvClearOriginalValues).

   A refusal anywhere, of a statement or of the commit, rolls the whole transaction back, so that nothing that ran
   before it runs twice, and every change is still pending. The program is then told what was refused, and may mend
   it: read the row again as the database has it, drop it, or leave it be. Once it has mended the row, everything is
   written again; otherwise writeBack ends and answers the refusal, as it does when the same row is refused twice
   running or each row has had its turn. It changes no row by itself, so nothing that was typed is lost unless the
   mend gives it up, and a mend that fails half way leaves the rows as they were.

   Views that share their rows (rvShareData) are written once, by the view that owns the rows (rvShareDataPrimary),
   whichever of them is passed, and that view must work in the same transaction; its refusals name it. What is being
   typed into any view of the thread that shares those rows is accepted with them, passed or not.

   What the refusal's code says the program can do:
   - RV_SQLCODE_ROW_CHANGED, RV_SQLCODE_ROW_GONE: another user changed or deleted the row since it was read. Read it
     again, or drop it (writeBackGiveWay does one or the other), and write again. When changedBy is set, the other was
     a view of the same write-back that does not share its rows with this one, yet changed the same row: nobody's
     change is to be given up; share the views' rows (rvShareData), or leave the change to one of them.
   - RV_SQLCODE_LOCKED: another holds a lock on the row, or on the whole file with SQLite, for longer than the
     connection waits. Nobody's change is lost; try again later.
   - RV_SQLCODE_CONNECTION_LOST: the connection is gone, and with it whatever the transaction held. Make a new
     connection, hand it to every view (rvSetTrans) and write again: every change is still pending.
   - any other: the database refused the row or the commit (a constraint, a type), or an entry was refused (0). The
     row must be mended by hand. */
#ifndef WRITE_BACK_H
#define WRITE_BACK_H

#include <kfvm/database.h>
#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

/* What the database, or the commit, refused. */
typedef struct WriteBackRefusal {
    HWND view;    /* the RecordView whose changes were refused; null when the commit was */
    short buffer; /* where the refused row is: RV_BUFFER_PRIMARY, RV_BUFFER_DELETE or RV_BUFFER_FILTER */
    LONG row;     /* the refused row, from 1; 0 when the update or the commit was refused as a whole */
    LONG sqlCode; /* an RV_SQLCODE_ of the RecordView's own or the database's; 0 for an entry that was refused. When
                     the mend could not do what it meant to (its own read was refused), the code of that. */
    /* The whole reason, the database's own words among it, as it stands when the program reads it. */
    char message[1024];
    /* For a row changed or gone: the view of the same write-back that changed the row first, so that it is no other
       user's change; null when it is another user's. */
    HWND changedBy;
} WriteBackRefusal;

/* Called after the rollback. Answers 1 once it has done something about the refused row (read it again, dropped it,
   put a deleted one back), so that the rest is to be written; 0 to stop with every change pending. The database
   errors of the RecordViews' own calls while it runs are noted as those of the write-back (writeBackNoteError). */
typedef int (*WriteBackMend)(const WriteBackRefusal* refusal, void* context);

/* Writes the changes of the views in the transaction and commits. Answers 1 once committed, and 0 when something
   was refused and not mended, with that refusal in *refusal; then every change is pending still. The mend may be
   null. */
int writeBack(VmDbStatement* transaction, const HWND* views, int count, WriteBackMend mend, void* context,
              WriteBackRefusal* refusal);

/* Whether the refusal is another user's change to the row (RV_SQLCODE_ROW_CHANGED or RV_SQLCODE_ROW_GONE, and not
   a view of the same write-back's), which reading the row again or dropping it settles. */
int writeBackIsOthersChange(const WriteBackRefusal* refusal);

/* A mend for a program that nobody watches, which gives way to the other users of the database, and to nothing else:
   a row that another changed is read again as the database holds it, and its change given up (a deleted one is put
   back among the rows, as another left it); a row that another deleted is dropped. Any other refusal (a lock, a lost
   connection, a constraint, a refused commit, a new row, which the database has not got) is not mended: the
   write-back stops with every change pending, and the refusal says why. Should the row not be read again, it is left
   as it was. */
int writeBackGiveWay(const WriteBackRefusal* refusal, void* context);

/* For the program's handler of RVN_DB_ERROR, which the RecordView sends to its parent: while writeBack runs, the
   mend included, notes the first refusal, replies to the event so that the RecordView shows no message box, and
   answers 1, so that the program does nothing more about it. Otherwise it answers 0 and leaves the event to the
   program. */
int writeBackNoteError(HWND view);
/* For a RecordView's RVN_DB_ERROR: the message of a database error is kept only while its event is delivered, so it is
   printed then, and the reply keeps the RecordView from showing it in a message box that nobody may be there to
   answer. During a write-back the error is the write-back's, which prints it once it has rolled back. */
void writeBackReportError(HWND view);

#ifdef __cplusplus
}
#endif

#endif
