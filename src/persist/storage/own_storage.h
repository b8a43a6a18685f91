// Our own structured storage behind IStorage, on a file or in memory.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/com.h"

// Null when the file could not be written. An older file stays as it is until the storage is flushed or released.
ComPtr<IStorage> rvCreateFileStorage(const std::string& path);
// Null for a file that is missing or no flat image.
ComPtr<IStorage> rvOpenFileStorage(const std::string& path, bool writable);

ComPtr<IStorage> rvCreateMemoryStorage();
// Null for a damaged image.
ComPtr<IStorage> rvOpenMemoryStorage(std::string_view image);
// The flat image of one of our roots; nothing for any other storage.
std::optional<std::string> rvStorageImage(IStorage& root);

// Writes a root's changes now, where a failure can still be reported. Commits a storage that is not ours.
[[nodiscard]] bool rvFlushStorage(IStorage& root);
// After a failed save: the last Release of one of our roots leaves its file alone.
void rvAbandonStorage(IStorage& root);
