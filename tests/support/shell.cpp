#include "support/shell.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>

#include "support/test_files.h"

// Wine starts a Linux program but cannot wait for it, so the script reports its end through a file.
std::string runShell(std::string_view command) {
    constexpr DWORD kPollMilliseconds = 20;
    writeTestFile(
        "shell.sh",
        fmt::format("( {}\n) >shell.out 2>shell.err\necho $? >shell.tmp\nmv shell.tmp shell.status\n", command));
    std::filesystem::remove("shell.status");

    std::string commandLine = "/bin/sh shell.sh";
    STARTUPINFOA startup{.cb = sizeof startup};
    PROCESS_INFORMATION process{};
    if (!CreateProcessA("Z:\\bin\\sh", commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        ADD_FAILURE() << "cannot start a shell: error " << GetLastError();
        return {};
    }
    while (!std::filesystem::exists("shell.status"))
        Sleep(kPollMilliseconds);
    EXPECT_EQ(readTestFile("shell.status"), "0\n") << command << '\n' << readTestFile("shell.err");
    return readTestFile("shell.out");
}
