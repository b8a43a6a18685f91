// The viewer on a table of the size that a user opens, against the library's own retrieve of the same rows.
#include <fmt/format.h>
#include <recordview/generate.h>

#include <memory>
#include <vector>

#include "harness.h"

namespace {

// The table "big" of the database that scripts/bench makes, opened as a user opens it.
constexpr int kBigRows = 200'000;
constexpr int kFewRows = 10;
constexpr const char* kBigConnection = "DRIVER=SQLite3;Database=big.db";

std::string bigSelect(int rows) {
    return rows == kBigRows ? "select * from big" : fmt::format("select * from big where id <= {}", rows);
}

// The definition that the viewer makes of a select, made as it makes it.
std::string generatedDefinition(const std::string& select) {
    VmDbStatement* connection = vmDbStatementCreate("ODBC", "", "", "", kBigConnection);
    const ScopeExit disconnect{[&] { vmDbFreeStatement(connection); }};
    require(connection && vmDbStatementConnect(connection, "", "", "") == VM_DB_OK, "connecting");
    const std::unique_ptr<VmPool, decltype(&vmPoolDestroy)> pool{vmPoolCreate(0), vmPoolDestroy};
    std::array<char, 256> error{};
    char* text = rvSyntaxFromSQL(pool.get(), nullptr, connection, select.c_str(), nullptr, "", error.data());
    require(text, error.data());
    const std::string definition = text;
    rvSyntaxFree(pool.get(), text);
    return definition;
}

double timeLibrary(const std::string& definition, bool interactive, bool shown, std::string_view work) {
    const BenchView view{definition, {.connection = kBigConnection, .shown = shown}};
    return secondsOf([&] { require(view.retrieve(interactive) == kBigRows, "retrieving"); }, work);
}

// rvview run as a user runs it, until it has written what `output` names; it says how many rows it retrieved.
double timeViewer(int rows, std::string_view output, const std::string& file, std::string_view work) {
    const std::vector<std::string> arguments{"--connect",     kBigConnection,      "--sql",
                                             bigSelect(rows), std::string{output}, file};
    const ProgramRun run = runProgram("rvview.exe", arguments, work);
    require(run.output.starts_with(fmt::format("{} rows", rows)), fmt::format("the viewer's retrieve: {}", run.output));
    return run.seconds;
}

const Benchmark viewer{
    "viewer", [] {
        const std::string definition = generatedDefinition(bigSelect(kBigRows));
        const std::function<double()> trials[] = {
            [&] { return timeLibrary(definition, false, true, "the plain retrieve"); },
            [&] { return timeLibrary(definition, true, false, "the interactive retrieve, hidden window"); },
            [&] { return timeLibrary(definition, true, true, "the interactive retrieve, shown"); },
            [] { return timeViewer(kBigRows, "--screenshot", "big.png", "the viewer, shown"); },
            [] { return timeViewer(kFewRows, "--screenshot", "few.png", "the viewer's start-up, shown"); },
            [] { return timeViewer(kBigRows, "--save-as", "big.txt", "the viewer, unattended"); },
            [] { return timeViewer(kFewRows, "--save-as", "few.txt", "the viewer's start-up, unattended"); },
        };
        const std::vector<double> best = bestOfEach(trials);
        const double plain = best[0];
        const std::string baseline = fmt::format("the plain retrieve of {}", kBigRows);
        reportRatio(fmt::format("interactive retrieve, {} rows, hidden window", kBigRows), best[1], baseline, plain,
                    1.5);
        reportRatio(fmt::format("interactive retrieve, {} rows, shown", kBigRows), best[2], baseline, plain, 1.5);
        const auto viewerRow = [&](std::string_view how, double seconds, double startUp) {
            reportRatio(
                fmt::format("the viewer, {} rows, {}, less {:.0f} ms for {}", kBigRows, how, startUp * 1000, kFewRows),
                seconds - startUp, baseline, plain, 3);
        };
        viewerRow("shown", best[3], best[4]);
        viewerRow("unattended (saved as text)", best[5], best[6]);
    }};

}  // namespace
