/* The procedures of the RecordView's own dialogs, for hosts that put them in their own frames. */
#ifndef RECORDVIEW_DIALOGS_H
#define RECORDVIEW_DIALOGS_H

#include <recordview/base.h>

RV_BEGIN_DECLS

/* The retrieval-argument dialog, and the window procedure of its value edits. */
INT_PTR RV_API rvSelectArgDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT RV_API RV_SubClassArgEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam);

/* The filter dialog. */
INT_PTR RV_API rvFilterDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

/* The sort dialog. */
INT_PTR RV_API RV_SortDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

RV_END_DECLS

#endif
