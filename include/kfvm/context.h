/* The owner context: what a host says about itself to the libraries that work for it. Wherever one is asked for, null
 * will do. */
#ifndef KFVM_CONTEXT_H
#define KFVM_CONTEXT_H

#include <kfvm/pool.h>

#pragma pack(push, 1)
typedef struct VmContext {
    struct VmContext* self;
    uint32_t hostHandle; /* Passed on as lParam when a WM_QUIT is posted again. */
    uint32_t ownerData;
    VmPool* pool;
    uint8_t reserved1[266];
    VmHeap* resultHeap; /* Where blocks that the host will own are allocated. */
    uint8_t reserved2[78];
    /* Non-zero: a definition compiled for this host, and every RecordView window that shows it, show no user
       interface: no message box (a failed compile, retrieve or update, an expression that does not compile, a refused
       value) and no dialog (save, sort, filter, retrieval arguments, criteria, expression, crosstab, print and its
       progress, the import's file and its question whether to go on). A request that would open one answers as if
       it had been cancelled, and a rich-text definition gets no window. The style RVS_NO_UI does the same for one
       window. */
    uint32_t quiet;
    uint32_t permissions;            /* VM_PERMIT_ bits. */
    const char* title;               /* Of message boxes, for definitions that have none; may be null. */
    const DEVMODEA* printerSettings; /* What the application has chosen for one printer; may be null. */
    uint8_t reserved3[84];
    uint32_t restrictions; /* VM_RESTRICT_ bits of a script session: what its script functions may not do. */
    uint8_t reserved4[88];
} VmContext;
#pragma pack(pop)

#define VM_PERMIT_LOAD_VALUES 0x1u /* Any block of typed values may be loaded as rows. */

VM_STATIC_ASSERT(offsetof(VmContext, resultHeap) == 282);
VM_STATIC_ASSERT(offsetof(VmContext, quiet) == 364);
VM_STATIC_ASSERT(offsetof(VmContext, restrictions) == 464);
VM_STATIC_ASSERT(sizeof(VmContext) == 556);

#endif
