/* Where objects are and how large, and the services that design tools use. Rows and columns count from 1. */
#ifndef RECORDVIEW_OBJECTS_H
#define RECORDVIEW_OBJECTS_H

#include <recordview/base.h>
#include <recordview/results.h>

RV_BEGIN_DECLS

#define RV_UNDER_MOUSE_SIZE 256
/* The band, such as "detail" or "header.2", or the object's name, then a tab and the row. The buffer needs
   RV_UNDER_MOUSE_SIZE bytes. Both answer 1. */
short RV_API rvGetBandUnderMouse(HWND window, char* buffer);
short RV_API rvGetObjectUnderMouse(HWND window, char* buffer);

/* Makes a client point relative to the top left corner of the object in that row. */
short RV_API rvClientToObject(HWND window, const char* name, POINT* point, LONG row);

/* The host object for what lies at a client point, and its row. Give the object back with rvDragObjectDestroy. */
short RV_API rvDragObjectCreate(HWND window, int x, int y, void** object, LONG* row);
short RV_API rvDragObjectDestroy(HWND window, void* object);

/* Moves an object in front of or behind the others of a band; a null or unknown band is the one it is in. */
short RV_API rvPosition(HWND window, const char* name, const char* band, BOOL front);

/* Makes a column as wide as its values in the first `rows` rows, plus the width of `extra` unless that is null. */
short RV_API rvFitColumn(HWND window, short column, LONG rows, BOOL forPrinter, const char* extra);
/* In the definition's units. Refused where the detail band sizes its rows itself. */
short RV_API rvSetDetailHeight(HWND window, LONG first, LONG last, LONG height);
/* Replaces the style that the window was created with, RVS_ bits included. */
short RV_API rvStyleChange(HWND window, DWORD style);

short RV_API rvOleActivateItem(HWND window, LONG row, short column, short verb);

#define RV_CANCELLED (-9)
/* Lets the user edit an expression. On RV_OK `*text` is a new block, to be freed with rvStgFree. */
short RV_API rvExprDialog(HWND window, HWND owner, LONG reserved, char** text);
LONG RV_API rvExprValidate(HWND window, const char* expression);

/* Writes the blocks of the RecordView's pool to the debugger. */
short RV_API rvStorageDump(HWND window, DWORD tag);

/* What a dialog editor asks of a custom control. RecordView has nothing to tell it. */
short RV_API rvControlFlags(DWORD style, char* text, UINT size);
HGLOBAL RV_API rvControlInfo(void);
BOOL RV_API rvControlStyle(HWND owner, HGLOBAL style, void* textToId, void* idToText);
INT_PTR RV_API rvControlStyleDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

RV_END_DECLS

#endif
