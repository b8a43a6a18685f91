/* The procedures of the RecordView's own dialogs, for hosts that put them in their own frames. */
#ifndef RECORDVIEW_DIALOGS_H
#define RECORDVIEW_DIALOGS_H

#include <kfvm/criteria_page.h>
#include <kfvm/list.h>
#include <recordview/base.h>

RV_BEGIN_DECLS

/* The retrieval-argument dialog, and the window procedure of its value edits. */
INT_PTR RV_API rvSelectArgDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT RV_API RV_SubClassArgEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam);

/* The filter dialog. */
INT_PTR RV_API rvFilterDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

/* The sort dialog. */
INT_PTR RV_API RV_SortDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

/* The criteria dialog of a RecordView whose select asks for criteria. The select is a block of the RecordView's pool,
   which the call frees once the dialog has run. The answer, a block of that pool, is the select with the criteria,
   or, given a list of argument names (char texts) that the criteria may refer to, the criteria typed; null when
   cancelled or when the select takes no criteria. The criteria text given starts such a dialog. */
char* RV_API rvQryDialog(HWND window, char* select, const VmList* argumentNames, const char* criteria, DWORD reserved);
INT_PTR RV_API rvQryDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

/* The criteria dialog as a page of a host's property sheet: the page's PROPSHEETPAGE carries a VmCritPage in its
   lParam, and the page's template is this library's criteria dialog. When the sheet applies changed criteria, the
   page calls the record's `applied`, which may take them with rvInvokeCriteriaUpdate. */
INT_PTR RV_API RV_LWXcritDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
/* Replaces the record's criteria text, in its pool, with those last confirmed on the page. */
void RV_API rvInvokeCriteriaUpdate(VmCritPage* page);

RV_END_DECLS

#endif
