/* Edit masks: the control in which a value is typed into a template, and the same template as a pure function.
 * The language is described in docs/formats.md. */
#ifndef KFVM_EDIT_MASK_H
#define KFVM_EDIT_MASK_H

#include <kfvm/datetime.h>
#include <kfvm/decimal.h>

VM_BEGIN_DECLS

#define VM_EDIT_MASK_CLASS "KFEDIT60"

enum {
    VM_MASK_TEXT = 1,
    VM_MASK_NUMBER = 2,
    VM_MASK_DATE = 3,
    VM_MASK_TIME = 4,
    VM_MASK_DATETIME = 5,
    VM_MASK_DECIMAL = 6
};

enum { VM_MASK_AUTOSKIP = 0x1, VM_MASK_SPIN = 0x2, VM_MASK_READ_ONLY = 0x4, VM_MASK_CODE_TABLE = 0x8 };

/* With VM_MASK_AUTOSKIP, the WM_COMMAND notification that the last place has been typed. */
enum { VM_EN_AUTOSKIP = 0x903 };

/* Values pass as data texts, whatever the mask: a text without the mask's literals, a number with "." or the regional
 * separator, a date or time in a form that vmDateTimeParse reads. The empty text is null. */

int VM_API vmEditMaskIsValid(const char* mask, int kind);

/* Writes as much of the masked text as fits and answers its whole length. An invalid mask shows the value as it is. */
int VM_API vmEditMaskFormat(char* buffer, int size, const char* mask, int kind, const char* value);

/* The width that the spin buttons take at the right of a cell, and their picture for a cell without an editor. */
int VM_API vmEditMaskSpinWidth(const RECT* cell);
void VM_API vmEditMaskDrawSpin(HDC dc, const RECT* cell);

typedef struct VmEditMaskCode {
    const char* display;
    const char* data;
} VmEditMaskCode;

/* The control copies everything. */
typedef struct VmEditMaskSettings {
    const char* mask;
    int kind;
    unsigned options;
    const char* spinRange; /* "minimum~maximum"; either may be missing */
    double spinIncrement;
    const VmEditMaskCode* codes; /* with VM_MASK_CODE_TABLE */
    int codeCount;
} VmEditMaskSettings;

/* Makes the window class available. The control is an edit control in every other respect; its creation parameter
 * is a VmEditMaskSettings, or null. */
int VM_API vmEditMaskRegister(void);

/* Keeps the value. Answers 0, and changes nothing, for an invalid mask. */
int VM_API vmEditMaskConfigure(HWND control, const VmEditMaskSettings* settings);

/* Loads a value and clears the modify flag. */
void VM_API vmEditMaskSetValue(HWND control, const char* value);

/* Writes as much as fits and answers the whole length. A value that has not been edited comes back as it was
 * loaded. Otherwise numbers have the regional separator and dates and times are literals; one that is unfinished or
 * impossible is answered much as it is shown, in a form that does not parse. */
int VM_API vmEditMaskGetValue(HWND control, char* buffer, int size);

VM_END_DECLS

#endif
