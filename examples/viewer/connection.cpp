#include "connection.h"

#include <windows.h>

#include <algorithm>
#include <string_view>

#include "database_file.h"

namespace {

// The connection string as it may be shown: a password is not. A value in braces may hold a ';'.
std::string withoutPassword(std::string_view text) {
    std::string shown;
    while (!text.empty()) {
        const size_t equals = text.find('=');
        const size_t braced = equals + 1 < text.size() && text[equals + 1] == '{' ? text.find('}', equals) : equals;
        const size_t end = std::min(text.find(';', braced == std::string_view::npos ? equals : braced), text.size());
        const std::string key{text.substr(0, std::min(equals, end))};
        const bool secret =
            equals < end && (_stricmp(key.c_str(), "PWD") == 0 || _stricmp(key.c_str(), "PASSWORD") == 0);
        shown += secret ? key + "=..." : std::string{text.substr(0, end)};
        if (end < text.size())
            shown += ';';
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return shown;
}

}  // namespace

Connection::Connection(const std::string& text) {
    if (text.empty())
        return;
    if (const auto missing = missingSqliteFile(text)) {
        error_ = withoutPassword(text) + ": The database file " + *missing + " does not exist.";
        return;
    }
    statement_ = vmDbStatementCreate("ODBC", "", "", "", text.c_str());
    if (!statement_) {
        error_ = "There is not enough memory to connect.";
    } else if (vmDbStatementConnect(statement_, "", "", "") != VM_DB_OK) {
        error_ = vmDbErrorText(statement_);
        if (error_.empty())
            error_ = "The database refused the connection.";
        error_ = withoutPassword(text) + ": " + error_;
        vmDbFreeStatement(statement_);
        statement_ = nullptr;
    }
}

// Freeing the connection rolls back whatever was not committed.
Connection::~Connection() {
    if (statement_)
        vmDbFreeStatement(statement_);
}
