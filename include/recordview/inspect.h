/* Reading a compiled definition without parsing its text, and checking expressions, as a design tool does. */
#ifndef RECORDVIEW_INSPECT_H
#define RECORDVIEW_INSPECT_H

#include <kfvm/list.h>
#include <recordview/handle.h>
#include <recordview/inspect_records.h>

RV_BEGIN_DECLS

typedef const struct RvObject* RvInfoObject;

#pragma pack(push, 1)

/* The caller's memory, filled by rvInfoBegin. */
typedef struct RvInfoContext {
    RvHandle definition; /* For a dynamic crosstab, the one that it is generated from. */
    VmPool* pool;
    VmHeap* heap; /* Holds the lists and texts made for the caller, until rvInfoEnd. */
    VmList* regions;
    uint32_t nextRegion;
    RvInfoObject currentObject;
    int16_t nextColumn;
} RvInfoContext;

typedef struct RvExprColumnEntry {
    uint8_t type;
    uint8_t referenced; /* Set when the text reads the column. */
    const char* name;
    uint32_t number;
    uint16_t length, reserved;
} RvExprColumnEntry;

#define RV_NAMED_COMPUTE 2

typedef struct RvExprNamedItem {
    const char* name;
    uint16_t kind; /* Only RV_NAMED_COMPUTE can stand in an expression. */
    uint16_t type; /* A column type code. */
} RvExprNamedItem;

typedef struct RvExprArgument {
    const char* name;
    uint16_t type, isList;
} RvExprArgument;

typedef struct RvExprArgumentList {
    int16_t count, reserved;
    RvExprArgument items[1];
} RvExprArgumentList;

/* The caller fills all but the members marked "out", and leaves room for columnBound entries. */
typedef struct RvExprCompileCtx {
    VmPool* pool;
    VmHeap* heap;
    void* hostContext; /* Resolves script functions; may be null. */
    const char* text;
    int16_t maxLength, reserved; /* out */
    int16_t columnBound;         /* One more than the number of columns. */
    uint16_t groupCount;
    uint8_t resultKind;   /* out: a column type code */
    void* columnNames;    /* Not used. */
    RvHandle objectNames; /* A definition whose computed fields the text may name, or null. */
    VmList* otherNames;   /* Without one: a list of RvExprNamedItem, or null. */
    const RvExprArgumentList* arguments;
    const RvInfoArgumentList* otherArguments; /* Used when there are no `arguments`. */
    char error[256];                          /* out */
    RvExprColumnEntry columns[1];             /* Entry 0 is not used. */
} RvExprCompileCtx;

typedef struct RvInfoParsedItem {
    const char* text;
    uint16_t type; /* A column type code. */
} RvInfoParsedItem;

typedef struct RvInfoParsedList {
    uint16_t count;
    RvInfoParsedItem items[1];
} RvInfoParsedList;

#pragma pack(pop)

RV_STATIC_ASSERT(sizeof(RvInfoContext) == 26 && sizeof(RvExprColumnEntry) == 14);
RV_STATIC_ASSERT(offsetof(RvExprCompileCtx, columnNames) == 25 && offsetof(RvExprCompileCtx, columns) == 301);

/* The definition must not be changed while a context is open. With a bad handle every walk is empty. */
void RV_API rvInfoBegin(RvHandle definition, RvInfoContext* context);
void RV_API rvInfoEnd(RvInfoContext* context);

/* Background, headers, group headers, detail, group trailers, summary, footer, foreground. */
BOOL RV_API rvInfoRegionFirst(RvInfoContext* context, RvInfoRegion* region);
BOOL RV_API rvInfoRegionNext(RvInfoContext* context, RvInfoRegion* region);

/* The objects of the current region; null at the end. */
RvInfoObject RV_API rvInfoGetFirstObject(RvInfoContext* context);
RvInfoObject RV_API rvInfoGetNextObject(RvInfoContext* context);
/* 0 bitmap, 1 column, 2 compute, 3 ellipse, 4 line, 5 rectangle, 6 roundrectangle, 7 text, 8 tableblob, 9 graph,
   10 crosstab, 11 report, 12 ole, 13 button, 14 groupbox; -1 for null. */
short RV_API rvInfoGetObjectType(RvInfoContext* context, RvInfoObject object);

/* For an object of another kind the record is left empty. */
void RV_API rvInfoBitmap(RvInfoContext* context, RvInfoObject object, RvInfoBitmapRecord* record);
void RV_API rvInfoBlob(RvInfoContext* context, RvInfoObject object, RvInfoBlobRecord* record);
void RV_API rvInfoButton(RvInfoContext* context, RvInfoObject object, RvInfoButtonRecord* record);
void RV_API rvInfoColumn(RvInfoContext* context, RvInfoObject object, RvInfoColumnRecord* record);
void RV_API rvInfoCompute(RvInfoContext* context, RvInfoObject object, RvInfoComputeRecord* record);
void RV_API rvInfoCrosstab(RvInfoContext* context, RvInfoObject object, RvInfoCrosstabRecord* record);
void RV_API rvInfoGraph(RvInfoContext* context, RvInfoObject object, RvInfoGraphRecord* record);
void RV_API rvInfoGroupBox(RvInfoContext* context, RvInfoObject object, RvInfoGroupBoxRecord* record);
void RV_API rvInfoLine(RvInfoContext* context, RvInfoObject object, RvInfoLineRecord* record);
void RV_API rvInfoOle(RvInfoContext* context, RvInfoObject object, RvInfoOleRecord* record);
void RV_API rvInfoOval(RvInfoContext* context, RvInfoObject object, RvInfoShapeRecord* record);
void RV_API rvInfoRect(RvInfoContext* context, RvInfoObject object, RvInfoShapeRecord* record);
void RV_API rvInfoReport(RvInfoContext* context, RvInfoObject object, RvInfoReportRecord* record);
void RV_API rvInfoRoundRect(RvInfoContext* context, RvInfoObject object, RvInfoRoundRectRecord* record);
void RV_API rvInfoText(RvInfoContext* context, RvInfoObject object, RvInfoTextRecord* record);

/* The table's columns, but for blobs. */
BOOL RV_API rvInfoGetFirstColumn(RvInfoContext* context, RvInfoColumnDef* column);
BOOL RV_API rvInfoGetNextColumn(RvInfoContext* context, RvInfoColumnDef* column);

void RV_API rvInfoRecordView(RvInfoContext* context, RvInfoViewRecord* record);
void RV_API rvInfoTable(RvInfoContext* context, RvInfoTableRecord* record);
const char* RV_API rvInfoSparse(RvInfoContext* context);
void RV_API rvDeleteCrosstabSourceList(RvHandle definition, VmList* names);

/* An opaque pointer that stands for the definition's table. */
const void* RV_API rvInfoTableExtract(RvHandle definition);
short RV_API rvInfoProcessType(RvHandle definition);
/* In pixels. */
LONG RV_API rvInfoGetRVWidth(HWND window);
/* Names the report file in which the definition's children are looked for first; a name set before stays. */
void RV_API rvInfoSetLRFFileName(RvHandle definition, const WCHAR* file, DWORD reserved);

/* The names of the pictures, definitions (".rvo") and functions (".fun") that a library's definition needs. */
VmList* RV_API rvInfoResourceNames(VmPool* pool, VmHeap* heap, const char* library, const char* name);

#define RV_SCOPE_ALL 0
#define RV_SCOPE_PAGE (-2)
#define RV_SCOPE_CROSSTAB (-3)

/* Adds a template of each function to a list box. Aggregates are for that scope, or for a group level from 1. */
void RV_API rvInfoFunctions(HWND listBox, short scope);

/* On failure these leave the reason in the context. The results lie in the context's pool and heap. */
BOOL RV_API rvInfoVerifyCompute(RvExprCompileCtx* context);
BOOL RV_API rvInfoVerifyFilter(RvExprCompileCtx* context);
/* For expressions separated by commas: a list whose items each point at a text pointer. */
VmList* RV_API rvInfoVerifyStmt(RvExprCompileCtx* context);
RvInfoParsedList* RV_API rvInfoParseStmt(RvExprCompileCtx* context);

RV_END_DECLS

#endif
