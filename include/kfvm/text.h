/* Regional settings, numbers as people type them, and operations on names and characters. */
#ifndef KFVM_TEXT_H
#define KFVM_TEXT_H

#include <kfvm/base.h>

VM_BEGIN_DECLS

/* The formats are display formats (docs/formats.md) without keywords. */
typedef struct VmRegional {
    char decimalSeparator;
    char groupSeparator;
    const char* timeSeparator;
    const char* currencySymbol;
    const char* currencyFormat;
    const char* shortDateFormat;
    const char* longDateFormat;
    const char* timeFormat;
} VmRegional;

/* The settings in force, valid until they change. */
const VmRegional* VM_API vmRegional(void);

/* Puts a copy of the settings in place of the user's, with English day and month names; a zero member is taken
 * from the United States. Null goes back to the user's settings. */
void VM_API vmRegionalOverride(const VmRegional* settings);

/* Reads the user's settings again, unless they are overridden: for WM_SETTINGCHANGE. */
void VM_API vmRegionalRefresh(void);

/* Whether the text is one finite number: blanks, a sign, digits with the regional separator or ".", an exponent. */
int VM_API vmIsNumberText(const char* text);

/* Both write the form that C reads and answer its length, which is never more than the text's. The first only
 * changes the decimal separator; the second also drops outer blanks, grouping and the currency symbol. */
int VM_API vmNumberTextToC(char* buffer, int size, const char* text);
int VM_API vmNumberTextNormalize(char* buffer, int size, const char* text);

enum { VM_NUMBER_OK = 0, VM_NUMBER_NONE = -1, VM_NUMBER_TRAILING_TEXT = -2, VM_NUMBER_OUT_OF_RANGE = -3 };

/* Reads the number that the text begins with, or gives 0. */
int VM_API vmTextToDouble(const char* text, double* value);

/* The upper-case form in the user's code page, for comparing without regard to case. */
char VM_API vmCharFold(char character);

/* Turns first_name into "First Name", in place: the length does not change. */
void VM_API vmNameToLabel(char* text);

VM_END_DECLS

#endif
