#include "connection.h"

#include <windows.h>

#include <algorithm>
#include <string_view>

#include "database_file.h"

namespace {

// The connection string as it may be shown: a password is not. A value in braces may hold ';', and "}}" in it stands
// for '}', so only a single '}' closes it. A piece without '=' after a password is no key of its own but the rest of
// a password with a ';' that has no braces, and is hidden with it.
std::string withoutPassword(std::string_view text) {
    constexpr size_t npos = std::string_view::npos;
    std::string shown;
    bool hiding = false;
    while (!text.empty()) {
        const size_t equals = std::min(text.find('='), text.size());
        size_t end = std::min(text.find(';'), text.size());
        if (const size_t value = text.find_first_not_of(" \t", equals + 1);
            equals < end && value != npos && text[value] == '{') {
            size_t closing = value + 1;
            while ((closing = text.find('}', closing)) != npos && text.substr(closing).starts_with("}}"))
                closing += 2;
            end = closing == npos ? text.size() : std::min(text.find(';', closing), text.size());
        }
        if (hiding && equals >= end) {
            if (end == text.size())
                shown.pop_back();
            text.remove_prefix(std::min(end + 1, text.size()));
            continue;
        }
        std::string_view key = text.substr(0, std::min(equals, end));
        key.remove_prefix(std::min(key.find_first_not_of(" \t"), key.size()));
        key = key.substr(0, key.find_last_not_of(" \t") + 1);
        const std::string name{key};
        const bool secret =
            equals < end && (_stricmp(name.c_str(), "PWD") == 0 || _stricmp(name.c_str(), "PASSWORD") == 0);
        hiding = secret;
        shown += secret ? std::string{text.substr(0, equals)} + "=..." : std::string{text.substr(0, end)};
        if (end < text.size())
            shown += ';';
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return shown;
}

}  // namespace

Connection::Connection(const std::string& text) : text_{text} {
    if (!text.empty())
        statement_ = connect();
}

VmDbStatement* Connection::connect() {
    error_.clear();
    if (const auto problem = sqliteFileProblem(text_)) {
        error_ = withoutPassword(text_) + ": " + *problem;
        return nullptr;
    }
    VmDbStatement* statement = vmDbStatementCreate("ODBC", "", "", "", text_.c_str());
    if (!statement) {
        error_ = "There is not enough memory to connect.";
    } else if (vmDbStatementConnect(statement, "", "", "") != VM_DB_OK) {
        error_ = vmDbErrorText(statement);
        if (error_.empty())
            error_ = "The database refused the connection.";
        error_ = withoutPassword(text_) + ": " + error_;
        vmDbFreeStatement(statement);
        statement = nullptr;
    }
    return statement;
}

bool Connection::reconnect() {
    if (text_.empty())
        return false;
    VmDbStatement* statement = connect();
    if (!statement)
        return false;
    // The old connection is gone with whatever it held, so freeing it loses nothing.
    if (statement_)
        vmDbFreeStatement(statement_);
    statement_ = statement;
    return true;
}

// Freeing the connection rolls back whatever was not committed.
Connection::~Connection() {
    if (statement_)
        vmDbFreeStatement(statement_);
}

std::optional<std::string> Connection::goneFile() const {
    return statement_ ? missingSqliteFile(text_) : std::nullopt;
}

bool Connection::metDeadlock() const {
    constexpr std::string_view kDeadlock = "40P01";
    return statement_ && vmDbFailureState(statement_) == kDeadlock;
}
