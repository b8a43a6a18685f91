// The definitions that the library itself holds, for the lists of the RecordView's own dialogs.
#pragma once

#include <span>
#include <string_view>

namespace vm {

struct BuiltInEntry {
    std::string_view name;
    std::string_view bytes;  // The definition's text, which the RecordView compiles when it loads the entry.
};

// Whether a library file name names this library, which is then opened from these entries in place of a file.
bool isBuiltInLibrary(std::string_view fileName);
std::span<const BuiltInEntry> builtInEntries();

}  // namespace vm
