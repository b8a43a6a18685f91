// Our own structured storage behind IStorage, on a file or in memory.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/com.h"
#include "common/files.h"
#include "common/scope.h"

// How a root on a file keeps its tree there: as our flat image, or as a compound file.
enum class RvStorageForm { Flat, Compound };

// Null when the file could not be written, and then `refusal` says why. An older file stays as it is until the
// storage is flushed or released; a read-only one is never replaced.
ComPtr<IStorage> rvCreateFileStorage(const std::string& path, RvStorageForm form = RvStorageForm::Flat,
                                     std::string* refusal = nullptr);
// Null for a file that is missing, not a disk file, or neither a sound flat image nor a sound compound file, and for
// a read-only one that is to be writable. A writable one is written back in the form it was read in: a flat image by
// its last Release, a compound file by Commit or, unless it is transacted, by its last Release.
ComPtr<IStorage> rvOpenFileStorage(const std::string& path, bool writable, bool transacted = false);

ComPtr<IStorage> rvCreateMemoryStorage();
// Null for a damaged image.
ComPtr<IStorage> rvOpenMemoryStorage(std::string_view image);
// The flat image of one of our roots; nothing for any other storage.
std::optional<std::string> rvStorageImage(IStorage& root);

// Writes a root's changes now, where a failure can still be reported, with the system's reason. Commits a storage
// that is not ours.
FileOutcome rvFlushStorage(IStorage& root);
// After a failed save: the last Release of one of our roots leaves its file alone.
void rvAbandonStorage(IStorage& root);

// Builds a new compound file in memory and puts it in the place of the file of that name only when `save` answers
// true and the whole file could be written; otherwise, and when `save` throws, the old file stays as it was. A file
// that could not be written has the system's reason.
template <class Save>
FileOutcome rvSaveNewCompoundFile(const std::string& path, Save&& save) {
    std::string refusal;
    const ComPtr<IStorage> storage = rvCreateFileStorage(path, RvStorageForm::Compound, &refusal);
    if (!storage)
        return {false, std::move(refusal)};
    bool saved = false;
    const ScopeExit abandonUnlessSaved{[&] {
        if (!saved)
            rvAbandonStorage(*storage.Get());
    }};
    if (!save(*storage.Get()))
        return {};
    FileOutcome flushed = rvFlushStorage(*storage.Get());
    saved = flushed.written;
    return flushed;
}
