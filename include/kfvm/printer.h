/* The printer that reports go to. */
#pragma once

#include <kfvm/base.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct VmPrinter {
    char driver[MAX_PATH];
    char device[MAX_PATH];
    char port[MAX_PATH];
} VmPrinter;

/* Names the system's default printer. False when there is none. */
BOOL VM_API vmGetPrinter(VmPrinter* printer);

#ifdef __cplusplus
}
#endif
