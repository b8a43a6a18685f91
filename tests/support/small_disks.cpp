#include "support/small_disks.h"

#include <windows.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "common/text.h"
#include "support/shell.h"

namespace {

// Mounting needs root, which a developer may reach through sudo.
constexpr std::string_view kAsRoot = R"sh($([ "$(id -u)" = 0 ] || echo sudo -n) )sh";

// The Linux process of this test program, which is the Wine process that runs in the shell's folder.
constexpr std::string_view kThisProcess = R"sh($(for p in /proc/[0-9]*; do
    [ "$(readlink "$p/cwd")" = "$PWD" ] && tr '\0' '\n' <"$p/cmdline" | head -n 1 | grep -q '\.exe$' && echo "${p#/proc/}"
done))sh";

void limitFileSize(std::string_view limit) {
    const std::string found = runShell(fmt::format("echo {}", kThisProcess));
    const std::string process{trim(found)};
    ASSERT_FALSE(process.empty() || process.find(' ') != std::string::npos) << "this process is " << process;
    runShell(fmt::format("{}prlimit --pid {} --fsize={}:", kAsRoot, process, limit));
}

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

ImmutableFile::ImmutableFile(std::string file) : file_{std::move(file)} {
    runShell(fmt::format("{}chattr +i '{}'", kAsRoot, file_));
}

ImmutableFile::~ImmutableFile() {
    runShell(fmt::format("{}chattr -i '{}'", kAsRoot, file_));
}

FileSizeLimit::FileSizeLimit(long long bytes) {
    limitFileSize(fmt::format("{}", bytes));
}

FileSizeLimit::~FileSizeLimit() {
    limitFileSize("unlimited");
}
