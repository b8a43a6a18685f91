// The main function of every test program.
#include <gmock/gmock.h>
#include <windows.h>

#include <cstdio>

#include "support/message_boxes.h"
#include "support/runner/leak_check.h"
#include "support/runner/watchdog.h"

// The library under test is linked into the program, so the loader does not call its entry point.
extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, void* reserved);

int main(int argc, char** argv) {
    GTEST_FLAG_SET(brief, true);
    GTEST_FLAG_SET(color, "no");
    testing::InitGoogleMock(&argc, argv);
    startWatchdog();
    MessageBoxes::install();
    auto* leaks = new LeakCheck;
    testing::UnitTest::GetInstance()->listeners().Append(leaks);

    if (!DllMain(GetModuleHandleA(nullptr), DLL_PROCESS_ATTACH, nullptr))
        return EXIT_FAILURE;
    int status = RUN_ALL_TESTS();
    if (const std::string suspects = leaks->confirmSuspects(); !suspects.empty()) {
        std::puts("Running again the tests that left something allocated.");
        GTEST_FLAG_SET(filter, suspects);
        status |= RUN_ALL_TESTS();
    }
    DllMain(GetModuleHandleA(nullptr), DLL_PROCESS_DETACH, nullptr);
    return status;
}
