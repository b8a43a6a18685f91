// A PostScript printer for Wine's driver that writes each job into a file, for machines without a print system.
#pragma once

#include <string>

// Adds the printer NAME, which writes into the file PORT and prints at 300 dpi on Letter (the default), Legal or A4
// paper, with a quarter of an inch that it cannot reach on every side. Its description is written to the file
// DESCRIPTION. It does not become the default printer.
bool addPostScriptPrinter(std::string name, std::string port, std::string description);
