/*
 * Mutates seeds into inputs, runs each against a target and compares the count of live heap blocks
 * before and after. fuzz() builds a new generator for each run, so the order and number of draws
 * inside Mutator decide the input: adding or moving a draw changes what a run number gives. Two
 * files stay open during the loop and are emptied when it ends or a finding is saved, so contents
 * left in them point to the run that was cut off. The last two functions gather seeds from the
 * checkout, either whole files or the string literals in them.
 */
#include "fuzz/engine.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <stdexcept>

#include "common/scope.h"
#include "common/stack_trace.h"
#include "support/runner/watchdog.h"
#include "support/test_files.h"
#include "vm/checked/checked_heap.h"

namespace {

// The single zero byte needs its length spelled out, since a string_view made from a plain literal
// ends at the first zero.
constexpr std::string_view kBoundaryTexts[] = {
    "0",
    "-1",
    "1",
    "-0",
    "2147483647",
    "-2147483648",
    "4294967295",
    "4294967296",
    "32767",
    "-32768",
    "65535",
    "65536",
    "9223372036854775808",
    "1e308",
    "-1e308",
    "1e-320",
    "99999999999999999999999999999999",
    "0.000000000000000000001",
    "''",
    "\"\"",
    "~",
    "~~",
    "~\"",
    "~t",
    "'",
    "\"",
    "(",
    ")",
    "((((((((((((((((",
    "))))",
    "[",
    "]",
    "#",
    "%",
    ":",
    ",",
    ";",
    "=",
    "!",
    "\t",
    "\r\n",
    "\n",
    std::string_view{"\0", 1},
    "\xFF",
    "\x80",
    " ",
    "null",
    "yes",
    "no",
    "9999-12-31",
    "0000-00-00",
    "2001-02-29",
    "24:00:00",
    "1900-01-01 00:00:00:000000",
};

constexpr uint32_t kBoundaryWords[] = {0,      1,      2,          0x7F,       0x80,       0xFF,       0x100,
                                       0x7FFF, 0x8000, 0xFFFF,     0x10000,    0x7FFFFFFF, 0x80000000, 0xFFFFFFFF,
                                       0xFFFE, 12,     0x00FFFFFF, 0x01000000, 0xFFFFFF00};

// A bound of 0 gives 0 and draws nothing from the generator. The distribution includes its upper
// end, hence bound - 1.
size_t below(std::mt19937& random, size_t bound) {
    return bound == 0 ? 0 : std::uniform_int_distribution<size_t>{0, bound - 1}(random);
}

// The cast matters because isalnum is undefined for negative values, which bytes from 0x80 up have
// where char is signed. The dot keeps 2.5 or t.name in one token, while -1 is cut into two.
bool isWordCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
}

// Words, numbers, quoted texts and single marks.
void cutTokens(std::string_view text, std::vector<std::string>& tokens) {
    for (size_t at = 0; at < text.size();) {
        size_t end = at + 1;
        if (isWordCharacter(text[at])) {
            while (end < text.size() && isWordCharacter(text[end]))
                ++end;
        } else if (text[at] == '"' || text[at] == '\'') {
            // A quote that is not closed is given up after 80 characters. The step after the loop
            // takes in the closing quote: for 'ab' the loop stops at 3 and the token ends at 4.
            // With no closing quote that step could pass the end of the text, hence the min.
            while (end < text.size() && text[end] != text[at] && end - at < 80)
                ++end;
            end = std::min(end + 1, text.size());
        }
        // Only a single character can be white space here, as longer tokens start with a word
        // character or a quote.
        if (end - at > 1 || !std::isspace(static_cast<unsigned char>(text[at])))
            tokens.emplace_back(text.substr(at, end - at));
        at = end;
    }
}

// A variable that is set but empty counts as not set.
std::string environment(const char* name, std::string_view otherwise = {}) {
    const char* value = std::getenv(name);
    return value && *value ? value : std::string{otherwise};
}

// A value that does not start with a number is read as 0, not as `otherwise`.
uint64_t number(const char* name, uint64_t otherwise) {
    const std::string value = environment(name);
    return value.empty() ? otherwise : std::strtoull(value.c_str(), nullptr, 10);
}

// A file that keeps only what was last written to it, so that a crash right after leaves that behind.
class LastWritten {
public:
    // Opening empties what an earlier process left. When the file can't be created, write() does
    // nothing and fuzzing goes on without it.
    explicit LastWritten(const std::string& path)
        : file_{CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr)} {}
    ~LastWritten() {
        if (file_ != INVALID_HANDLE_VALUE)
            CloseHandle(file_);
    }

    void write(std::string_view bytes) {
        if (file_ == INVALID_HANDLE_VALUE)
            return;
        DWORD written = 0;
        // Each write starts over at the front, and SetEndOfFile then cuts off the tail of a longer
        // one before it: 5 bytes written over 9 leave 5. The handle stays open, and what WriteFile
        // has handed to the system outlives a crash of the process.
        SetFilePointer(file_, 0, nullptr, FILE_BEGIN);
        WriteFile(file_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        SetEndOfFile(file_);
    }

private:
    HANDLE file_;
};

std::string sourcePath(std::string_view folder) {
    return fmt::format("{}/{}", environment("RV_SOURCE_DIR", "."), folder);
}

// The literal that starts at `at`, which is a quote or the R of a raw one; `at` moves past it.
std::string literalAt(std::string_view text, size_t& at) {
    if (text[at] == 'R') {
        // The delimiter stands between the quote and the parenthesis. In R"rv(x)rv" the
        // parenthesis is at 4, the delimiter is rv, and the literal ends at )rv".
        const size_t open = text.find('(', at + 2);
        const std::string close = fmt::format("){}\"", text.substr(at + 2, open - at - 2));
        const size_t end = text.find(close, open);
        // A raw literal without its parenthesis or its end uses up the rest of the text;
        // literalsOf() drops the empty result.
        if (open == std::string_view::npos || end == std::string_view::npos) {
            at = text.size();
            return {};
        }
        std::string literal{text.substr(open + 1, end - open - 1)};
        at = end + close.size();
        return literal;
    }
    std::string literal;
    // A line break ends the literal too, so a stray quote spoils no more than its own line.
    for (++at; at < text.size() && text[at] != '"' && text[at] != '\n'; ++at) {
        if (text[at] != '\\' || at + 1 == text.size()) {
            literal += text[at];
            continue;
        }
        switch (const char c = text[++at]) {
        case 'n': literal += '\n'; break;
        case 't': literal += '\t'; break;
        case 'r': literal += '\r'; break;
        case '0': literal += '\0'; break;
        case 'x': {
            size_t used = 0;
            // Takes two hex digits at most and moves past those used, so \x41 gives A and leaves
            // `at` on the 1, from which the loop steps on.
            const std::string digits{text.substr(at + 1, 2)};
            literal += static_cast<char>(std::stoi(digits, &used, 16));
            at += used;
            break;
        }
        default: literal += c;
        }
    }
    // Steps over the closing quote. At the end of an unclosed text this leaves `at` one past the
    // size, so callers must compare with < and not with !=.
    ++at;
    return literal;
}

}  // namespace

// The seeds are held by reference and must outlive the mutator, as those of the target do in
// fuzz(). The tokens are copied because more are added here.
Mutator::Mutator(const std::vector<std::string>& seeds, const std::vector<std::string>& tokens, FuzzInput input,
                 size_t largest, FuzzDamage damage)
    : seeds_{seeds}, tokens_{tokens}, input_{input}, largest_{largest}, damage_{std::move(damage)} {
    // Binary inputs get neither the boundary texts nor words cut from seeds, only the caller's
    // tokens and the boundary words below.
    if (input_ == FuzzInput::Text) {
        tokens_.insert(tokens_.end(), std::begin(kBoundaryTexts), std::end(kBoundaryTexts));
        for (const std::string& seed : seeds_)
            cutTokens(seed, tokens_);
    }
    for (const uint32_t word : kBoundaryWords) {
        // The same word goes in at three widths, lowest byte first on Windows: 0x8000 gives 00 80
        // 00 00, then 00 80, then 00.
        tokens_.emplace_back(reinterpret_cast<const char*>(&word), 4);
        tokens_.emplace_back(reinterpret_cast<const char*>(&word), 2);
        tokens_.emplace_back(reinterpret_cast<const char*>(&word), 1);
    }
    // The short forms of many words coincide, and unique() removes only neighbours, so the list is
    // sorted first. Each distinct token is then equally likely. The list is never empty, as the
    // boundary words go in for both kinds of input, and token() relies on that.
    std::sort(tokens_.begin(), tokens_.end());
    tokens_.erase(std::unique(tokens_.begin(), tokens_.end()), tokens_.end());
}

const std::string& Mutator::token(std::mt19937& random) const {
    return tokens_[below(random, tokens_.size())];
}

void Mutator::mutateOnce(std::string& data, std::mt19937& random) const {
    // `at` may equal the size, so that insertions can land at the very end; the cases that change
    // a byte in place check for it.
    const size_t at = below(random, data.size() + 1);
    const size_t rest = data.size() - at;
    // The bound counts cases 0 to 9 and the default, so a new case needs a higher one.
    switch (below(random, 11)) {
    case 0:  // a flipped bit
        if (at < data.size())
            data[at] = static_cast<char>(data[at] ^ (1 << below(random, 8)));
        break;
    case 1:  // a byte of any value
        if (at < data.size())
            data[at] = static_cast<char>(below(random, 256));
        break;
    case 2:  // a run taken out
        // Takes 1 to 10 bytes when 10 are left and up to 64 when there are more. With none left it
        // asks for one byte at the end, where erase() removes nothing.
        data.erase(at, 1 + below(random, std::min<size_t>(rest, 64)));
        break;
    case 3:  // cut short
        data.resize(at);
        break;
    case 4:  // a token put in
        data.insert(at, token(random));
        break;
    case 5: {  // a run repeated
        const size_t length = 1 + below(random, std::min<size_t>(rest, 32));
        const std::string run = data.substr(at, length);
        // The size is checked before each insertion, so the last one may go past largest_; next()
        // cuts that off.
        for (size_t times = 1 + below(random, 64); times > 0 && data.size() < largest_; --times)
            data.insert(at, run);
        break;
    }
    case 6: {  // spliced with another seed
        const std::string& other = seeds_[below(random, seeds_.size())];
        const size_t from = below(random, other.size() + 1);
        // Keeps the first `at` bytes and appends a stretch of the other seed, which may be empty.
        data = data.substr(0, at) + other.substr(from, below(random, other.size() - from + 1));
        break;
    }
    case 7: {  // a token written over what is there
        const std::string& word = token(random);
        // Replaces no more than what is left, so a token of 5 bytes over the last 2 makes the data
        // 3 longer.
        data.replace(at, std::min(word.size(), rest), word);
        break;
    }
    case 8: {  // a run copied elsewhere
        const std::string run = data.substr(at, 1 + below(random, std::min<size_t>(rest, 64)));
        data.insert(below(random, data.size() + 1), run);
        break;
    }
    case 9:  // a token repeated
        // A new token is drawn each time and put in at the same place, so they end up in reverse
        // order.
        for (size_t times = 1 + below(random, 200), where = at; times > 0 && data.size() < largest_; --times)
            data.insert(where, token(random));
        break;
    default:  // a number nudged
        // Adds -3 to 3, so a digit 5 becomes anything from 2 to 8.
        if (at < data.size())
            data[at] = static_cast<char>(data[at] + static_cast<int>(below(random, 7)) - 3);
    }
}

std::string Mutator::next(std::mt19937& random) const {
    std::string data = seeds_.empty() ? std::string{} : seeds_[below(random, seeds_.size())];
    if (damage_ && below(random, 2) == 0) {
        damage_(data, random);
        // Half of the damaged inputs go out as they are, so that the target also sees the damage
        // alone.
        if (below(random, 2) == 0)
            return data;
    }
    // Makes 1 to 7 changes. The product is 0 half the time, which leaves a single change.
    for (size_t changes = 1 + below(random, 3) * below(random, 4); changes > 0; --changes)
        mutateOnce(data, random);
    if (data.size() > largest_)
        data.resize(largest_);
    return data;
}

void fuzz(const FuzzTarget& target) {
    ASSERT_FALSE(target.seeds.empty()) << "no seeds for " << target.name;
    const std::string folder = environment("RV_FUZZ_FINDINGS", ".");
    const uint64_t seed = number("RV_FUZZ_SEED", 1);
    const uint64_t first = number("RV_FUZZ_FIRST_RUN", 0);
    const std::string replay = environment("RV_FUZZ_REPLAY");
    // When the runner plays the test again to confirm a leak, the brief run of the test suite will do.
    static std::set<std::string> played;
    // Kept by name, so each target in the process has a first play of its own.
    const bool again = !played.insert(target.name).second;
    const uint64_t seconds = again ? 0 : number("RV_FUZZ_SECONDS", 0);
    // A replay comes first, then the brief second play, then the settings. With only
    // RV_FUZZ_SECONDS=60 the count has no limit in practice and the clock ends the loop; with
    // neither setting, ciRuns ends it.
    const uint64_t runs = !replay.empty() ? 1
                          : again         ? target.ciRuns
                                          : number("RV_FUZZ_RUNS", seconds ? UINT64_MAX : target.ciRuns);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds{seconds ? seconds : 1000000};

    const Mutator mutator{target.seeds, target.tokens, target.input, target.largest, target.damage};
    LastWritten lastInput{fmt::format("{}/{}.input", folder, target.name)};
    LastWritten lastRun{fmt::format("{}/{}.run", folder, target.name)};
    const auto keep = [&](uint64_t run, const std::string& input, std::string_view what) {
        const std::string path = fmt::format("{}/{}-seed-{}-run-{}.{}", folder, target.name, seed, run, what);
        // The finding is saved before the other two files are emptied, so a failure in between
        // still leaves the input somewhere.
        writeTestFile(path, input);
        lastInput.write({});
        lastRun.write({});
        ADD_FAILURE() << fmt::format("{}: input {} of seed {} {}; kept in {}", target.name, run, seed,
                                     what == "leak" ? "leaks" : "throws", path);
    };

    uint64_t run = first;
    // Comparing the difference keeps the test right when runs is UINT64_MAX, where first + runs
    // would wrap around.
    for (; run - first < runs && std::chrono::steady_clock::now() < deadline; ++run) {
        std::string input;
        if (replay.empty()) {
            // seed_seq keeps 32 bits of each value, so both halves are passed. A generator for
            // each run lets run 5000 be repeated without the 5000 before it.
            std::seed_seq mixed{static_cast<uint32_t>(seed), static_cast<uint32_t>(seed >> 32),
                                static_cast<uint32_t>(run), static_cast<uint32_t>(run >> 32)};
            std::mt19937 random{mixed};
            input = mutator.next(random);
        } else {
            input = readTestFile(replay);
        }
        lastInput.write(input);
        lastRun.write(fmt::format("{} {}\n", seed, run));
        noteProgress();

        // Tables that fill on first use grow once; an input that leaves blocks every time it runs leaks.
        bool leaks = true;
        uint32_t serial = 0;
        for (int attempt = 0; attempt < 2 && leaks; ++attempt) {
            const size_t before = vmCheckedLiveBlocks();
            // Taken anew for each attempt, so the block looked up below dates from the second one,
            // after any tables have filled.
            serial = vmCheckedSerial();
            try {
                target.run(input);
            } catch (const std::exception& error) {
                keep(run, input, "throw");
                fmt::print(stderr, "{}\n", error.what());
                return;
            }
            vmCheckedVerify();
            // With 100 blocks before, 103 after the first attempt and still 103 after the second,
            // nothing leaks; 106 after the second is a leak.
            leaks = vmCheckedLiveBlocks() > before;
        }
        if (leaks) {
            if (VmCheckedBlockInfo block{}; vmCheckedFindBlock(serial, &block)) {
                fmt::print(stderr, "the first block, of {} bytes, was allocated at\n", block.size);
                printFrames(block.frames);
            }
            return keep(run, input, "leak");
        }
    }
    fmt::print("{}: {} inputs of seed {}, from {}\n", target.name, run - first, seed, first);
    lastInput.write({});
    lastRun.write({});
}

std::vector<std::string> filesOf(std::string_view folder, std::string_view extension) {
    std::vector<std::string> files;
    std::error_code failed;
    // A path that names a single file gives that file, whatever its extension.
    if (std::filesystem::is_regular_file(sourcePath(folder), failed))
        return {readTestFile(sourcePath(folder))};
    // With the error code, a folder that can't be opened gives an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::recursive_directory_iterator{sourcePath(folder), failed})
        if (entry.is_regular_file() && entry.path().extension() == extension)
            files.push_back(readTestFile(entry.path().string()));
    return files;
}

std::vector<std::string> literalsOf(std::string_view folder, std::string_view extension,
                                    const std::function<bool(std::string_view)>& keep) {
    std::vector<std::string> literals;
    for (const std::string& file : filesOf(folder, extension)) {
        for (size_t at = 0; at < file.size();) {
            const char c = file[at];
            // Comments are skipped first, so that a quote or an apostrophe in one opens nothing.
            if (c == '/' && file.compare(at, 2, "//") == 0) {
                at = file.find('\n', at);
            } else if (c == '\'') {
                // Steps over a character literal, 3 long or 4 with an escape, so that '"' does not
                // open a string.
                at += file.compare(at, 2, "'\\") == 0 ? 4 : 3;
            } else if (c == '"' ||
                       (c == 'R' && file.compare(at, 2, "R\"") == 0 && (at == 0 || !isWordCharacter(file[at - 1])))) {
                std::string literal = literalAt(file, at);
                // `keep` sees the literal with its escapes already resolved, and is never asked
                // about an empty one.
                if (!literal.empty() && (!keep || keep(literal)))
                    literals.push_back(std::move(literal));
                continue;
            } else {
                ++at;
            }
            if (at == std::string::npos)
                break;
        }
    }
    return literals;
}
