/* Rows leaving and entering through files, texts and the clipboard. */
#ifndef RECORDVIEW_EXCHANGE_H
#define RECORDVIEW_EXCHANGE_H

#include <recordview/base.h>

/* The wParam of RVM_SAVEAS, whose lParam is the file name. A negative code asks for column headings; 0, or a missing
   name, opens the dialog. The answer is the number of rows written, RV_ERROR or RV_SAVE_CANCELLED. */
enum RvSaveAsFormat {
    RV_SAVE_EXCEL = 1,
    RV_SAVE_TEXT = 2,
    RV_SAVE_CSV = 3,
    RV_SAVE_SYLK = 4,
    RV_SAVE_WKS = 5,
    RV_SAVE_WK1 = 6,
    RV_SAVE_DIF = 7,
    RV_SAVE_DBASE2 = 8,
    RV_SAVE_DBASE3 = 9,
    RV_SAVE_SQL = 10,
    RV_SAVE_CLIPBOARD = 11,
    RV_SAVE_REPORT = 12,
    RV_SAVE_METAFILE = 13,
    RV_SAVE_HTML = 14,
    RV_SAVE_EXCEL5 = 15
};

#define RV_SAVE_CANCELLED (-2)

enum RvImportKind { RV_IMPORT_CLIPBOARD = 1, RV_IMPORT_TEXT = 2, RV_IMPORT_FILE = 3 };

/* The lParam of RVM_IMPORT. Rows and columns count from 1; 0 means from the first, or to the last. */
#pragma pack(push, 1)
typedef struct RvImportRequest {
    const char* source; /* The text, or the file's name. */
    int16_t kind;
    int32_t firstRow, lastRow;
    int16_t firstColumn, lastColumn;
    int16_t targetColumn;
} RvImportRequest;
#pragma pack(pop)

RV_STATIC_ASSERT(sizeof(RvImportRequest) == 20 && offsetof(RvImportRequest, firstRow) == 6);
RV_STATIC_ASSERT(offsetof(RvImportRequest, targetColumn) == 18);

/* What every entry point of an importer receives. An importer of files named *.EXT exports EXT_import_begin,
   EXT_import_get_item, EXT_import_next_row and EXT_import_end. Begin answers 0 on the first requested row, -1 when
   there is none, or a negative import code; get_item leaves the next field's text, a block of `pool`, in `item` and
   answers 0, or -2 at the end of the row; next_row answers 0, or -1 at the end of the data; end, called only after a
   begin that answered 0, releases what the importer keeps in `state`. */
typedef struct RvImportRecord RvImportRecord;
typedef int(RV_API* RvImportEntry)(RvImportRecord* record);

#pragma pack(push, 1)
struct RvImportRecord {
    void* pool; /* the host library's VmPool and VmHeap */
    void* heap;
    const char* source; /* the file's name, or the text */
    int32_t kind;
    int32_t firstRow, lastRow;
    int32_t targetColumn, firstColumn, lastColumn;
    HWND window;
    RvImportEntry textNextRow, textGetItem, textBegin, textEnd; /* the tab-separated text reader */
    RvImportEntry nextRow, getItem, begin, end;                 /* the importer in use */
    char* item;
    const char* position;
    void* state;
    uint32_t reserved[2];
    HMODULE module;
};
#pragma pack(pop)

RV_STATIC_ASSERT(sizeof(RvImportRecord) == 96 && offsetof(RvImportRecord, item) == 72);

RV_BEGIN_DECLS

/* Why the latest RVM_SAVEAS, or the latest print (RVM_PRINT, RVM_PRINTDIALOG), failed, in words for the user, as the
   other text getters hand a text over: what the format cannot hold (its limit, and the row and column that pass it),
   that the picture is too large for a metafile, or the system's reason why the file cannot be written ("The file is
   read-only.", "The folder does not exist.", "Access is denied.", "The disk is full."). A read-only file is never
   replaced. A print also tells "No printer is installed.", that the printer cannot be used, refused the document or
   did not take every page, that the print was cancelled, that another print is running, or that the device context
   given is not the one of the print job named. Empty after a save or print that succeeded, after a save that failed
   for another reason, and after a print dialog that was cancelled. */
short RV_API rvGetSaveAsError(HWND window, char* buffer, short size);
short RV_API rvGetSaveAsErrorLength(HWND window);

/* The importers of tab-separated text (*.txt) and of dBase II and III tables (*.dbf). */
int RV_API txt_import_begin(RvImportRecord* record);
int RV_API txt_import_get_item(RvImportRecord* record);
int RV_API txt_import_next_row(RvImportRecord* record);
int RV_API txt_import_end(RvImportRecord* record);
int RV_API dbf_import_begin(RvImportRecord* record);
int RV_API dbf_import_get_item(RvImportRecord* record);
int RV_API dbf_import_next_row(RvImportRecord* record);
int RV_API dbf_import_end(RvImportRecord* record);

/* The hook of the import and save-as file dialogs: centres the dialog, colours it and opens the definition's help at
   the current topic. The dialog's custom data is the RvHandle of the definition, or null. */
UINT_PTR RV_API RV_ImportDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

/* The whole RecordView, every row with all its bands, as a picture: a global METAFILEPICT or an enhanced metafile.
   A width and a height, both non-zero and in pixels, replace the report's own size. Null without a RecordView or when
   the picture would be more than 32767 pixels across or down. The second argument is reserved. */
HGLOBAL RV_API rvMetaFile(HWND window, LONG reserved, LONG width, LONG height);
HENHMETAFILE RV_API rvEnhMetaFile(HWND window, LONG reserved, LONG width, LONG height);

RV_END_DECLS

#endif
