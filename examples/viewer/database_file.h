// The file of a SQLite database that a connection string names. The SQLite driver makes an empty one where there is
// none, and the user then reads that a table is missing; the viewer says that the file is.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// What is wrong with the file that the string's Database key names, read as the SQLite driver reads it, when the
// driver is SQLite's: no such file exists, or, under Wine, it is named by a Windows path, which the driver would take
// as the name of a new file in the current folder. Empty for a file that exists or cannot be looked at, another
// driver, a database in memory or given as a URI, and a string without a database file: those go to the driver as
// they are.
std::optional<std::string> sqliteFileProblem(std::string_view connection);

// The file that the string's Database key names, when the driver is SQLite's and no such file exists (as when it was
// deleted, moved or renamed after the connection was made).
std::optional<std::string> missingSqliteFile(std::string_view connection);

// Whether a file of that name is there, as the SQLite driver names it.
bool isFilePresent(const std::string& name);
