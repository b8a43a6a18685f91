// File names as the user of the viewer would type them.
#pragma once

#include <string>

// Whether the viewer runs under Wine, where the ODBC drivers and the machine's files are Linux's.
bool underWine();

// Under Wine, the machine's own name of a Windows path, from the current folder when the file lies below it, in the
// Windows code page (the path as it is when the code page cannot hold that name); on Windows, the path as it is.
std::string pathAsTyped(const std::string& path);
