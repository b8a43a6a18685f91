/* The calls through which the rich-text control reaches the rows, columns and computed fields of its RecordView. The
   window is always the KFRTC60RV window of the RecordView. Texts and buffers that they answer belong to the
   RecordView and stay valid until sixteen more have been asked for, or the RecordView ends. */
#ifndef RECORDVIEW_RICH_TEXT_H
#define RECORDVIEW_RICH_TEXT_H

#include <recordview/base.h>

RV_BEGIN_DECLS

/* Flags of both description records. */
#define RV_RTE_ALIGNED 0x0001
#define RV_RTE_TAB_STOP 0x0004 /* Columns only: the field takes entries. */
#define RV_RTE_VISIBLE 0x0020
#define RV_RTE_LINE_REMOVE 0x0040
#define RV_RTE_FIXED_WIDTH 0x0080
#define RV_RTE_MULTILINE 0x0100

#pragma pack(push, 1)

/* An input field bound to a column. The object is the entry that the list calls take. */
typedef struct RvRteColumn {
    const char* name;
    uint16_t flags;
    uint16_t width;
    void* object;
    const char* format; /* Left as it was when the field has no display format. */
} RvRteColumn;
RV_STATIC_ASSERT(sizeof(RvRteColumn) == 16);
RV_STATIC_ASSERT(offsetof(RvRteColumn, object) == 8);

/* An input field bound to a computed field. */
typedef struct RvRteCompute {
    const char* name;
    const char* expression;
    uint16_t flags;
    uint16_t width;
    void* object;
    const char* format; /* Left as it was when the field has no display format. */
} RvRteCompute;
RV_STATIC_ASSERT(sizeof(RvRteCompute) == 20);
RV_STATIC_ASSERT(offsetof(RvRteCompute, object) == 12);

/* The print settings. Margins are in the units that the control was given: thousandths of an inch or of a
   centimetre. */
typedef struct RvRtePrintInfo {
    const char* pageRange;
    const char* documentName;
    const char* device;
    const char* port;
    int32_t marginLeft, marginRight, marginTop, marginBottom;
    uint16_t copies;
    uint16_t pageParity; /* 1 even pages, 2 odd pages */
    uint16_t paperSize;
    uint16_t paperSource;
    uint16_t orientation;
    uint32_t collate;
    uint32_t printingMore; /* Set while more pages are to be printed. */
    uint8_t unused[4];
    uint32_t keepSettings;
    uint32_t noUserInterface;
} RvRtePrintInfo;
RV_STATIC_ASSERT(sizeof(RvRtePrintInfo) == 62);
RV_STATIC_ASSERT(offsetof(RvRtePrintInfo, copies) == 32);
RV_STATIC_ASSERT(offsetof(RvRtePrintInfo, collate) == 42);
RV_STATIC_ASSERT(offsetof(RvRtePrintInfo, keepSettings) == 54);

/* The creation data of a KFRTC60RV window: its settings and documents. */
typedef struct RvRteSettings {
    uint32_t inputFieldBackColor;
    uint32_t horizontalScroll, verticalScroll;
    uint32_t reserved1;
    uint32_t wordWrap, pictureFrame, returnsVisible, spacesVisible, tabsVisible, inputFieldsVisible;
    uint32_t inputFieldNamesVisible, rulerBar, tabBar, toolBar, headerFooter, popMenu;
    const char* detailText;
    const char* headerText;
    const char* footerText;
    const char* initialFile;
    uint32_t backColor;
    uint32_t reserved2[2];
    const char* pointer;
    void* firstCompute; /* The heads of the two field lists, or null. */
    void* firstColumn;
    uint32_t reserved3;
    uint16_t unitsPerInch;
    uint32_t always1;
    uint32_t readOnly;
    uint8_t reserved4[24];
} RvRteSettings;
RV_STATIC_ASSERT(sizeof(RvRteSettings) == 142);
RV_STATIC_ASSERT(offsetof(RvRteSettings, detailText) == 64);
RV_STATIC_ASSERT(offsetof(RvRteSettings, backColor) == 80);
RV_STATIC_ASSERT(offsetof(RvRteSettings, pointer) == 92);
RV_STATIC_ASSERT(offsetof(RvRteSettings, unitsPerInch) == 108);
RV_STATIC_ASSERT(offsetof(RvRteSettings, readOnly) == 114);

#pragma pack(pop)

/* The window procedure of the KFRTC60RV class, which hands messages to the control. */
LRESULT RV_API rvrte_WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

/* Fields. Columns count from 1; 1 or 0. */
int RV_API rvrte_check_tblcol_compute(HWND window, int column);
int RV_API rvrte_check_gobcol_update(void* columnObject);
int RV_API rvrte_column(HWND window, void* columnObject, RvRteColumn* record);
int RV_API rvrte_compute(HWND window, void* computeObject, RvRteCompute* record);
/* These walk a list from the entry given: the first of a list, or the one that came before. */
const char* RV_API rvrte_column_name(void* firstObject, int column);
int RV_API rvrte_column_updateable(void* firstObject, int column);
void* RV_API rvrte_next_column(void* entry);
void* RV_API rvrte_next_compute(void* entry);

/* Values. Rows count from 0 here. A null format is the column's own; another is one compiled by the host library.
   The expression is a computed field's object. */
const char* RV_API rvrte_get_initial_value(HWND window, int column);
const char* RV_API rvrte_expr_compute(HWND window, void* expression, long row);
const char* RV_API rvrte_format_column(HWND window, const void* format, int column, long row, long* length);

/* Rows count from 1 from here on. */
long RV_API rvrte_insert_row(HWND window, long row);
int RV_API rvrte_delete_row(HWND window, long row);
/* Stores an entered text: 1 when it was taken, 0 when it was refused and the field keeps its value. */
int RV_API rvrte_update_inputfield(HWND window, long row, int column, const char* text, void* firstObject, int fire,
                                   int clearFirst);
int RV_API rvrte_retrieve_as_required(HWND window);
int RV_API rvrte_retrieve_pending(HWND window);

/* Events: the arguments, numbered from 0 to 5, are set first and are cleared by the event. */
long RV_API rvrte_notify(HWND window, int code);
int RV_API rvrte_set_notifyarg(HWND window, int index, long value);
int RV_API rvrte_set_notifyarg_rvo(HWND window, int index, void* firstObject, int column);

/* Printing. The texts of RvRtePrintInfo belong to the RecordView. */
int RV_API rvrte_print_info(HWND window, RvRtePrintInfo* info);
int RV_API rvrte_print_info_set(HWND window, const RvRtePrintInfo* info);
int RV_API rvrte_print_info_set_margins(HWND window, const int32_t* margins);
int RV_API rvrte_print_preview_set(HWND window, int on);
int RV_API rvrte_printingmore_off(HWND window);
int RV_API rvrte_print_cleanup(HWND window);
int RV_API rvrte_set_units(HWND window, int unitsPerInch);

/* A section of the control that fires events opens with the first call and closes with the second, giving the same
   area of 64 bytes. The second answers 1, in place of 0, when the RecordView ended within the section: the control
   must then leave it at once and touch neither the window nor the RecordView. */
int RV_API rvrte_terminate_check(HWND window, void* area);
int RV_API rvrte_terminate_save(HWND window, void* area);

RV_END_DECLS

#endif
