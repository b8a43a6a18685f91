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
   mend gives it up. */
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
    LONG sqlCode; /* an RV_SQLCODE_ of the RecordView's own or the database's; 0 for an entry that was refused */
    char message[1024];
} WriteBackRefusal;

/* Called after the rollback. Answers 1 once it has done something about the refused row (read it again, dropped it,
   put a deleted one back), so that the rest is to be written; 0 to stop with every change pending. */
typedef int (*WriteBackMend)(const WriteBackRefusal* refusal, void* context);

/* Writes the changes of the views in the transaction and commits. Answers 1 once committed, and 0 when something
   was refused and not mended, with that refusal in *refusal; then every change is pending still. The mend may be
   null. */
int writeBack(VmDbStatement* transaction, const HWND* views, int count, WriteBackMend mend, void* context,
              WriteBackRefusal* refusal);

/* A mend for a program that nobody watches, which gives way to the database and its other users: a refused row is
   read again as the database holds it, and its change given up (a deleted one is put back among the rows, as another
   left it); a row that another deleted is dropped; a new row, which the database has not got, stays as it was typed,
   and the write-back stops, as it does at a refused commit. */
int writeBackGiveWay(const WriteBackRefusal* refusal, void* context);

/* For the program's handler of RVN_DB_ERROR, which the RecordView sends to its parent: while writeBack runs, notes
   the refusal, replies to the event so that the RecordView shows no message box, and answers 1. Otherwise it
   answers 0 and leaves the event to the program. */
int writeBackNoteError(HWND view);

#ifdef __cplusplus
}
#endif

#endif
