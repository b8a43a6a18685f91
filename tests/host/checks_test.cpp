// The checked configuration must catch planted faults. Each is planted in a second run of this program.
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <kfvm/pool.h>
#include <windows.h>

#include <climits>

#include "common/handles.h"
#include "support/printer.h"
#include "support/test_files.h"

namespace {

using testing::HasSubstr;

// Proves that the checked configuration reports faults, by running this program again for each
// entry of a table and reading what the child printed. One test plays both sides: without
// RV_TEST_PLANT it is the parent that starts the children, with it the child that plants the fault
// of that name. A last test checks that the test printer keeps its pages apart.
struct Fault {
    const char* name;
    void (*plant)();
    const char* report;
};

// Gives 10 bytes, indexes 0 to 9, so the "overrun" entry writes the first byte past the end.
char* poolBlock() {
    static VmPool* const pool = vmPoolCreate(0);
    return static_cast<char*>(vmPoolAlloc(pool, 10, nullptr));
}

void writeAfterFree() {
    char* block = poolBlock();
    vmPoolFree(nullptr, block);
    *block = 1;
}

void readAfterFree() {
    auto owner = std::make_unique<std::string>(100, 'x');
    // Kept past the reset, so that the read below goes to a string already destroyed.
    const std::string* stale = owner.get();
    owner.reset();
    EXPECT_EQ(stale->front(), 'x');
}

void overflow() {
    // volatile keeps the sum from being worked out at compile time; it must overflow while
    // running.
    volatile int largest = INT_MAX;
    largest = largest + 1;
}

void hang() {
    // Never returns. The parent waits without limit, so the child's own timeout has to end it.
    for (;;)
        Sleep(1);
}

const Fault kFaults[] = {
    {"overrun", [] { poolBlock()[10] = 1; }, "checked heap: overrun"},
    {"write_after_free", writeAfterFree, "checked heap: write after free"},
    {"read_after_free", readAfterFree, "access violation in"},
    {"overflow", overflow, "trap (undefined behaviour"},
    {"index", [] { std::vector<int>(1)[1] = 0; }, "abort (a failed assertion"},
    {"heap_leak", [] { new int; }, "leaked 1 heap blocks"},
    {"gdi_leak", [] { CreateSolidBrush(RGB(1, 2, 3)); }, "1 GDI objects"},
    {"window_leak", [] { CreateWindowA("static", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr); },
     "1 windows"},
    {"message_box", [] { MessageBoxA(nullptr, "Sure?", "Title", MB_YESNO); },
     "unexpected message box \"Title\": Sure?"},
    {"hang", hang, "hang in"},
};

constexpr const char* kPlantVariable = "RV_TEST_PLANT";

// The exit code of 0 also stands for a child that could not be started, which the parent's check
// for a nonzero code then reports.
struct Outcome {
    DWORD exitCode = 0;
    std::string output;
};

Outcome runAgainWith(const Fault& fault) {
    // The child can write to the log only if the handle is inheritable and CreateProcessA is told
    // to pass handles on.
    SECURITY_ATTRIBUTES inherited{.nLength = sizeof inherited, .bInheritHandle = TRUE};
    const UniqueFile log =
        ownFile(CreateFileA("planted.log", GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS, 0, nullptr));
    STARTUPINFOA startup{
        .cb = sizeof startup, .dwFlags = STARTF_USESTDHANDLES, .hStdOutput = log.get(), .hStdError = log.get()};
    std::string command = fmt::format("\"{}\" --gtest_filter=Checks.CatchPlantedFaults", __argv[0]);
    // The child copies the environment when it is created, so the variable is set just before and
    // removed right after, whether or not the start succeeded.
    SetEnvironmentVariableA(kPlantVariable, fault.name);
    PROCESS_INFORMATION child{};
    const bool started =
        CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &child);
    SetEnvironmentVariableA(kPlantVariable, nullptr);
    if (!started)
        return {};

    const UniqueFile process{child.hProcess}, thread{child.hThread};
    Outcome outcome;
    // Before the child has ended, its exit code is not final and its log may be incomplete.
    WaitForSingleObject(process.get(), INFINITE);
    GetExitCodeProcess(process.get(), &outcome.exitCode);
    outcome.output = readTestFile("planted.log");
    return outcome;
}

TEST(Checks, CatchPlantedFaults) {
    const char* planted = std::getenv(kPlantVariable);
    for (const Fault& fault : kFaults) {
        if (!planted) {
            // Only the hang gets a short limit; null removes the variable for the others.
            SetEnvironmentVariableA("RV_TEST_TIMEOUT", fault.plant == hang ? "1" : nullptr);
            const Outcome outcome = runAgainWith(fault);
            EXPECT_NE(outcome.exitCode, 0u) << fault.name;
            EXPECT_THAT(outcome.output, HasSubstr(fault.report));
        } else if (std::string_view{planted} == fault.name) {
            fault.plant();
        }
    }
    // The hang is last in the table, so its limit would otherwise stay for the tests that follow.
    SetEnvironmentVariableA("RV_TEST_TIMEOUT", nullptr);
}

TEST(Checks, ThePrinterShowsWhatItWasSent) {
    const TestPrinter printer;
    const UniqueDc dc{CreateDCA(nullptr, TestPrinter::kName, nullptr, nullptr)};
    const DOCINFOA document{.cbSize = sizeof document, .lpszDocName = "two pages"};
    ASSERT_GT(StartDocA(dc.get(), &document), 0);
    for (const std::string_view word : {"first", "second"}) {
        StartPage(dc.get());
        TextOutA(dc.get(), 100, 100, word.data(), static_cast<int>(word.size()));
        EndPage(dc.get());
    }
    EndDoc(dc.get());
    EXPECT_EQ(printer.pageCount(), 2);
    // Pages count from 1, so this is the page with "second", and nothing of the first may show on
    // it.
    EXPECT_THAT(printer.text(2), testing::AllOf(HasSubstr("second"), testing::Not(HasSubstr("first"))));
}

}  // namespace
