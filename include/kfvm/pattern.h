/* The patterns of the MATCH function, described in docs/formats.md. */
#pragma once

#include <kfvm/base.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { VM_PATTERN_OK = 0, VM_PATTERN_TOO_SMALL = 1, VM_PATTERN_INVALID = 2 };

int VM_API vmPatternCompile(void* compiled, const char* pattern, int size);

/* 1 when the pattern matches anywhere in the text, else 0. Takes at most text length times pattern length steps. */
int VM_API vmPatternMatch(const char* text, const void* compiled);

#ifdef __cplusplus
}
#endif
