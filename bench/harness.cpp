/*
 * Times pieces of work and prints each as a table row, most with a limit and a verdict. Static
 * Benchmark and ChildWork objects enter their functions in two maps, from which main picks what
 * the command line names. The benchmarks take their times through secondsOf or runProgram and hand
 * them to the report functions. When profiling is on, the same timing calls also sample the work
 * and merge the samples by its name into one shared state, which is printed and emptied after each
 * benchmark. A failed require throws, and main turns that into a message and a failing exit code.
 */
#include "harness.h"

#include "common/files.h"
#include "sampler.h"

#include <fmt/format.h>
#include <psapi.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

namespace {

// For ten times the rows: linear work takes about 10 times as long and passes with some room,
// while quadratic work takes nearer 100 times and misses.
constexpr double kScalingLimit = 13;
constexpr SIZE kViewSize{800, 600};
constexpr DWORD kViewStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL;
// What a RecordView's window adds to the style that it is given, and its class style.
constexpr DWORD kAddedStyle = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
constexpr UINT kViewClassStyle = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
constexpr const char* kEmptyViewClass = "rvbench_empty";
constexpr int kProfileLines = 25;

// The samples of the work measured so far in the running benchmark, when it is profiled.
struct Profiling {
    bool on = false;
    HANDLE mainThread = nullptr;
    // The transparent comparison lets profileOf() search by a string_view without making a string.
    std::map<std::string, Profile, std::less<>> profiles;
};

Profiling& profiling() {
    static Profiling state;
    return state;
}

void printProfiles() {
    for (const auto& [work, profile] : profiling().profiles)
        profile.print(stdout, work, kProfileLines);
    // Emptied so that the next benchmark prints only its own work.
    profiling().profiles.clear();
    std::fflush(stdout);
}

// Trials of the same work share one profile. The reference stays valid when others are added, as a
// std::map does not move its elements.
Profile& profileOf(std::string_view work) {
    auto& profiles = profiling().profiles;
    const auto found = profiles.find(work);
    return found != profiles.end() ? found->second : profiles[std::string{work}];
}

// The programs of the build lie beside this one.
std::string programPath(std::string_view program) {
    char path[MAX_PATH]{};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder = path;
    // If the path had no backslash, rfind would give npos, and npos + 1 is 0: the folder is then
    // empty and the bare name is returned.
    return folder.substr(0, folder.rfind('\\') + 1).append(program);
}

// Quoted as the C runtime splits a command line: backslashes count only before a quote.
std::string commandLine(const std::string& program, std::span<const std::string> arguments) {
    std::string line = '"' + program + '"';
    for (const std::string& argument : arguments) {
        line += " \"";
        // Counts the backslashes held back until it is known what follows them. Before a quote
        // they are doubled and one more is added to escape the quote, so one backslash and a quote
        // become three backslashes and a quote. Before any other character they are written as
        // they are.
        size_t backslashes = 0;
        for (const char c : argument) {
            if (c == '\\') {
                ++backslashes;
                continue;
            }
            line.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
            backslashes = 0;
            line += c;
        }
        line.append(2 * backslashes, '\\');
        line += '"';
    }
    return line;
}

// Started suspended, so that sampling sees it from its first instruction. Its output goes to the console, or into
// `output` when one is given.
ProgramRun runAny(const std::string& program, std::span<const std::string> arguments, std::string_view work,
                  const char* output, DWORD& exitCode) {
    std::string line = commandLine(program, arguments);
    // The child can write to the file only if its handle is inheritable, and only if
    // CreateProcessA is told to pass handles on, which it is just when there is an output file.
    SECURITY_ATTRIBUTES inherited{.nLength = sizeof inherited, .bInheritHandle = TRUE};
    const UniqueFile outputFile = ownFile(output ? CreateFileA(output, GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                                                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)
                                                 : INVALID_HANDLE_VALUE);
    require(!output || outputFile, fmt::format("making {}", output ? output : ""));
    STARTUPINFOA startup{.cb = sizeof startup};
    if (outputFile) {
        // The flag replaces all three standard handles at once, so input and error have to be
        // handed on explicitly.
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = outputFile.get();
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    }
    PROCESS_INFORMATION started{};
    require(CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, outputFile != nullptr, CREATE_SUSPENDED,
                           nullptr, nullptr, &startup, &started),
            fmt::format("starting {}", program));
    const UniqueFile process{started.hProcess}, thread{started.hThread};
    std::optional<Sampler> sampler;
    // The sampler is attached while the child is still suspended, before ResumeThread below lets
    // it run.
    if (profiling().on) {
        sampler.emplace(started.hProcess, started.hThread);
        sampler->start();
    }
    ProgramRun run;
    // The empty name keeps secondsOf from sampling this process, which only waits here. The child
    // has its own sampler.
    run.seconds = secondsOf(
        [&] {
            ResumeThread(started.hThread);
            WaitForSingleObject(started.hProcess, INFINITE);
        },
        {});
    if (sampler)
        profileOf(work).merge(sampler->stop());
    // Asked for after the wait, when the process has ended and its code is final.
    GetExitCodeProcess(started.hProcess, &exitCode);
    return run;
}

auto& benchmarks() {
    // Made on the first call, so that Benchmark objects in other files can register whatever the
    // order in which static objects are initialised. The keys are views, so the names must outlive
    // the map, as string literals do.
    static std::map<std::string_view, void (*)()> all;
    return all;
}

auto& children() {
    static std::map<std::string_view, void (*)(std::span<char*>)> all;
    return all;
}

void printRow(std::string_view work, std::string_view figure, std::string_view baseline, std::string_view ratio,
              std::string_view limit) {
    fmt::print("{:<40} {:>11}  {:<38} {:>7}  {}\n", work, figure, baseline, ratio, limit);
    // Shows each row as soon as it is measured, even when the output goes to a file or pipe.
    std::fflush(stdout);
}

// It erases nothing either, as a RecordView paints its whole update region.
LRESULT CALLBACK paintNothing(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND)
        return TRUE;
    if (message != WM_PAINT)
        return DefWindowProcA(window, message, wParam, lParam);
    // BeginPaint marks the region as painted. Without it Windows would keep sending WM_PAINT.
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    EndPaint(window, &paint);
    return 0;
}

HWND makeParent() {
    return CreateWindowA("static", "", WS_POPUP | WS_VISIBLE, 0, 0, kViewSize.cx, kViewSize.cy, nullptr, nullptr,
                         nullptr, nullptr);
}

std::string milliseconds(double seconds) {
    return fmt::format("{:.1f} ms", seconds * 1000);
}

std::string bytesText(double bytes) {
    return bytes >= 1e6 ? fmt::format("{:.1f} MB", bytes / 1e6) : fmt::format("{:.0f} bytes", bytes);
}

std::string microseconds(double seconds) {
    return fmt::format("{:.1f} us", seconds * 1e6);
}

std::string verdict(double figure, double limit) {
    // A figure equal to the limit still passes.
    return fmt::format("{:<5} {}", limit, figure <= limit ? "ok" : "MISSED");
}

}  // namespace

Benchmark::Benchmark(std::string_view name, void (*run)()) {
    // Registering a name again replaces the earlier function.
    benchmarks()[name] = run;
}

ChildWork::ChildWork(std::string_view name, void (*run)(std::span<char*> arguments)) {
    children()[name] = run;
}

std::string runChild(std::string_view name, const std::vector<std::string>& arguments) {
    // Starts this same program again, so that the work runs in a fresh process; main of the child
    // finds it by the name after --child.
    std::vector<std::string> line{"--child", std::string{name}};
    line.insert(line.end(), arguments.begin(), arguments.end());
    // The empty name leaves the child unsampled. A failing exit code makes runProgram throw.
    return runProgram("rvbench.exe", line, {}).output;
}

void require(bool condition, std::string_view what) {
    if (!condition)
        throw std::runtime_error{fmt::format("failed: {}", what)};
}

double secondsOf(const std::function<void()>& work, std::string_view profiledAs) {
    // Work without a name is timed but never sampled. The sampler starts before the clock and
    // stops after it, so setting it up and merging its samples are not counted.
    std::optional<Sampler> sampler;
    if (profiling().on && !profiledAs.empty()) {
        sampler.emplace(GetCurrentProcess(), profiling().mainThread);
        sampler->start();
    }
    // A steady clock, because a correction of the system time would falsify the difference.
    const auto start = std::chrono::steady_clock::now();
    work();
    const double seconds = std::chrono::duration<double>{std::chrono::steady_clock::now() - start}.count();
    if (sampler)
        profileOf(profiledAs).merge(sampler->stop());
    return seconds;
}

ProgramRun runProgram(std::string_view program, std::span<const std::string> arguments, std::string_view profiledAs) {
    // Lies in the current directory and is overwritten by each run, so two runs at the same time
    // would mix their output.
    constexpr const char* kOutput = "program.out";
    DWORD exitCode = 0;
    ProgramRun run = runAny(programPath(program), arguments, profiledAs, kOutput, exitCode);
    run.output = readWholeFile(kOutput).value_or("");
    // The output goes into the message, as it usually tells why the program failed.
    require(exitCode == 0, fmt::format("running {} (exit code {}): {}", program, exitCode, run.output));
    return run;
}

std::vector<double> bestOfEach(std::span<const std::function<double()>> trials, int rounds) {
    // Infinity loses to every real time, so the first round needs no special case.
    std::vector<double> best(trials.size(), std::numeric_limits<double>::infinity());
    // The trials take turns within a round, so a slow spell of the machine falls on all of them
    // and not on one alone.
    for (int round = 0; round < rounds; ++round) {
        for (size_t i = 0; i < trials.size(); ++i)
            best[i] = std::min(best[i], trials[i]());
    }
    return best;
}

// Needs at least one round, as the median of nothing does not exist. The ratio is the median of
// the ratios of each round, not the ratio of the medians. With baselines 10, 20, 10 and measures
// 11, 22, 30 the ratios are 1.1, 1.1 and 3, giving 1.1, where the medians 22 and 10 would give
// 2.2.
PairedTimes pairedTrials(const std::function<double()>& baseline, const std::function<double()>& measured, int rounds) {
    std::vector<double> baselines, measures, ratios;
    for (int round = 0; round < rounds; ++round) {
        baselines.push_back(baseline());
        measures.push_back(measured());
        ratios.push_back(measures.back() / baselines.back());
    }
    const auto median = [](std::vector<double>& values) {
        // Sorting in place breaks the pairing of the rounds, which no longer matters as the ratios
        // are already taken.
        std::ranges::sort(values);
        const size_t middle = values.size() / 2;
        return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    };
    return {median(baselines), median(measures), median(ratios)};
}

double bestOf(const std::function<double()>& trial) {
    return bestOfEach({&trial, 1}).front();
}

// The bytes of the live blocks of every heap of the process: what the program holds. The working set would also count
// what the database driver, outside these heaps, used for a moment and the system has not yet taken back.
double bytesInUse() {
    // The first call has no room for handles and only answers how many there are; the second fills
    // them in.
    std::vector<HANDLE> heaps(GetProcessHeaps(0, nullptr));
    heaps.resize(GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data()));
    double bytes = 0;
    for (HANDLE heap : heaps) {
        // Other threads must not allocate during the walk. A heap that cannot be locked is left
        // out of the sum.
        if (!HeapLock(heap))
            continue;
        // A zeroed entry tells HeapWalk to start at the first block.
        PROCESS_HEAP_ENTRY entry{};
        while (HeapWalk(heap, &entry))
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY)
                bytes += entry.cbData;
        HeapUnlock(heap);
    }
    return bytes;
}

WorkingSet workingSet() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    require(GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters), "reading the working set");
    return {static_cast<double>(counters.WorkingSetSize), static_cast<double>(counters.PeakWorkingSetSize)};
}

void reportRatio(std::string_view work, double seconds, std::string_view baseline, double baselineSeconds,
                 double limit) {
    const double ratio = seconds / baselineSeconds;
    printRow(work, milliseconds(seconds), fmt::format("{}: {}", baseline, milliseconds(baselineSeconds)),
             fmt::format("{:.2f}x", ratio), verdict(ratio, limit));
}

void reportRatio(std::string_view work, const PairedTimes& times, std::string_view baseline, double limit) {
    // The ratio is the paired one, so it can differ from what the two printed times would give.
    printRow(work, milliseconds(times.measured), fmt::format("{}: {}", baseline, milliseconds(times.baseline)),
             fmt::format("{:.2f}x", times.ratio), verdict(times.ratio, limit));
}

void reportText(std::string_view work, std::string_view text) {
    printRow(work, text, "", "", "");
}

void reportBytes(std::string_view work, double bytes, double limit) {
    printRow(work, fmt::format("{:.0f} bytes", bytes), "", "", verdict(bytes, limit));
}

void reportBytes(std::string_view work, double bytes, std::string_view baseline, double baselineBytes, double limit) {
    // Unlike in reportRatio, the limit applies to the bytes themselves; the ratio is only shown.
    printRow(work, bytesText(bytes), fmt::format("{}: {}", baseline, bytesText(baselineBytes)),
             fmt::format("{:.2f}x", bytes / baselineBytes),
             fmt::format("{} {}", bytesText(limit), bytes <= limit ? "ok" : "MISSED"));
}

void reportCall(std::string_view work, double seconds, double limitMicroseconds) {
    // Rounded to the tenth that is printed, so that the verdict agrees with the figure: 2.04 us
    // shows as 2.0 and meets a limit of 2.
    printRow(work, microseconds(seconds), "", "", verdict(std::round(seconds * 1e7) / 10, limitMicroseconds));
}

void reportCallRatio(std::string_view work, double seconds, std::string_view baseline, double baselineSeconds,
                     double limit) {
    const double ratio = seconds / baselineSeconds;
    printRow(work, microseconds(seconds), fmt::format("{}: {}", baseline, microseconds(baselineSeconds)),
             fmt::format("{:.2f}x", ratio), verdict(ratio, limit));
}

void reportScaling(std::string_view work, int size, const std::function<double(int)>& trial) {
    // For a size of 20,000 the trial runs with 2,000 and with 20,000 rows. It returns its own
    // seconds, so it decides what is timed and can leave its preparation out.
    const std::function<double()> trials[] = {[&] { return trial(size / 10); }, [&] { return trial(size); }};
    const std::vector<double> best = bestOfEach(trials);
    reportRatio(fmt::format("{} {}", size, work), best[1], std::to_string(size / 10), best[0], kScalingLimit);
}

BenchView::BenchView(const std::string& definition, const ViewSetup& setup) {
    std::array<char, 256> error{};
    const RvHandle compiled = rvCompile(definition.c_str(), error.data(), nullptr, 0);
    require(compiled, error.data());
    // Copied because rvSetLibrary takes a C string and a view need not end in a zero. With an
    // empty name the library is not set at all.
    const std::string libraryName{setup.library};
    if (const char* name = libraryName.c_str(); *name)
        rvSetLibrary(compiled, &name, 1);

    parent_ = makeParent();
    const DWORD style = setup.shown ? kViewStyle : kViewStyle & ~WS_VISIBLE;
    window_ =
        rvCreateWindow(RV_CLASS_VIEW, "", style, 0, 0, kViewSize.cx, kViewSize.cy, parent_, nullptr, nullptr, compiled);
    connection_ = vmDbStatementCreate("ODBC", "", "", "", setup.connection);
    require(window_ && vmDbStatementConnect(connection_, "", "", "") == VM_DB_OK, "opening a view");
    rvSetTrans(window_, connection_);
}

BenchView::~BenchView() {
    // Destroying the parent destroys the view inside it too. This comes first, so the view is gone
    // before the connection it was given is freed.
    DestroyWindow(parent_);
    vmDbFreeStatement(connection_);
}

void BenchView::paint() const {
    // RDW_UPDATENOW paints before the call returns, so the painting falls within the time measured
    // around it.
    RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

std::string BenchView::describe(const std::string& request) const {
    char* answer = rvDescribe(window_, request.c_str());
    // Runs after the returned string has been made, so the answer is copied before it is released.
    const ScopeExit release{[&] { rvStgFree(window_, answer); }};
    return answer ? answer : "";
}

EmptyView::EmptyView() {
    // A window class can be registered only once in a process, so the result is kept for all later
    // views.
    static const bool registered = [] {
        const WNDCLASSA description{.style = kViewClassStyle,
                                    .lpfnWndProc = paintNothing,
                                    .hCursor = LoadCursorA(nullptr, IDC_ARROW),
                                    .lpszClassName = kEmptyViewClass};
        return RegisterClassA(&description) != 0;
    }();
    parent_ = makeParent();
    // The styles that a real view adds are given here, so that both windows cost the same apart
    // from their painting.
    window_ = CreateWindowA(kEmptyViewClass, "", kViewStyle | kAddedStyle, 0, 0, kViewSize.cx, kViewSize.cy, parent_,
                            nullptr, nullptr, nullptr);
    require(registered && window_, "making an empty view");
    // With its scroll bar shown, as a view of many rows has it.
    const SCROLLINFO bar{sizeof bar, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 10'000, 100, 0, 0};
    SetScrollInfo(window_, SB_VERT, &bar, TRUE);
    // Delivers the parent's pending paint now, so that it does not fall into a later measurement.
    UpdateWindow(parent_);
}

EmptyView::~EmptyView() {
    DestroyWindow(parent_);
}

std::string salesSelect(int rows) {
    // Limits by id and not by count, so the number of rows equals `rows` only where the ids run
    // from 1 without gaps.
    return fmt::format("select id, customer, region, ordered, quantity, amount from sales where id <= {}", rows);
}

std::string salesTable(int rows) {
    return fmt::format(R"(table(column=(type=long name=id dbname="id" key=yes update=yes)
        column=(type=char(30) name=customer dbname="customer" update=yes)
        column=(type=char(10) name=region dbname="region" update=yes)
        column=(type=date name=ordered dbname="ordered" update=yes)
        column=(type=long name=quantity dbname="quantity" update=yes)
        column=(type=number name=amount dbname="amount" update=yes) retrieve="{}" update="sales"))",
                       salesSelect(rows));
}

std::string salesDefinition(int rows, std::string_view moreStatements) {
    std::string text = "release 6; recordview(units=1) detail(height=20) footer(height=20) " + salesTable(rows);
    // Columns are 120 wide at steps of 125, which leaves a gap of 5: the third starts at 250. The
    // ids must follow the order of the columns in salesTable.
    for (int column = kId; column <= kAmount; ++column) {
        text += fmt::format(R"(column(id={} x="{}" y="0" width="120" height="18" tabsequence={}))", column,
                            (column - 1) * 125, column);
    }
    return text.append(moreStatements);
}

// rvbench [--profile] [NAME...] runs the benchmarks named, or all; rvbench --profile-program PROGRAM [ARGUMENT...]
// samples a program of the build, or any other, from start to end.
int main(int count, char** arguments) try {
    std::span<char*> wanted{arguments + 1, arguments + count};
    // GetCurrentThread gives a pseudo handle that means whichever thread uses it. The sampler
    // needs one that still means this thread when another uses it, hence the duplicate.
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &profiling().mainThread, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    if (!wanted.empty() && wanted[0] == std::string_view{"--profile-program"}) {
        require(wanted.size() >= 2, "naming the program to profile");
        // A name with a separator or colon is taken as a path; a bare name is looked for beside
        // this program.
        const std::string program = std::strpbrk(wanted[1], "\\/:") ? wanted[1] : programPath(wanted[1]);
        const std::vector<std::string> programArguments(wanted.begin() + 2, wanted.end());
        profiling().on = true;
        DWORD exitCode = 0;
        const ProgramRun run = runAny(program, programArguments, program, nullptr, exitCode);
        printProfiles();
        fmt::print("exit code {}, {:.2f} s\n", exitCode, run.seconds);
        // Passes the program's own exit code on, so a script sees the same result as without
        // profiling.
        return static_cast<int>(exitCode);
    }
    if (!wanted.empty() && wanted[0] == std::string_view{"--child"}) {
        // The name is checked first because the operator[] below would add an unknown one with a
        // null function and call it.
        require(wanted.size() >= 2 && children().contains(wanted[1]), "finding the child's work");
        children()[wanted[1]](wanted.subspan(2));
        return EXIT_SUCCESS;
    }
    if (!wanted.empty() && wanted[0] == std::string_view{"--profile"}) {
        profiling().on = true;
        wanted = wanted.subspan(1);
    }
    // All names are checked before anything runs, so a misspelt last one does not cost the time of
    // the others.
    for (const std::string_view name : wanted)
        require(benchmarks().contains(name), fmt::format("finding \"{}\"", name));

    printRow("work", "measured", "baseline", "ratio", "limit");
    for (const auto& [name, run] : benchmarks()) {
        // Benchmarks run in the order of their names in the map, not of the command line, and one
        // that is named twice runs once.
        if (wanted.empty() || std::ranges::count(wanted, name) > 0) {
            run();
            printProfiles();
        }
    }
    return EXIT_SUCCESS;
} catch (const std::exception& error) {
    fmt::print(stderr, "{}\n", error.what());
    return EXIT_FAILURE;
}
