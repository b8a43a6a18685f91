// Files in the user's temporary folder.
#pragma once

#include <string>

// Creates an empty file, which the caller deletes, and answers its path; an empty text when none can be made.
std::string rvTempFileName();
