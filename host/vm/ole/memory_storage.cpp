// Compound files that live in global memory, which is how objects' bytes are stored and read.
#include "common/compound_file.h"
#include "vm/ole/site.h"

namespace vm {

namespace {

constexpr DWORD kExclusive = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

}  // namespace

bool isCompoundFile(std::string_view bytes) {
    return bytes.size() >= sizeof(compound_file::Header) && compound_file::isCompoundFile(bytes);
}

MemoryStorage newMemoryStorage() {
    MemoryStorage made;
    if (FAILED(CreateILockBytesOnHGlobal(nullptr, TRUE, &made.bytes)) ||
        FAILED(StgCreateDocfileOnILockBytes(made.bytes.Get(), STGM_CREATE | kExclusive, 0, &made.storage)))
        return {};
    return made;
}

// The system's reader is given only bytes that ours found sound: it can loop for ever on a damaged chain.
MemoryStorage openMemoryStorage(std::string_view bytes) {
    MemoryStorage made;
    if (!compound_file::isSound(bytes) || FAILED(CreateILockBytesOnHGlobal(nullptr, TRUE, &made.bytes)))
        return {};
    ULONG written = 0;
    if (FAILED(made.bytes->WriteAt({}, bytes.data(), bytes.size(), &written)) || written != bytes.size())
        return {};
    // Transacted, so that a server's writes reach the bytes only through a save of ours.
    if (FAILED(StgOpenStorageOnILockBytes(made.bytes.Get(), nullptr, STGM_TRANSACTED | kExclusive, nullptr, 0,
                                          &made.storage)))
        return {};
    return made;
}

std::optional<std::string> bytesOf(const MemoryStorage& storage) {
    STATSTG status{};
    if (!storage.bytes || FAILED(storage.bytes->Stat(&status, STATFLAG_NONAME)) || status.cbSize.HighPart != 0)
        return std::nullopt;
    std::string bytes(status.cbSize.LowPart, '\0');
    ULONG read = 0;
    if (FAILED(storage.bytes->ReadAt({}, bytes.data(), bytes.size(), &read)) || read != bytes.size())
        return std::nullopt;
    return bytes;
}

}  // namespace vm
