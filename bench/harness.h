// Measures work through the exported interface, each figure beside a baseline from the same run.
#pragma once

#include <kfvm/database.h>
#include <recordview/recordview.h>

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/scope.h"

// Declare one at namespace scope; the command line picks benchmarks by name.
struct Benchmark {
    Benchmark(std::string_view name, void (*run)());
};

// Work that must have a process of its own, as the peak of a working set must: `rvbench --child NAME ARGUMENT...` runs
// it, and runChild answers what it wrote on its standard output.
struct ChildWork {
    ChildWork(std::string_view name, void (*run)(std::span<char*> arguments));
};
std::string runChild(std::string_view name, const std::vector<std::string>& arguments);

// Stops the run: a figure for work that went wrong would mean nothing.
void require(bool condition, std::string_view what);

// With --profile, the main thread is sampled while the work runs, and the samples of each kind of work are printed
// after its benchmark; its times then count the sampling too.
double secondsOf(const std::function<void()>& work, std::string_view profiledAs = "the measured work");
struct ProgramRun {
    double seconds = 0;
    // What it wrote on its standard output.
    std::string output;
};
// Runs a program of the build with its arguments, from start to end; with --profile its main thread is sampled. A
// program that fails stops the run.
ProgramRun runProgram(std::string_view program, std::span<const std::string> arguments, std::string_view profiledAs);
// The least of a few trials, each of which answers its own time so that it can leave its set-up out.
inline constexpr int kTrials = 3;
double bestOf(const std::function<double()>& trial);
// The same for several, whose trials take turns: how fast the system answers changes over seconds, and so meets each
// of them alike.
std::vector<double> bestOfEach(std::span<const std::function<double()>> trials, int rounds = kTrials);
// A baseline and the work measured against it, in turns. On a busy machine a trial of either can be slowed by
// half; the median of the ratios of the trials taken side by side is steadier than the ratio of the best of each.
struct PairedTimes {
    double baseline = 0, measured = 0;  // the medians of each
    double ratio = 0;                   // the median of the ratios of each round
};
PairedTimes pairedTrials(const std::function<double()>& baseline, const std::function<double()>& measured, int rounds);

// The bytes of the live heap blocks of the process.
double bytesInUse();
// What the process holds in memory now, and the most it has held.
struct WorkingSet {
    double now = 0, peak = 0;
};
WorkingSet workingSet();

void reportRatio(std::string_view work, double seconds, std::string_view baseline, double baselineSeconds,
                 double limit);
void reportRatio(std::string_view work, const PairedTimes& times, std::string_view baseline, double limit);
void reportBytes(std::string_view work, double bytes, double limit);
// A figure that is compared with nothing, such as a checksum.
void reportText(std::string_view work, std::string_view text);
void reportBytes(std::string_view work, double bytes, std::string_view baseline, double baselineBytes, double limit);
// One call's time, in microseconds.
void reportCall(std::string_view work, double seconds, double limitMicroseconds);
void reportCallRatio(std::string_view work, double seconds, std::string_view baseline, double baselineSeconds,
                     double limit);
// Ten times the work may cost thirteen times as much. The trial answers the seconds for a size.
void reportScaling(std::string_view work, int size, const std::function<double(int)>& trial);

inline constexpr const char* kConnectionString = "DRIVER=SQLite3;Database=bench.db;StepAPI=1";

// Where a BenchView finds its rows and the definitions that it names, and whether its window is shown.
struct ViewSetup {
    std::string_view library;
    const char* connection = kConnectionString;
    bool shown = true;
};

// A RecordView, the child of a shown window, with a connection to the benchmark's database.
class BenchView : NonCopyable {
public:
    explicit BenchView(const std::string& definition, const ViewSetup& setup = {});
    ~BenchView();

    operator HWND() const { return window_; }
    template <class LParam = LPARAM>
    LRESULT send(UINT message, WPARAM wParam = 0, LParam lParam = {}) const {
        return rvSendMessage(window_, message, wParam, (LPARAM)lParam);
    }
    // An interactive retrieve dispatches messages between rows.
    int retrieve(bool interactive = false) const { return rvRetrieve(window_, nullptr, interactive); }
    int rowCount() const { return send(RVM_ROWCOUNT); }
    void paint() const;
    std::string describe(const std::string& request) const;

private:
    HWND parent_, window_;
    VmDbStatement* connection_;
};

// A window of the kind and size that a BenchView shows its rows in, which paints nothing: what the system alone takes
// to paint part of a RecordView.
class EmptyView : NonCopyable {
public:
    EmptyView();
    ~EmptyView();

    operator HWND() const { return window_; }

private:
    HWND parent_, window_;
};

// The table "sales" of the database that scripts/bench makes.
inline constexpr int kSalesRows = 1'000'000;
enum SalesColumn : short { kId = 1, kCustomer, kRegion, kOrdered, kQuantity, kAmount };

std::string salesSelect(int rows);
// The table statement for its first rows, and a whole definition that shows them.
std::string salesTable(int rows);
std::string salesDefinition(int rows, std::string_view moreStatements = {});
