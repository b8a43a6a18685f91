// The data of ole objects in a saved RecordView: one stream each in "olestg", named after the object's binary index
// ("ole_<n>", or "ole_<n>_<child>" for child definition <child>), holding u32 N and N bytes.
#pragma once

#include <objidl.h>

#include <optional>

struct RvInstance;

// Replaces the stored data of every ole object that has a stream. Streams that are missing or damaged are passed by.
void rvLoadOleData(IStorage& oleStorage, RvInstance& view, std::optional<int> child = std::nullopt);
// Writes the data of every ole object that has some. False when a stream could not be written.
bool rvSaveOleData(IStorage& oleStorage, RvInstance& view, std::optional<int> child = std::nullopt);
