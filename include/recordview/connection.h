/* The settings with which a RecordView that has no transaction connects by itself. They exist only for a select or a
   stored procedure; otherwise these functions answer RV_BAD_ARGUMENT.

   A getter fills the buffer and pads it with NULs; a text that fills it is not terminated. Its Length twin answers the
   length without a terminator. */
#ifndef RECORDVIEW_CONNECTION_H
#define RECORDVIEW_CONNECTION_H

#include <recordview/base.h>

RV_BEGIN_DECLS

short RV_API rvGetDBvendor(HWND window, char* buffer, short size);
short RV_API rvGetDBvendorLength(HWND window);
short RV_API rvSetDBvendor(HWND window, const char* text);

short RV_API rvGetDBlogid(HWND window, char* buffer, short size);
short RV_API rvGetDBlogidLength(HWND window);
short RV_API rvSetDBlogid(HWND window, const char* text);

short RV_API rvGetDBlogpass(HWND window, char* buffer, short size);
short RV_API rvGetDBlogpassLength(HWND window);
short RV_API rvSetDBlogpass(HWND window, const char* text);

short RV_API rvGetDBserver(HWND window, char* buffer, short size);
short RV_API rvGetDBserverLength(HWND window);
short RV_API rvSetDBserver(HWND window, const char* text);

short RV_API rvGetDBdatabase(HWND window, char* buffer, short size);
short RV_API rvGetDBdatabaseLength(HWND window);
short RV_API rvSetDBdatabase(HWND window, const char* text);

short RV_API rvGetDBuserid(HWND window, char* buffer, short size);
short RV_API rvGetDBuseridLength(HWND window);
short RV_API rvSetDBuserid(HWND window, const char* text);

short RV_API rvGetDBdatabasepass(HWND window, char* buffer, short size);
short RV_API rvGetDBdatabasepassLength(HWND window);
short RV_API rvSetDBdatabasepass(HWND window, const char* text);

short RV_API rvGetDBparm(HWND window, char* buffer, short size);
short RV_API rvGetDBparmLength(HWND window);
short RV_API rvSetDBparm(HWND window, const char* text);

RV_END_DECLS

#endif
