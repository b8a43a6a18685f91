#include "support/small_disks.h"

#include <windows.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "support/shell.h"

namespace {

// Mounting needs root, which a developer may reach through sudo.
constexpr std::string_view kAsRoot = R"sh($([ "$(id -u)" = 0 ] || echo sudo -n) )sh";

}  // namespace

SmallDisk::SmallDisk(std::string folder, Kind kind) : folder_{std::move(folder)} {
    runShell(fmt::format("mkdir -p '{0}' && {2}mount -t tmpfs -o size=64k{1} tmpfs '{0}'", folder_,
                         kind == Kind::ReadOnly ? ",ro" : "", kAsRoot));
    if (kind == Kind::Full)
        runShell(fmt::format("dd if=/dev/zero of='{}/.filler' bs=4096 2>/dev/null; true", folder_));
}

SmallDisk::~SmallDisk() {
    runShell(fmt::format("{}umount '{}'", kAsRoot, folder_));
}

std::string SmallDisk::listing() const {
    return runShell(fmt::format("ls '{}'", folder_));
}

void setReadOnly(const std::string& file, bool readOnly) {
    const DWORD attributes = GetFileAttributesA(file.c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES) << file;
    const DWORD changed = readOnly ? attributes | FILE_ATTRIBUTE_READONLY : attributes & ~FILE_ATTRIBUTE_READONLY;
    ASSERT_TRUE(SetFileAttributesA(file.c_str(), changed)) << file;
}

bool isReadOnly(const std::string& file) {
    const DWORD attributes = GetFileAttributesA(file.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}
