// Definitions kept as entries of the host's object libraries.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

class RvDefinition;
struct RvInstance;

// The entry of an object: its name, with ".rvo" when it has no extension; its companion holds the OLE data.
std::string rvLibraryEntryName(std::string_view objectName);
std::string rvLibraryCompanionName(std::string_view objectName);

// Replaces the object's entry. False when the library could not be written, which leaves it as it was.
bool rvSaveToLibrary(const RvDefinition& definition, const std::string& library, std::string_view objectName);

// From the first library that holds the object; it remembers the libraries, in lower case. Null when none holds
// it or its image is damaged.
std::shared_ptr<RvInstance> rvLoadFromLibraryFiles(std::span<const std::string> libraries, std::string_view objectName,
                                                   void* ownerContext);
