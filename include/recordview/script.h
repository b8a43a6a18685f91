/* Functions that a host's scripts call on a RecordView control. Each takes the call frame and the number of explicit
 * arguments, and answers 1 after setting its result, or 0 when the session's restrictions refuse the call. */
#ifndef RECORDVIEW_SCRIPT_H
#define RECORDVIEW_SCRIPT_H

#include <kfvm/script.h>
#include <recordview/base.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Editing and the current cell. */
int RV_API RV_AcceptText(VmContext* frame, int argc);
int RV_API RV_GetClickedColumn(VmContext* frame, int argc);
int RV_API RV_GetClickedRow(VmContext* frame, int argc);
int RV_API RV_GetColumn(VmContext* frame, int argc);
int RV_API RV_GetColumnName(VmContext* frame, int argc);
int RV_API RV_GetBorderStyle(VmContext* frame, int argc);
int RV_API RV_SetBorderStyle(VmContext* frame, int argc);
int RV_API RV_SetTabOrder(VmContext* frame, int argc);
/* Rows and buffers. */
int RV_API RV_GetRow(VmContext* frame, int argc);
int RV_API RV_GetSelectedRow(VmContext* frame, int argc);
int RV_API RV_IsSelected(VmContext* frame, int argc);
int RV_API RV_InsertRow(VmContext* frame, int argc);
int RV_API RV_DeleteRow(VmContext* frame, int argc);
int RV_API RV_DeletedCount(VmContext* frame, int argc);
int RV_API RV_FilteredCount(VmContext* frame, int argc);
int RV_API RV_ModifiedCount(VmContext* frame, int argc);
int RV_API RV_RowCount(VmContext* frame, int argc);
int RV_API RV_Filter(VmContext* frame, int argc);
int RV_API RV_Sort(VmContext* frame, int argc);
int RV_API RV_Reset(VmContext* frame, int argc);
int RV_API RV_ReselectRow(VmContext* frame, int argc);
int RV_API RV_SelectRow(VmContext* frame, int argc);
int RV_API RV_Find(VmContext* frame, int argc);
/* Scrolling. */
int RV_API RV_ScrollToRow(VmContext* frame, int argc);
int RV_API RV_ScrollNextRow(VmContext* frame, int argc);
int RV_API RV_ScrollPriorRow(VmContext* frame, int argc);
int RV_API RV_ScrollNextPage(VmContext* frame, int argc);
int RV_API RV_ScrollPriorPage(VmContext* frame, int argc);
/* Items. */
int RV_API RV_GetItemString(VmContext* frame, int argc);
int RV_API RV_GetItemNumber(VmContext* frame, int argc);
int RV_API RV_SetItem(VmContext* frame, int argc);
/* Definition and SQL. */
int RV_API RV_Describe(VmContext* frame, int argc);
int RV_API RV_Modify(VmContext* frame, int argc);
int RV_API RV_SetFilter(VmContext* frame, int argc);
int RV_API RV_SetSort(VmContext* frame, int argc);
int RV_API RV_SetSQLSelect(VmContext* frame, int argc);
int RV_API RV_Retrieve(VmContext* frame, int argc);
int RV_API RV_Update(VmContext* frame, int argc);
int RV_API RV_Print(VmContext* frame, int argc);
int RV_API RV_PrintCancel(VmContext* frame, int argc);

#ifdef __cplusplus
}
#endif

#endif
