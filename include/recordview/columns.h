/* The settings of a RecordView's columns, which count from 1.

   A getter fills the buffer and pads it with NULs; a text that fills it is not terminated. Its Length twin answers the
   length without a terminator. */
#ifndef RECORDVIEW_COLUMNS_H
#define RECORDVIEW_COLUMNS_H

#include <recordview/base.h>
#include <recordview/handle.h>

RV_BEGIN_DECLS

/* The number of a column, or from 1001 on of a computed field; 0 when nothing has that name. */
short RV_API rvGetColumnNumber(HWND window, const char* name);
/* The type code. A timestamp counts as text, and a blob has none. */
short RV_API rvGetColumnType(HWND window, short column);

/* A text that does not compile is refused with RV_FAILED, and changes nothing. */
short RV_API rvGetColumnFormat(HWND window, short column, char* buffer, short size);
short RV_API rvGetColumnFormatLength(HWND window, short column);
short RV_API rvSetColumnFormat(HWND window, short column, const char* format);

/* An empty rule removes it. */
short RV_API rvGetColumnValidation(HWND window, short column, char* buffer, short size);
short RV_API rvGetColumnValidationLength(HWND window, short column);
LONG RV_API rvSetColumnValidation(HWND window, short column, const char* rule);

/* The entries of the code table, from 1, as "display TAB data". Past the last one a getter gives an empty text and the
   setter appends. */
short RV_API rvGetColumnValue(HWND window, short column, char* buffer, short size, short index);
short RV_API rvGetColumnValueLength(HWND window, short column, short index);
short RV_API rvSetColumnValue(HWND window, short column, const char* entry, short index);
short RV_API rvResetColumnValues(HWND window, short column);

/* The styles are 0 to 6. */
short RV_API rvGetColumnBorder(HWND window, short column);
short RV_API rvSetColumnBorder(HWND window, short style, short column);

/* 0 takes the column out of the tab order. Answers the previous value. The object, normally null, picks one of several
   that show the column. */
LONG RV_API rvSetTabOrder(HWND window, short column, short tabValue, const void* object);

/* The libraries in which drop-down and nested definitions are looked for. */
short RV_API rvSetLibrary(RvHandle program, const char* const* names, short count);

RV_END_DECLS

#endif
