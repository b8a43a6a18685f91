// rvview: a sample host that shows a definition's rows from an ODBC database, with the library doing all the work.
#include <fmt/format.h>

#include <recordview/exchange.h>
#include <recordview/messages.h>
#include <recordview/syntax.h>
#include <recordview/window.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

#include "connection.h"
#include "options.h"
#include "save_formats.h"
#include "screenshot.h"
#include "viewer.h"

namespace {

int fail(const std::string& problem) {
    std::fprintf(stderr, "rvview: %s\n", problem.c_str());
    return 1;
}

// Retrieves, paints, writes the picture and ends: for documentation and for tests, so a fault is a failure.
int takeScreenshot(Viewer& viewer, const Options& options) {
    const long rows = viewer.fetchRows();
    if (rows < 0 || viewer.failed())
        return fail("the rows could not be retrieved");
    viewer.paintNow();
    if (!saveScreenshot(viewer.frame(), options.screenshot))
        return fail(fmt::format("{} cannot be written", options.screenshot));
    std::printf("%s shown in %s\n", counted(rows, "row").c_str(), options.screenshot.c_str());
    return 0;
}

// Retrieves, saves the rows and ends, as a screenshot does.
int saveRows(Viewer& viewer, const Options& options) {
    const SaveFormat* format = saveFormatOf(options.saveAs);
    if (!format)
        return fail(fmt::format("{} does not name a format that rows can be saved in; the extension is one of {}",
                                options.saveAs, knownExtensions()));
    if (viewer.fetchRows() < 0 || viewer.failed())
        return fail("the rows could not be retrieved");
    const long rows = viewer.saveRows(*format, options.saveAs);
    if (rows < 0)
        return fail(fmt::format("{} cannot be written{}", options.saveAs, viewer.saveError()));
    std::printf("%s\n", savedRows(rows, options.saveAs, *format).c_str());
    return 0;
}

// Retrieves, prints the rows into the file without asking anybody anything, and ends.
int printRows(Viewer& viewer, const Options& options) {
    if (viewer.fetchRows() < 0 || viewer.failed())
        return fail("the rows could not be retrieved");
    const std::string statement = "recordview.print.filename=" + quoted(options.print);
    if (char* error = rvModify(viewer.view(), statement.c_str())) {
        rvStgFree(viewer.view(), error);
        return fail(fmt::format("{} cannot be printed to", options.print));
    }
    viewer.takePrintedSheets();
    if (rvSendMessage(viewer.view(), RVM_PRINT, 1, 0) < 0) {
        const std::string reason = viewer.saveError();
        return fail(fmt::format("{} cannot be {}{}", options.print, reason.empty() ? "printed" : "written", reason));
    }
    // As the Print dialog's status line says it, counting the sheets that the end of the print reported.
    const std::optional<long> sheets = viewer.takePrintedSheets();
    std::printf("Printed %s into %s\n", sheets ? counted(*sheets, "sheet").c_str() : "the rows", options.print.c_str());
    return 0;
}

}  // namespace

int main(int count, char** arguments) {
    std::string error;
    const auto options = parseOptions(count, arguments, error);
    if (!options)
        return fail(fmt::format("{}\n{}", error, kUsage));

    Connection connection{options->connection};
    Viewer viewer{*options, connection};
    if (!connection.error().empty())
        return viewer.report(fmt::format("The database cannot be opened: {}", connection.error())), 1;
    if (!viewer.create(GetModuleHandleA(nullptr)))
        return 1;
    if (!(options->sql ? viewer.openSelect(*options->sql, options->style) : viewer.open(options->definition)))
        return 1;
    // An unattended run that falls back to the default style makes its output and fails all the same.
    const auto finish = [&](int result) { return result == 0 && viewer.styleRefused() ? 1 : result; };
    if (!options->screenshot.empty())
        return finish(takeScreenshot(viewer, *options));
    if (!options->saveAs.empty())
        return finish(saveRows(viewer, *options));
    if (!options->print.empty())
        return finish(printRows(viewer, *options));
    viewer.fetchRows();
    return viewer.run();
}
