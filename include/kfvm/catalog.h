/* The extended catalog: optional tables in a database that say how its columns are shown. See docs/generating.md. */
#ifndef KFVM_CATALOG_H
#define KFVM_CATALOG_H

#include <kfvm/database.h>

VM_BEGIN_DECLS

typedef struct VmDbCatalog VmDbCatalog;

enum VmDbJustification { VM_DB_LEFT = 23, VM_DB_RIGHT = 24, VM_DB_CENTER = 25 };
enum VmDbLetterCase { VM_DB_UPPER = 27, VM_DB_LOWER = 28 };

/* In all these records, what is not stored is null or 0. */

typedef struct VmDbColumnLook {
    const char *heading, *label, *format, *initial, *tag, *validation, *editStyle;
    int justification, headingJustification, labelPosition, letterCase;
    int height, width; /* In 64ths and 32nds of a character of the system font. */
    BOOL isBitmap, noTabStop;
} VmDbColumnLook;

typedef struct VmDbFont {
    const char* face;
    int height; /* Negative for points. */
    int weight, italic, underline, charset, pitchAndFamily;
} VmDbFont;

typedef struct VmDbRule {
    const char *rule, *message;
} VmDbRule;

typedef struct VmDbEditStyle {
    uint32_t style; /* The kind in the low byte, its options above. */
    const char* values;
    const char* ddrvName;
    const char* displayColumn; /* Or the spin range of an edit mask. */
    const char* dataColumn;
    const char* format; /* Or the mask. */
    BOOL focusRectangle;
    int percentWidth, lines;
    int limit; /* Or the columns of radio buttons, or the spin increment. */
    char accelerator;
} VmDbEditStyle;

/* Reads those of the tables that exist. Null only without memory, which the lookups take as an empty catalog. */
VmDbCatalog* VM_API vmDbCatalogOpen(VmDbStatement* statement);
void VM_API vmDbCatalogClose(VmDbCatalog* catalog);

/* Names are found in any case. The records belong to the catalog; null when there is none. */
const VmDbColumnLook* VM_API vmDbCatalogColumn(const VmDbCatalog* catalog, const char* table, const char* column);
/* The purpose is "data", "heading" or "label". */
const VmDbFont* VM_API vmDbCatalogFont(const VmDbCatalog* catalog, const char* table, const char* purpose);
const VmDbRule* VM_API vmDbCatalogRule(const VmDbCatalog* catalog, const char* name);
const VmDbEditStyle* VM_API vmDbCatalogEditStyle(const VmDbCatalog* catalog, const char* name);

VM_END_DECLS

#endif
