/* The graph's property pages and dialogs.
 *
 * A host shows the five pages (Graph, Series Axis, Category Axis, Value Axis, Text) in a sheet of its own by asking for
 * their descriptions, or lets the engine run them as a modal sheet. The pages edit a working copy of the graph, and
 * each copies its part into the graph when the sheet applies. */
#ifndef RECORDVIEW_GRAPH_DIALOGS_H
#define RECORDVIEW_GRAPH_DIALOGS_H

#include <windows.h>

#include <prsht.h>
#include <recordview/base.h>
#include <recordview/graph_types.h>

RV_BEGIN_DECLS

#define BGR_PAGE_COUNT 5

/* What a host asks for: the page to start on. */
enum {
    BGR_SHEET_DEFINITION = 1, /* the Graph page */
    BGR_SHEET_AXIS = 2,       /* detail: a BGR_AXIS code */
    BGR_SHEET_TEXT = 3        /* detail: a BGR_TEXT code from BGR_TEXT_TITLE to BGR_TEXT_PIE_LABELS */
};

typedef void(RV_API* BgrAfterApply)(void* argument);

typedef struct BgrSheetInfo {
    BgrGraphHandle graph; /* in: the graph that the pages change when they apply */
    void* hostContext;    /* in: handed to the help and to the host's colour and format services */
    int32_t requestKind;  /* in: a BGR_SHEET code */
    int32_t requestDetail;
    int32_t pageCount;          /* out: BGR_PAGE_COUNT */
    int32_t startPage;          /* out, or as the caller set it for an axis request it does not know */
    PROPSHEETPAGEA_V1* pages;   /* out: BGR_PAGE_COUNT descriptions of 40 bytes */
    BgrGraphHandle workingCopy; /* out */
    int32_t applied;            /* out: 1 once a page has applied */
    void* pageBlock;            /* out: released by BGR_FreePropertyPages */
    BgrAfterApply afterApply;   /* in: called after each page that applies; may be null */
    void* afterApplyArgument;   /* in */
} BgrSheetInfo;

/* What the modal dialogs take. */
typedef struct BgrDialogRequest {
    BgrGraphHandle graph;
    void* hostContext;
    int32_t axis;     /* a BGR_AXIS code, for BGR_GraphAXDlg */
    int32_t textKind; /* a BGR_TEXT code, for BGR_GraphTextDlg */
} BgrDialogRequest;

/* 0, or a negative code: -1 for no record or a text request it does not know, -2 for no graph, -3 or -4 when the
 * pages or the working copy cannot be made. */
int RV_API BGR_GetPropertyPages(BgrSheetInfo* info);
int RV_API BGR_FreePropertyPages(BgrSheetInfo* info);

/* Modal sheets. They answer what the host's sheet answers, or a negative code when they cannot show. */
int RV_API BGR_GraphDefDlg(HWND owner, const BgrDialogRequest* request);
int RV_API BGR_Graph3DDlg(HWND owner, const BgrDialogRequest* request);
int RV_API BGR_GraphGalleryDlg(HWND owner, const BgrDialogRequest* request);
int RV_API BGR_GraphAXDlg(HWND owner, const BgrDialogRequest* request);
int RV_API BGR_GraphTextDlg(HWND owner, const BgrDialogRequest* request);

/* Enables or disables every child but the static texts; for EnumChildWindows. Always 1. */
BOOL RV_API BGR_EnableChildWindowProc(HWND child, LPARAM enable);

INT_PTR RV_API KFBGraphDefDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR RV_API KFBGraphAXDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR RV_API KFBGraphTextDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
/* The procedures of the Graph page's preview and the Text page's sample. */
LRESULT RV_API GraphWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT RV_API BGR_TextSampleWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

RV_END_DECLS

RV_STATIC_ASSERT(sizeof(BgrSheetInfo) == 48 && offsetof(BgrSheetInfo, afterApply) == 40);
RV_STATIC_ASSERT(sizeof(BgrDialogRequest) == 16);

#endif
