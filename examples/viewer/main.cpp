// rvview: a sample host that shows a definition's rows from an ODBC database, with the library doing all the work.
#include <fmt/format.h>

#include <cstdio>

#include "connection.h"
#include "options.h"
#include "screenshot.h"
#include "viewer.h"

namespace {

int fail(const std::string& problem) {
    std::fprintf(stderr, "rvview: %s\n", problem.c_str());
    return 1;
}

// Retrieves, paints, writes the picture and ends: for documentation and for tests, so a fault is a failure.
int takeScreenshot(Viewer& viewer, const Options& options) {
    const long rows = viewer.retrieve();
    if (rows < 0 || viewer.failed())
        return fail("the rows could not be retrieved");
    viewer.paintNow();
    if (!saveScreenshot(viewer.frame(), options.screenshot))
        return fail(fmt::format("{} cannot be written", options.screenshot));
    std::printf("%ld rows\n", rows);
    return 0;
}

}  // namespace

int main(int count, char** arguments) {
    std::string error;
    const auto options = parseOptions(count, arguments, error);
    if (!options)
        return fail(fmt::format("{}\n{}", error, kUsage));

    const Connection connection{options->connection};
    Viewer viewer{*options, connection};
    if (!connection.error().empty())
        return viewer.report(fmt::format("The database cannot be opened: {}", connection.error())), 1;
    if (!viewer.create(GetModuleHandleA(nullptr)) || !viewer.open(options->definition))
        return 1;
    if (!options->screenshot.empty())
        return takeScreenshot(viewer, *options);
    viewer.retrieve();
    return viewer.run();
}
