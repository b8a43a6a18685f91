/* Object libraries: files of named entries that hold compiled definitions and their companion data. An entry is
   selected, read or written whole, and ended. A written entry replaces any entry of its name, in any case, and reaches
   the file when it is ended; until then the file stays as it was. */
#ifndef KFVM_LIBRARY_H
#define KFVM_LIBRARY_H

#include <kfvm/base.h>

VM_BEGIN_DECLS

typedef struct VmLibrary VmLibrary;

enum VmLibraryMode {
    VM_LIB_READ = 1,
    VM_LIB_WRITE = 3 /* A missing file is made when the first entry is ended. */
};

/* Null when the file is missing (for reading) or is no object library. The name of this library itself, "kfvm60.dll",
   opens for reading the definitions that it holds; their entries hold definition text. */
VmLibrary* VM_API vmLibOpenFile(const char* fileName, int mode);
void VM_API vmLibClose(VmLibrary* library);

/* 0 when the entry was selected: found, for reading, or begun empty, for writing. -1 otherwise. */
int VM_API vmLibSelectEntry(VmLibrary* library, const char* name, int mode);
/* Whether the library holds an entry of that name. */
BOOL VM_API vmLibHasEntry(VmLibrary* library, const char* name);
/* The size of the entry selected for reading. 0 on success, -1 without one. */
int VM_API vmLibEntryInfo(VmLibrary* library, DWORD* size);
/* The number of bytes moved: from the entry's read position on, or appended to the entry being written. */
DWORD VM_API vmLibReadBytes(VmLibrary* library, void* buffer, DWORD count);
DWORD VM_API vmLibWriteBytes(VmLibrary* library, const void* bytes, DWORD count);
/* Ends the selected entry. An entry being written goes into the file now: 0 when it is there, -1 when it could not be
   written, which leaves the file as it was. */
int VM_API vmLibEndEntry(VmLibrary* library);

VM_END_DECLS

#endif
