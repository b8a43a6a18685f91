// The numbers of the built-in bitmaps and cursors. They are macros because the resource compiler reads them too.
#pragma once

#define IDB_DOTS_ACROSS 1
#define IDB_DOTS_DOWN 2
#define IDB_ROW_POINTER 10

#define IDB_RETRIEVE 200
#define IDB_CANCEL 201
#define IDB_NEXT_PAGE 202
#define IDB_PRIOR_PAGE 203
#define IDB_FIRST_PAGE 204
#define IDB_LAST_PAGE 205
#define IDB_SORT 206
#define IDB_FILTER 207
#define IDB_DELETE_ROW 208
#define IDB_APPEND_ROW 209
#define IDB_INSERT_ROW 210
#define IDB_UPDATE 211
#define IDB_SAVE_AS 212
#define IDB_PRINT 213
#define IDB_PREVIEW 214
#define IDB_RULERS 215
#define IDB_QUERY_MODE 216

#define IDC_SIZE_ACROSS 3
#define IDC_SPLIT 4
#define IDC_SIZE_DOWN 5
#define IDC_DRAG_ITEM 17
