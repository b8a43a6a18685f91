/* The tokenizer that definitions, expressions, criteria, Describe and Modify are all read with. */
#pragma once

#include <kfvm/base.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    VM_TOKEN_ANY = -1, /* only asked for: whatever comes next, except the end */
    VM_TOKEN_WORD = 0,
    VM_TOKEN_SYMBOL = 1,
    VM_TOKEN_INTEGER = 3,
    VM_TOKEN_DECIMAL = 4,
    VM_TOKEN_STRING = 5,
    VM_TOKEN_DOT = 6,
    VM_TOKEN_LABEL_MARK = 7, /* ":" */
    VM_TOKEN_OPEN = 8,
    VM_TOKEN_CLOSE = 9,
    VM_TOKEN_END = 11,
    VM_TOKEN_UNTERMINATED = 12, /* a string or comment that runs into the end of the text */
    VM_TOKEN_COLUMN_NUMBER = 14,
    VM_TOKEN_DATE = 15,
    VM_TOKEN_TIME = 16,
    VM_TOKEN_DATETIME = 17,
    VM_TOKEN_REST = 19 /* only asked for: all that is left, as typed, without blanks around it */
};

typedef struct VmTokenStream VmTokenStream;

typedef struct VmToken {
    int kind;
    /* Not terminated, and good until the next call on the stream. A string's is its content with the escapes
       resolved, a column number's its digits. */
    const char* text;
    unsigned length;
    unsigned begin, end; /* the span of the token in the source */
    unsigned from;       /* the offset of the stream before the token was taken */
} VmToken;

/* The text is not copied and must outlive the stream. Null when memory runs out. */
VmTokenStream* VM_API vmTokOpen(const char* text, unsigned length);
void VM_API vmTokClose(VmTokenStream* stream);

/* Takes the next token when it is of the kind. A mismatch answers 0 and consumes nothing. `token` may be null. */
int VM_API vmTokNext(VmTokenStream* stream, int kind, VmToken* token);
/* The kind of the next token, which stays. `token` may be null. */
int VM_API vmTokLook(VmTokenStream* stream, VmToken* token);
/* Puts back the token and all that were taken after it. */
void VM_API vmTokUnget(VmTokenStream* stream, const VmToken* token);

/* The place just after the last token taken; lines and columns count from 1. */
unsigned VM_API vmTokOffset(const VmTokenStream* stream);
int VM_API vmTokLine(const VmTokenStream* stream);
int VM_API vmTokColumn(const VmTokenStream* stream);

#ifdef __cplusplus
}
#endif
