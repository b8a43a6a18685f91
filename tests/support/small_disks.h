// Files and folders that refuse to be written: a read-only file, a folder on a full disk, a folder on a disk that is
// mounted read-only. The disks are file systems of their own in the test's folder, which needs root or sudo, as every
// machine of ours runs the tests; one that cannot be mounted fails the test.
#pragma once

#include <string>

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

// The read-only attribute, as a Windows program sees it.
void setReadOnly(const std::string& file, bool readOnly);
bool isReadOnly(const std::string& file);
