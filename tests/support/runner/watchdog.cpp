/*
 * Ends a test run that crashes, aborts or hangs, after writing the running test and a stack trace
 * to stderr. Exception and signal handlers report faults on the thread where they happen. A second
 * thread polls the time since the last sign of progress, which the start of a test or noteProgress
 * renews, and on a timeout reports the stack of the test thread from outside.
 */
#include "support/runner/watchdog.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "common/stack_trace.h"

namespace {

constexpr size_t kMostFrames = 24;
constexpr DWORD kDefaultTimeoutSeconds = 90;
constexpr DWORD kPollMilliseconds = 500;
constexpr UINT kCrashExitCode = 3;

HANDLE testThread = nullptr;
const void* testStackEnd = nullptr;
std::atomic<const testing::TestInfo*> runningTest = nullptr;
std::atomic<DWORD> startedAt = 0;

class Progress : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo& test) override {
        runningTest = &test;
        startedAt = GetTickCount();
    }
};

// Nothing on the way out allocates: the heap may be damaged, or locked.
void announce(const char* what) {
    std::fflush(stdout);
    if (const testing::TestInfo* test = runningTest)
        std::fprintf(stderr, "%s:%d: FAILED: %s in %s.%s\n", test->file(), test->line(), what, test->test_suite_name(),
                     test->name());
    else
        std::fprintf(stderr, "FAILED: %s outside the tests\n", what);
}

void printStack(const CONTEXT& context, const void* stackEnd) {
    // Eip is the start of the faulting instruction, whereas a return address lies past its call.
    // Unused entries stay null.
    std::array<void*, kMostFrames> frames{reinterpret_cast<void*>(context.Eip + 1)};
    // A call to nowhere has made no frame; its return address is on top of the stack.
    if (IsBadCodePtr(reinterpret_cast<FARPROC>(context.Eip)))
        frames[0] = *reinterpret_cast<void**>(context.Esp);
    // The stack grows downwards, so a frame pointer below Esp cannot belong to a live frame. Then
    // only the first entry is printed.
    if (context.Ebp >= context.Esp)
        walkStack(reinterpret_cast<void*>(context.Ebp), stackEnd, &frames[1], kMostFrames - 1);
    printFrames(frames);
}

void endRun() {
    std::fflush(stderr);
    // Terminating runs no destructors or exit handlers, which could fault or block again in a
    // damaged process; hence the flush beforehand.
    TerminateProcess(GetCurrentProcess(), kCrashExitCode);
}

const char* describe(DWORD exception) {
    switch (exception) {
    case EXCEPTION_ACCESS_VIOLATION: return "access violation";
    case EXCEPTION_ILLEGAL_INSTRUCTION: return "trap (undefined behaviour, or a damaged heap)";
    case EXCEPTION_INT_DIVIDE_BY_ZERO: return "division by zero";
    case EXCEPTION_STACK_OVERFLOW: return "stack overflow";
    default: return nullptr;
    }
}

LONG WINAPI onUnhandledException(EXCEPTION_POINTERS* exception) {
    const char* what = describe(exception->ExceptionRecord->ExceptionCode);
    announce(what ? what : "unhandled exception");
    // The handler runs on the thread that faulted, so the current stack end is the right one for
    // this context.
    printStack(*exception->ContextRecord, currentStackEnd());
    endRun();
    return EXCEPTION_EXECUTE_HANDLER;
}

bool isOurCode(void* address) {
    MEMORY_BASIC_INFORMATION memory{};
    VirtualQuery(address, &memory, sizeof memory);
    // A module's handle is the base address of its image. An address without an allocation, as
    // after a call through a null pointer, also counts as ours. If the DLL is not loaded its
    // handle is null, which cannot match here, because a null base was accepted already.
    return !memory.AllocationBase || memory.AllocationBase == GetModuleHandleA(nullptr) ||
           memory.AllocationBase == GetModuleHandleA("kfvm60.dll");
}

// The system swallows some faults that happen inside its callbacks, so ours are taken before it sees them.
LONG WINAPI onFirstChance(EXCEPTION_POINTERS* exception) {
    const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
    // Codes that describe does not name pass on, so exceptions that the program throws and catches
    // itself do not end the run.
    if (describe(record.ExceptionCode) && isOurCode(record.ExceptionAddress))
        onUnhandledException(exception);
    return EXCEPTION_CONTINUE_SEARCH;
}

void onAbort(int) {
    announce("abort (a failed assertion, or an uncaught exception)");
    printCurrentStack();
    endRun();
}

BOOL CALLBACK printOpenWindow(HWND window, LPARAM) {
    std::array<wchar_t, MAX_PATH> title{};
    // InternalGetWindowText sends no message to the window, so it returns even though the thread
    // that owns the window is hanging.
    if (IsWindowVisible(window) && InternalGetWindowText(window, title.data(), title.size()) > 0)
        std::fprintf(stderr, "open window: \"%ls\"\n", title.data());
    return TRUE;
}

DWORD WINAPI watchForHang(void*) {
    const char* setting = std::getenv("RV_TEST_TIMEOUT");
    const DWORD limit = 1000 * (setting ? std::strtoul(setting, nullptr, 10) : kDefaultTimeoutSeconds);
    // The start is read before the clock, so it cannot lie ahead of it, and the unsigned
    // difference survives the wrap of the tick count: from 0xFFFFFF00 to 0x100 is 512 ms.
    for (DWORD start = startedAt; GetTickCount() - start < limit; start = startedAt)
        Sleep(kPollMilliseconds);

    announce("hang");
    EnumThreadWindows(GetThreadId(testThread), printOpenWindow, 0);
    // The context of a running thread is not reliable, so the thread is stopped first.
    SuspendThread(testThread);
    CONTEXT context{.ContextFlags = CONTEXT_CONTROL};
    if (GetThreadContext(testThread, &context))
        printStack(context, testStackEnd);
    endRun();
    return 0;
}

}  // namespace

void startWatchdog() {
    // Has to run on the thread that runs the tests. A real handle is opened because the pseudo
    // handle from GetCurrentThread would mean the watching thread when used there.
    testThread = OpenThread(THREAD_ALL_ACCESS, FALSE, GetCurrentThreadId());
    testStackEnd = currentStackEnd();
    startedAt = GetTickCount();
    testing::UnitTest::GetInstance()->listeners().Append(new Progress);

    // Leaves room for the report after a stack overflow.
    ULONG reserve = 64 * 1024;
    SetThreadStackGuarantee(&reserve);
    AddVectoredExceptionHandler(TRUE, onFirstChance);
    SetUnhandledExceptionFilter(onUnhandledException);
    // Runtime errors go to stderr, not into a message box that would wait for an answer.
    _set_error_mode(_OUT_TO_STDERR);
    std::signal(SIGABRT, onAbort);
    // Started last, since the thread reads the handle, stack end and start time set above. Closing
    // its handle does not stop it.
    CloseHandle(CreateThread(nullptr, 0, watchForHang, nullptr, 0, nullptr));
}

// Gives a long test the full time limit again from this moment.
void noteProgress() {
    startedAt = GetTickCount();
}

void printCurrentStack() {
    std::array<void*, kMostFrames> frames{};
    walkStack(__builtin_frame_address(0), currentStackEnd(), frames.data(), kMostFrames);
    std::fflush(stdout);
    printFrames(frames);
}
