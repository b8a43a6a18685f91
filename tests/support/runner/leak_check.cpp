/*
 * Compares the heap blocks, GDI objects and windows in use before and after each test. In the
 * first run a passing test that ends with more is added to the suspects; after confirmSuspects the
 * same finding is a failure, reported with the place where a leaked block was allocated.
 */
#include "support/runner/leak_check.h"

#include <fmt/format.h>
#include <windows.h>

#include <utility>

#include "common/stack_trace.h"
#include "vm/checked/checked_heap.h"

namespace {

bool systemLeaksAllowed = false;

// Wine does not count GDI objects, but it takes a bare table index for a handle. Window contexts and their regions are
// cached by the system and left out.
int countGdiObjects() {
    if (const DWORD count = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS))
        return static_cast<int>(count);
    constexpr uintptr_t kIndexesSearched = 8192;
    int count = 0;
    // Index 0 is left out because it would be the null handle.
    for (uintptr_t index = 1; index < kIndexesSearched; ++index) {
        const DWORD type = GetObjectType(reinterpret_cast<HGDIOBJ>(index));
        count += type != 0 && type != OBJ_DC && type != OBJ_REGION;
    }
    return count;
}

int countWindows() {
    int count = 0;
    // The incremented count doubles as the return value: it is never zero here, so the enumeration
    // goes on to the last window.
    const WNDENUMPROC countOne = [](HWND, LPARAM total) WINAPI -> BOOL { return ++*reinterpret_cast<int*>(total); };
    EnumThreadWindows(GetCurrentThreadId(), countOne, reinterpret_cast<LPARAM>(&count));
    return count;
}

}  // namespace

void allowSystemLeaks() {
    systemLeaksAllowed = true;
}

std::string LeakCheck::confirmSuspects() {
    confirming_ = true;
    return suspects_;
}

LeakCheck::Usage LeakCheck::measure() {
    return {static_cast<int>(vmCheckedLiveBlocks()), countGdiObjects(), countWindows()};
}

void LeakCheck::OnTestStart(const testing::TestInfo&) {
    // Reset before every test, so the permission has to be given from within the test that needs
    // it.
    systemLeaksAllowed = false;
    before_ = measure();
    firstSerial_ = vmCheckedSerial();
}

void LeakCheck::OnTestEnd(const testing::TestInfo& test) {
    vmCheckedVerify();
    const Usage after = measure();
    const int blocks = after.blocks - before_.blocks;
    const int gdiObjects = systemLeaksAllowed ? 0 : after.gdiObjects - before_.gdiObjects;
    const int windows = systemLeaksAllowed ? 0 : after.windows - before_.windows;
    // A test that failed may have stopped before its own cleanup, so its leftovers are not
    // counted. With 120 blocks before and 123 after, blocks is 3; a negative difference is no
    // leak.
    if (!test.result()->Passed() || (blocks <= 0 && gdiObjects <= 0 && windows <= 0))
        return;
    if (!confirming_) {
        // Names joined by colons form a filter that matches any of them.
        suspects_ += fmt::format("{}.{}:", test.test_suite_name(), test.name());
        return;
    }

    VmCheckedBlockInfo first{};
    // The serial noted at the start keeps blocks from before the test out of the search.
    const bool found = blocks > 0 && vmCheckedFindBlock(firstSerial_, &first);
    ADD_FAILURE_AT(test.file(), test.line())
        << fmt::format("leaked {} heap blocks, {} GDI objects, {} windows", blocks, gdiObjects, windows);
    if (found) {
        fmt::print(stderr, "the first block, of {} bytes, was allocated at\n", first.size);
        printFrames(first.frames);
    }
}
