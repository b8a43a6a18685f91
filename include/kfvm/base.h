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
#define VM_STATIC_ASSERT(condition) _Static_assert(condition, #condition)
#endif

#endif
