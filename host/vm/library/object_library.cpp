// Object library files: a signature, the number of entries, then each entry's name and bytes, every length a 32-bit
// little-endian word. The file is read whole when it is opened and written whole, beside itself, when an entry ends.
#include <kfvm/library.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/bytes.h"
#include "common/files.h"
#include "common/text.h"
#include "vm/library/built_in.h"

namespace {

constexpr std::string_view kSignature = "KFVMLIB\x01";
constexpr size_t kMaxNameLength = 255;

struct Entry {
    std::string name;
    std::string bytes;
};

// Holds for names read from a file and for names to be written. The library functions take names
// as C strings, which end at the first null character, so a name containing one could not be asked
// for.
bool isEntryName(std::string_view name) {
    return !name.empty() && name.size() <= kMaxNameLength && name.find('\0') == std::string_view::npos;
}

// Never past the end of the file.
class Cursor {
public:
    explicit Cursor(std::string_view bytes) : rest_{bytes} {}

    // Takes all of count or nothing, and leaves the position alone when it fails. Comparing with
    // what remains avoids a sum that a huge count could overflow. The view points into the file's
    // bytes.
    std::optional<std::string_view> take(size_t count) {
        if (count > rest_.size())
            return std::nullopt;
        const std::string_view taken = rest_.substr(0, count);
        rest_.remove_prefix(count);
        return taken;
    }
    std::optional<uint32_t> word() {
        const auto bytes = take(sizeof(uint32_t));
        if (!bytes)
            return std::nullopt;
        // Copied bytewise because a word may start at any offset, after a name of odd length for
        // example.
        uint32_t value;
        std::memcpy(&value, bytes->data(), sizeof value);
        return value;
    }
    std::optional<std::string_view> counted() {
        const auto count = word();
        return count ? take(*count) : std::nullopt;
    }
    bool atEnd() const { return rest_.empty(); }

private:
    std::string_view rest_;
};

// Gives the complete list or nothing: a wrong signature, a length past the end, a bad or repeated
// name, or bytes after the last entry refuse the file. The count is not used to reserve memory, so
// a huge one simply fails at the first entry that is not there.
std::optional<std::vector<Entry>> decode(std::string_view file) {
    Cursor cursor{file};
    const auto count = cursor.take(kSignature.size()) == kSignature ? cursor.word() : std::nullopt;
    if (!count)
        return std::nullopt;
    std::vector<Entry> entries;
    for (uint32_t index = 0; index < *count; ++index) {
        const auto name = cursor.counted();
        const auto bytes = name ? cursor.counted() : std::nullopt;
        if (!bytes || !isEntryName(*name))
            return std::nullopt;
        // Names that differ just in case count as repeated, since find ignores case and would
        // never reach the second.
        for (const Entry& entry : entries) {
            if (compareNoCase(entry.name, *name) == 0)
                return std::nullopt;
        }
        entries.push_back({std::string{*name}, std::string{*bytes}});
    }
    return cursor.atEnd() ? std::optional{std::move(entries)} : std::nullopt;
}

// One entry "a" with two bytes takes 8 + 4 + 4 + 1 + 4 + 2 = 23 bytes.
std::string encode(const std::vector<Entry>& entries) {
    std::string file{kSignature};
    appendBytes(file, static_cast<uint32_t>(entries.size()));
    for (const Entry& entry : entries) {
        appendBytes(file, static_cast<uint32_t>(entry.name.size()));
        file += entry.name;
        appendBytes(file, static_cast<uint32_t>(entry.bytes.size()));
        file += entry.bytes;
    }
    return file;
}

}  // namespace

// An open library with at most one entry selected, either for reading or for writing. A pointer
// from find, reading included, points into entries and holds just until that vector changes.
struct VmLibrary {
    Entry* find(std::string_view name) {
        for (Entry& entry : entries) {
            if (compareNoCase(entry.name, name) == 0)
                return &entry;
        }
        return nullptr;
    }

    std::string path;
    bool writable = false;
    std::vector<Entry> entries;
    const Entry* reading = nullptr;
    size_t readPosition = 0;
    // Kept apart from entries until vmLibEndEntry, so searches do not see a half-written entry.
    std::optional<Entry> writing;
};

VmLibrary* VM_API vmLibOpenFile(const char* fileName, int mode) try {
    if (!fileName || (mode != VM_LIB_READ && mode != VM_LIB_WRITE))
        return nullptr;
    auto library = std::make_unique<VmLibrary>();
    library->path = fileName;
    library->writable = mode == VM_LIB_WRITE;
    if (vm::isBuiltInLibrary(fileName)) {
        // The built-in entries have no file behind them and can just be read.
        if (library->writable)
            return nullptr;
        for (const vm::BuiltInEntry& entry : vm::builtInEntries())
            library->entries.push_back({std::string{entry.name}, std::string{entry.bytes}});
        return library.release();
    }
    const std::optional<std::string> file = readWholeFile(library->path);
    if (file) {
        auto entries = decode(*file);
        if (!entries)
            return nullptr;
        library->entries = std::move(*entries);
    } else if (!library->writable || GetFileAttributesA(fileName) != INVALID_FILE_ATTRIBUTES) {
        // A missing file is fine for writing and starts an empty library, which reaches the disk
        // when the first entry ends. A file that exists but could not be read is refused, because
        // ending an entry would replace it and lose its contents.
        return nullptr;
    }
    return library.release();
} catch (const std::bad_alloc&) {
    return nullptr;
}

// An entry still being written is dropped. A null library is allowed, as delete ignores it.
void VM_API vmLibClose(VmLibrary* library) {
    delete library;
}

// The selected entry must be ended with vmLibEndEntry before the next one. A name that is not
// found leaves nothing selected, so another can be tried at once. Writing starts from empty bytes
// and replaces an old entry instead of adding to it.
int VM_API vmLibSelectEntry(VmLibrary* library, const char* name, int mode) try {
    if (!library || !name || library->reading || library->writing)
        return -1;
    if (mode == VM_LIB_READ) {
        library->reading = library->find(name);
        library->readPosition = 0;
        return library->reading ? 0 : -1;
    }
    if (mode != VM_LIB_WRITE || !library->writable || !isEntryName(name))
        return -1;
    library->writing = Entry{name, {}};
    return 0;
} catch (const std::bad_alloc&) {
    return -1;
}

BOOL VM_API vmLibHasEntry(VmLibrary* library, const char* name) {
    return library && name && library->find(name);
}

int VM_API vmLibEntryInfo(VmLibrary* library, DWORD* size) {
    if (!library || !library->reading || !size)
        return -1;
    *size = static_cast<DWORD>(library->reading->bytes.size());
    return 0;
}

DWORD VM_API vmLibReadBytes(VmLibrary* library, void* buffer, DWORD count) {
    if (!library || !library->reading || !buffer)
        return 0;
    // The position grows by what was copied and so never passes the end, where copy would throw.
    // Ten bytes read four at a time give 4, 4, 2 and then 0.
    const size_t copied = library->reading->bytes.copy(static_cast<char*>(buffer), count, library->readPosition);
    library->readPosition += copied;
    return static_cast<DWORD>(copied);
}

// Collects the bytes in memory; the file is not touched. A result of 0 means failure unless count
// was 0.
DWORD VM_API vmLibWriteBytes(VmLibrary* library, const void* bytes, DWORD count) try {
    if (!library || !library->writing || (!bytes && count > 0))
        return 0;
    library->writing->bytes.append(static_cast<const char*>(bytes), count);
    return count;
} catch (const std::bad_alloc&) {
    return 0;
}

int VM_API vmLibEndEntry(VmLibrary* library) try {
    if (!library)
        return -1;
    library->reading = nullptr;
    if (!library->writing)
        return 0;
    // The change is made on a copy, which replaces the list after the file has been written. If
    // writing fails, the library keeps its old entries.
    std::vector<Entry> entries = library->entries;
    // Clears the selection before the file is written, so after a failed write the entry has to be
    // selected and filled again.
    Entry written = *std::exchange(library->writing, std::nullopt);
    if (Entry* old = library->find(written.name)) {
        // The pointer belongs to the library's own list; its index finds the same entry in the
        // copy. The new entry keeps the old place but brings its own spelling of the name.
        entries[old - library->entries.data()] = std::move(written);
    } else {
        entries.push_back(std::move(written));
    }
    if (!writeWholeFile(library->path, encode(entries)))
        return -1;
    library->entries = std::move(entries);
    return 0;
} catch (const std::bad_alloc&) {
    return -1;
}
