/* Small services around windows and libraries. */
#ifndef KFVM_SHELL_H
#define KFVM_SHELL_H

#include <kfvm/base.h>

#include <commctrl.h>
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

/* Runs a modal property sheet (a PROPSHEETHEADERA) and answers what the system's sheet answers. A page may send the
 * sheet these messages: VM_SHEET_GROUP (0, the page) says that the pages after the sender follow as a group, and
 * VM_SHEET_ENABLE_PAGE and VM_SHEET_DISABLE_PAGE (number, 0) then enable or disable the members of that group in the
 * order sent, the first number sent naming the page just after the sender. A disabled page cannot be chosen. */
#define VM_SHEET_ENABLE_PAGE 1224
#define VM_SHEET_DISABLE_PAGE 1225
#define VM_SHEET_GROUP 1228
INT_PTR VM_API vmPropertySheetRun(const void* header);

/* The system's image lists, for dialogs that show icons. */
HIMAGELIST VM_API vmImageListCreate(int width, int height, UINT flags, int initial, int grow);
int VM_API vmImageListAddIcon(HIMAGELIST list, int index, HICON icon);

VM_END_DECLS

#endif
