#include "support/printer.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>

#include "printer/postscript_printer.h"
#include "support/shell.h"
#include "support/test_files.h"

namespace {

constexpr const char* kOutputFile = "printer.ps";

bool install() {
    return addPostScriptPrinter(TestPrinter::kName, std::filesystem::absolute(kOutputFile).string(),
                                std::filesystem::absolute("printer.ppd").string());
}

}  // namespace

TestPrinter::TestPrinter() {
    static const bool installed = install();
    EXPECT_TRUE(installed && SetDefaultPrinterA(kName)) << "cannot install the printer: error " << GetLastError();
    std::filesystem::remove(kOutputFile);
}

std::string TestPrinter::postScript() const {
    return readTestFile(kOutputFile);
}

int TestPrinter::pageCount() const {
    constexpr std::string_view kPageMark = "\n%%Page:";
    const std::string job = postScript();
    int count = 0;
    for (size_t at = job.find(kPageMark); at != std::string::npos; at = job.find(kPageMark, at + 1))
        ++count;
    return count;
}

std::string TestPrinter::text(int page) const {
    const std::string range = page ? fmt::format("-dFirstPage={0} -dLastPage={0}", page) : "";
    return runShell(fmt::format("gs -q -sDEVICE=txtwrite {} -o - {}", range, kOutputFile));
}
