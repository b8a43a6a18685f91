#include "model/disk_store.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "base/temp_file.h"
#include "model/row_store.h"

namespace {

using Length = uint32_t;  // stands before each record

constexpr std::string_view kHeader = "RVTM";
constexpr size_t kWriteSize = 64 * 1024;
constexpr uint32_t kReadSize = 4 * 1024;

Length lengthAt(const char* bytes) {
    Length length;
    std::memcpy(&length, bytes, sizeof length);
    return length;
}

OVERLAPPED positionAt(uint32_t offset) {
    OVERLAPPED position{};
    position.Offset = offset;
    return position;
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
        DeleteFileA(name.c_str());
        return nullptr;
    }
    return std::make_unique<RvDiskStore>(std::move(file));
}

RvDiskStore::RvDiskStore(UniqueFile file) : file_{std::move(file)}, tail_{0, std::string{kHeader}} {
    flush();
}

std::optional<uint32_t> RvDiskStore::append(std::string_view record) {
    if (writeFailed_ || (tail_.bytes.size() >= kWriteSize && !flush()))
        return std::nullopt;
    const uint32_t offset = tail_.offset + tail_.bytes.size();
    if (uint64_t{offset} + sizeof(Length) + record.size() > std::numeric_limits<uint32_t>::max())
        return std::nullopt;

    const Length length = record.size();
    tail_.bytes.append(reinterpret_cast<const char*>(&length), sizeof length).append(record);
    return offset;
}

const char* RvDiskStore::read(uint32_t offset) {
    if (const char* record = tail_.find(offset))
        return record;
    for (const Window& window : recent_) {
        if (const char* record = window.find(offset))
            return record;
    }

    Window& window = recent_[oldest_];
    oldest_ = (oldest_ + 1) % recent_.size();
    const uint32_t rest = tail_.offset - offset;
    fill(window, offset, std::min(kReadSize, rest));
    if (!window.find(offset))
        fill(window, offset, std::min(lengthAt(window.bytes.data()) + sizeof(Length), rest));
    if (const char* record = window.find(offset))
        return record;
    throw RvDiskError{};
}

void RvDiskStore::truncate() {
    recent_ = {};
    tail_ = {kHeader.size(), {}};
    writeFailed_ = false;
    if (SetFilePointer(file_.get(), kHeader.size(), nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER)
        SetEndOfFile(file_.get());
}

const char* RvDiskStore::Window::find(uint32_t record) const {
    if (record < offset || uint64_t{record - offset} + sizeof(Length) > bytes.size())
        return nullptr;
    const size_t start = record - offset + sizeof(Length);
    return lengthAt(bytes.data() + start - sizeof(Length)) <= bytes.size() - start ? bytes.data() + start : nullptr;
}

bool RvDiskStore::flush() {
    OVERLAPPED position = positionAt(tail_.offset);
    DWORD written = 0;
    writeFailed_ = !WriteFile(file_.get(), tail_.bytes.data(), tail_.bytes.size(), &written, &position) ||
                   written != tail_.bytes.size();
    if (writeFailed_)
        return false;
    tail_.offset += written;
    tail_.bytes.clear();
    return true;
}

void RvDiskStore::fill(Window& window, uint32_t offset, uint32_t size) {
    window.bytes.resize(size);
    window.offset = offset;
    OVERLAPPED position = positionAt(offset);
    DWORD received = 0;
    if (size < sizeof(Length) || !ReadFile(file_.get(), window.bytes.data(), size, &received, &position) ||
        received != size) {
        window.bytes.clear();
        throw RvDiskError{};
    }
}
