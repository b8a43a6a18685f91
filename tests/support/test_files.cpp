/*
 * Reads and writes whole files through binary streams, so line endings pass unchanged.
 */
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

std::string readTestFile(const std::string& path) {
    std::ostringstream bytes;
    bytes << std::ifstream{path, std::ios::binary}.rdbuf();
    return bytes.str();
}

void writeTestFile(const std::string& path, std::string_view bytes) {
    std::ofstream file{path, std::ios::binary};
    // The flush brings a failed write into the stream's state before it is tested.
    EXPECT_TRUE(file << bytes << std::flush) << "cannot write " << path;
}
