/* Small services around windows and libraries. */
#ifndef KFVM_SHELL_H
#define KFVM_SHELL_H

#include <kfvm/base.h>

#include <commdlg.h>

VM_BEGIN_DECLS

/* Centres a dialog over its owner, or on the screen when that does not show, and keeps it within the work area. */
void VM_API vmDialogCenter(HWND dialog);

/* The system's dialogs that ask for a file to save to and for one to open, on the caller's record. TRUE when the user
 * chose a name, which is then in the record's file buffer. */
BOOL VM_API vmFileDialog(OPENFILENAMEA* dialog);
BOOL VM_API vmImportDialog(OPENFILENAMEA* dialog);

/* Whether the library can be loaded. The system shows no error box when it cannot. */
BOOL VM_API vmDllCheck(const char* fileName);

#define VM_LIST_VIEW_CLASS "KFListView32_60"

/* Registers the class VM_LIST_VIEW_CLASS, the system's list view for dialog templates, once per process. */
BOOL VM_API vmListViewRegister(void);

VM_END_DECLS

#endif
