// Printing a rich-text letter costs what its pages show: each page is drawn from its own lines, however long the
// letter is.
#include <windows.h>

#include <fmt/format.h>
#include <recordview/messages.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "harness.h"
#include "printer/postscript_printer.h"

namespace {

constexpr const char* kPrinter = "Bench Printer";
constexpr const char* kOutput = "letter.ps";
constexpr int kShortPages = 2, kLongPages = 20;
// Lines of the letter below that fill a page between its header and its footer, on Letter paper. Each letter ends
// half-way down its last page.
constexpr int kLinesPerPage = 52;
constexpr double kTenTimesTheWork = 13;

// A letter of so many pages to the first customer, with a header and a footer on each.
std::string letter(int pages) {
    std::string body;
    const int lines = pages * kLinesPerPage - kLinesPerPage / 2;
    for (int line = 1; line <= lines; ++line)
        body += fmt::format("Item {:04} of the order, with the words of a line that a letter holds.\\par\n", line);
    return fmt::format(R"(release 6;
recordview(units=2 processing=7 print.documentname="Letter"
    print.margin.left=1000 print.margin.right=1000 print.margin.top=800 print.margin.bottom=800
    richtext.headerfooter=yes)
header(text="{{\rtf1\ansi\deff0{{\fonttbl{{\f0\fswiss Arial;}}}}\fs32\b Alder Paper Supply\b0\fs18\par 1 Mill Road\par\par}}")
detail(text="{{\rtf1\ansi\deff0{{\fonttbl{{\f0\fswiss Arial;}}}}\plain\fs22
Dear {{\field{{\*\fldinst INPUTFIELD CUSTOMER}}{{\fldrslt }}}},\par\par
{}Yours sincerely,\par}}")
footer(text="{{\rtf1\ansi\deff0{{\fonttbl{{\f0\fswiss Arial;}}}}\fs16\i Alder Paper Supply, registered in Ashford.\par}}")
table(
    column=(type=long name=id dbname="sales.id" key=yes)
    column=(type=char(30) name=customer dbname="sales.customer")
    retrieve="select id, customer from sales where id = 1")
column(id=2 name=customer format="[general]")
)",
                       body);
}

int printedPages() {
    std::ifstream file{kOutput, std::ios::binary};
    std::stringstream job;
    job << file.rdbuf();
    const std::string text = job.str();
    int pages = 0;
    for (size_t at = text.find("\n%%Page:"); at != std::string::npos; at = text.find("\n%%Page:", at + 1))
        ++pages;
    return pages;
}

// The seconds that a letter of so many pages takes to print.
double printTime(const BenchView& view, int pages) {
    std::filesystem::remove(kOutput);
    const double seconds = secondsOf([&] { require(view.send(RVM_PRINT, 1) == 0, "printing the letter"); });
    require(printedPages() == pages, fmt::format("a letter of {} pages", pages));
    return seconds;
}

void printLetters() {
    require(addPostScriptPrinter(kPrinter, std::filesystem::absolute(kOutput).string(),
                                 std::filesystem::absolute("letter.ppd").string()) &&
                SetDefaultPrinterA(kPrinter),
            "installing a printer");
    const BenchView shortLetter{letter(kShortPages)};
    const BenchView longLetter{letter(kLongPages)};
    require(shortLetter.retrieve() == 1 && longLetter.retrieve() == 1, "retrieving");
    const std::function<double()> trials[] = {[&] { return printTime(shortLetter, kShortPages); },
                                              [&] { return printTime(longLetter, kLongPages); }};
    const std::vector<double> best = bestOfEach(trials);
    reportRatio(fmt::format("print a letter of {} pages", kLongPages), best[1], fmt::format("{} pages", kShortPages),
                best[0], kTenTimesTheWork);
}

const Benchmark letters{"letters", printLetters};

}  // namespace
