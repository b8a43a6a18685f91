/* The library's own structured storage: a tree of storages and streams behind IStorage and IStream, kept in one flat
   file. Streams are read from their start and written at their end; they cannot seek. */
#ifndef RECORDVIEW_STORAGE_H
#define RECORDVIEW_STORAGE_H

#include <objidl.h>
#include <recordview/base.h>
#include <recordview/handle.h>

RV_BEGIN_DECLS

/* A null name makes a temporary file. The file is written by the root's last Release. */
HRESULT RV_API KFStgCreateDocfile(const WCHAR* name, DWORD mode, DWORD reserved, IStorage** storage);

/* As StgOpenStorage, which it calls for a compound file. A flat file is written again by the root's last Release, if
   it was opened for writing and has been changed. */
HRESULT RV_API KFStgOpenStorage(const WCHAR* name, IStorage* priority, DWORD mode, SNB excluded, DWORD reserved,
                                IStorage** storage);

/* A compiled definition as an entry of an object library; an object name without an extension gets ".rvo". Saving
   replaces an entry of that name and answers 1, or 0 when the library could not be written. Loading takes the object
   from the first library that holds it, or answers null. */
short RV_API rvSaveLibrary(RvHandle definition, const char* library, const char* objectName);
RvHandle RV_API rvLoadLibrary(const char* const* libraries, DWORD count, const char* objectName, void* ownerContext);

RV_END_DECLS

#endif
