/*
 * Installs a PostScript printer whose port is a file in the working directory, then answers
 * questions about the last job from that file. The page count comes from the raw PostScript, while
 * text and character positions come from gs, ps2pdf and pdftotext, run through the shell. Every
 * TestPrinter uses the same file, so making another one discards what was printed before.
 */
#include "support/printer.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <regex>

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

bool installDefaultPrinter(const std::string& name, const std::string& port) {
    return addPostScriptPrinter(name, port, std::filesystem::absolute(name + ".ppd").string()) &&
           SetDefaultPrinterA(name.c_str());
}

TestPrinter::TestPrinter() {
    // The static installs the printer once per process, for the first TestPrinter. Later ones only
    // make it the default again and remove the old output; a missing file is no error for the
    // removal.
    static const bool installed = install();
    EXPECT_TRUE(installed && SetDefaultPrinterA(kName)) << "cannot install the printer: error " << GetLastError();
    std::filesystem::remove(kOutputFile);
}

std::string TestPrinter::postScript() const {
    return readTestFile(kOutputFile);
}

int TestPrinter::pageCount() const {
    // The line break and the colon make the match exact: "%%Page: 2 2" at the start of a line
    // counts, "%%Pages: 2" does not.
    constexpr std::string_view kPageMark = "\n%%Page:";
    const std::string job = postScript();
    int count = 0;
    for (size_t at = job.find(kPageMark); at != std::string::npos; at = job.find(kPageMark, at + 1))
        ++count;
    return count;
}

std::string TestPrinter::text(int page) const {
    return textOf(kOutputFile, page);
}

std::string TestPrinter::textOf(const std::string& file, int page) {
    // Page 0 leaves the range empty, so gs reads the whole job; page 2 gives "-dFirstPage=2
    // -dLastPage=2".
    const std::string range = page ? fmt::format("-dFirstPage={0} -dLastPage={0}", page) : "";
    return runShell(fmt::format("gs -q -sDEVICE=txtwrite {} -o - '{}'", range, file));
}

std::string TestPrinter::pdfText(int page) const {
    return runShell(
        fmt::format("ps2pdf '{0}' printer.pdf && pdftotext -layout -f {1} -l {1} printer.pdf -", kOutputFile, page));
}

namespace {

// A character of Ghostscript's XML: an entity or the character itself.
std::string decoded(const std::string& written) {
    static const std::pair<const char*, const char*> kNamed[] = {
        {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}};
    for (const auto& [entity, text] : kNamed) {
        if (written == entity)
            return text;
    }
    if (!written.starts_with("&#x"))
        return written;
    // For "&#xe9;" the conversion gets "e9;" and stops at the semicolon. The result, 0xE9, takes
    // the two-byte form below and becomes C3 A9.
    const auto code = static_cast<char32_t>(std::stoul(written.substr(3), nullptr, 16));
    if (code < 0x80)
        return std::string(1, static_cast<char>(code));
    if (code < 0x800)
        return {static_cast<char>(0xC0 | (code >> 6)), static_cast<char>(0x80 | (code & 0x3F))};
    // Three bytes carry 4, 6 and 6 bits: 0x20AC becomes E2 82 AC.
    return {static_cast<char>(0xE0 | (code >> 12)), static_cast<char>(0x80 | ((code >> 6) & 0x3F)),
            static_cast<char>(0x80 | (code & 0x3F))};
}

}  // namespace

std::vector<TestPrinter::Character> TestPrinter::characters(int page) const {
    const std::string xml = runShell(fmt::format(
        "gs -q -sDEVICE=txtwrite -dTextFormat=0 -dFirstPage={0} -dLastPage={0} -o - {1}", page, kOutputFile));
    // Coordinates may be negative, for a character beyond the top or left edge. The text ends at
    // the next quote, since a quote within it is written as an entity.
    static const std::regex kCharacter{R"re(<char bbox="(-?\d+) (-?\d+) (-?\d+) (-?\d+)" c="([^"]*)"/>)re"};
    std::vector<Character> found;
    for (auto match = std::sregex_iterator{xml.begin(), xml.end(), kCharacter}; match != std::sregex_iterator{};
         ++match) {
        const auto& m = *match;
        Character character{{std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4])}, decoded(m[5])};
        character.blank = character.text == " " || character.text == "\u00a0";
        found.push_back(std::move(character));
    }
    return found;
}
