// Whole files, byte for byte. A test program starts in an empty directory that is removed afterwards.
#pragma once

#include <string>
#include <string_view>

// Empty when there is no such file.
std::string readTestFile(const std::string& path);
void writeTestFile(const std::string& path, std::string_view bytes);
