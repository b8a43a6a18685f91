// Reading whole files, and writing them so that a failure leaves the old file as it was.
#pragma once

#include <windows.h>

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

// An empty file beside a target, which takes the target's place on commit and is deleted otherwise.
class ReplacementFile : NonCopyable {
public:
    explicit ReplacementFile(std::string target) : target_{std::move(target)} {
        const std::string folder = target_.substr(0, target_.size() - fileNameOf(target_).size());
        char name[MAX_PATH];
        if (namesNoDevice(target_) && GetTempFileNameA(folder.empty() ? "." : folder.c_str(), "rv", 0, name))
            path_ = name;
    }
    ~ReplacementFile() {
        if (!path_.empty())
            DeleteFileA(path_.c_str());
    }

    // Empty when the target's folder cannot be written, or the target is a device.
    const std::string& path() const { return path_; }
    UniqueFile open() const {
        return ownFile(CreateFileA(path_.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, 0, nullptr));
    }
    // Every handle to the file must be closed first.
    [[nodiscard]] bool commit() {
        if (path_.empty() || !MoveFileExA(path_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING))
            return false;
        path_.clear();
        return true;
    }

private:
    std::string target_;
    std::string path_;
};

[[nodiscard]] inline bool writeWholeFile(const std::string& path, std::string_view bytes) {
    ReplacementFile replacement{path};
    if (const UniqueFile file = replacement.open(); !file || !writeAll(file.get(), bytes))
        return false;
    return replacement.commit();
}

// Creates an empty file in the system's temporary folder and answers its path; empty on failure.
inline std::string makeTemporaryFile(const char* prefix) {
    char folder[MAX_PATH], path[MAX_PATH];
    return GetTempPathA(MAX_PATH, folder) && GetTempFileNameA(folder, prefix, 0, path) ? path : "";
}
