// Reading whole files, and writing them so that a failure leaves the old file as it was.
#pragma once

#include <windows.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "common/handles.h"

// A device such as COM1 or AUX, a pipe or a console is no file to read or replace: a read of it may wait for ever.
inline bool isDiskFile(HANDLE file) {
    return GetFileType(file) == FILE_TYPE_DISK;
}

// True when the path names a disk file or nothing that can be opened. Asking opens it for neither reading nor writing.
inline bool namesNoDevice(const std::string& path) {
    const UniqueFile file = ownFile(CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                                nullptr, OPEN_EXISTING, 0, nullptr));
    return !file || isDiskFile(file.get());
}

// Nothing for a file that cannot be read, and for one that is not a disk file.
inline std::optional<std::string> readWholeFile(const std::string& path) {
    const UniqueFile file = ownFile(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    LARGE_INTEGER size{};
    if (!file || !isDiskFile(file.get()) || !GetFileSizeEx(file.get(), &size) ||
        size.QuadPart > std::string{}.max_size())
        return std::nullopt;
    std::string bytes(size.LowPart, '\0');
    DWORD read = 0;
    if (!ReadFile(file.get(), bytes.data(), size.LowPart, &read, nullptr) || read != size.LowPart)
        return std::nullopt;
    return bytes;
}

inline bool writeAll(HANDLE file, std::string_view bytes) {
    DWORD written = 0;
    return WriteFile(file, bytes.data(), bytes.size(), &written, nullptr) && written == bytes.size();
}

// The file name without its folders.
constexpr std::string_view fileNameOf(std::string_view path) {
    return path.substr(path.find_last_of("\\/:") + 1);
}

// What follows the last dot of the file name; empty without one.
constexpr std::string_view extensionOf(std::string_view path) {
    const std::string_view name = fileNameOf(path);
    const size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
}

// Why a file could not be written, in words for the user: a system error as GetLastError answers it.
inline std::string fileErrorReason(DWORD error) {
    switch (error) {
    case ERROR_FILE_READ_ONLY: return "The file is read-only.";
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DIRECTORY:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH: return "The folder does not exist.";
    case ERROR_ACCESS_DENIED: return "Access is denied.";
    case ERROR_WRITE_PROTECT: return "The disk is write-protected.";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return "The disk is full.";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return "The file is in use by another program.";
    case ERROR_INVALID_NAME: return "The file name is not valid.";
    case ERROR_WRITE_FAULT: return "Nothing could be written into the file.";
    case ERROR_FILENAME_EXCED_RANGE: return "The file name is too long.";
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return "There is not enough memory.";
    default: break;
    }
    char text[256] = {};
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                        text, sizeof text, nullptr);
    std::string reason{text, length};
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' '))
        reason.pop_back();
    return reason.empty() ? "The system reports error " + std::to_string(error) + "." : reason;
}

// What became of writing a whole file; the reason says why it was not written.
struct [[nodiscard]] FileOutcome {
    bool written = false;
    std::string reason;

    explicit operator bool() const { return written; }
};

// The error that refuses replacing the target before anything is written, or 0. Windows refuses to rename onto a
// read-only file, but a rename under Wine replaces it, so the attribute is looked at first.
inline DWORD replacementRefusal(const std::string& target) {
    const DWORD attributes = GetFileAttributesA(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return 0;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return ERROR_ACCESS_DENIED;
    return attributes & FILE_ATTRIBUTE_READONLY ? ERROR_FILE_READ_ONLY : 0;
}

// An empty file beside a target, which takes the target's place on commit and is deleted otherwise. Each step that
// fails keeps the system's error, so that the caller can say why the target was not written.
class ReplacementFile : NonCopyable {
public:
    explicit ReplacementFile(std::string target) : target_{std::move(target)} {
        if (!namesNoDevice(target_)) {
            device_ = true;
            return;
        }
        error_ = replacementRefusal(target_);
        if (error_ == 0)
            path_ = createBeside();
    }
    ~ReplacementFile() {
        if (!path_.empty())
            DeleteFileA(path_.c_str());
    }

    // Empty when the target is a device, is read-only, or its folder cannot be written.
    const std::string& path() const { return path_; }
    // A device, such as a printer's port, is no file to replace: it is written to as it is.
    bool namesDevice() const { return device_; }
    DWORD error() const { return error_; }
    // Why the latest step failed; empty while none has.
    std::string reason() const {
        if (device_)
            return "It names a device, not a file.";
        return error_ == 0 ? std::string{} : fileErrorReason(error_);
    }
    FileOutcome outcome(bool written) const { return {written, written ? std::string{} : reason()}; }

    UniqueFile open() {
        if (path_.empty())
            return {};
        UniqueFile file = ownFile(CreateFileA(path_.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, 0, nullptr));
        if (!file)
            error_ = GetLastError();
        return file;
    }
    bool write(HANDLE file, std::string_view bytes) {
        DWORD written = 0;
        const BOOL wrote = WriteFile(file, bytes.data(), bytes.size(), &written, nullptr);
        if (wrote && written == bytes.size())
            return true;
        // A disk file that takes fewer bytes than it was given has run out of room.
        error_ = wrote ? ERROR_HANDLE_DISK_FULL : GetLastError();
        return false;
    }
    // For a file that another program filled, such as the spooler, which does not say when a write of its fails: the
    // file must hold something, and its disk must have room left, or the last write may have been cut short.
    bool filledByOthers() {
        if (path_.empty())
            return false;
        const std::string folder = target_.substr(0, target_.size() - fileNameOf(target_).size());
        ULARGE_INTEGER available{};
        WIN32_FILE_ATTRIBUTE_DATA file{};
        if (GetDiskFreeSpaceExA(folder.empty() ? ".\\" : folder.c_str(), &available, nullptr, nullptr) &&
            available.QuadPart == 0) {
            error_ = ERROR_DISK_FULL;
        } else if (!GetFileAttributesExA(path_.c_str(), GetFileExInfoStandard, &file)) {
            error_ = GetLastError();
        } else if (file.nFileSizeLow == 0 && file.nFileSizeHigh == 0) {
            error_ = ERROR_WRITE_FAULT;
        }
        return error_ == 0;
    }
    // Every handle to the file must be closed first. The target is looked at again: it may have become read-only.
    [[nodiscard]] bool commit() {
        if (path_.empty())
            return false;
        error_ = replacementRefusal(target_);
        if (error_ == 0 && !MoveFileExA(path_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING))
            error_ = GetLastError();
        if (error_ != 0)
            return false;
        path_.clear();
        return true;
    }

private:
    // A new empty file in the target's folder, named as GetTempFileName names its files, whose failure keeps the
    // system's reason (GetTempFileName answers "file not found" for a folder that cannot be written).
    std::string createBeside() {
        const std::string folder = target_.substr(0, target_.size() - fileNameOf(target_).size());
        constexpr DWORD kNames = 0xFFFF;
        const DWORD start = GetTickCount();
        for (DWORD tried = 0; tried < kNames; ++tried) {
            char name[16];
            std::snprintf(name, sizeof name, "rv%04lX.tmp", (start + tried) % kNames + 1);
            std::string path = folder + name;
            if (const UniqueFile file = ownFile(
                    CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr)))
                return path;
            if (const DWORD error = GetLastError(); error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
                error_ = error;
                return {};
            }
        }
        error_ = ERROR_FILE_EXISTS;
        return {};
    }

    std::string target_;
    std::string path_;
    DWORD error_ = 0;
    bool device_ = false;
};

inline FileOutcome writeWholeFile(const std::string& path, std::string_view bytes) {
    ReplacementFile replacement{path};
    const bool written = [&] {
        if (const UniqueFile file = replacement.open(); !file || !replacement.write(file.get(), bytes))
            return false;
        return replacement.commit();
    }();
    return replacement.outcome(written);
}

// Creates an empty file in the system's temporary folder and answers its path; empty on failure.
inline std::string makeTemporaryFile(const char* prefix) {
    char folder[MAX_PATH], path[MAX_PATH];
    return GetTempPathA(MAX_PATH, folder) && GetTempFileNameA(folder, prefix, 0, path) ? path : "";
}
