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
int RV_API RV_ResetTransObject(VmContext* frame, int argc);
int RV_API RV_Print(VmContext* frame, int argc);
int RV_API RV_PrintCancel(VmContext* frame, int argc);

/* Columns, the current cell, row searches, transfer and database messages. */
int RV_API RV_GetFormat(VmContext* frame, int argc);
int RV_API RV_GetValidate(VmContext* frame, int argc);
int RV_API RV_GetValue(VmContext* frame, int argc);
int RV_API RV_GetText(VmContext* frame, int argc);
int RV_API RV_ClearValues(VmContext* frame, int argc);
int RV_API RV_SetFormat(VmContext* frame, int argc);
int RV_API RV_SetValidate(VmContext* frame, int argc);
int RV_API RV_SetValue(VmContext* frame, int argc);
int RV_API RV_SetPosition(VmContext* frame, int argc);
int RV_API RV_SetColumn(VmContext* frame, int argc);
int RV_API RV_SetRow(VmContext* frame, int argc);
int RV_API RV_SetText(VmContext* frame, int argc);
int RV_API RV_SetDetailHeight(VmContext* frame, int argc);
int RV_API RV_RowsCopy(VmContext* frame, int argc);
int RV_API RV_RowsMove(VmContext* frame, int argc);
int RV_API RV_RowsDiscard(VmContext* frame, int argc);
int RV_API RV_GroupCalc(VmContext* frame, int argc);
int RV_API RV_ResetUpdate(VmContext* frame, int argc);
int RV_API RV_GetNextModified(VmContext* frame, int argc);
int RV_API RV_GetRowId(VmContext* frame, int argc);
int RV_API RV_GetRowFromId(VmContext* frame, int argc);
int RV_API RV_FindGroupChange(VmContext* frame, int argc);
int RV_API RV_FindRequired(VmContext* frame, int argc);
int RV_API RV_GetUpdateStatus(VmContext* frame, int argc);
int RV_API RV_GetMessageText(VmContext* frame, int argc);
int RV_API RV_GetSQLPreview(VmContext* frame, int argc);
int RV_API RV_SetSQLPreview(VmContext* frame, int argc);
int RV_API RV_DBCancel(VmContext* frame, int argc);
int RV_API RV_DBErrorCode(VmContext* frame, int argc);
int RV_API RV_DBErrorMessage(VmContext* frame, int argc);

/* Saving and importing. */
int RV_API RV_ImportClipboard(VmContext* frame, int argc);
int RV_API RV_ImportFile(VmContext* frame, int argc);
int RV_API RV_ImportString(VmContext* frame, int argc);
int RV_API RV_SaveAs(VmContext* frame, int argc);

/* The text of the cell being edited. */
int RV_API RV_Clear(VmContext* frame, int argc);
int RV_API RV_Copy(VmContext* frame, int argc);
int RV_API RV_Cut(VmContext* frame, int argc);
int RV_API RV_Paste(VmContext* frame, int argc);
int RV_API RV_ReplaceText(VmContext* frame, int argc);
int RV_API RV_Scroll(VmContext* frame, int argc);
int RV_API RV_SelectText(VmContext* frame, int argc);
int RV_API RV_Undo(VmContext* frame, int argc);
int RV_API RV_CanUndo(VmContext* frame, int argc);
int RV_API RV_LineCount(VmContext* frame, int argc);
int RV_API RV_Position(VmContext* frame, int argc);
int RV_API RV_SelectedStart(VmContext* frame, int argc);
int RV_API RV_SelectedLength(VmContext* frame, int argc);
int RV_API RV_SelectedLine(VmContext* frame, int argc);
int RV_API RV_SelectedText(VmContext* frame, int argc);
int RV_API RV_TextLine(VmContext* frame, int argc);

/* Dates, decimals and statuses of items; the pointer; sharing and children. */
int RV_API RV_GetItemDate(VmContext* frame, int argc);
int RV_API RV_GetItemDateTime(VmContext* frame, int argc);
int RV_API RV_GetItemTime(VmContext* frame, int argc);
int RV_API RV_GetItemDecimal(VmContext* frame, int argc);
int RV_API RV_GetItemStatus(VmContext* frame, int argc);
int RV_API RV_SetItemStatus(VmContext* frame, int argc);
int RV_API RV_GetBandAtPointer(VmContext* frame, int argc);
int RV_API RV_GetObjectAtPointer(VmContext* frame, int argc);
int RV_API RV_OleActivate(VmContext* frame, int argc);
int RV_API RV_GetSQLSelect(VmContext* frame, int argc);
int RV_API RV_ShareData(VmContext* frame, int argc);
int RV_API RV_ShareDataOff(VmContext* frame, int argc);
int RV_API RV_GetChild(VmContext* frame, int argc);

/* Graphs, of a graph control or named in a RecordView control. */
int RV_API fngrCategoryCount(VmContext* frame, int argc);
int RV_API fngrSeriesCount(VmContext* frame, int argc);
int RV_API fngrCategoryName(VmContext* frame, int argc);
int RV_API fngrSeriesName(VmContext* frame, int argc);
int RV_API fngrFindSeries(VmContext* frame, int argc);
int RV_API fngrDataCount(VmContext* frame, int argc);
int RV_API fngrGetData(VmContext* frame, int argc);
int RV_API fngrGetDataValue(VmContext* frame, int argc);
int RV_API fngrClipboard(VmContext* frame, int argc);
int RV_API fngrResetDataColors(VmContext* frame, int argc);
int RV_API fngrSetDataPieExplode(VmContext* frame, int argc);
int RV_API fngrFindCategory(VmContext* frame, int argc);
int RV_API fngrAddSeries(VmContext* frame, int argc);
int RV_API fngrDeleteSeries(VmContext* frame, int argc);
int RV_API fngrAddCategory(VmContext* frame, int argc);
int RV_API fngrAddData(VmContext* frame, int argc);
int RV_API fngrDeleteData(VmContext* frame, int argc);
int RV_API fngrReset(VmContext* frame, int argc);
int RV_API fngrInsertSeries(VmContext* frame, int argc);
int RV_API fngrInsertCategory(VmContext* frame, int argc);
int RV_API fngrDeleteCategory(VmContext* frame, int argc);
int RV_API fngrInsertData(VmContext* frame, int argc);
int RV_API fngrModifyData(VmContext* frame, int argc);
int RV_API fngrGetDataPieExplode(VmContext* frame, int argc);
int RV_API fngrImportClipboard(VmContext* frame, int argc);
int RV_API fngrImportString(VmContext* frame, int argc);
int RV_API fngrImportFile(VmContext* frame, int argc);
int RV_API fngrSaveAs(VmContext* frame, int argc);

/* The looks of series and items. */
int RV_API fngrDataStyleColor(VmContext* frame, int argc);
int RV_API fngrSeriesStyleColor(VmContext* frame, int argc);
int RV_API fngrDataStyleFillPat(VmContext* frame, int argc);
int RV_API fngrSeriesStyleFillPat(VmContext* frame, int argc);
int RV_API fngrDataStyleSymType(VmContext* frame, int argc);
int RV_API fngrSeriesStyleSymType(VmContext* frame, int argc);
int RV_API fngrDataStyleLine(VmContext* frame, int argc);
int RV_API fngrSeriesStyleLine(VmContext* frame, int argc);
int RV_API fngrSeriesStyleBool(VmContext* frame, int argc);
int RV_API fngrSetDataStyle(VmContext* frame, int argc);
int RV_API fngrSetSeriesStyle(VmContext* frame, int argc);

/* Change and state blobs, transactions, the crosstab dialog, forms, delimited text and the application server. */
int RV_API RV_GetChanges(VmContext* frame, int argc);
int RV_API RV_GetFullState(VmContext* frame, int argc);
int RV_API RV_GetStateStatus(VmContext* frame, int argc);
int RV_API RV_SetChanges(VmContext* frame, int argc);
int RV_API RV_SetFullState(VmContext* frame, int argc);
int RV_API RV_GetTrans(VmContext* frame, int argc);
int RV_API RV_SetTrans(VmContext* frame, int argc);
int RV_API RV_SetTransObject(VmContext* frame, int argc);
int RV_API RV_SyntaxFromSQL(VmContext* frame, int argc);
int RV_API RV_CrosstabDialog(VmContext* frame, int argc);
int RV_API RV_GenerateHTMLForm(VmContext* frame, int argc);
int RV_API RV_SaveAsAscii(VmContext* frame, int argc);
int RV_API RV_GenerateResultSet(VmContext* frame, int argc);
int RV_API fngrObjectAtPointer(VmContext* frame, int argc);

#ifdef __cplusplus
}
#endif

#endif
