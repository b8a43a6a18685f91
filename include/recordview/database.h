/* Retrieving rows and writing them back. RVM_UPDATE, RVM_RESELECTROW and RVM_LOADVALUES belong here too. */
#ifndef RECORDVIEW_DATABASE_H
#define RECORDVIEW_DATABASE_H

#include <kfvm/database.h>
#include <kfvm/pool.h>
#include <recordview/base.h>

RV_BEGIN_DECLS

/* ---- Transactions ---- */

/* The RecordView works in the caller's transaction, and neither commits nor rolls back nor frees it. */
short RV_API rvSetTrans(HWND window, VmDbStatement* transaction);
/* Cancels a retrieve that is still open and forgets the transaction. */
short RV_API rvResetTrans(HWND window);

/* ---- Retrieving ---- */

#define RV_ARG_STRING 1   /* char */
#define RV_ARG_NUMBER 2   /* double */
#define RV_ARG_DATETIME 3 /* VmDateTime, as are the next two */
#define RV_ARG_DATE 4
#define RV_ARG_TIME 5

#define RV_ARG_SINGLE 0xFFFF

#pragma pack(push, 1)
typedef struct RvArgSlot {
    uint8_t type;
    uint16_t count;    /* RV_ARG_SINGLE, or the number of elements of a list. */
    const void* value; /* The value, or an array of pointers to the elements. A null pointer is a null value. */
} RvArgSlot;

/* As many slots as the count says follow it. */
typedef struct RvArgBlock {
    uint16_t count;
    RvArgSlot slots[1];
} RvArgBlock;
#pragma pack(pop)

RV_STATIC_ASSERT(sizeof(RvArgSlot) == 7 && offsetof(RvArgBlock, slots) == 2);

#define RV_ARG_BLOCK_SIZE(count) (offsetof(RvArgBlock, slots) + (count) * sizeof(RvArgSlot))

/* Answers the number of rows, or -1. Without a block the user is asked for the arguments. An interactive retrieve shows
   the rows as they come, fires RVN_RETRIEVE_ROW and dispatches messages, so that it can be cancelled. */
LONG RV_API rvRetrieve(HWND window, const RvArgBlock* arguments, BOOL interactive);

/* Stops a retrieve, keeping the rows so far. Answers 1, or RV_NO_CURRENT when none is open. */
short RV_API rvDBCancel(HWND window);

/* Whether criteria can be added to the select. */
BOOL RV_API rvCanChangeQryMode(HWND window);

/* ---- Updating ---- */

/* Marks every row as unchanged and empties the delete buffer: what follows a commit when RVM_UPDATE kept the status. */
LONG RV_API rvClearOriginalValues(HWND window);

/* ---- During RVN_SQL_PREVIEW and RVN_DB_ERROR ---- */

/* The first two arguments of RVN_SQL_PREVIEW. */
#define RV_PREVIEW_RETRIEVE 1
#define RV_PREVIEW_RESELECT 2
#define RV_PREVIEW_UPDATE 3

#define RV_SQL_SELECT 1
#define RV_SQL_INSERT 2
#define RV_SQL_DELETE 3
#define RV_SQL_UPDATE 4

/* The SQL codes of the RecordView's own; any other is the database's. */
#define RV_SQLCODE_ROW_CHANGED (-3)
#define RV_SQLCODE_BLOB_FAILED (-4)
#define RV_SQLCODE_STAND_IN (-5) /* a text that the code page cannot show would be written, or a row found by it */
#define RV_SQLCODE_ROW_GONE (-6) /* the row is no longer in the database: another deleted it or changed its key */
#define RV_SQLCODE_NEW_ROW (-7)  /* RVM_RESELECTROW of a new row, which the database does not hold yet */
#define RV_SQLCODE_CONNECTION_LOST (-8) /* the connection is gone: connect again (rvSetTrans) and write again */
#define RV_SQLCODE_LOCKED (-9) /* another holds a lock on the row or table past the connection's wait: try later */
#define RV_SQLCODE_KEY_UNKNOWN (-10) /* the row's key is not known: null in the view, or cut short at a NUL */

/* The statement, or null. The text lasts until it is replaced or the event ends. */
const char* RV_API rvSQLGetSyntax(HWND window);
/* Replaces the statement that is about to run. Its "?" markers take the values of the original, in order. */
short RV_API rvSQLSetSyntax(HWND window, const char* text);
/* The buffer and the row that an update is writing. */
short RV_API rvUpdateSQLGetQ(HWND window);
LONG RV_API rvUpdateSQLGetRow(HWND window);

/* Fills in the message as the other text getters do, and answers the SQL code. */
LONG RV_API rvGetDBError(HWND window, char* buffer, short size);
short RV_API rvGetDBErrorLength(HWND window);

/* ---- Messages for the user ---- */

/* The text of the latest RVN_MESSAGE_TEXT; it stays the RecordView's. */
const char* RV_API rvGetMessageText(HWND window);
/* A copy in the pool of the warning that the bands do not fit the page; null when they do. */
char* RV_API rvGetExceedPageMessage(HWND window, VmPool* pool, VmHeap* heap);

/* ---- Rows from memory: the lParam of RVM_LOADVALUES ---- */

#define RV_VALUE_TEXT 1     /* char; for a column of any type */
#define RV_VALUE_DOUBLE 2   /* for a number column, as are the integers */
#define RV_VALUE_DATETIME 3 /* VmDateTime, but with months from 1, as are the next two */
#define RV_VALUE_DATE 4
#define RV_VALUE_TIME 5
#define RV_VALUE_SHORT 6
#define RV_VALUE_INT 7
#define RV_VALUE_LONG 8

#define RV_LOAD_RESET 0x80000000u   /* The rows that are there go first. */
#define RV_LOAD_REFRESH 0x40000000u /* Sorts, filters and shows the rows afterwards. */
#define RV_LOAD_MARKER 0x5Au        /* Needed in the low byte unless the owner context has VM_PERMIT_LOAD_VALUES. */

#define RV_LOAD_BAD_KIND (-10)
#define RV_LOAD_BAD_COLUMN_COUNT (-11)
#define RV_LOAD_BAD_DATE (-12)

typedef struct RvValueKind {
    uint8_t reserved[4];
    uint8_t kind;
    uint8_t spare;
} RvValueKind;

typedef struct RvValueBlock {
    int32_t columnCount;
    int32_t rowCount;
    const void* const* const* rows; /* For each row, a pointer to each value; a null one is a null value. */
    const RvValueKind* kinds;
    uint32_t flags;
} RvValueBlock;

RV_STATIC_ASSERT(sizeof(RvValueKind) == 6 && sizeof(RvValueBlock) == 20);

RV_END_DECLS

#endif
