#include "vm/db/odbc.h"

#include <vector>

#include "common/text.h"

namespace vm {

OdbcHandle::OdbcHandle(SQLSMALLINT type, const OdbcHandle* parent) : type_{type} {
    if (!SQL_SUCCEEDED(SQLAllocHandle(type, parent ? parent->handle_ : SQL_NULL_HANDLE, &handle_)))
        throw DbError{parent ? parent->diagnostics() : "ODBC is not available."};
}

std::string OdbcHandle::diagnostics() const {
    constexpr SQLSMALLINT kMaxRecords = 8;
    std::vector<std::string> messages;
    for (SQLSMALLINT record = 1; record <= kMaxRecords; ++record) {
        const std::string message = readOdbcText([&](SQLCHAR* buffer, SQLSMALLINT size, SQLSMALLINT* length) {
            SQLCHAR state[SQL_SQLSTATE_SIZE + 1];
            SQLINTEGER nativeCode = 0;
            return SQLGetDiagRec(type_, handle_, record, state, &nativeCode, buffer, size, length);
        });
        if (message.empty())
            break;
        messages.emplace_back(trim(message));
    }
    return messages.empty() ? "The ODBC driver failed without a message." : join(messages, "\r\n");
}

}  // namespace vm
