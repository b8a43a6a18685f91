/* Exact decimal numbers of up to 33 digits, at most 18 of them after the point. */
#ifndef KFVM_DECIMAL_H
#define KFVM_DECIMAL_H

#include <kfvm/base.h>

VM_BEGIN_DECLS

enum {
    VM_DECIMAL_MAX_DIGITS = 33,
    VM_DECIMAL_MAX_SCALE = 18,
    VM_DECIMAL_TEXT_SIZE = 40, /* holds any decimal's text */
    VM_DECIMAL_OWN_SCALE = -1  /* as many places as the source has */
};

enum { VM_DECIMAL_OK = 0, VM_DECIMAL_NOT_A_NUMBER = 1, VM_DECIMAL_OVERFLOW = 2 };

/* magnitude / 10^scale. Sixteen zero bytes are the number 0. */
typedef struct VmDecimal {
    uint16_t magnitude[7]; /* lowest word first */
    uint8_t scale;
    uint8_t negative;
} VmDecimal;

void VM_API vmDecimalClear(VmDecimal* value);

/* These round half away from zero, and give up places before they overflow. A failure leaves 0. */
int VM_API vmDecimalFromText(VmDecimal* value, const char* text, int scale);
int VM_API vmDecimalCopyScaled(VmDecimal* value, const VmDecimal* source, int scale);
int VM_API vmDecimalFromDouble(VmDecimal* value, double source);
int VM_API vmDecimalFromReal(VmDecimal* value, float source);
int VM_API vmDecimalAdd(VmDecimal* sum, const VmDecimal* first, const VmDecimal* second);
void VM_API vmDecimalFromLong(VmDecimal* value, int32_t source);
void VM_API vmDecimalFromULong(VmDecimal* value, uint32_t source);

double VM_API vmDecimalToDouble(const VmDecimal* value);
float VM_API vmDecimalToReal(const VmDecimal* value);

/* These cut the fraction off and saturate. */
int32_t VM_API vmDecimalToLong(const VmDecimal* value);
uint32_t VM_API vmDecimalToULong(const VmDecimal* value);

/* Writes every place, with "." under any locale. Answers the length. */
int VM_API vmDecimalToText(char* buffer, int size, const VmDecimal* value);

/* -1, 0 or 1, by value: 1.5 equals 1.50. */
int VM_API vmDecimalCompare(const VmDecimal* first, const VmDecimal* second);

void VM_API vmSwapDecimal(VmDecimal* value);

VM_STATIC_ASSERT(sizeof(VmDecimal) == 16);

VM_END_DECLS

#endif
