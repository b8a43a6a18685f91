/* What every public header of RecordView needs. */
#ifndef RECORDVIEW_BASE_H
#define RECORDVIEW_BASE_H

#include <stddef.h>
#include <stdint.h>
#include <windows.h>

/* The calling convention of every export and callback. */
#define RV_API __stdcall

#ifdef __cplusplus
#define RV_BEGIN_DECLS extern "C" {
#define RV_END_DECLS }
#define RV_STATIC_ASSERT(condition) static_assert(condition)
#else
#define RV_BEGIN_DECLS
#define RV_END_DECLS
#if defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define RV_STATIC_ASSERT(condition) _Static_assert(condition, #condition)
#else
/* C99 has no static assertion: an array of negative size fails to compile instead. The same declaration may repeat. */
#define RV_STATIC_ASSERT(condition) extern char rvStaticAssertion[(condition) ? 1 : -1]
#endif
#endif

#endif
