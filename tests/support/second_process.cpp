#include "support/second_process.h"

#include <windows.h>

#include <fmt/format.h>

#include <cstdlib>
#include <string>

#include "common/handles.h"
#include "support/test_files.h"

namespace {

constexpr const char* kRunAgainVariable = "RV_TEST_RUN_AGAIN";

}  // namespace

bool isRunAgain() {
    return std::getenv(kRunAgainVariable) != nullptr;
}

testing::AssertionResult runTestAgain() {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = fmt::format("{}.{}", test->test_suite_name(), test->name());
    SECURITY_ATTRIBUTES inherited{.nLength = sizeof inherited, .bInheritHandle = TRUE};
    const UniqueFile log =
        ownFile(CreateFileA("again.log", GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS, 0, nullptr));
    STARTUPINFOA startup{
        .cb = sizeof startup, .dwFlags = STARTF_USESTDHANDLES, .hStdOutput = log.get(), .hStdError = log.get()};
    std::string command = fmt::format("\"{}\" --gtest_filter={}", __argv[0], name);
    SetEnvironmentVariableA(kRunAgainVariable, "1");
    PROCESS_INFORMATION child{};
    const bool started =
        CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &child);
    SetEnvironmentVariableA(kRunAgainVariable, nullptr);
    if (!started)
        return testing::AssertionFailure() << "the second process did not start: " << GetLastError();
    const UniqueFile process{child.hProcess}, thread{child.hThread};
    WaitForSingleObject(process.get(), INFINITE);
    DWORD exitCode = 1;
    GetExitCodeProcess(process.get(), &exitCode);
    const std::string output = readTestFile("again.log");
    // A filter that matches nothing passes as well.
    if (exitCode != 0 || output.find("[  PASSED  ] 1 test.") == std::string::npos)
        return testing::AssertionFailure() << "in the second process:\n" << output;
    return testing::AssertionSuccess();
}
