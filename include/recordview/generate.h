/* Making definition text from a SELECT or from a description of columns, in the presentation style that a style
   description such as "style(type=grid) recordview(units=1)" asks for. See docs/generating.md. */
#ifndef RECORDVIEW_GENERATE_H
#define RECORDVIEW_GENERATE_H

#include <kfvm/database.h>
#include <kfvm/pool.h>
#include <recordview/base.h>
#include <recordview/handle.h>
#include <recordview/inspect_records.h>

RV_BEGIN_DECLS

#pragma pack(push, 1)

typedef RvInfoArgumentList RvDefaultArgList;

/* The first ten words of an RvInfoFont. */
typedef struct RvSyntaxFontText {
    const char *height, *width, *weight, *italic, *underline, *strikethrough, *charset, *pitch, *family, *face;
} RvSyntaxFontText;

/* Any member may be null or 0. Texts are attribute values as the definition syntax has them. */
typedef struct RvSyntaxDescHeader {
    RvHandle source;         /* Lends its colour, units and band heights. */
    const BOOL* headerFlags; /* Two flags: with both clear, each numbered header takes its namesake's height. */
    const RvSyntaxFontText* textFont;
    const RvInfoBackground* textBackground;
    const char *textColor, *textBorder;
    int32_t textHeight;
    const RvSyntaxFontText* columnFont;
    const RvInfoBackground* columnBackground;
    const char* columnColor;
    int32_t columnHeight;
    const char* columnBorder;
} RvSyntaxDescHeader;

/* The object whose look a crosstab's entry takes over. */
typedef struct RvSyntaxDescModel {
    const void* record; /* An RvInfoComputeRecord for an entry with an expression, else an RvInfoColumnRecord. */
    BOOL bold;          /* Computed fields only. */
} RvSyntaxDescModel;

typedef struct RvSyntaxDescColumn {
    char name[41];
    uint8_t type; /* A column type code. */
    uint32_t length;
    const char* heading; /* Null derives it from the name. */
    uint16_t decimals;
    int32_t width;          /* 0 derives it from the length. */
    const char* expression; /* Makes the entry a computed field. Already escaped for a string of the syntax. */
    const RvSyntaxDescModel* model;
} RvSyntaxDescColumn;

typedef struct RvSyntaxDesc {
    const RvSyntaxDescHeader* header;
    uint16_t count;
    RvSyntaxDescColumn columns[1]; /* As many as the count says. */
} RvSyntaxDesc;

#pragma pack(pop)

RV_STATIC_ASSERT(sizeof(RvSyntaxFontText) == 40 && sizeof(RvSyntaxDescHeader) == 48);
RV_STATIC_ASSERT(sizeof(RvSyntaxDescColumn) == 64 && offsetof(RvSyntaxDesc, columns) == 6);

/* These answer a block of the pool's heap, or null with the reason in `error`, which holds 256 characters. After a bad
   style rvSyntaxFromSQL goes on, and answers both a text and an error. */
char* RV_API rvSyntaxFromSQL(VmPool* pool, VmHeap* heap, VmDbStatement* transaction, const char* sql,
                             const RvDefaultArgList* arguments, const char* style, char* error);
char* RV_API rvSyntaxFromDesc(VmPool* pool, VmHeap* heap, const RvSyntaxDesc* description, const char* source,
                              const RvDefaultArgList* arguments, const char* style, char* error);
void RV_API rvSyntaxFree(VmPool* pool, char* syntax);

#define RV_ALL_ARGUMENTS_USED (-1)
#define RV_ARGUMENT_MISSING (-2)

/* The select with a dummy literal for each host variable, so that it can be described; null when one names no
   argument. `firstUnused` gets the index of the first argument that the select does not use, or one of the above. */
char* RV_API rvDefaultArgs(VmPool* pool, const char* select, VmDbStatement* transaction,
                           const RvDefaultArgList* arguments, short* firstUnused);
void RV_API rvDefaultArgsFree(VmPool* pool, char* select);

/* A valid name for a result column, or for its heading, in the repeat (from 0) of a detail with several rows. */
char* RV_API rvGenTableName(VmPool* pool, VmHeap* heap, BOOL heading, int repeat, int rowsPerDetail,
                            const VmDbColumn* column, int tableCount, BOOL noTablePrefix, int number);

RV_END_DECLS

#endif
