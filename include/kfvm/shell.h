/* Small services around windows and libraries. */
#ifndef KFVM_SHELL_H
#define KFVM_SHELL_H

#include <kfvm/base.h>

VM_BEGIN_DECLS

/* Centres a dialog over its owner, or on the screen when that does not show, and keeps it within the work area. */
void VM_API vmDialogCenter(HWND dialog);

/* Whether the library can be loaded. The system shows no error box when it cannot. */
BOOL VM_API vmDllCheck(const char* fileName);

#define VM_LIST_VIEW_CLASS "KFListView32_60"

/* Registers the class VM_LIST_VIEW_CLASS, the system's list view for dialog templates, once per process. */
BOOL VM_API vmListViewRegister(void);

VM_END_DECLS

#endif
