// rvprinter PORT: makes a PostScript printer that writes into the file PORT the default printer of this Wine prefix,
// so that printing can be tried on a machine without a print system.
#include <windows.h>

#include <winspool.h>

#include <cstdio>
#include <string>

#include "postscript_printer.h"

namespace {

constexpr char kName[] = "RecordView PostScript";

bool install(const std::string& port) {
    char folder[MAX_PATH] = {};
    if (!GetTempPathA(MAX_PATH, folder))
        return false;
    return addPostScriptPrinter(kName, port, std::string{folder} + "rvprinter.ppd") && SetDefaultPrinterA(kName);
}

}  // namespace

int main(int count, char** arguments) {
    if (count != 2) {
        std::fprintf(stderr, "usage: rvprinter PORT\n");
        return 2;
    }
    if (!install(arguments[1])) {
        std::fprintf(stderr, "rvprinter: the printer cannot be installed: error %lu\n", GetLastError());
        return 1;
    }
    return 0;
}
