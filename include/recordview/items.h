/* Reading and writing single items. Rows and columns count from 1. The getters also take the number of a computed
   field, and answer RV_NO_OBJECT for null. */
#ifndef RECORDVIEW_ITEMS_H
#define RECORDVIEW_ITEMS_H

#include <kfvm/datetime.h>
#include <kfvm/decimal.h>
#include <kfvm/pool.h>
#include <recordview/base.h>
#include <recordview/results.h>

RV_BEGIN_DECLS

#define RV_TYPE_CHAR 1
#define RV_TYPE_NUMBER 2
#define RV_TYPE_DATETIME 3
#define RV_TYPE_DATE 4
#define RV_TYPE_TIME 5
#define RV_TYPE_TIMESTAMP 6
#define RV_TYPE_BLOB 7
#define RV_TYPE_OLE 8
#define RV_TYPE_DECIMAL 10
#define RV_TYPE_REAL 11
#define RV_TYPE_LONG 12
#define RV_TYPE_ULONG 13

/* An item has only the first two. */
#define RV_STATUS_NOT_MODIFIED 0
#define RV_STATUS_MODIFIED 1
#define RV_STATUS_NEW 2
#define RV_STATUS_NEW_MODIFIED 3

/* `buffer` is an RV_BUFFER_ number. With `original`, a changed item gives what it held before its first change. */
short RV_API rvGetItemDateTime(HWND window, LONG row, short column, VmDateTime* value, short buffer, BOOL original);
short RV_API rvGetItemDecimal(HWND window, LONG row, short column, VmDecimal* value, short buffer, BOOL original);
short RV_API rvGetItemDouble(HWND window, LONG row, short column, double* value, short buffer, BOOL original);

/* Takes every type of value. A text of `size` characters or more gets no terminator. */
short RV_API rvGetItemString(HWND window, LONG row, short column, char* text, short size, short buffer, BOOL original);
/* With a size of 0 the text is allocated in the pool, and `blockSize`, unless null, receives the size of the block.
   Otherwise `*text` is the caller's buffer. */
short RV_API rvGetItemStringPooled(HWND window, LONG row, short column, char** text, short size, short buffer,
                                   BOOL original, WORD* blockSize, VmPool* pool, VmHeap* heap);

/* The length of a text, or the size of any other value. */
short RV_API rvGetItemLength(HWND window, LONG row, short column, short buffer, BOOL original);
/* An RV_TYPE_ code. */
short RV_API rvGetItemType(HWND window, short column);

/* These change a primary row without validation or events. A null pointer stores null. Any numeric setter serves any
   numeric column. */
short RV_API rvSetItemDateTime(HWND window, LONG row, short column, const VmDateTime* value);
short RV_API rvSetItemDecimal(HWND window, LONG row, short column, const VmDecimal* value);
short RV_API rvSetItemDouble(HWND window, LONG row, short column, const double* value);
short RV_API rvSetItemLong(HWND window, LONG row, short column, const LONG* value);
short RV_API rvSetItemReal(HWND window, LONG row, short column, const float* value);
short RV_API rvSetItemULong(HWND window, LONG row, short column, const ULONG* value);
short RV_API rvSetItemString(HWND window, LONG row, short column, const char* text);

/* The RV_STATUS_ code that decides what Update writes. Column 0 is the row itself. */
short RV_API rvGetItemStatus(HWND window, LONG row, short column, short buffer);
short RV_API rvSetItemStatus(HWND window, LONG row, short column, short buffer, short status);

RV_END_DECLS

#endif
