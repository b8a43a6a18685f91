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
#define RV_STATIC_ASSERT(condition) _Static_assert(condition, #condition)
#endif

#endif
