// What the command line asks of the viewer.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

inline constexpr const char* kUsage =
    "usage: rvview [--connect TEXT] [--libraries FILE;...] [--size WIDTHxHEIGHT] [--screenshot FILE.png] "
    "[--save-as FILE] [--print FILE.ps] (DEFINITION | REPORT | --sql SELECT [--style TEXT])";

struct Options {
    std::string definition;  // the file of a definition's text, or a report file that brings its rows
    // Object libraries, separated by ';', where drop-down and nested definitions are looked for.
    std::string libraries;
    // In place of a definition, a select of which the library makes one, in the presentation style given. An empty
    // select is given all the same, and the library says what is wrong with it.
    std::optional<std::string> sql;
    std::string style;
    std::string connection;  // an ODBC connection string; without one the view works with no database
    SIZE frame{1000, 700};   // the window's outer size, in pixels, as the user leaves it after dragging its edges
    // When set, the viewer retrieves, writes a picture of its window to this file and ends, without asking anybody
    // anything.
    std::string screenshot;
    // Likewise, but saves the rows to this file in the format that its extension names.
    std::string saveAs;
    // Likewise, but prints the rows on the default printer into this file.
    std::string print;

    // Nobody is there to answer a message box: each problem is printed, and ends the viewer with a failure.
    bool unattended() const { return !screenshot.empty() || !saveAs.empty() || !print.empty(); }
};

// Empty, with the reason in `error`, for a command line that cannot be used.
std::optional<Options> parseOptions(int count, char** arguments, std::string& error);
