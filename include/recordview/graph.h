/* Business graphs: making them, filling them, styling them and drawing them.
 *
 * Series, items and categories count from 1, and an axis is a BGR_AXIS code. Unless a comment says otherwise a function
 * answers BGR_OK, a setter BGR_UNCHANGED or BGR_CLAMPED where those apply, and all of them BGR_FAILED for a graph,
 * series, item or axis that does not exist. A text that a function hands out belongs to the graph, and is valid until
 * the graph next changes. Graphs belong to the thread of the user interface. */
#ifndef RECORDVIEW_GRAPH_H
#define RECORDVIEW_GRAPH_H

#include <kfvm/pool.h>
#include <recordview/base.h>
#include <recordview/graph_types.h>

RV_BEGIN_DECLS

/* Start-up and diagnostics */

/* Names the module whose string resources take the place of the library's own. Answers 1. */
int RV_API BGR_Init(HINSTANCE module);
/* Has no effect. */
int RV_API BGR_ForceNoCoprocessor(int flag);
int RV_API BGR_DumpStorage(BgrGraphHandle graph, uint32_t tag);

/* Life. The makers answer null on failure. The pool, which may be null, must outlive the graph. */

BgrGraphHandle RV_API BGR_CreateGraph(void* ownerContext, VmPool* pool, HWND parent, int width, int height);
BgrGraphHandle RV_API BGR_ReCreateGraph(void* ownerContext, VmPool* pool, const BgrGraphRecord* record);
BgrGraphHandle RV_API BGR_CopyGraph(BgrGraphHandle graph);
/* A null owner context keeps the source's. */
BgrGraphHandle RV_API BGR_CopyGraphAcrossStorage(BgrGraphHandle graph, void* ownerContext, VmPool* pool);
/* The graph made last, while it lives. */
BgrGraphHandle RV_API BGR_GetLastGraph(void);
int RV_API BGR_DestroyGraph(BgrGraphHandle graph);

/* A window of this class is a graph control: it owns one graph, which it shows over its client area and destroys
 * with itself. */
#define BGR_CLASS_CONTROL "kfgraph60"
/* The graph of a graph control; null for any other window. */
BgrGraphHandle RV_API BGR_GetControlGraph(HWND window);

/* Drawing. A graph takes the size at which it is shown, and is drawn again only after it has changed. */

int RV_API BGR_ShowGraph(BgrGraphHandle graph, HDC dc, int x, int y, int width, int height);
/* For printers and metafiles: measures on the reference device and draws on the target, every time. */
int RV_API BGR_ShowGraphDirect(BgrGraphHandle graph, HDC reference, HDC target, int x, int y, int width, int height);
int RV_API BGR_UpdateGraph(BgrGraphHandle graph, HDC dc);
/* Puts the picture on the clipboard as a bitmap, or answers BGR_CLIPBOARD_FAILED. */
int RV_API BGR_Clipboard(BgrGraphHandle graph);

/* What lies at a point of the last drawing, measured from its top left corner. Where there is nothing the object is
 * left as it was. The numbers are 0 for an object that has none. */
int RV_API BGR_GetClickedObject(BgrGraphHandle graph, const POINT* point, int* object, int* series, int* item);
/* The same by the part of the graph: a legend entry is the legend, and an axis text its axis. */
int RV_API BGR_GetPainterObject(BgrGraphHandle graph, const POINT* point, int* object);
/* Inverts the title, the legend, an axis or an axis label of a graph shown at (x, y) of the window. */
int RV_API BGR_InvertPainterObject(BgrGraphHandle graph, HWND window, int x, int y, int object);
/* Valid until the next call; empty for an unknown code. */
const char* RV_API BGR_GetClickedObjectTypeName(int object);

/* The graph's settings */

int RV_API BGR_GetGraphType(BgrGraphHandle graph);
/* Also gives the view, the legend, the axes and the series the defaults of the type. */
int RV_API BGR_SetGraphType(BgrGraphHandle graph, int type);
int RV_API BGR_Get3D(BgrGraphHandle graph);
/* Only the 3-D types take a non-zero flag. */
int RV_API BGR_Set3D(BgrGraphHandle graph, int flag);
int RV_API BGR_Get3DObjects(BgrGraphHandle graph);
int RV_API BGR_Set3DObjects(BgrGraphHandle graph, int flag);
int RV_API BGR_GetStacked(BgrGraphHandle graph);
int RV_API BGR_SetStacked(BgrGraphHandle graph, int flag);
int RV_API BGR_GetBorder(BgrGraphHandle graph);
int RV_API BGR_SetBorder(BgrGraphHandle graph, int flag);
int RV_API BGR_GetLegend(BgrGraphHandle graph);
int RV_API BGR_SetLegend(BgrGraphHandle graph, int position);
int RV_API BGR_GetOverlap(BgrGraphHandle graph);
/* 0..100; only for BGR_TYPE_BAR and BGR_TYPE_COLUMN. */
int RV_API BGR_SetOverlap(BgrGraphHandle graph, short percent);
int RV_API BGR_GetGap(BgrGraphHandle graph);
int RV_API BGR_SetGap(BgrGraphHandle graph, short percent); /* 0..999 */
int RV_API BGR_GetDepth(BgrGraphHandle graph);
int RV_API BGR_SetDepth(BgrGraphHandle graph, short percent); /* 10..500 */
int RV_API BGR_GetElevation(BgrGraphHandle graph);
int RV_API BGR_SetElevation(BgrGraphHandle graph, short degrees); /* -90..90 */
int RV_API BGR_GetRotation(BgrGraphHandle graph);
int RV_API BGR_SetRotation(BgrGraphHandle graph, short degrees); /* -90..90 */
int RV_API BGR_GetPerspective(BgrGraphHandle graph);
int RV_API BGR_SetPerspective(BgrGraphHandle graph, short amount); /* 1..100 */
int RV_API BGR_GetSeriesSort(BgrGraphHandle graph, int* order);
int RV_API BGR_SetSeriesSort(BgrGraphHandle graph, int order);
int RV_API BGR_GetCategorySort(BgrGraphHandle graph, int* order);
int RV_API BGR_SetCategorySort(BgrGraphHandle graph, int order);
int RV_API BGR_GetXisString(BgrGraphHandle graph);
int RV_API BGR_SetXisString(BgrGraphHandle graph, int flag);
/* While it is 0, the three BGR_Set...DataType functions refuse. */
int RV_API BGR_SetAllowDataTypeChange(BgrGraphHandle graph, int flag);

/* A getter answers a system colour as it is now, with its flag, and CLR_INVALID for a graph that does not exist. */
COLORREF RV_API BGR_GetColor(BgrGraphHandle graph);
COLORREF RV_API BGR_GetBkColor(BgrGraphHandle graph);
COLORREF RV_API BGR_GetShadeColor(BgrGraphHandle graph);
int RV_API BGR_SetColor(BgrGraphHandle graph, COLORREF color);
int RV_API BGR_SetBkColor(BgrGraphHandle graph, COLORREF color);
int RV_API BGR_SetShadeColor(BgrGraphHandle graph, COLORREF color);
/* The same as BGR_SetColor and BGR_SetBkColor. */
int RV_API BGR_SetAllColors(BgrGraphHandle graph, COLORREF color);
int RV_API BGR_SetAllBkColors(BgrGraphHandle graph, COLORREF color);
int RV_API BGR_GetFill(BgrGraphHandle graph);
int RV_API BGR_SetFill(BgrGraphHandle graph, int pattern);

/* Texts. A kind is a BGR_TEXT code. */

const char* RV_API BGR_GetTitle(BgrGraphHandle graph);
int RV_API BGR_SetTitle(BgrGraphHandle graph, const char* text);
int RV_API BGR_GetDisplayAttributes(BgrGraphHandle graph, int kind, BgrDisplayAttributes* record);
/* An empty expression is the usual one of the kind. A format that does not compile is not taken. */
int RV_API BGR_SetDisplayAttributes(BgrGraphHandle graph, int kind, const BgrDisplayAttributes* record);
short RV_API BGR_GetFontHeight(BgrGraphHandle graph, int kind);
int RV_API BGR_SetFontHeight(BgrGraphHandle graph, int kind, short height);
/* Hands out a hidden RecordView, now a child of the parent, with a column for each name that display expressions may
 * use and a computed field for each kind of text. It is the caller's to destroy, unless the anchor is released. */
int RV_API BGR_SetExpressionAnchor(BgrGraphHandle graph, HWND parent, HWND* window);
int RV_API BGR_ReleaseExpressionAnchor(BgrGraphHandle graph);

/* Data as a whole */

/* Takes a BGR_RESET code. */
int RV_API BGR_Reset(BgrGraphHandle graph, int kind);
/* Until the data is next changed, it is made again whenever a colour, a type or a sort order is. */
int RV_API BGR_CreateTestData(BgrGraphHandle graph);
int RV_API BGR_CreateSampleData(BgrGraphHandle graph, int threeSeries);
/* The rows imported, or a negative code. A row that does not convert ends the import. */
int RV_API BGR_Import(BgrGraphHandle graph, const BgrImportRequest* request);
/* Writes series, category and value of each item in a VM_SAVE format. Without a name it asks for one, and may answer
 * BGR_CANCELLED. The flags may hold BGR_SAVE_HEADINGS. */
int RV_API BGR_SaveAs(BgrGraphHandle graph, const char* fileName, short format, unsigned short flags);

/* Series */

/* The number of the series of that name, which is made if there is none. Sorted series ignore the position. */
int RV_API BGR_CreateSeries(BgrGraphHandle graph, const char* name, int position);
int RV_API BGR_DestroySeries(BgrGraphHandle graph, int series);
int RV_API BGR_GetSeriesByName(BgrGraphHandle graph, const char* name);
/* Tells the series from the graph's others, wherever it moves; null when there is none. */
BgrSeriesHandle RV_API BGR_GetSeriesBySequence(BgrGraphHandle graph, int series);
int RV_API BGR_GetSeriesCount(BgrGraphHandle graph);
const char* RV_API BGR_GetSeriesName(BgrGraphHandle graph, int series);
/* The name finds a series, and the label is what the graph shows. They start alike. */
int RV_API BGR_SetSeriesName(BgrGraphHandle graph, int series, const char* name);
int RV_API BGR_SetSeriesLabel(BgrGraphHandle graph, int series, const char* label);

int RV_API BGR_GetSeriesColor(BgrGraphHandle graph, int series, COLORREF* color);
int RV_API BGR_GetSeriesBkColor(BgrGraphHandle graph, int series, COLORREF* color);
int RV_API BGR_GetSeriesShadeColor(BgrGraphHandle graph, int series, COLORREF* color);
int RV_API BGR_GetSeriesFill(BgrGraphHandle graph, int series, short* pattern);
/* These five answer BGR_NO_SERIES for a series that does not exist. */
int RV_API BGR_GetSeriesLineColor(BgrGraphHandle graph, int series, COLORREF* color);
int RV_API BGR_GetSeriesLineType(BgrGraphHandle graph, int series, int* type);
int RV_API BGR_GetSeriesLineTypeEx(BgrGraphHandle graph, int series, int* type, short* width);
int RV_API BGR_GetSeriesBitmapEnum(BgrGraphHandle graph, int series, int* symbol);
int RV_API BGR_GetSeriesOverlay(BgrGraphHandle graph, int series, int* flag);

int RV_API BGR_SetSeriesColor(BgrGraphHandle graph, int series, COLORREF color);
int RV_API BGR_SetSeriesBkColor(BgrGraphHandle graph, int series, COLORREF color);
int RV_API BGR_SetSeriesShadeColor(BgrGraphHandle graph, int series, COLORREF color);
int RV_API BGR_SetSeriesFill(BgrGraphHandle graph, int series, int pattern);
int RV_API BGR_SetSeriesLineColor(BgrGraphHandle graph, int series, COLORREF color);
int RV_API BGR_SetSeriesLineType(BgrGraphHandle graph, int series, int type);
int RV_API BGR_SetSeriesLineTypeEx(BgrGraphHandle graph, int series, int type, short width);
int RV_API BGR_SetSeriesBitmapEnum(BgrGraphHandle graph, int series, int symbol);
/* BGR_UNCHANGED unless the graph shows areas, bars or columns. */
int RV_API BGR_SetSeriesOverlay(BgrGraphHandle graph, int series, int flag);

/* Items. Position 0 appends. An item with a category goes where that category is, which is added if it is new. The
 * inserting functions answer the position; the setting ones never move other items. A kind is a BGR_KIND code, and
 * pairs come as category or x, then value. */

int RV_API BGR_GetItemCount(BgrGraphHandle graph, int series);
int RV_API BGR_InsertItem(BgrGraphHandle graph, int series, int position, double value, const char* category);
int RV_API BGR_InsertItemDouble(BgrGraphHandle graph, int series, int position, const double* numbers, int kind);
/* A record of another type than its axis has changes that type, which drops the data of the old one. */
int RV_API BGR_InsertItemObData(BgrGraphHandle graph, int series, int position, const BgrObjectData* records, int kind);
int RV_API BGR_SetItem(BgrGraphHandle graph, int series, int position, double value, const char* category);
int RV_API BGR_SetItemDouble(BgrGraphHandle graph, int series, int position, const double* numbers, int kind);
int RV_API BGR_SetItemObData(BgrGraphHandle graph, int series, int position, const BgrObjectData* records, int kind);
/* The later items move up against the categories. */
int RV_API BGR_DeleteItem(BgrGraphHandle graph, int series, int item);
int RV_API BGR_SetItemNull(BgrGraphHandle graph, int series, int item);
/* 1 also for an item that does not exist. */
int RV_API BGR_ItemIsNull(BgrGraphHandle graph, int series, int item);
/* `part` is a BGR_ITEM code. What is no number reads as the item's position, and what is missing as 0. */
double RV_API BGR_GetItemNumber(BgrGraphHandle graph, int series, int item, int part);
const char* RV_API BGR_GetItemString(BgrGraphHandle graph, int series, int item, int part);
/* Hands out the address of the graph's own record. For BGR_ITEM_SERIES it only answers the series' number. */
int RV_API BGR_GetItemDateTime(BgrGraphHandle graph, int series, int item, int part, const VmDateTime** record);
/* 1 when the axis takes values of the type, to which it then changes; else 0. */
int RV_API BGR_ValidItemDataType(BgrGraphHandle graph, int axis, int type);

/* An item looks like its series until it is given a look of its own; a slice takes the colour of its position. */
int RV_API BGR_GetItemColor(BgrGraphHandle graph, int series, int item, COLORREF* color);
int RV_API BGR_GetItemBkColor(BgrGraphHandle graph, int series, int item, COLORREF* color);
int RV_API BGR_GetItemShadeColor(BgrGraphHandle graph, int series, int item, COLORREF* color);
int RV_API BGR_GetItemFill(BgrGraphHandle graph, int series, int item, short* pattern);
/* These five answer BGR_NO_SERIES for a series that does not exist. A missing item has the line colour 0, and the line
 * type and symbol BGR_UNKNOWN. */
int RV_API BGR_GetItemLineColor(BgrGraphHandle graph, int series, int item, COLORREF* color);
int RV_API BGR_GetItemLineType(BgrGraphHandle graph, int series, int item, int* type);
int RV_API BGR_GetItemLineTypeEx(BgrGraphHandle graph, int series, int item, int* type, short* width);
int RV_API BGR_GetItemBitmapEnum(BgrGraphHandle graph, int series, int item, int* symbol);
int RV_API BGR_GetItemPieExplodePercent(BgrGraphHandle graph, int series, int item, int* percent);

int RV_API BGR_SetItemColor(BgrGraphHandle graph, int series, int item, COLORREF color);
int RV_API BGR_SetItemBkColor(BgrGraphHandle graph, int series, int item, COLORREF color);
int RV_API BGR_SetItemShadeColor(BgrGraphHandle graph, int series, int item, COLORREF color);
int RV_API BGR_SetItemFill(BgrGraphHandle graph, int series, int item, int pattern);
int RV_API BGR_SetItemLineColor(BgrGraphHandle graph, int series, int item, COLORREF color);
int RV_API BGR_ResetItemColors(BgrGraphHandle graph, int series, int item);
int RV_API BGR_SetItemLineType(BgrGraphHandle graph, int series, int item, int type);
int RV_API BGR_SetItemLineTypeEx(BgrGraphHandle graph, int series, int item, int type, short width);
int RV_API BGR_SetItemBitmapEnum(BgrGraphHandle graph, int series, int item, int symbol);
int RV_API BGR_SetItemPieExplodePercent(BgrGraphHandle graph, int series, int item, int percent); /* 0..500 */

/* Categories. Adding and finding answer the position. A record that holds no value gives BGR_BAD_RECORD. */

int RV_API BGR_GetCategoryCount(BgrGraphHandle graph);
/* The text of a category that is no string is valid until the next call. */
const char* RV_API BGR_GetCategoryLabel(BgrGraphHandle graph, int category);
/* Appends beyond the last category, and answers 0 before the first. */
int RV_API BGR_SetCategoryLabel(BgrGraphHandle graph, int category, const char* text);
/* Sorted categories ignore the position; 0 appends. */
int RV_API BGR_InsertCategory(BgrGraphHandle graph, int position, const char* text);
int RV_API BGR_InsertCategoryObData(BgrGraphHandle graph, int position, const BgrObjectData* record);
int RV_API BGR_FindCategory(BgrGraphHandle graph, const char* text);
short RV_API BGR_FindCategoryObData(BgrGraphHandle graph, const BgrObjectData* record);
/* Its items go with it. */
int RV_API BGR_DeleteCategory(BgrGraphHandle graph, const char* text);
int RV_API BGR_DeleteCategoryObData(BgrGraphHandle graph, const BgrObjectData* record);

/* Axes */

/* A new type drops the data of the old one. */
int RV_API BGR_GetSeriesDataType(BgrGraphHandle graph, int* type);
int RV_API BGR_GetCategoryDataType(BgrGraphHandle graph, int* type);
int RV_API BGR_GetValueDataType(BgrGraphHandle graph, int* type);
int RV_API BGR_SetSeriesDataType(BgrGraphHandle graph, int type);
int RV_API BGR_SetCategoryDataType(BgrGraphHandle graph, int type);
int RV_API BGR_SetValueDataType(BgrGraphHandle graph, int type);

int RV_API BGR_GetAxisValues(BgrGraphHandle graph, int axis, BgrAxisRecord* record);
int RV_API BGR_SetAxisValues(BgrGraphHandle graph, int axis, const BgrAxisRecord* record);
const char* RV_API BGR_GetAxisLabel(BgrGraphHandle graph, int axis);
int RV_API BGR_SetAxisLabel(BgrGraphHandle graph, int axis, const char* text);

int RV_API BGR_GetAxisAutoScale(BgrGraphHandle graph, int axis);
int RV_API BGR_SetAxisAutoScale(BgrGraphHandle graph, int axis, int flag);
int RV_API BGR_GetAxisFrame(BgrGraphHandle graph, int axis);
int RV_API BGR_SetAxisFrame(BgrGraphHandle graph, int axis, int lineType);
int RV_API BGR_GetAxisPrimaryLine(BgrGraphHandle graph, int axis);
int RV_API BGR_SetAxisPrimaryLine(BgrGraphHandle graph, int axis, int lineType);
int RV_API BGR_GetAxisSecondaryLine(BgrGraphHandle graph, int axis);
int RV_API BGR_SetAxisSecondaryLine(BgrGraphHandle graph, int axis, int lineType);
int RV_API BGR_GetAxisMajorGridLine(BgrGraphHandle graph, int axis);
int RV_API BGR_SetAxisMajorGridLine(BgrGraphHandle graph, int axis, int lineType);
int RV_API BGR_GetAxisMinorGridLine(BgrGraphHandle graph, int axis);
int RV_API BGR_SetAxisMinorGridLine(BgrGraphHandle graph, int axis, int lineType);
int RV_API BGR_GetAxisDropLines(BgrGraphHandle graph, int axis);
int RV_API BGR_SetAxisDropLines(BgrGraphHandle graph, int axis, int lineType);
int RV_API BGR_GetAxisOriginLine(BgrGraphHandle graph, int axis);
int RV_API BGR_SetAxisOriginLine(BgrGraphHandle graph, int axis, int lineType);
int RV_API BGR_GetAxisMajorTic(BgrGraphHandle graph, int axis);
int RV_API BGR_SetAxisMajorTic(BgrGraphHandle graph, int axis, int tickType);
int RV_API BGR_GetAxisMinorTic(BgrGraphHandle graph, int axis);
int RV_API BGR_SetAxisMinorTic(BgrGraphHandle graph, int axis, int tickType);
int RV_API BGR_GetAxisShadeBackEdge(BgrGraphHandle graph, int axis);
int RV_API BGR_SetAxisShadeBackEdge(BgrGraphHandle graph, int axis, int flag);
int RV_API BGR_GetAxisScaleType(BgrGraphHandle graph, int axis);
int RV_API BGR_SetAxisScaleType(BgrGraphHandle graph, int axis, int scaleType);
int RV_API BGR_GetAxisValueType(BgrGraphHandle graph, int axis);
int RV_API BGR_SetAxisValueType(BgrGraphHandle graph, int axis, int valueDisplay);
short RV_API BGR_GetAxisMajorDivs(BgrGraphHandle graph, int axis);
int RV_API BGR_SetAxisMajorDivs(BgrGraphHandle graph, int axis, short count); /* 0 is automatic */
short RV_API BGR_GetAxisMinorDivs(BgrGraphHandle graph, int axis);
int RV_API BGR_SetAxisMinorDivs(BgrGraphHandle graph, int axis, short count);
int RV_API BGR_GetAxisLabelEveryN(BgrGraphHandle graph, int axis, short* every);
int RV_API BGR_SetAxisLabelEveryN(BgrGraphHandle graph, int axis, short every);
double RV_API BGR_GetAxisRoundTo(BgrGraphHandle graph, int axis);
int RV_API BGR_SetAxisRoundTo(BgrGraphHandle graph, int axis, double amount);
int RV_API BGR_GetAxisRoundToUnit(BgrGraphHandle graph, int axis, int* unit);
/* The unit must suit the axis' data type. */
int RV_API BGR_SetAxisRoundToUnit(BgrGraphHandle graph, int axis, int unit);

/* Bounds hold while the axis does not scale itself; one that does rewrites them when it is drawn. A minimum must stay
 * below the maximum. The number setters answer BGR_UNCHANGED on other axes. */
double RV_API BGR_GetAxisMinVal(BgrGraphHandle graph, int axis);
double RV_API BGR_GetAxisMaxVal(BgrGraphHandle graph, int axis);
int RV_API BGR_SetAxisMinVal(BgrGraphHandle graph, int axis, const double* minimum);
int RV_API BGR_SetAxisMaxVal(BgrGraphHandle graph, int axis, const double* maximum);
int RV_API BGR_SetAxisMinMaxVal(BgrGraphHandle graph, int axis, const double* minimum, const double* maximum);
/* This and the last: BGR_FAILED for a bad minimum, BGR_BAD_MAXIMUM, or BGR_EMPTY_RANGE. */
int RV_API BGR_SetAxisMinMaxValString(BgrGraphHandle graph, int axis, const char* minimum, const char* maximum);
int RV_API BGR_GetAxisMinValDateTime(BgrGraphHandle graph, int axis, VmDateTime* minimum);
int RV_API BGR_GetAxisMaxValDateTime(BgrGraphHandle graph, int axis, VmDateTime* maximum);
/* BGR_BAD_BOUND or BGR_EMPTY_RANGE. */
int RV_API BGR_SetAxisMinValDateTime(BgrGraphHandle graph, int axis, const VmDateTime* minimum);
/* BGR_FAILED before there is a minimum, BGR_BAD_LATEST or BGR_LATEST_TOO_EARLY. */
int RV_API BGR_SetAxisMaxValDateTime(BgrGraphHandle graph, int axis, const VmDateTime* maximum);
int RV_API BGR_SetAxisMinMaxValDateTime(BgrGraphHandle graph, int axis, const VmDateTime* minimum,
                                        const VmDateTime* maximum);

/* Graphs in a RecordView */

typedef struct RvGraphSortContext {
    HWND window;
    const char* graphName;
    int seriesChanged; /* out: the rows belong to different series */
    short seriesIndex; /* which of the graph's series expressions, from 0 */
} RvGraphSortContext;

/* Orders two primary rows, counted from 1, as the graph does before it groups them: by series, then by category. Rows
 * that make one item compare as 0, and so does everything when there is no such graph. */
short RV_API rvGraphSortCmp(RvGraphSortContext* context, long firstRow, long secondRow);

RV_END_DECLS

#endif
