// Files in the user's temporary folder.
#pragma once

#include "common/files.h"

// Creates an empty file, which the caller deletes, and answers its path; an empty text when none can be made.
inline std::string rvTempFileName() {
    return makeTemporaryFile("KFRV");
}
