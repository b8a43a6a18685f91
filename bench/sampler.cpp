/*
 * Samples one 32-bit thread of a process roughly every millisecond and reports where its time
 * went. A worker thread suspends the target, copies its registers and the top of its stack,
 * resumes it, and unwinds from the copy. Samples are kept as raw addresses in one flat vector and
 * become names only at printing, through modules built from the loaded image and from the file on
 * disk. While the worker runs, the profile and the module map belong to it, so stopping joins it
 * before reading either.
 */
#include "sampler.h"

#include <cxxabi.h>
#include <fmt/format.h>
#include <psapi.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <unordered_map>
#include <unordered_set>

namespace {

// Deep enough for a window procedure called from a message pump inside a window procedure.
constexpr size_t kStackBytes = 64 << 10;
// Counts callers only: with the innermost address a sample holds at most 65 addresses.
constexpr size_t kMostFrames = 64;
// How far up from a frame without frame information its return address is looked for.
constexpr uintptr_t kScannedBytes = 2048;
// Code outside the known modules would otherwise cause a module enumeration at every sample that
// lands there.
constexpr DWORD kRefreshMilliseconds = 100;
constexpr size_t kNameWidth = 96;
constexpr size_t kCalledFromFunctions = 8, kChainFrames = 12, kChainsShown = 3;

// `count` is in elements, not bytes: three DWORDs ask for 12 bytes. A short read counts as
// failure, so callers don't use a half-filled buffer.
template <class T>
bool readMemory(HANDLE process, uintptr_t address, T* into, size_t count = 1) {
    SIZE_T read = 0;
    return ReadProcessMemory(process, reinterpret_cast<const void*>(address), into, count * sizeof(T), &read) &&
           read == count * sizeof(T);
}

// "f(int) const" as "f", for lines that show several.
std::string withoutParameters(std::string name) {
    if (name.ends_with(" const"))
        name.resize(name.size() - 6);
    if (!name.ends_with(')'))
        return name;
    // Walks back from the last bracket to its partner, so nested brackets stay inside: "f(void
    // (*)(int))" rises to depth 2 twice, reaches 0 at index 1 and gives "f".
    int depth = 0;
    for (size_t at = name.size(); at-- > 0;) {
        depth += name[at] == ')' ? 1 : name[at] == '(' ? -1 : 0;
        // A bracket that opens the name has nothing before it, so the name is kept instead of
        // becoming empty.
        if (depth == 0)
            return at > 0 ? name.substr(0, at) : name;
    }
    return name;
}

// For example "_Sleep@4" becomes "Sleep", and "__ZN1a1bEv" loses one underscore and demangles to
// "a::b()". A name that can't be demangled is returned without its decoration.
std::string demangled(std::string_view symbol) {
    // The 32-bit ABI puts an underscore before every C and C++ name; a stdcall name ends in "@" and its bytes.
    if (symbol.starts_with('_'))
        symbol.remove_prefix(1);
    std::string name{symbol};
    // Cuts only when digits alone follow the last '@', so an '@' that is part of some other name
    // survives.
    if (const size_t at = name.rfind('@'); at != std::string::npos && at > 0 && at + 1 < name.size() &&
                                           name.find_first_not_of("0123456789", at + 1) == std::string::npos)
        name.resize(at);
    if (name.starts_with("_Z")) {
        int status = 0;
        // The buffer comes from malloc, hence free. The return below copies it into a std::string
        // before the local guard is destroyed.
        char* plain = abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status);
        const ScopeExit release{[&] { std::free(plain); }};
        if (status == 0 && plain)
            return plain;
    }
    return name;
}

// The length of a CALL through a register or memory (opcode FF, reg field 2) with this ModRM and SIB.
size_t indirectCallLength(uint8_t modrm, uint8_t sib) {
    // The sum is opcode and ModRM (2), a SIB byte when rm is 4, and a displacement of 0, 1 or 4
    // bytes.
    const int mod = modrm >> 6, rm = modrm & 7;
    switch (mod) {
    // With mod 0, rm 5 or a SIB base of 5 means a bare 32-bit address. ModRM 0x15, a call through
    // a fixed address, has rm 5 and so takes 2 + 4 = 6 bytes.
    case 0: return rm == 4 ? ((sib & 7) == 5 ? 7 : 3) : rm == 5 ? 6 : 2;
    case 1: return rm == 4 ? 4 : 3;
    case 2: return rm == 4 ? 7 : 6;
    default: return 2;
    }
}

// `exports` stays zero when the optional header has no export entry, which addExports takes as
// nothing to add.
struct ImageHeaders {
    IMAGE_FILE_HEADER file{};
    IMAGE_DATA_DIRECTORY exports{};
    std::vector<IMAGE_SECTION_HEADER> sections;
};

// Reads the headers through `read(offset, into, bytes)`, from the file or from the image in memory alike.
template <class Read>
bool readHeaders(Read&& read, ImageHeaders& headers) {
    IMAGE_DOS_HEADER dos{};
    DWORD signature = 0;
    if (!read(0, &dos, sizeof dos) || dos.e_magic != IMAGE_DOS_SIGNATURE ||
        !read(dos.e_lfanew, &signature, sizeof signature) || signature != IMAGE_NT_SIGNATURE ||
        !read(dos.e_lfanew + 4, &headers.file, sizeof headers.file))
        return false;
    // The optional header follows the four signature bytes and the file header.
    const uint32_t optional = dos.e_lfanew + 4 + sizeof(IMAGE_FILE_HEADER);
    IMAGE_OPTIONAL_HEADER32 header{};
    // This header may be shorter than the structure, so only its stated size is read, and it must
    // reach past the first data directory. Failing here leaves `exports` empty but does not stop
    // the sections from being read.
    if (headers.file.SizeOfOptionalHeader >= offsetof(IMAGE_OPTIONAL_HEADER32, DataDirectory[1]) &&
        read(optional, &header, std::min<size_t>(sizeof header, headers.file.SizeOfOptionalHeader)) &&
        header.NumberOfRvaAndSizes > IMAGE_DIRECTORY_ENTRY_EXPORT)
        headers.exports = header.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    headers.sections.resize(headers.file.NumberOfSections);
    // The section table starts after the stated size of the optional header, not after sizeof the
    // structure.
    return read(optional + headers.file.SizeOfOptionalHeader, headers.sections.data(),
                headers.sections.size() * sizeof(IMAGE_SECTION_HEADER));
}

bool isCode(const IMAGE_SECTION_HEADER& section) {
    return section.Characteristics & (IMAGE_SCN_CNT_CODE | IMAGE_SCN_MEM_EXECUTE);
}

// The image keeps eight letters of ".eh_frame", or only the place of the name in a string table that is not loaded;
// a section that does not parse as frame information gives no entries.
bool isFrameInfo(const IMAGE_SECTION_HEADER& section) {
    // A full eight-letter name has no terminating zero, so the comparison is bounded to eight.
    const char* name = reinterpret_cast<const char*>(section.Name);
    return std::strncmp(name, ".eh_fram", 8) == 0 || name[0] == '/';
}

// The names that the module exports: all that there is for a system library. The directory holds the tables and
// the names.
void addExports(HANDLE process, const ImageHeaders& headers, SampledModule& module) {
    const IMAGE_DATA_DIRECTORY where = headers.exports;
    if (!where.VirtualAddress || where.Size < sizeof(IMAGE_EXPORT_DIRECTORY))
        return;
    // The extra byte stays zero and ends a name that runs up to the edge of the directory.
    std::vector<char> bytes(where.Size + 1);
    if (!readMemory(process, module.base + where.VirtualAddress, bytes.data(), where.Size))
        return;
    // Turns an image-relative address into a pointer into the copy, or null when it lies outside
    // the directory. The loop also uses it to recognize forwarded exports.
    const auto inDirectory = [&](uint32_t rva, size_t size) -> const char* {
        return rva >= where.VirtualAddress && rva - where.VirtualAddress + size <= where.Size
                   ? &bytes[rva - where.VirtualAddress]
                   : nullptr;
    };
    IMAGE_EXPORT_DIRECTORY directory;
    std::memcpy(&directory, bytes.data(), sizeof directory);
    const char* functions = inDirectory(directory.AddressOfFunctions, directory.NumberOfFunctions * sizeof(DWORD));
    const char* names = inDirectory(directory.AddressOfNames, directory.NumberOfNames * sizeof(DWORD));
    const char* ordinals = inDirectory(directory.AddressOfNameOrdinals, directory.NumberOfNames * sizeof(WORD));
    if (!functions || !names || !ordinals)
        return;
    // Names and ordinals run in parallel, and the ordinal indexes the function table: if name 3
    // has ordinal 7, its address is entry 7. An ordinal out of range leaves `function` at 0 and
    // the name is dropped.
    for (size_t i = 0; i < directory.NumberOfNames; ++i) {
        WORD ordinal;
        DWORD name, function = 0;
        std::memcpy(&ordinal, ordinals + i * sizeof ordinal, sizeof ordinal);
        std::memcpy(&name, names + i * sizeof name, sizeof name);
        if (ordinal < directory.NumberOfFunctions)
            std::memcpy(&function, functions + ordinal * sizeof function, sizeof function);
        // A forwarded export points into the directory itself, at the name of another module's function.
        const char* text = inDirectory(name, 1);
        if (function && !inDirectory(function, 1) && text)
            module.functions.emplace_back(function, std::string{text, strnlen(text, &bytes.back() - text)});
    }
}

// The symbol table that the linker leaves at the end of our own files names every function, static ones too.
void addSymbols(const std::string& path, SampledModule& module) {
    std::ifstream file{path, std::ios::binary};
    const auto read = [&](uint32_t offset, void* into, size_t bytes) {
        return static_cast<bool>(
            file.seekg(offset).read(static_cast<char*>(into), static_cast<std::streamsize>(bytes)));
    };
    ImageHeaders headers;
    // A stripped file has no symbol table; the module then keeps just its exported names.
    if (!file || !readHeaders(read, headers) || !headers.file.PointerToSymbolTable)
        return;
    // The record size in the file format, with no padding between records.
    constexpr size_t kSymbolBytes = 18;
    std::vector<uint8_t> symbols(size_t{headers.file.NumberOfSymbols} * kSymbolBytes);
    uint32_t stringBytes = 0;
    // The string table follows the last symbol. Its first four bytes give its size, themselves
    // included, so a size under 4 is invalid and name offsets count from that size field.
    const uint32_t strings = headers.file.PointerToSymbolTable + symbols.size();
    if (!read(headers.file.PointerToSymbolTable, symbols.data(), symbols.size()) ||
        !read(strings, &stringBytes, sizeof stringBytes) || stringBytes < 4)
        return;
    std::vector<char> names(stringBytes + 1);
    if (!read(strings, names.data(), stringBytes))
        return;
    for (size_t at = 0; at + kSymbolBytes <= symbols.size();) {
        IMAGE_SYMBOL symbol;
        std::memcpy(&symbol, &symbols[at], kSymbolBytes);
        // Auxiliary records have the same size but another layout and must be stepped over: a
        // symbol with one of them advances by 36 bytes.
        at += kSymbolBytes * (1 + symbol.NumberOfAuxSymbols);
        const bool named =
            symbol.StorageClass == IMAGE_SYM_CLASS_EXTERNAL || symbol.StorageClass == IMAGE_SYM_CLASS_STATIC;
        // Section numbers start at 1; zero and negative ones mark undefined, absolute and
        // debugging symbols, which have no section to look up.
        if (!named || symbol.SectionNumber <= 0 || symbol.SectionNumber > std::ssize(headers.sections) ||
            !isCode(headers.sections[symbol.SectionNumber - 1]))
            continue;
        std::string name;
        // A nonzero first half means that up to eight letters are stored in place, without a
        // terminator when all are used. Otherwise the second half is an offset into the string
        // table.
        if (symbol.N.Name.Short)
            name.assign(reinterpret_cast<const char*>(symbol.N.ShortName),
                        strnlen(reinterpret_cast<const char*>(symbol.N.ShortName), 8));
        else if (symbol.N.Name.Long < stringBytes)
            name = &names[symbol.N.Name.Long];
        // Names with a leading dot, such as ".text", stand for sections. A symbol's value is
        // relative to its section, so adding the section's address gives the same kind of offset
        // as an export's.
        if (!name.empty() && !name.starts_with('.'))
            module.functions.emplace_back(headers.sections[symbol.SectionNumber - 1].VirtualAddress + symbol.Value,
                                          name);
    }
}

// Returns null only if the module's range or path can't be had. With unreadable headers or no
// symbols it still returns a module, so its addresses can be attributed to it by name.
std::shared_ptr<const SampledModule> loadModule(HANDLE process, HMODULE handle) {
    MODULEINFO info{};
    char path[MAX_PATH]{};
    if (!GetModuleInformation(process, handle, &info, sizeof info) ||
        !GetModuleFileNameExA(process, handle, path, MAX_PATH))
        return nullptr;
    auto module = std::make_shared<SampledModule>();
    const char* separator = std::strrchr(path, '\\');
    module->name = separator ? separator + 1 : path;
    module->base = reinterpret_cast<uintptr_t>(info.lpBaseOfDll);
    module->end = module->base + info.SizeOfImage;

    ImageHeaders headers;
    // Here offsets are relative to the loaded image, whose headers are mapped at its start, so
    // readHeaders works as it does on the file.
    const auto read = [&](uint32_t offset, void* into, size_t bytes) {
        return offset + bytes <= info.SizeOfImage &&
               readMemory(process, module->base + offset, static_cast<char*>(into), bytes);
    };
    if (readHeaders(read, headers)) {
        for (const IMAGE_SECTION_HEADER& section : headers.sections) {
            std::vector<uint8_t> bytes(section.Misc.VirtualSize);
            if (!read(section.VirtualAddress, bytes.data(), bytes.size()))
                continue;
            if (isCode(section)) {
                module->code.emplace_back(section.VirtualAddress, std::move(bytes));
            } else if (isFrameInfo(section) && module->frameEntries.empty()) {
                // Bytes and address are set before indexing, which takes no arguments. A candidate
                // without entries is replaced by the next one.
                module->frameInfo = std::move(bytes);
                module->frameInfoAddress = module->base + section.VirtualAddress;
                module->indexFrameInfo();
            }
        }
        addExports(process, headers, *module);
    }
    addSymbols(path, *module);
    // functionAt searches by halves, so this must come after both sources have added their names.
    std::ranges::sort(module->functions);
    return module;
}

}  // namespace

// Finds the last function starting at or before the address. With starts 0x1000 and 0x1400, offset
// 0x13F0 belongs to the first. Sizes are not known, so padding after a function counts as part of
// it. Null means that the address precedes every known function.
const std::string* SampledModule::functionAt(uintptr_t address) const {
    const uint32_t offset = address - base;
    const auto after = std::ranges::upper_bound(functions, offset, {}, &std::pair<uint32_t, std::string>::first);
    return after == functions.begin() ? nullptr : &std::prev(after)->second;
}

// Tells whether the bytes just before the address form a CALL, as they do before a genuine return
// address.
bool SampledModule::followsCall(uintptr_t address) const {
    const uint32_t offset = address - base;
    for (const auto& [start, bytes] : code) {
        // An offset equal to the section's end is let through, since a call can be its last
        // instruction.
        if (offset < start || offset > start + bytes.size())
            continue;
        const size_t at = offset - start;
        // A direct call is E8 and a four-byte displacement.
        if (at >= 5 && bytes[at - 5] == 0xE8)
            return true;
        for (size_t length : {2, 3, 4, 6, 7}) {
            if (at < length || bytes[at - length] != 0xFF)
                continue;
            // In a two-byte call the next byte already lies past the instruction, so no SIB is
            // read.
            const uint8_t modrm = bytes[at - length + 1], sib = length > 2 ? bytes[at - length + 2] : 0;
            // The length tried must equal the length decoded. FF 15 with four address bytes
            // matches only at 6, which filters out many stray FF bytes.
            if ((modrm >> 3 & 7) == 2 && indirectCallLength(modrm, sib) == length)
                return true;
        }
    }
    return false;
}

void Profile::merge(const Profile& other) {
    // Must run before the addresses are appended, as it shifts by their old count: with 10
    // addresses here, starts 0 and 4 become 10 and 14.
    for (size_t start : other.sampleStarts)
        sampleStarts.push_back(addresses.size() + start);
    addresses.insert(addresses.end(), other.addresses.begin(), other.addresses.end());
    for (const auto& module : other.modules) {
        // Compares pointers, not names, so separate loads of one file both stay; placeOf uses the
        // first that contains the address.
        if (std::ranges::find(modules, module) == modules.end())
            modules.push_back(module);
    }
    seconds += other.seconds;
}

namespace {

using Counts = std::unordered_map<std::string, size_t>;

void printShares(std::FILE* out, std::string_view heading, const Counts& counts, double samples, int top) {
    std::vector<std::pair<size_t, std::string>> sorted;
    for (const auto& [name, n] : counts)
        sorted.emplace_back(n, name);
    // Ties are ordered by name, so the output does not depend on the hash map's order.
    std::ranges::sort(sorted, std::greater{});
    fmt::print(out, "  {}\n", heading);
    for (int i = 0; i < top && i < std::ssize(sorted); ++i) {
        std::string name = sorted[i].second;
        if (name.size() > kNameWidth)
            name = name.substr(0, kNameWidth - 3) + "...";
        fmt::print(out, "  {:6.1f}%  {}\n", 100.0 * sorted[i].first / samples, name);
    }
}

}  // namespace

// An empty module name marks an address outside the modules; the callers test for it.
std::pair<std::string, std::string> Profile::placeOf(uintptr_t address) const {
    for (const auto& module : modules) {
        if (module->contains(address)) {
            const std::string* function = module->functionAt(address);
            return {function ? withoutParameters(demangled(*function)) : "(no name)", module->name};
        }
    }
    return {"(outside the modules: Wine's own code)", ""};
}

void Profile::print(std::FILE* out, std::string_view title, int top) const {
    // Demangling is done once per distinct address. References into this map survive later
    // insertions, which `running` below relies on.
    std::unordered_map<uintptr_t, std::pair<std::string, std::string>> places;
    const auto placeOf = [&](uintptr_t address) -> const std::pair<std::string, std::string>& {
        auto found = places.find(address);
        return found != places.end() ? found->second : places.emplace(address, this->placeOf(address)).first->second;
    };
    const auto label = [](const std::pair<std::string, std::string>& place) {
        return place.second.empty() ? place.first : fmt::format("{}  [{}]", place.first, place.second);
    };
    Counts self, below, byModule;
    // The callers of each function that was running, as lines of the names of the frames below it.
    std::unordered_map<std::string, Counts> callers;
    for (size_t sample = 0; sample < samples(); ++sample) {
        const size_t first = sampleStarts[sample];
        // A sample reaches to the start of the next one, the last to the end: starts 0 and 4 with
        // 9 addresses give 0 to 3 and 4 to 8.
        const size_t end = sample + 1 < samples() ? sampleStarts[sample + 1] : addresses.size();
        const auto& running = placeOf(addresses[first]);
        ++self[label(running)];
        ++byModule[running.second.empty() ? running.first : running.second];
        std::unordered_set<std::string> seen;
        std::string chain;
        for (size_t at = first; at < end; ++at) {
            const auto& place = placeOf(addresses[at]);
            // A recursive function counts once per sample, so its share can't exceed 100%.
            if (seen.insert(label(place)).second)
                ++below[label(place)];
            if (at > first && at <= first + kChainFrames)
                chain += " < " + place.first;
        }
        ++callers[label(running)][chain.empty() ? " (no caller found)" : chain];
    }
    // At least 1, to keep the divisions defined when there are no samples.
    const double count = std::max<size_t>(samples(), 1);
    fmt::print(out, "\n{}: {} samples in {:.2f} s\n", title, samples(), seconds);
    printShares(out, "running, by module:", byModule, count, top);
    printShares(out, "running, by function:", self, count, top);
    printShares(out, "running or called through:", below, count, top);

    std::vector<std::pair<size_t, std::string>> busiest;
    for (const auto& [name, n] : self)
        busiest.emplace_back(n, name);
    std::ranges::sort(busiest, std::greater{});
    for (size_t i = 0; i < busiest.size() && i < kCalledFromFunctions; ++i) {
        std::vector<std::pair<size_t, std::string>> chains;
        for (const auto& [chain, n] : callers[busiest[i].second])
            chains.emplace_back(n, chain);
        std::ranges::sort(chains, std::greater{});
        fmt::print(out, "  {:.1f}% in {}, called from:\n", 100.0 * busiest[i].first / count, busiest[i].second);
        // Shares are of all samples, not of this function's, so the chains add up to at most the
        // figure in the line above.
        for (size_t c = 0; c < chains.size() && c < kChainsShown; ++c)
            fmt::print(out, "  {:6.1f}% {}\n", 100.0 * chains[c].first / count, chains[c].second);
    }
}

// The buffer holds four-byte words and is allocated here because sampleOnce may not allocate while
// the target is stopped.
Sampler::Sampler(HANDLE process, HANDLE thread) : process_{process}, thread_{thread}, stack_(kStackBytes / 4) {}

// Destroying a std::thread that is still joinable would end the program.
Sampler::~Sampler() {
    if (worker_.joinable())
        stop();
}

// The profile and flag are reset before the thread exists, as it uses both at once. Call stop
// before starting again: assigning over a joinable thread terminates. Modules known from an
// earlier run are kept.
void Sampler::start() {
    profile_ = {};
    stopping_ = false;
    worker_ = std::thread{[this] { run(); }};
}

Profile Sampler::stop() {
    stopping_ = true;
    // Only after the join are the last sample and the elapsed time written.
    worker_.join();
    for (const auto& [base, module] : modules_)
        profile_.modules.push_back(module);
    return std::move(profile_);
}

void Sampler::run() {
    const ULONGLONG started = GetTickCount64();
    while (!stopping_) {
        sampleOnce();
        Sleep(1);
    }
    // Time is measured, not derived from the number of samples, because Sleep(1) may last longer
    // than a millisecond.
    profile_.seconds = (GetTickCount64() - started) / 1000.0;
}

// While the thread is stopped nothing here may allocate: it may be holding the heap's lock.
void Sampler::sampleOnce() {
    if (SuspendThread(thread_) == static_cast<DWORD>(-1))
        return;
    CONTEXT context{};
    context.ContextFlags = CONTEXT_FULL;
    size_t words = 0;
    const bool stopped = GetThreadContext(thread_, &context);
    if (stopped) {
        // The stack's upper end is remembered and queried again only when the stack pointer is at
        // or above it, which spares a call while the target is stopped.
        if (context.Esp >= stackBase_) {
            MEMORY_BASIC_INFORMATION region{};
            if (VirtualQueryEx(process_, reinterpret_cast<const void*>(context.Esp), &region, sizeof region))
                stackBase_ = reinterpret_cast<uintptr_t>(region.BaseAddress) + region.RegionSize;
        }
        // Stops at the stack's end, because a read that runs into inaccessible memory fails as a
        // whole. With the end at 0x200000 and Esp at 0x1FFF00, 0x100 bytes or 64 words are copied.
        const size_t bytes = std::min<size_t>(kStackBytes, stackBase_ > context.Esp ? stackBase_ - context.Esp : 0);
        SIZE_T read = 0;
        if (ReadProcessMemory(process_, reinterpret_cast<const void*>(context.Esp), stack_.data(), bytes & ~3u, &read))
            words = read / 4;
    }
    // Reached on failure as well, or the target would stay suspended. It also precedes the vector
    // growth below, which allocates.
    ResumeThread(thread_);
    if (!stopped || !context.Eip)
        return;

    // Recorded before its addresses, so it points at the innermost one, which print takes as the
    // running function.
    profile_.sampleStarts.push_back(profile_.addresses.size());
    profile_.addresses.push_back(context.Eip);
    // The unsigned difference stays right when the tick count wraps around.
    if (!moduleAt(context.Eip) && GetTickCount() - lastRefresh_ >= kRefreshMilliseconds)
        refreshModules();
    const StackCopy stack{context.Esp, {stack_.data(), words}};
    FrameRegisters registers;
    // In the order of the processor's register numbers, which DWARF also uses on 32-bit x86: eax
    // is 0, esp 4, edi 7.
    const DWORD values[] = {context.Eax, context.Ecx, context.Edx, context.Ebx,
                            context.Esp, context.Ebp, context.Esi, context.Edi};
    for (int number = 0; number < std::ssize(values); ++number)
        registers.set(number, values[number]);
    registers.set(FrameRegisters::kReturnAddress, context.Eip);
    // Only frame 0 holds the address of the current instruction; later ones hold return addresses,
    // just past a call.
    for (size_t frame = 0; frame < kMostFrames; ++frame) {
        if (!unwind(registers, frame == 0, stack))
            break;
        profile_.addresses.push_back(registers.value[FrameRegisters::kReturnAddress]);
    }
}

// By the frame information where there is some; else by the first word up the stack that a call left, which code
// without a frame entry (the system's calls into the kernel) leaves on top. The walk ends at a frame that the system
// entered from its kernel side, such as a callback to a window procedure: what lies above it is no call of its.
bool Sampler::unwind(FrameRegisters& registers, bool innermost, const StackCopy& stack) {
    const uint32_t pc = registers.value[FrameRegisters::kReturnAddress];
    const SampledModule* module = moduleAt(pc);
    if (module && module->unwind(registers, innermost, stack)) {
        const SampledModule* caller = moduleAt(registers.value[FrameRegisters::kReturnAddress]);
        // An implausible result ends the walk here; the registers have already been changed, so
        // the scan below is not tried.
        return caller && caller->followsCall(registers.value[FrameRegisters::kReturnAddress]);
    }
    const uint32_t sp = registers.value[FrameRegisters::kStackPointer];
    // Looks at no more than 512 words, and not beyond the copied part of the stack.
    for (uintptr_t at = sp; at < stack.start + stack.words.size() * 4 && at < sp + kScannedBytes; at += 4) {
        uint32_t word = 0;
        const SampledModule* caller = stack.read(at, word) ? moduleAt(word) : nullptr;
        if (caller && caller->followsCall(word)) {
            registers.set(FrameRegisters::kReturnAddress, word);
            // Leaves the stack pointer as a return would, just above the word used: found at
            // 0x10F8, it becomes 0x10FC. The other registers keep their values.
            registers.set(FrameRegisters::kStackPointer, at + 4);
            return true;
        }
    }
    return false;
}

// Takes the module with the highest base not above the address, then checks its end, since there
// are gaps between modules. The pointer stays valid because refreshModules only adds entries.
const SampledModule* Sampler::moduleAt(uintptr_t address) {
    auto after = modules_.upper_bound(address);
    if (after == modules_.begin())
        return nullptr;
    const SampledModule& module = *std::prev(after)->second;
    return module.contains(address) ? &module : nullptr;
}

void Sampler::refreshModules() {
    // Set before the enumeration, so a failed attempt also waits out the interval.
    lastRefresh_ = GetTickCount();
    std::vector<HMODULE> handles(1024);
    DWORD bytes = 0;
    if (!EnumProcessModules(process_, handles.data(), handles.size() * sizeof(HMODULE), &bytes))
        return;
    // `bytes` is the size needed for all modules and can exceed what the vector holds.
    handles.resize(std::min<size_t>(bytes / sizeof(HMODULE), handles.size()));
    for (HMODULE handle : handles) {
        // A module handle is its load address, so known modules are skipped without reading them
        // again.
        const auto base = reinterpret_cast<uintptr_t>(handle);
        if (modules_.contains(base))
            continue;
        // A module that fails to load is not stored and is tried again at the next refresh.
        if (auto module = loadModule(process_, handle))
            modules_.emplace(base, std::move(module));
    }
}
