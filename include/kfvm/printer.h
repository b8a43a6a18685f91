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

struct VmContext;

/* The system's printer set-up, owned by `owner`. It starts from the context's printer settings, and what the user
 * chooses there becomes them for the prints that follow; the copy stays valid until that context's next choice.
 * Without a context the choice is not kept. TRUE when the user chose. */
BOOL VM_API vmPrinterSetupDialog(struct VmContext* context, HWND owner);

/* A document that the host has started on the default printer, into which several reports may print their pages. */
typedef struct VmPrintJob VmPrintJob;

/* Null when there is no printer or the spooler refuses the document. */
VmPrintJob* VM_API vmPrintJobOpen(const char* documentName);
/* The job's device context; null for a null job. */
HDC VM_API vmPrintJobCall(VmPrintJob* job);
/* Sends the document, or without `complete` drops it, and frees the job. False when the spooler fails. */
BOOL VM_API vmPrintJobClose(VmPrintJob* job, BOOL complete);

#ifdef __cplusplus
}
#endif
