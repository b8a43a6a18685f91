/* The display formats that a user picks from, by the kind of value that they format. */
#ifndef KFRVP_FORMATS_H
#define KFRVP_FORMATS_H

#include <kfvm/base.h>
#include <kfvm/pool.h>

VM_BEGIN_DECLS

enum { SH_FORMAT_TEXT = 80, SH_FORMAT_NUMBER, SH_FORMAT_DATE, SH_FORMAT_TIME, SH_FORMAT_DATETIME };

/* Fills the combo box with the usual formats of the kind. The owner, host context, title and heap are the caller's;
 * none is needed. Answers whether the kind is known. */
BOOL VM_API shFormatLoad(HWND owner, void* hostContext, VmPool* pool, VmHeap* heap, const char* title, HWND combo,
                         int kind);
/* Lets the user type or pick a format, starting from the present one. The new format is allocated from the pool, and
 * null comes back when the user cancels or there is no pool. */
char* VM_API shFormatDlg(HWND parent, void* hostContext, VmPool* pool, VmHeap* heap, const char* title,
                         const char* current, int kind);

VM_END_DECLS

#endif
