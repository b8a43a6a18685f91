/* The patterns of the MATCH function, described in docs/formats.md. */
#ifndef KFVM_PATTERN_H
#define KFVM_PATTERN_H

#include <kfvm/base.h>

VM_BEGIN_DECLS

enum { VM_PATTERN_OK = 0, VM_PATTERN_TOO_SMALL = 1, VM_PATTERN_INVALID = 2 };

int VM_API vmPatternCompile(void* compiled, const char* pattern, int size);

/* 1 when the pattern matches anywhere in the text, else 0. Takes at most text length times pattern length steps. */
int VM_API vmPatternMatch(const char* text, const void* compiled);

VM_END_DECLS

#endif
