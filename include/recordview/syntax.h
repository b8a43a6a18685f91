/* Definitions as text: compiling one, and reading and changing the properties of a running one. */
#ifndef RECORDVIEW_SYNTAX_H
#define RECORDVIEW_SYNTAX_H

#include <recordview/base.h>
#include <recordview/handle.h>

RV_BEGIN_DECLS

#define RV_COMPILE_ERROR_SIZE 256

/* Null when the text does not compile. The message then goes into `error`, which has room for RV_COMPILE_ERROR_SIZE
   characters, or without one into a message box. The owner context may be null. */
RvHandle RV_API rvCompile(const char* syntax, char* error, void* ownerContext, DWORD reserved);

/* The values of the properties named, one a line: "?" for one that is absent, and "!" after the last good one when a
   name is not known. Null for a window that is not a RecordView. */
char* RV_API rvDescribe(HWND window, const char* request);

/* Runs statements until one fails, and answers its error text; null otherwise. */
char* RV_API rvModify(HWND window, const char* statements);

/* Gives back a text that the window handed out. Those still out go with the window. */
void RV_API rvStgFree(HWND window, void* block);

RV_END_DECLS

#endif
