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

/* The arguments of StgOpenStorage. A flat file is written again by the root's last Release, if it was opened for
   writing and has been changed. A compound file is read whole, and refused when it is damaged; its elements can be
   listed and removed, and when opened for writing and changed it is written whole beside the old file, which it
   replaces, by the root's Commit and, unless it was opened transacted, by its last Release. */
HRESULT RV_API KFStgOpenStorage(const WCHAR* name, IStorage* priority, DWORD mode, SNB excluded, DWORD reserved,
                                IStorage** storage);

/* A compiled definition as an entry of an object library; an object name without an extension gets ".rvo". Saving
   replaces an entry of that name and answers 1, or 0 when the library could not be written. Loading takes the object
   from the first library that holds it, or answers null. */
short RV_API rvSaveLibrary(RvHandle definition, const char* library, const char* objectName);
RvHandle RV_API rvLoadLibrary(const char* const* libraries, DWORD count, const char* objectName, void* ownerContext);

/* A saved RecordView, in a storage file or an open storage: "source" the definition's text, "object" its image,
   "rvstg" the definitions of its drop-down children, "data" and "neststg" the rows. File names are wide texts. */

/* Without a text, the definition's own syntax is saved. 1 on success, 0 when the file could not be written (an older
   file then stays as it was), -8 when its parts could not be made. */
short RV_API rvSaveFile(const WCHAR* file, const char* syntax, RvHandle definition, DWORD reserved1, DWORD reserved2);
short RV_API rvSaveStorage(IStorage* storage, const char* syntax, RvHandle definition, DWORD reserved1,
                           DWORD reserved2);
/* From the image, or from the text when the image cannot be read; null without an image. A definition loaded from a
   file finds its children there. */
RvHandle RV_API rvLoadFile(const WCHAR* file, void* ownerContext);
RvHandle RV_API rvLoadStorage(IStorage* storage, void* ownerContext);
/* These answer 0, RV_BAD_ARGUMENT or -8. Without a window, rvSaveData empties the saved rows. rvLoadData replaces the
   rows, and those of the drop-down children, only when everything saved could be read. */
short RV_API rvSaveObjects(const WCHAR* file, HWND window);
short RV_API rvSaveData(const WCHAR* file, HWND window);
short RV_API rvLoadData(const WCHAR* file, HWND window);
/* The data of the window's ole objects, into the part of the saved file that rvSaveFile made for it: 0,
   RV_BAD_ARGUMENT or -8. rvLoadDataOle takes it back into the window's objects, each whose data is there. */
short RV_API rvSaveOle(const WCHAR* file, HWND window);
void RV_API rvLoadDataOle(const WCHAR* file, HWND window);
/* The saved rows of one file, or storage, written into another, which changes only when the whole copy succeeds.
   0, RV_BAD_ARGUMENT or -8. The pool and heap words are not used. */
short RV_API rvSaveDataCopy(const WCHAR* destination, const WCHAR* source, void* pool, void* heap);
short RV_API rvSaveDataCopyStorage(IStorage* destination, IStorage* source, void* pool, void* heap);
/* A definition from an image in memory, as rvSaveLibrary and the "object" stream hold it; null when it is damaged.
   The image is read no further than its own block lengths lead, and never past readable memory. */
RvHandle RV_API rvLoadMemory(const void* image);

/* Changes between two RecordViews that show the same rows. The writer answers the blob's length with the blob in the
   window's memory, or -1 when no row has changed. The reader takes a record {DWORD length; bytes} and answers 0; -1
   for a blob that is not one or is damaged, -2 when a third side takes part, -3 for other columns. A refused blob
   changes nothing. */
long RV_API rvWriteChangeBlob(HWND window, void** blob, DWORD reserved, long* rowCount);
short RV_API rvReadChangeBlob(HWND window, const void* blob, DWORD merge);
long RV_API rvGetStateStatusBlob(HWND window, void** blob);
/* The whole RecordView as the flat image of one of our storages in memory, for rvLoadStorage; its rows, with
   their status, go into another window with rvLoadDataStorage. The length, or -8 when a part could not be written. */
long RV_API rvGetFullState(HWND window, void** blob, long* rowCount);
short RV_API rvLoadDataStorage(IStorage* storage, HWND window);
/* Takes a full state in the place of the window's RecordView, which ends. Answers 1 when the columns are the same and
   the window's settings, events and scroll position carry over, 2 when only its style does, 3 when nothing does; -1
   for a blob that does not load. The storage, to be released by the caller, holds the rows for rvLoadDataStorage
   into the new definition's window. */
short RV_API rvSetFullState(HWND window, const void* blob, void* ownerContext, long length, IStorage** storage,
                            RvHandle* definition);

RV_END_DECLS

#endif
