/* Finding, selecting, moving and sharing rows, and the current cell. Rows and columns count from 1; a buffer is an
   RV_BUFFER_ number. Searches answer 0 when they find nothing. */
#ifndef RECORDVIEW_ROWS_H
#define RECORDVIEW_ROWS_H

#include <recordview/base.h>
#include <recordview/handle.h>
#include <recordview/results.h>

RV_BEGIN_DECLS

/* A row keeps its id through sorting and filtering, until the RecordView is cleared. */
LONG RV_API rvGetRowId(HWND window, LONG row, short buffer);
LONG RV_API rvGetRowFromId(HWND window, LONG id, short buffer);

/* The first row in which the expression is true; the search runs upwards when `start` is past `end`. */
LONG RV_API rvFind(HWND window, const char* expression, LONG start, LONG end);
/* The first row from `start` on at which a group of the level, or one around it, begins. */
LONG RV_API rvFindGroupChange(HWND window, LONG start, short level);
LONG RV_API rvGetNextModifiedRow(HWND window, LONG after, short buffer);

#define RV_REQUIRED_NAME_SIZE 44
/* The first required item without a value, from `*row` and `*column` on. `*row` is 0 when there is none. `name` needs
   RV_REQUIRED_NAME_SIZE bytes. */
short RV_API rvFindRequired(HWND window, short buffer, LONG* row, WORD* column, char* name, BOOL updatedOnly);

/* Row 0 is every row. */
short RV_API rvSelectRow(HWND window, LONG row, BOOL select, BOOL updateNow);

/* Column 0 is none. Setting answers RV_OK also when the host keeps the current row. */
short RV_API rvGetCurrentRowCol(HWND window, LONG* row, WORD* column);
short RV_API rvSetCurrentRowCol(HWND window, LONG row, short column);

/* The editor's text, which is not yet the item's value. */
short RV_API rvGetCurrentText(HWND window, char* buffer, short size);
short RV_API rvGetCurrentTextLength(HWND window);
short RV_API rvSetCurrentText(HWND window, const char* text);

/* Finds the groups again, as is needed after sorting, filtering or inserting. */
short RV_API rvGroupCalc(HWND window);

/* With both bits, rows are moved inside one RecordView and copied between two. */
#define RV_ROWS_MOVE 1
#define RV_ROWS_COPY 2
/* Rows that are moved inside one RecordView keep their status; all others arrive new and modified. Blob items are not
   copied, and a row that has any cannot be moved to another RecordView. */
short RV_API rvRowsMove(HWND source, LONG first, LONG last, short sourceBuffer, HWND target, LONG before,
                        short targetBuffer, short mode);
/* Update does not delete discarded rows. */
short RV_API rvRowsDiscard(HWND window, LONG first, LONG last, short buffer);

/* Makes the secondary show the primary's rows in place of its own. Their columns must agree in number and type. */
short RV_API rvShareData(HWND primary, HWND secondary);
/* Takes a secondary, or all the secondaries of a primary, out of the share and leaves them without rows. */
short RV_API rvShareDataOff(HWND window);
/* The RecordView that owns the rows that the window shows: the primary of a secondary, otherwise the window itself.
   Null for a window that is no RecordView. Views that answer the same window show, and write, the same rows. */
HWND RV_API rvShareDataPrimary(HWND window);

/* The orders that the library sorts by, over records that only it can make. Negative when `a` comes first. */
short RV_API rvTableSortCmp(const void* context, const void* rowA, const void* rowB);
short RV_API rvTableGroupSortCmp(const void* context, const void* rowA, const void* rowB);
short RV_API rvTableAggrSortCmp(const void* list, const void* itemA, const void* itemB);
short RV_API rvTabSortCmp(const void* objectA, const void* objectB);
/* The objects of a cell selection, from the left; only columns and computed fields are placed. */
short RV_API rvSelectNormalizeComp(RvHandle definition, const void* objectA, const void* objectB);
/* The columns of a grid: those that are always hidden last, the others from the left. The second orders two entries of
   the grid's own table. */
short RV_API rvSpreadSheetInitSort(RvHandle definition, const void* objectA, const void* objectB);
short RV_API rvSpreadSheetModifyXSort(RvHandle definition, const void* entryA, const void* entryB);

RV_END_DECLS

#endif
