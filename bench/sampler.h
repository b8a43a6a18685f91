// A sampling profiler: it stops a thread, of this process or another, every millisecond, notes where it was and which
// calls it was in, and names those places by the symbols and exports of the modules they lie in.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "common/handles.h"
#include "common/scope.h"

// The registers that unwinding a frame needs, numbered as the call-frame information numbers them.
struct FrameRegisters {
    static constexpr int kStackPointer = 4, kFramePointer = 5, kReturnAddress = 8, kCount = 9;
    uint32_t value[kCount]{};
    bool known[kCount]{};

    void set(int number, uint32_t to) { value[number] = to, known[number] = true; }
};

// A copy of the sampled thread's stack from its stack pointer up.
struct StackCopy {
    uintptr_t start = 0;
    std::span<const uint32_t> words;

    bool read(uintptr_t address, uint32_t& value) const;
};

// One module of the sampled process: its place in memory, what its functions are called, the code that they are and
// how to find the caller of each.
struct SampledModule {
    struct FrameEntry {
        uintptr_t begin, end;
        uint32_t offset;
    };

    std::string name;
    uintptr_t base = 0, end = 0;
    // The start of each function, as an offset into the image, with its name as the linker has it.
    std::vector<std::pair<uint32_t, std::string>> functions;
    // The image's executable sections, as the process had them, to tell a return address from other numbers.
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> code;
    // The call-frame information that exceptions unwind by, and where each function's entry of it lies.
    std::vector<uint8_t> frameInfo;
    uintptr_t frameInfoAddress = 0;
    std::vector<FrameEntry> frameEntries;

    bool contains(uintptr_t address) const { return address >= base && address < end; }
    const std::string* functionAt(uintptr_t address) const;
    bool followsCall(uintptr_t address) const;
    // Steps from the frame of the function at the return-address register to its caller's.
    bool unwind(FrameRegisters& registers, bool innermost, const StackCopy& stack) const;
    void indexFrameInfo();
};

// Where the time went: for each sample, the instruction pointer and then the return addresses found on the stack,
// innermost first.
struct Profile {
    std::vector<uintptr_t> addresses;
    std::vector<size_t> sampleStarts;
    std::vector<std::shared_ptr<const SampledModule>> modules;
    double seconds = 0;

    size_t samples() const { return sampleStarts.size(); }
    // The function and the module at an address, the function without its parameters.
    std::pair<std::string, std::string> placeOf(uintptr_t address) const;
    void merge(const Profile& other);
    // The functions that were running and those that were called through, each with its share of the samples.
    void print(std::FILE* out, std::string_view title, int top) const;
};

class Sampler : NonCopyable {
public:
    // The handles are the caller's and must stay open while sampling.
    Sampler(HANDLE process, HANDLE thread);
    ~Sampler();

    void start();
    // Answers what was sampled since start.
    Profile stop();

private:
    void run();
    void sampleOnce();
    bool unwind(FrameRegisters& registers, bool innermost, const StackCopy& stack);
    const SampledModule* moduleAt(uintptr_t address);
    void refreshModules();

    HANDLE process_, thread_;
    uintptr_t stackBase_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread worker_;
    std::vector<uint32_t> stack_;
    Profile profile_;
    std::map<uintptr_t, std::shared_ptr<const SampledModule>> modules_;
    DWORD lastRefresh_ = 0;
};
