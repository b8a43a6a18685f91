/*
 * Stores values as records at the end of a temporary file and reads them back by offset. stage()
 * collects records in memory and foretells their offsets from end_, commit() writes them in one
 * go, and append() does both for one value. Offsets count only once the commit has succeeded, and
 * truncate() voids all of them, so it must not come between staging and commit.
 */
#include "model/disk_store.h"

#include <limits>
#include <string_view>
#include <type_traits>

#include "base/temp_file.h"
#include "model/row_store.h"

namespace {

using Length = uint32_t;  // stands before the bytes of a text

// Being in front, it also ensures that no record has offset 0, which is free to mean null.
constexpr std::string_view kHeader = "RVTM";

// The sizes of the records in the file.
static_assert(sizeof(double) == 8 && sizeof(RvDateTime) == 12 && sizeof(RvDecimal) == 16 && sizeof(float) == 4);

// A read or write at a position given in the call costs many times as much as moving the file pointer first.
bool seek(HANDLE file, uint32_t offset) {
    return SetFilePointer(file, static_cast<LONG>(offset), nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER;
}

bool writeAt(HANDLE file, uint32_t offset, std::string_view bytes) {
    DWORD written = 0;
    // A short write counts as a failure.
    return seek(file, offset) && WriteFile(file, bytes.data(), bytes.size(), &written, nullptr) &&
           written == bytes.size();
}

}  // namespace

std::unique_ptr<RvDiskStore> RvDiskStore::open() {
    const std::string name = rvTempFileName();
    if (name.empty())
        return nullptr;

    constexpr DWORD kFlags = FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_RANDOM_ACCESS | FILE_FLAG_DELETE_ON_CLOSE;
    UniqueFile file = ownFile(
        CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, kFlags, nullptr));
    if (!file) {
        // Delete-on-close works only through an open handle, so after a failed open the file has
        // to be removed by name.
        DeleteFileA(name.c_str());
        return nullptr;
    }
    return std::make_unique<RvDiskStore>(std::move(file));
}

RvDiskStore::RvDiskStore(UniqueFile file) : file_{std::move(file)} {
    // A failure here does not throw; each later commit fails instead.
    usable_ = writeAt(file_.get(), 0, kHeader);
    end_ = kHeader.size();
}

std::optional<uint32_t> RvDiskStore::append(const RvValueView& value) {
    const uint32_t offset = stage(value);
    // Also writes, or drops, whatever was staged before.
    return commit() ? std::optional{offset} : std::nullopt;
}

uint32_t RvDiskStore::stage(const RvValueView& value) {
    if (rvIsNull(value))
        return 0;
    // Computed in 64 bits so that the sum cannot wrap. In an empty store a double gets offset 4
    // and the text "abc" after it 12; that record takes 4 + 3 bytes, so the commit moves end_ to
    // 19.
    const uint64_t offset = uint64_t{end_} + staged_.size();
    std::visit(
        [this]<class T>(const T& held) {
            if constexpr (std::is_same_v<T, std::string_view>) {
                const auto length = static_cast<Length>(held.size());
                staged_.append(reinterpret_cast<const char*>(&length), sizeof length).append(held);
            } else {
                staged_.append(reinterpret_cast<const char*>(&held), sizeof held);
            }
        },
        value);
    // A record past the reach of an offset makes the commit fail.
    return static_cast<uint32_t>(offset);
}

bool RvDiskStore::commit() {
    // Subtracting from the maximum avoids an overflow in the test. With nothing staged, as for a
    // row of nulls, a usable store succeeds without a write.
    const bool written = usable_ && staged_.size() <= std::numeric_limits<uint32_t>::max() - end_ &&
                         (staged_.empty() || writeAt(file_.get(), end_, staged_));
    // end_ moves only after a full write, so the next commit overwrites what a failed one left.
    if (written)
        end_ += staged_.size();
    staged_.clear();
    return written;
}

// The record carries no type; the caller has to remember the kind. A returned text is valid only
// while scratch is unchanged.
RvValueView RvDiskStore::read(uint32_t offset, size_t kind, std::string& scratch) {
    const auto text = [&] {
        const auto length = load<Length>(offset);
        // Tested before the resize, so a wrong length cannot cause a huge allocation. load() has
        // already shown that the length field lies within end_, so the subtraction cannot wrap.
        if (length > end_ - offset - sizeof length)
            throw RvDiskError{};
        scratch.resize(length);
        readAt(offset + sizeof length, scratch.data(), length);
        return std::string_view{scratch};
    };
    return rvViewOfKind(
        kind, [&]<class Value>() { return load<Value>(offset); }, text);
}

void RvDiskStore::truncate() {
    end_ = kHeader.size();
    if (seek(file_.get(), end_))
        SetEndOfFile(file_.get());
}

// Only what was appended can be read.
void RvDiskStore::readAt(uint32_t offset, void* into, uint32_t size) {
    // offset > end_ is ruled out first, which keeps end_ - offset from wrapping.
    if (offset < kHeader.size() || offset > end_ || size > end_ - offset)
        throw RvDiskError{};
    if (size == 0)
        return;
    DWORD received = 0;
    if (!seek(file_.get(), offset) || !ReadFile(file_.get(), into, size, &received, nullptr) || received != size)
        throw RvDiskError{};
}
