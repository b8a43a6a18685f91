/* Making a RecordView window, driving it through messages, and taking part in its events. */
#ifndef RECORDVIEW_WINDOW_H
#define RECORDVIEW_WINDOW_H

#include <recordview/base.h>
#include <recordview/events.h>
#include <recordview/handle.h>
#include <recordview/messages.h>
#include <recordview/results.h>
#include <recordview/styles.h>

RV_BEGIN_DECLS

/* The arguments are those of CreateWindow, with the definition last; class name and module are ignored. A definition
   serves one window, and ends when that is destroyed. Null on failure. */
HWND RV_API rvCreateWindow(const char* className, const char* title, DWORD style, int x, int y, int width, int height,
                           HWND parent, HMENU menuOrId, HINSTANCE module, RvHandle definition);
HWND RV_API rvCreateWindowEx(DWORD extendedStyle, const char* className, const char* title, DWORD style, int x, int y,
                             int width, int height, HWND parent, HMENU menuOrId, HINSTANCE module, RvHandle definition);

/* Ends a definition, and its window if it still has one. Answers 1; 0 when it has ended already. */
short RV_API rvFree(RvHandle definition);

/* The definition that a window shows; null for a nested report. */
RvHandle RV_API rvGetProgram(HWND window);

/* Serves a message at once, on the caller's thread. Answers -1 when the window was destroyed meanwhile. */
LRESULT RV_API rvSendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT RV_API rvWinProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
/* The procedures of the drop-down list and static child classes, and of the in-place editors. */
LRESULT RV_API rvWinProcListbox(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT RV_API rvWinProcStatic(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT RV_API rvWinProcEdit(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

/* The kinds of RVM_SETROWFOCUS. Any other value is a bitmap, which stays the caller's. */
#define RV_ROW_FOCUS_NONE 0
#define RV_ROW_FOCUS_FRAME 1
#define RV_ROW_FOCUS_HAND 2

/* The RV_EVENT_ARGUMENTS words of the event being delivered; null for a window that is not a RecordView. */
LONG* RV_API rvGetNotifyArgs(HWND window);
/* Replies to the event being delivered. */
short RV_API rvSetRC(HWND window, LONG reply);
/* Chooses the events that are fired, by their RVE1_ and RVE2_ bits. All are at first. */
short RV_API rvSetEventFlags(HWND window, DWORD firstMask, DWORD secondMask);

INT_PTR RV_API rvMessageBoxDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
/* Does nothing; 16-bit hosts called it on unloading. */
void RV_API WEP(int exitKind);

RV_END_DECLS

#endif
