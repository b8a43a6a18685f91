#include "database_file.h"

#include <windows.h>

#include <algorithm>
#include <cctype>

#include "typed_path.h"

namespace {

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view kBlanks = " \t";
    const size_t first = text.find_first_not_of(kBlanks);
    return first == std::string_view::npos ? "" : text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

int folded(char c) {
    return std::tolower(static_cast<unsigned char>(c));
}

bool equalNoCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, {}, folded, folded);
}

bool containsNoCase(std::string_view text, std::string_view part) {
    return !std::ranges::search(text, part, {}, folded, folded).empty();
}

// The value of the first pair with this key. The driver takes a value up to the next ';' as it stands, braces and
// all, with the blanks around it and its key taken off; the driver manager takes the braces off a driver's name.
std::optional<std::string_view> valueOf(std::string_view connection, std::string_view key) {
    while (!connection.empty()) {
        const size_t end = std::min(connection.find(';'), connection.size());
        const std::string_view pair = connection.substr(0, end);
        const size_t equals = pair.find('=');
        if (equals != std::string_view::npos && equalNoCase(trimmed(pair.substr(0, equals)), key))
            return trimmed(pair.substr(equals + 1));
        connection.remove_prefix(std::min(end + 1, connection.size()));
    }
    return std::nullopt;
}

// Under Wine the SQLite driver is a Linux library, which takes the name as a path of the machine's.
bool isWindowsPath(std::string_view name) {
    const bool drive = name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]));
    return drive || name.find('\\') != std::string_view::npos;
}

// The file that the string's Database key names, when the driver is SQLite's and the database is a file.
std::optional<std::string> sqliteFile(std::string_view connection) {
    std::string_view driver = valueOf(connection, "DRIVER").value_or("");
    if (driver.size() >= 2 && driver.front() == '{' && driver.back() == '}')
        driver = driver.substr(1, driver.size() - 2);
    const std::string_view file = valueOf(connection, "Database").value_or("");
    if (!containsNoCase(driver, "sqlite") || file.empty() || file == ":memory:" ||
        equalNoCase(file.substr(0, 5), "file:"))
        return std::nullopt;
    return std::string{file};
}

bool isMissing(const std::string& name) {
    if (GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES)
        return false;
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

}  // namespace

bool isFilePresent(const std::string& name) {
    return !isMissing(name);
}

std::optional<std::string> missingSqliteFile(std::string_view connection) {
    std::optional<std::string> name = sqliteFile(connection);
    return name && isMissing(*name) ? name : std::nullopt;
}

std::optional<std::string> sqliteFileProblem(std::string_view connection) {
    const std::optional<std::string> name = sqliteFile(connection);
    if (!name)
        return std::nullopt;
    if (isWindowsPath(*name) && underWine())
        return "The database file " + *name +
               " is named by a Windows path, which the SQLite driver takes as the name of a file in the current "
               "folder: name it by its Unix path.";
    if (!isMissing(*name))
        return std::nullopt;
    return "The database file " + *name + " does not exist.";
}
