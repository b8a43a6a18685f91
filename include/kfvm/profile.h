/* The user's preferences. */
#ifndef KFVM_PROFILE_H
#define KFVM_PROFILE_H

#include <kfvm/base.h>

VM_BEGIN_DECLS

/* Writes as much as fits, terminated, of the setting or else of the fallback. Answers the characters written. */
int VM_API vmProfileGetString(const char* section, const char* key, const char* fallback, char* buffer, int size);

VM_END_DECLS

#endif
