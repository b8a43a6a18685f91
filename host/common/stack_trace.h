// Walks the chain of frame pointers, which the checked configuration keeps.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>

// Fills `frames` with return addresses, starting at a frame of the stack that ends at `stackEnd`. Answers how many.
inline size_t walkStack(const void* frame, const void* stackEnd, void** frames, size_t capacity) {
    size_t count = 0;
    auto at = reinterpret_cast<uintptr_t>(frame);
    const auto last = reinterpret_cast<uintptr_t>(stackEnd) - 2 * sizeof(void*);
    while (count < capacity && at <= last && at % sizeof(void*) == 0) {
        const auto* links = reinterpret_cast<void* const*>(at);
        frames[count++] = links[1];
        if (reinterpret_cast<uintptr_t>(links[0]) <= at)
            break;
        at = reinterpret_cast<uintptr_t>(links[0]);
    }
    return count;
}

inline const void* currentStackEnd() {
    return reinterpret_cast<const NT_TIB*>(NtCurrentTeb())->StackBase;
}

// Writes "@frame MODULE OFFSET" lines, which the test script turns into names. It allocates nothing.
inline void printFrames(std::span<void* const> returnAddresses) {
    for (const void* address : returnAddresses) {
        HMODULE module = nullptr;
        char path[MAX_PATH];
        constexpr DWORD kByAddress =
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
        if (!address || !GetModuleHandleExA(kByAddress, static_cast<const char*>(address), &module) ||
            !GetModuleFileNameA(module, path, MAX_PATH))
            continue;
        const char* separator = std::strrchr(path, '\\');
        // The byte before a return address is still in the call.
        std::fprintf(stderr, "@frame %s %#x\n", separator ? separator + 1 : path,
                     reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(module) - 1);
    }
    std::fflush(stderr);
}
