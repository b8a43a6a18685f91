/* Writing a table as a spreadsheet, dBase, text or SQL file. Open, give every column's heading, give the values row by
   row, end. The file appears only when the end succeeds; until then an older file of that name stays as it was. */
#ifndef KFVM_SAVE_AS_H
#define KFVM_SAVE_AS_H

#include <kfvm/base.h>

VM_BEGIN_DECLS

typedef struct VmTableWriter VmTableWriter;

/* Any other code means Excel. */
enum VmSaveAsFormat {
    VM_SAVE_EXCEL = 1,
    VM_SAVE_TEXT = 2,
    VM_SAVE_CSV = 3,
    VM_SAVE_SYLK = 4,
    VM_SAVE_WKS = 5, /* The extension ".wk1" or ".wks" decides between these two. */
    VM_SAVE_WK1 = 6,
    VM_SAVE_DIF = 7,
    VM_SAVE_DBASE2 = 8,
    VM_SAVE_DBASE3 = 9,
    VM_SAVE_SQL = 10,       /* The table is named after the file, unless it is given its own name. */
    VM_SAVE_CLIPBOARD = 11, /* Tab-separated text; the file name is ignored. */
    VM_SAVE_EXCEL5 = 15
};

/* Writes the headings as the first row. dBase and SQL files always name their columns. Other flags are ignored. */
#define VM_SAVE_HEADINGS 0x1

/* What a value of the column points at. */
enum VmSaveAsKind {
    VM_SAVE_CHAR = 1,     /* a text */
    VM_SAVE_NUMBER = 2,   /* a double */
    VM_SAVE_DATETIME = 3, /* a VmDateTime, as for the next two */
    VM_SAVE_DATE = 4,
    VM_SAVE_TIME = 5,
    VM_SAVE_DECIMAL = 6 /* a VmDecimal; the width is its number of places */
};

/* Null when the file cannot be made. A file that is read-only is not replaced. */
VmTableWriter* VM_API vmSaveAsOpen(int format, const char* fileName, unsigned flags);
/* The same, and when the file cannot be made, leaves in `reason` (`size` bytes, cut to fit) why, in the system's words
   for the user, such as "The folder does not exist."; an empty text with a writer. */
VmTableWriter* VM_API vmSaveAsOpenWithReason(int format, const char* fileName, unsigned flags, char* reason, int size);

/* These fail, for good, when the format cannot hold one more column or row, or all of the value. */
BOOL VM_API vmSaveAsHeading(VmTableWriter* writer, const char* heading, int width, int kind);
BOOL VM_API vmSaveAsValue(VmTableWriter* writer, const void* valueOrNull);
/* In place of a value of an SQL file: a literal in the database's own dialect, which is written as it stands. */
BOOL VM_API vmSaveAsLiteral(VmTableWriter* writer, const char* literal);
/* The same for a text of a character column, whose width the text counts for. */
BOOL VM_API vmSaveAsTextLiteral(VmTableWriter* writer, const char* text, const char* literal);

/* For an SQL file, before the first value: the name of the table that its statements make and fill. Other formats
   take no notice of it. */
BOOL VM_API vmSaveAsTableName(VmTableWriter* writer, const char* table);
/* For an SQL file, after the heading of a column: the type that its table declares for the column, in place of the one
   that the column's kind would give. Other formats take no notice of it. */
BOOL VM_API vmSaveAsColumnType(VmTableWriter* writer, const char* sqlType);

/* Frees the writer. Without `complete`, or after a failure, nothing is written and the answer is FALSE. */
BOOL VM_API vmSaveAsEnd(VmTableWriter* writer, BOOL complete);
/* The same, and after a failure leaves in `reason` (`size` bytes, cut to fit) why, in words for the user: the format,
   its limit, and the row and column that pass it, or the system's reason why the file could not be written, such as
   "The disk is full.". The text is empty after success, and when only the caller gave up. */
BOOL VM_API vmSaveAsEndWithReason(VmTableWriter* writer, BOOL complete, char* reason, int size);

VM_END_DECLS

#endif
