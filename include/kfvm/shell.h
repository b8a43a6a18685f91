/* Small services around windows and libraries. */
#ifndef KFVM_SHELL_H
#define KFVM_SHELL_H

#include <kfvm/base.h>

VM_BEGIN_DECLS

/* Centres a dialog over its owner, or on the screen when that does not show, and keeps it within the work area. */
void VM_API vmDialogCenter(HWND dialog);

/* Whether the library can be loaded. The system shows no error box when it cannot. */
BOOL VM_API vmDllCheck(const char* fileName);

VM_END_DECLS

#endif
