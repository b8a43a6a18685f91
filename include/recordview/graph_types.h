/* The codes and records of the graph interface. */
#ifndef RECORDVIEW_GRAPH_TYPES_H
#define RECORDVIEW_GRAPH_TYPES_H

#include <kfvm/datetime.h>
#include <recordview/base.h>

/* A handle is never given out twice. Every function refuses a null or stale one. */
typedef struct BgrOpaqueGraph* BgrGraphHandle;
typedef struct BgrOpaqueSeries* BgrSeriesHandle;

/* Results */
enum {
    BGR_OK = 0,
    BGR_UNCHANGED = 1,
    BGR_CLAMPED = 1, /* the nearest bound was stored */
    BGR_FAILED = -1,
    BGR_INHERITED = 88, /* an item's symbol or line type is its series' */
    BGR_UNKNOWN = 99,

    /* Of the functions that name them. */
    BGR_NO_SERIES = -2,
    BGR_BAD_RECORD = -2,
    BGR_CLIPBOARD_FAILED = -2,
    BGR_BAD_DATA_KIND = -2,
    BGR_UNSUPPORTED_DATA_KIND = -3,
    BGR_BAD_FIRST_RECORD = -3,
    BGR_BAD_SECOND_RECORD = -4,
    BGR_TYPE_REFUSED = -5,
    BGR_BAD_MAXIMUM = -2,
    BGR_BAD_BOUND = -2,
    BGR_EMPTY_RANGE = -3,
    BGR_BAD_LATEST = -3,
    BGR_LATEST_TOO_EARLY = -4,
    BGR_CANCELLED = 1,

    /* Of an import, besides BGR_FAILED for a source without rows. */
    BGR_IMPORT_NO_TEXT = -2,
    BGR_IMPORT_SHORT_ROW = -2,
    BGR_IMPORT_BAD_RANGE = -3,
    BGR_IMPORT_BAD_KIND = -4,
    BGR_IMPORT_NO_FILE = -5,
    BGR_IMPORT_DAMAGED = -7,
    BGR_IMPORT_NO_IMPORTER = -8
};

enum {
    BGR_TYPE_AREA,
    BGR_TYPE_BAR,
    BGR_TYPE_BAR_3D,
    BGR_TYPE_SOLID_BAR,
    BGR_TYPE_STACKED_BAR,
    BGR_TYPE_SOLID_STACKED_BAR,
    BGR_TYPE_COLUMN,
    BGR_TYPE_COLUMN_3D,
    BGR_TYPE_SOLID_COLUMN,
    BGR_TYPE_STACKED_COLUMN,
    BGR_TYPE_SOLID_STACKED_COLUMN,
    BGR_TYPE_LINE,
    BGR_TYPE_PIE,
    BGR_TYPE_SCATTER,
    BGR_TYPE_PIE_3D,
    BGR_TYPE_AREA_3D,
    BGR_TYPE_LINE_3D,
    BGR_TYPE_COUNT
};

enum { BGR_AXIS_SERIES, BGR_AXIS_CATEGORY, BGR_AXIS_VALUE, BGR_AXIS_COUNT };

enum { BGR_DATA_DEFAULT, BGR_DATA_STRING, BGR_DATA_NUMBER, BGR_DATA_DATETIME, BGR_DATA_DATE, BGR_DATA_TIME };

enum { BGR_LEGEND_NONE, BGR_LEGEND_LEFT, BGR_LEGEND_RIGHT, BGR_LEGEND_TOP, BGR_LEGEND_BOTTOM };

enum { BGR_SORT_NONE, BGR_SORT_ASCENDING, BGR_SORT_DESCENDING };

enum { BGR_RESET_ALL, BGR_RESET_SERIES, BGR_RESET_CATEGORIES, BGR_RESET_ITEMS };

/* A line type holds one of these in its low byte and the signed pen width in the next. */
enum { BGR_LINE_SOLID, BGR_LINE_DASH, BGR_LINE_DOT, BGR_LINE_DASH_DOT, BGR_LINE_DASH_DOT_DOT, BGR_LINE_NONE };

/* Pattern n above 0 is the GDI hatch style n - 1. */
enum { BGR_FILL_SOLID = 0, BGR_FILL_LAST = 9 };

enum { BGR_TICK_NONE, BGR_TICK_INSIDE, BGR_TICK_OUTSIDE, BGR_TICK_STRADDLE };

enum { BGR_SCALE_LINEAR, BGR_SCALE_LOG_10, BGR_SCALE_LOG_E };

enum { BGR_VALUES_ACTUAL, BGR_VALUES_CUMULATIVE, BGR_VALUES_PERCENTAGE, BGR_VALUES_CUMULATIVE_PERCENT };

enum {
    BGR_UNIT_DEFAULT,
    BGR_UNIT_YEARS,
    BGR_UNIT_MONTHS,
    BGR_UNIT_DAYS,
    BGR_UNIT_HOURS,
    BGR_UNIT_MINUTES,
    BGR_UNIT_SECONDS,
    BGR_UNIT_MICROSECONDS,
    BGR_UNIT_UNITS,
    BGR_UNIT_STRING_DEFAULT
};

enum {
    BGR_SYMBOL_NONE,
    BGR_SYMBOL_HOLLOW_BOX,
    BGR_SYMBOL_X,
    BGR_SYMBOL_STAR,
    BGR_SYMBOL_HOLLOW_UP_ARROW,
    BGR_SYMBOL_HOLLOW_DOWN_ARROW,
    BGR_SYMBOL_HOLLOW_CIRCLE,
    BGR_SYMBOL_HOLLOW_DIAMOND,
    BGR_SYMBOL_SOLID_BOX,
    BGR_SYMBOL_SOLID_DOWN_ARROW,
    BGR_SYMBOL_SOLID_UP_ARROW,
    BGR_SYMBOL_SOLID_DIAMOND,
    BGR_SYMBOL_SOLID_CIRCLE,
    BGR_SYMBOL_PLUS,
    BGR_SYMBOL_LAST = BGR_SYMBOL_PLUS,
    BGR_SYMBOL_NAMED = 77 /* reserved: the setters refuse it */
};

enum {
    BGR_TEXT_DEFAULT, /* the same text as the legend */
    BGR_TEXT_TITLE,
    BGR_TEXT_SERIES_AXIS_LABEL,
    BGR_TEXT_CATEGORY_AXIS_LABEL,
    BGR_TEXT_VALUE_AXIS_LABEL,
    BGR_TEXT_SERIES_AXIS,
    BGR_TEXT_CATEGORY_AXIS,
    BGR_TEXT_VALUE_AXIS,
    BGR_TEXT_LEGEND,
    BGR_TEXT_PIE_LABELS
};

enum { BGR_ALIGN_LEFT, BGR_ALIGN_CENTER, BGR_ALIGN_RIGHT };

/* What a point of the picture belongs to. */
enum {
    BGR_OBJECT_GRAPH,
    BGR_OBJECT_SERIES,
    BGR_OBJECT_ITEM,
    BGR_OBJECT_CATEGORY,
    BGR_OBJECT_TITLE,
    BGR_OBJECT_SERIES_LABEL,
    BGR_OBJECT_CATEGORY_LABEL,
    BGR_OBJECT_VALUE_LABEL,
    BGR_OBJECT_LEGEND,
    BGR_OBJECT_SERIES_AXIS,
    BGR_OBJECT_CATEGORY_AXIS,
    BGR_OBJECT_VALUE_AXIS,
    BGR_OBJECT_PIE_LABEL, /* only a painter object */
    BGR_OBJECT_DISPLAY_DEFINITION = 50,
    BGR_OBJECT_OWNER,
    BGR_OBJECT_NONE,
    BGR_OBJECT_INVALID
};

/* The part of an item that a getter reads. */
enum { BGR_ITEM_CATEGORY, BGR_ITEM_VALUE, BGR_ITEM_SERIES };

/* How many numbers or records make an item. */
enum { BGR_KIND_VALUE = 1, BGR_KIND_XY = 2, BGR_KIND_XYZ = 3 /* z is not read */ };

/* A colour is an RGB value, unless a flag selects a system colour. */
#define BGR_COLOR_DESKTOP 0x80000000u
#define BGR_COLOR_WINDOW 0x40000000u
#define BGR_COLOR_TRANSPARENT 0x20000000u
#define BGR_COLOR_WORKSPACE 0x10000000u
#define BGR_COLOR_SYSTEM_INDEX 0x08000000u /* the low 16 bits are a GetSysColor index */
#define BGR_COLOR_BUTTON_FACE 0x04000000u
#define BGR_COLOR_WINDOW_TEXT 0x02000000u

/* A series whose name begins with this, in any case, is drawn as a line over areas, bars or columns. */
#define BGR_OVERLAY_MARKER "@OVERLAY\t"

enum { BGR_DATA_IS_NULL = 1 };

enum {
    BGR_HOST_INT = 1,
    BGR_HOST_LONG = 2,
    BGR_HOST_REAL = 3,
    BGR_HOST_DOUBLE = 4,
    BGR_HOST_DECIMAL = 5,
    BGR_HOST_STRING = 6,
    BGR_HOST_UINT = 9,
    BGR_HOST_ULONG = 10,
    BGR_HOST_DATE = 12,
    BGR_HOST_TIME = 13,
    BGR_HOST_DATETIME = 14
};

enum { BGR_IMPORT_CLIPBOARD = 1, BGR_IMPORT_TEXT = 2, BGR_IMPORT_FILE = 3 };

enum { BGR_SAVE_HEADINGS = 0x8000 };

#pragma pack(push, 1)

/* A value of the host. Integers and reals are held in place, everything else by address. */
typedef struct BgrObjectData {
    union {
        int16_t intValue;
        uint16_t uintValue;
        int32_t longValue;
        uint32_t ulongValue;
        float realValue;
        const void* pointer;
    } data;
    uint16_t flags;
    uint16_t type;
} BgrObjectData;

/* The texts of a record read from a graph stay valid until that text's attributes change. */
typedef struct BgrDisplayAttributes {
    uint32_t reserved[2];
    uint32_t textColor;
    uint32_t backColor;
    int16_t fillPattern;
    int32_t autoSize;
    int32_t alignment;
    LOGFONTA font;
    const char* format;     /* null keeps the present one */
    const char* expression; /* null keeps the present one */
} BgrDisplayAttributes;

typedef struct BgrAxisRecord {
    const char* label;
    int32_t autoScale;
    double minimum;
    double maximum;
    double roundTo;
    int16_t majorDivisions;
    int16_t minorDivisions;
    int32_t valueDisplay;
    int32_t scaleType;
    int32_t frame;
    int32_t primaryLine;
    int32_t secondaryLine;
    int32_t majorGridLine;
    int32_t minorGridLine;
    int32_t dropLines;
    int32_t originLine;
    int32_t majorTick;
    int32_t minorTick;
    int32_t shadeBackEdge;
    BgrDisplayAttributes text;
    BgrDisplayAttributes labelText;
    int32_t dataType;
    int32_t roundToUnit;
    int16_t labelEveryN;
    VmDateTime earliest;
    VmDateTime latest;
} BgrAxisRecord;

typedef struct BgrGraphRecord {
    int32_t useDefaults; /* only the window, the size, the colour and the background are read */
    HWND parent;
    int32_t type;
    int32_t width;
    int32_t height;
    const char* title;
    uint32_t color;
    uint32_t shadeColor;
    uint32_t backColor;
    uint8_t reserved1[12];
    int32_t border;
    int16_t overlap;
    int16_t gap;
    int16_t elevation;
    int16_t rotation;
    int16_t perspective;
    int16_t depth;
    BgrAxisRecord axes[BGR_AXIS_COUNT];
    BgrDisplayAttributes reserved2;
    BgrDisplayAttributes titleText;
    uint16_t reserved3;
    int32_t legend;
    BgrDisplayAttributes legendText;
    int32_t seriesSort;
    int32_t categorySort;
    BgrDisplayAttributes pieText;
} BgrGraphRecord;

/* Rows and columns count from 1; 0 or less is the first or the last. A row holds series, category and value. */
typedef struct BgrImportRequest {
    const char* source; /* the text or the file name */
    uint16_t kind;
    int32_t firstRow;
    int32_t lastRow;
    int16_t firstColumn;
    int16_t lastColumn;        /* not read */
    int16_t firstTargetColumn; /* not read */
} BgrImportRequest;

#pragma pack(pop)

RV_STATIC_ASSERT(sizeof(BgrObjectData) == 8 && offsetof(BgrObjectData, type) == 6);
RV_STATIC_ASSERT(sizeof(BgrDisplayAttributes) == 94 && offsetof(BgrDisplayAttributes, font) == 26);
RV_STATIC_ASSERT(sizeof(BgrAxisRecord) == 306 && offsetof(BgrAxisRecord, text) == 84 &&
                 offsetof(BgrAxisRecord, earliest) == 282);
RV_STATIC_ASSERT(sizeof(BgrGraphRecord) == 1372 && offsetof(BgrGraphRecord, axes) == 64 &&
                 offsetof(BgrGraphRecord, titleText) == 1076 && offsetof(BgrGraphRecord, legend) == 1172 &&
                 offsetof(BgrGraphRecord, pieText) == 1278);

#endif
