// Files and folders that refuse to be written: a read-only file, a folder on a full disk, a folder on a disk that is
// mounted read-only, a file that the file system keeps as it is, a limit on the size of the files that the test
// writes. The disks are file systems of their own in the test's folder, which needs root or sudo, as every machine of
// ours runs the tests; one that cannot be mounted fails the test.
#pragma once

#include <string>
#include <vector>

#include "common/scope.h"

class SmallDisk : NonCopyable {
public:
    enum class Kind { Full, ReadOnly };

    // Mounts a disk on `folder`, which it makes, and fills a full one to its last byte.
    SmallDisk(std::string folder, Kind kind);
    ~SmallDisk();

    // The names of what the disk holds, one a line in sorted order, the filler of a full disk left out.
    std::string listing() const;

private:
    std::string folder_;
};

// Folders in which no file can be made, each with the reason that a writer gives: one that does not exist, one on a
// disk that is mounted read-only and one on a full disk, mounted while this lives.
class UnwritableFolders : NonCopyable {
public:
    struct Folder {
        std::string name;
        std::string reason;
    };

    UnwritableFolders() : full_{"full", SmallDisk::Kind::Full}, locked_{"locked", SmallDisk::Kind::ReadOnly} {}

    const std::vector<Folder>& folders() const { return folders_; }
    // What a writer left behind on the full disk.
    std::string leftOnTheFullDisk() const { return full_.listing(); }

private:
    SmallDisk full_, locked_;
    std::vector<Folder> folders_{
        {"missing", "The folder does not exist."},
        {"locked", "Access is denied."},
        {"full", "The disk is full."},
    };
};

// The read-only attribute, as a Windows program sees it.
void setReadOnly(const std::string& file, bool readOnly);
bool isReadOnly(const std::string& file);

// A file that nobody may change, open or not, while this lives: the file system's immutable attribute.
class ImmutableFile : NonCopyable {
public:
    explicit ImmutableFile(std::string file);
    ~ImmutableFile();

private:
    std::string file_;
};

// A limit on the size of every file that this process writes, as `ulimit -f` sets it, while this lives. A write
// past it fails as on a full disk, for the tests run with the signal of such a write ignored.
class FileSizeLimit : NonCopyable {
public:
    explicit FileSizeLimit(long long bytes);
    ~FileSizeLimit();
};
