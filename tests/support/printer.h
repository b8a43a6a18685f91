// A PostScript printer that writes to a file.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Makes another printer like it the default one, writing what is printed into `port`. A TestPrinter made afterwards
// makes its own the default again.
bool installDefaultPrinter(const std::string& name, const std::string& port);

// Makes the printer the default one, with nothing printed yet. It prints at 300 dpi on Letter (the default), Legal or
// A4 paper, with a quarter of an inch that it cannot reach on every side.
class TestPrinter {
public:
    static constexpr const char* kName = "Test Printer";

    TestPrinter();

    // These describe the last job.
    std::string postScript() const;
    int pageCount() const;
    // The text of a page, counted from 1, or of all pages, as Ghostscript reads it.
    std::string text(int page = 0) const;
    // The same of a file that a job printed into. A file that Ghostscript cannot read fails the test.
    static std::string textOf(const std::string& file, int page = 0);
    // The text of a page as a reader of the job made into a PDF extracts it: what lies beyond the paper's edge is not
    // on the page.
    std::string pdfText(int page) const;
    // The characters of a page where Ghostscript places them, in points from the top left of the sheet; a blank or a
    // no-break space is `blank`.
    struct Character {
        RECT box{};
        std::string text;  // As Ghostscript writes it, in UTF-8.
        bool blank = false;
    };
    std::vector<Character> characters(int page) const;
};
