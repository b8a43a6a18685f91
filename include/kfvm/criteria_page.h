/* The record of a property-sheet page that shows a RecordView's criteria dialog. The host makes the record, fills
   it, and passes it as the lParam of the page's PROPSHEETPAGE; the page's procedure finds it through these calls and
   hands the criteria back through it. */
#ifndef KFVM_CRITERIA_PAGE_H
#define KFVM_CRITERIA_PAGE_H

#include <kfvm/base.h>
#include <kfvm/list.h>
#include <kfvm/pool.h>

VM_BEGIN_DECLS

enum VmCritPageFlag {
    VM_CRIT_REBUILD = 0x20,     /* The host wants the page built afresh when it shows next. */
    VM_CRIT_BUILT = 0x40,       /* Set by the page. */
    VM_CRIT_HANDED_OVER = 0x80, /* Set by the page once the criteria are in `criteria`. */
};

typedef struct VmCritPage VmCritPage;
struct VmCritPage {
    HWND view; /* The RecordView whose select takes the criteria. */
    DWORD helpContext;
    VmPool* pool; /* Where `*criteria` lives. */
    VmHeap* heap;
    void(VM_API* applied)(VmCritPage* page); /* Called when the sheet applies changed criteria; may be null. */
    char* select;                            /* The select that the criteria are for. */
    char** criteria;                         /* The caller's criteria text, tab-separated rows, or null. */
    DWORD callerWord;
    const VmList* argumentNames; /* Names (char texts) that criteria may refer to; null for none. */
    void* dialog;                /* The page's own; null until it is built. */
    uint8_t flags;               /* VmCritPageFlag */
};

/* At WM_INITDIALOG of the page: the record from the PROPSHEETPAGE that lParam points at, which the page then keeps. */
VmCritPage* VM_API vmCritDlgQuery(HWND page, LPARAM initParam);
/* The record that the page keeps, or null. */
VmCritPage* VM_API vmCritDlgInit(HWND page);
/* A command of a control of the page, which counts as a change: the sheet is told. */
void VM_API vmCritDlgNotify(HWND page, WPARAM wParam, LPARAM lParam);
/* Whether a control of the page has had a command since the page was made. */
BOOL VM_API vmCritDlgState(HWND page);
/* Called with every message of the page; the page is forgotten when it is destroyed. */
void VM_API vmCritDlgControl(HWND page, UINT message);

VM_END_DECLS

#endif
