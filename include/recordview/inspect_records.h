/* The records that the rvInfo functions fill. All are packed. An RvInfoSource is the text of an attribute as it was
   written, or null when the attribute is absent; like the other texts, it belongs to the definition. */
#ifndef RECORDVIEW_INSPECT_RECORDS_H
#define RECORDVIEW_INSPECT_RECORDS_H

#include <recordview/base.h>

typedef const char* RvInfoSource;

#pragma pack(push, 1)

typedef struct RvInfoFont {
    RvInfoSource height, width, weight, italic, underline, strikethrough, charset, pitch, family, face, orientation,
        escapement;
} RvInfoFont;

typedef struct RvInfoPen {
    RvInfoSource style, width, color;
} RvInfoPen;

typedef struct RvInfoBrush {
    RvInfoSource color, hatch;
} RvInfoBrush;

typedef struct RvInfoBackground {
    RvInfoSource mode, color;
} RvInfoBackground;

typedef struct RvInfoDispAttr {
    RvInfoFont font;
    RvInfoSource backColor, textColor, alignment, format, autoSize, displayExpression;
} RvInfoDispAttr;

typedef struct RvInfoAxis {
    RvInfoSource autoScale, displayEveryNLabels, dropLines, frame, label, majorDivisions, majorGridLine, majorTic;
    RvInfoSource maximumValue, minimumValue, maxValDateTime, minValDateTime, minorDivisions, minorGridLine, minorTic;
    RvInfoSource originLine, primaryLine, roundTo, roundToUnit, scaleType, scaleValue, secondaryLine, shadeBackEdge;
    RvInfoDispAttr text, labelText;
} RvInfoAxis;

typedef struct RvInfoBitmapRecord {
    RvInfoSource visible, name, fileName, x, y, width, height, invert, tag, pointer, border;
    BOOL resizeable, moveable, slideLeft, slideUpAllAbove, slideUpDirectlyAbove, hideSnaked;
} RvInfoBitmapRecord;

typedef struct RvInfoBlobRecord {
    RvInfoSource visible, name, x, y, width, height, table, keyClause, dbName, templateFile, oleClass, clientName;
    RvInfoSource tag, pointer, border;
    BOOL resizeable, moveable, slideLeft, slideUpAllAbove, slideUpDirectlyAbove, hideSnaked;
} RvInfoBlobRecord;

typedef struct RvInfoButtonRecord {
    RvInfoSource visible, name;
    RvInfoFont font;
    RvInfoBackground background;
    RvInfoSource color, x, y, width, height, text, reserved, tag, pointer, fileName, action, vTextAlign, hTextAlign;
    BOOL resizeable, moveable, heightAutosize, slideLeft, slideUpAllAbove, slideUpDirectlyAbove, hideSnaked;
    BOOL defaultPicture, suppressEventProcessing;
} RvInfoButtonRecord;

#define RV_INFO_CRITERIA_REQUIRED 0x80
#define RV_INFO_CRITERIA_OVERRIDE_EDIT 0x40
#define RV_INFO_CROSSTAB_REPEAT 0x20
#define RV_INFO_RIGHT_TO_LEFT 0x10

typedef struct RvInfoColumnRecord {
    RvInfoSource visible, name, format;
    RvInfoFont font;
    RvInfoBackground background;
    RvInfoSource color, width, height, x, y, alignment, border, tag, pointer;
    uint32_t editStyle; /* The kind in the low byte, its options above. */
    const char* editName;
    const char* ddrvName;
    const char* displayColumn; /* Or the spin range of an edit mask. */
    const char* dataColumn;
    RvInfoSource editFormat; /* Or the mask. */
    RvInfoSource protect;
    int32_t rowInDetail;
    uint16_t percentWidth, limit, column, tabOrder, lines;
    BOOL bitmapName, focusRectangle;
    char accelerator;
    BOOL resizeable, moveable, heightAutosize, slideLeft, slideUpAllAbove, slideUpDirectlyAbove, hideSnaked;
    uint8_t flags;
} RvInfoColumnRecord;

typedef struct RvInfoComputeRecord {
    RvInfoSource visible, name;
    RvInfoFont font;
    RvInfoBackground background;
    RvInfoSource color, x, y, width, height, format, expression, alignment, border, tag, pointer;
    uint16_t resultType;
    BOOL resizeable, moveable, heightAutosize, slideLeft, slideUpAllAbove, slideUpDirectlyAbove, hideSnaked;
    BOOL crosstabRepeat;
} RvInfoComputeRecord;

#define RV_INFO_CROSSTAB_ONLY 0x80
#define RV_INFO_CROSSTAB_DYNAMIC 0x40

typedef struct RvInfoCrosstabRecord {
    RvInfoSource columns, rows, values;
    struct VmList* sourceNames; /* Free it with rvDeleteCrosstabSourceList. */
    uint32_t reserved;
    uint8_t flags;
} RvInfoCrosstabRecord;

typedef struct RvInfoGraphRecord {
    RvInfoSource visible, name, x, y, width, height, tag, pointer;
    RvInfoSource graphType, color, backColor, shadeColor, perspective, rotation, title;
    RvInfoDispAttr titleText, pieText;
    RvInfoAxis seriesAxis, categoryAxis, valuesAxis;
    RvInfoSource series, seriesSort, category, categorySort, values;
    RvInfoSource spacing, depth, elevation, overlapPercent, border, legend;
    RvInfoDispAttr legendText;
    uint16_t range;
    BOOL resizeable, moveable, sizeToDisplay, slideLeft, slideUpAllAbove, slideUpDirectlyAbove, hideSnaked;
    uint16_t seriesType, categoryType, valuesType;
} RvInfoGraphRecord;

typedef struct RvInfoGroupBoxRecord {
    RvInfoSource visible, name;
    RvInfoFont font;
    RvInfoBackground background;
    RvInfoSource color, x, y, width, height, text, border, tag, pointer;
    BOOL resizeable, moveable, heightAutosize, slideLeft, slideUpAllAbove, slideUpDirectlyAbove, hideSnaked;
    BOOL rightToLeft;
} RvInfoGroupBoxRecord;

typedef struct RvInfoLineRecord {
    RvInfoSource visible, name;
    RvInfoPen pen;
    RvInfoBackground background;
    RvInfoSource x1, y1, x2, y2, tag, pointer;
    BOOL resizeable, moveable, slideLeft, slideUpAllAbove, slideUpDirectlyAbove, hideSnaked;
} RvInfoLineRecord;

typedef struct RvInfoOleRecord {
    RvInfoSource visible, name, x, y, width, height, tag, pointer, border, target, groupBy;
    const void* data; /* A 32-bit length and the stored bytes, or null. */
    const char* clientName;
    const void* typeRecord;
    uint16_t type;
    int32_t activation, displayType, contentsAllowed, linkUpdateOptions, range;
    BOOL isDragTarget, hasBinaryIndex;
    BOOL resizeable, moveable, slideLeft, slideUpAllAbove, slideUpDirectlyAbove, hideSnaked, sizeToDisplay;
} RvInfoOleRecord;

/* A rectangle or an ellipse. */
typedef struct RvInfoShapeRecord {
    RvInfoSource visible, name;
    RvInfoPen pen;
    RvInfoBrush brush;
    RvInfoBackground background;
    RvInfoSource x, y, width, height, tag, pointer;
    BOOL resizeable, moveable, slideLeft, slideUpAllAbove, slideUpDirectlyAbove, hideSnaked;
} RvInfoShapeRecord;

typedef struct RvInfoRoundRectRecord {
    RvInfoSource visible, name;
    RvInfoPen pen;
    RvInfoBrush brush;
    RvInfoBackground background;
    RvInfoSource x, y, width, height, ellipseWidth, ellipseHeight, tag, pointer;
    BOOL resizeable, moveable, slideLeft, slideUpAllAbove, slideUpDirectlyAbove, reserved, hideSnaked;
} RvInfoRoundRectRecord;

/* Like the other lists, it has as many items as its count says. */
typedef struct RvInfoTextList {
    uint16_t count;
    RvInfoSource items[1];
} RvInfoTextList;

typedef struct RvInfoReportRecord {
    RvInfoSource visible, name, x, y, width, height, criteria, dataObject, tag, pointer, border;
    const RvInfoTextList* nestArguments;
    BOOL resizeable, moveable, slideLeft, slideUpAllAbove, slideUpDirectlyAbove, heightAutosize, hideSnaked;
    BOOL newPage, trailFooter;
} RvInfoReportRecord;

typedef struct RvInfoTextRecord {
    RvInfoSource visible, name;
    RvInfoFont font;
    RvInfoBackground background;
    RvInfoSource color, alignment, x, y, width, height, text, border, tag, pointer;
    BOOL resizeable, moveable, heightAutosize, slideLeft, slideUpAllAbove, slideUpDirectlyAbove, hideSnaked;
} RvInfoTextRecord;

typedef struct RvInfoSortItem {
    RvInfoSource expression;
    char order; /* 'a' or 'd' */
} RvInfoSortItem;

typedef struct RvInfoSortList {
    uint16_t count;
    RvInfoSortItem items[1];
} RvInfoSortList;

enum RvInfoRegionKind {
    RV_REGION_HEADER = 1,
    RV_REGION_DETAIL = 2,
    RV_REGION_SUMMARY = 3,
    RV_REGION_FOOTER = 4,
    RV_REGION_GROUP_HEADER = 5,
    RV_REGION_GROUP_TRAILER = 6,
    RV_REGION_BACKGROUND = 7,
    RV_REGION_FOREGROUND = 8
};

typedef struct RvInfoRegion {
    const struct RvObject* firstObject;
    int32_t height;
    uint16_t kind;
    uint16_t number; /* Headers from 0; group headers from 1, outermost first; trailers from 1, innermost first. */
    uint16_t byCount;
    const RvInfoSource* by;
    RvInfoSource pointer, color;
    const RvInfoSortList* sort;
    BOOL newPage, resetPageCount, autosize;
} RvInfoRegion;

typedef struct RvInfoColumnDef {
    const char *name, *dbName;
    RvInfoSource validation, validationMessage, values, compute, initial;
    int32_t length; /* Of a text: without its terminator. */
    int16_t number;
    uint16_t type;
    BOOL key, update, criteriaDialog, identity, updateWhereClause;
    uint8_t decimals;
} RvInfoColumnDef;

/* The types of the arguments that a table declares, which differ from the column types of items.h and from the slot
   types of database.h. Each list type is its element's type plus one. */
enum RvArgumentTypeCode {
    RV_ARGTYPE_NUMBER = 1,
    RV_ARGTYPE_NUMBER_LIST = 2,
    RV_ARGTYPE_STRING = 3,
    RV_ARGTYPE_STRING_LIST = 4,
    RV_ARGTYPE_DATETIME = 5,
    RV_ARGTYPE_DATETIME_LIST = 6,
    RV_ARGTYPE_DATE = 7,
    RV_ARGTYPE_DATE_LIST = 8,
    RV_ARGTYPE_TIME = 9,
    RV_ARGTYPE_TIME_LIST = 10
};

typedef struct RvInfoArgument {
    char name[41];
    uint8_t type;
} RvInfoArgument;

typedef struct RvInfoArgumentList {
    uint16_t capacity, count;
    RvInfoArgument items[1];
} RvInfoArgumentList;

typedef struct RvInfoTableRecord {
    const RvInfoSortList* sort;
    const RvInfoArgumentList* arguments;
    const char* updateTable;
    RvInfoSource filter, source, language;
    const char* data; /* The inline rows, as a data statement. */
    uint16_t columns, sourceKind, updateWhere;
    BOOL updateKeyInPlace, updatable, retrieveAsNeeded, diskStorage;
    const RvInfoTextList* crosstabData;
} RvInfoTableRecord;

#define RV_FIELD_RIGHT_ALIGNED 0x01
#define RV_FIELD_VISIBLE 0x20
#define RV_FIELD_LINE_REMOVE 0x40
#define RV_FIELD_FIXED_WIDTH 0x80
#define RV_FIELD_MULTILINE 0x100

typedef struct RvInfoColumnField {
    const struct RvInfoColumnField* next;
    RvInfoSource name, format;
    uint16_t flags, width;
} RvInfoColumnField;

typedef struct RvInfoComputeField {
    const struct RvInfoComputeField* next;
    RvInfoSource name, expression, format;
    uint16_t flags, width, resultType;
} RvInfoComputeField;

typedef struct RvInfoViewRecord {
    int32_t timerInterval;
    uint32_t color;
    int32_t rowsPerDetail;
    RvInfoSource pointer;
    uint16_t units, processing;

    char documentName[32];
    int32_t orientation, marginLeft, marginRight, marginTop, marginBottom, printColumnsWidth;
    uint16_t printColumns, paperSize, paperSource;
    BOOL printPrompt, printButtons, previewButtons;
    const char *oleClientClass, *oleClientName;

    const char* labelName;
    uint16_t labelWidth, labelHeight, labelRows, labelRowsSpacing, labelColumns, labelColumnsSpacing;
    int32_t labelTopDown, labelSheet, labelShape;
    uint16_t labelEllipseHeight, labelEllipseWidth;

    uint16_t gridLines, rowResize;
    BOOL gridColumnMove, selectedMouse;

    const char *detailText, *headerText, *footerText;
    const RvInfoComputeField* computeFields;
    const RvInfoColumnField* columnFields;
    BOOL headerFooter, wordWrap, returnsVisible, spacesVisible, tabsVisible, inputFieldsVisible, pictureFrame;
    BOOL inputFieldNamesVisible, popMenu, toolBar, tabBar, rulerBar, displayOnly;
    uint16_t unitsPerInch;
    uint32_t inputFieldBackColor, backColor;
    const char* initialFile;
} RvInfoViewRecord;

#pragma pack(pop)

RV_STATIC_ASSERT(sizeof(RvInfoFont) == 48 && sizeof(RvInfoDispAttr) == 72 && sizeof(RvInfoAxis) == 236);
RV_STATIC_ASSERT(sizeof(RvInfoBitmapRecord) == 68 && sizeof(RvInfoBlobRecord) == 84 &&
                 sizeof(RvInfoButtonRecord) == 152);
RV_STATIC_ASSERT(sizeof(RvInfoColumnRecord) == 184 && offsetof(RvInfoColumnRecord, editStyle) == 104);
RV_STATIC_ASSERT(sizeof(RvInfoComputeRecord) == 142 && offsetof(RvInfoComputeRecord, resultType) == 108);
RV_STATIC_ASSERT(sizeof(RvInfoCrosstabRecord) == 21 && sizeof(RvInfoGraphRecord) == 1064);
RV_STATIC_ASSERT(sizeof(RvInfoGroupBoxRecord) == 132 && sizeof(RvInfoLineRecord) == 76 &&
                 sizeof(RvInfoOleRecord) == 114);
RV_STATIC_ASSERT(sizeof(RvInfoShapeRecord) == 84 && sizeof(RvInfoRoundRectRecord) == 96);
RV_STATIC_ASSERT(sizeof(RvInfoReportRecord) == 84 && sizeof(RvInfoTextRecord) == 132);
RV_STATIC_ASSERT(sizeof(RvInfoSortItem) == 5 && sizeof(RvInfoRegion) == 42 && sizeof(RvInfoColumnDef) == 57);
RV_STATIC_ASSERT(sizeof(RvInfoArgument) == 42 && sizeof(RvInfoTableRecord) == 54 && sizeof(RvInfoViewRecord) == 232);
RV_STATIC_ASSERT(sizeof(RvInfoColumnField) == 16 && sizeof(RvInfoComputeField) == 22);

#endif
