/* Display formats: compiled once into a block that may be copied freely, then applied to values.
 * The language is described in docs/formats.md. */
#ifndef KFVM_FORMAT_H
#define KFVM_FORMAT_H

#include <kfvm/datetime.h>
#include <kfvm/decimal.h>

VM_BEGIN_DECLS

enum { VM_FORMAT_OK = 0, VM_FORMAT_TOO_SMALL = 1, VM_FORMAT_INVALID = 2 };

/* A formatter answers 0 for "no colour", so black is answered as its nearest neighbour. */
enum { VM_FORMAT_NO_COLOR = 0, VM_FORMAT_BLACK = 0x010000 };

/* An empty text is the general format. */
int VM_API vmFormatCompileNumber(void* format, const char* text, int size);
int VM_API vmFormatCompileDateTime(void* format, const char* text, int size);
int VM_API vmFormatCompileString(void* format, const char* text, int size);

/* The bytes that a compiled format occupies. */
int VM_API vmFormatSize(const void* format);

/* Copies a date and time format in the form that is typed back without loss: two-digit days, months, hours,
 * minutes and seconds, four-digit years, the 24-hour clock, and no names. Answers as the compilers do. */
int VM_API vmFormatToEditForm(void* editFormat, const void* format, int size);

/* Each writes as much as fits, terminated, and answers the RGB colour that the format names. A null format, or one
 * compiled for another kind of value, is the general format. */
uint32_t VM_API vmFormatNumber(char* buffer, int size, const void* format, double value, int isNull);
uint32_t VM_API vmFormatReal(char* buffer, int size, const void* format, float value, int isNull);
uint32_t VM_API vmFormatDecimal(char* buffer, int size, const void* format, const VmDecimal* value, int isNull);
uint32_t VM_API vmFormatDateTime(char* buffer, int size, const void* format, const VmDateTime* value, int isNull);
uint32_t VM_API vmFormatString(char* buffer, int size, const void* format, const char* value, int isNull);

VM_END_DECLS

#endif
