#include "connection.h"

Connection::Connection(const std::string& text) {
    if (text.empty())
        return;
    statement_ = vmDbStatementCreate("ODBC", "", "", "", text.c_str());
    if (!statement_) {
        error_ = "There is not enough memory to connect.";
    } else if (vmDbStatementConnect(statement_, "", "", "") != VM_DB_OK) {
        error_ = vmDbErrorText(statement_);
        if (error_.empty())
            error_ = "The database refused the connection.";
        vmDbFreeStatement(statement_);
        statement_ = nullptr;
    }
}

// Freeing the connection rolls back whatever was not committed.
Connection::~Connection() {
    if (statement_)
        vmDbFreeStatement(statement_);
}
