/* The rich-text control library kfrtc60.dll, which shows the documents of a rich-text RecordView. */
#ifndef KFRTC_CONTROL_H
#define KFRTC_CONTROL_H

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The library's file name, and the name of its window procedure. */
#define RTC_LIBRARY "kfrtc60.dll"
#define RTC_PROCEDURE_NAME "RTC_WndProc"

/* During WM_CREATE the control sets this property of its window: a global memory handle whose first word points at
   the control's data, which begins with the window procedure that takes every later message. */
#define RTC_PROPERTY "RTC"

typedef struct RtcControlHeader {
    WNDPROC procedure;
} RtcControlHeader;

/* Takes WM_CREATE, with the window's RvRteSettings as creation data. */
LRESULT CALLBACK RTC_WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

#ifdef __cplusplus
}
#endif

#endif
