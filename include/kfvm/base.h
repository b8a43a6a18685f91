/* What every public header of the host library needs. */
#ifndef KFVM_BASE_H
#define KFVM_BASE_H

#include <stddef.h>
#include <stdint.h>
#include <windows.h>

/* The calling convention of every export and callback. */
#define VM_API __stdcall

#ifdef __cplusplus
#define VM_BEGIN_DECLS extern "C" {
#define VM_END_DECLS }
#define VM_STATIC_ASSERT(condition) static_assert(condition)
#else
#define VM_BEGIN_DECLS
#define VM_END_DECLS
#if defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define VM_STATIC_ASSERT(condition) _Static_assert(condition, #condition)
#else
/* C99 has no static assertion: an array of negative size fails to compile instead. The same declaration may repeat. */
#define VM_STATIC_ASSERT(condition) extern char vmStaticAssertion[(condition) ? 1 : -1]
#endif
#endif

#endif
