// Compound files: the tree of our structured storage in the system's own file layout, read and written here so that a
// damaged file is refused at once and a new one is built whole in memory before it reaches the disk.
#pragma once

#include <string>
#include <string_view>

#include "persist/storage/flat_image.h"

// An element name of a compound file holds at most this many characters.
inline constexpr size_t kRvCompoundNameLength = 31;

bool rvIsCompoundFile(std::string_view bytes);

// Fills an empty root, which keeps its name and type. Throws RvDamagedData for anything that is not a sound compound
// file: a short header, a chain that leaves the file or meets itself, a directory that loops.
void rvDecodeCompoundFile(std::string_view bytes, RvFlatStorage& root);

// Throws RvDamagedData for an element name that a compound file cannot hold, and for storages nested deeper than
// the reader takes.
std::string rvEncodeCompoundFile(const RvFlatStorage& root);
