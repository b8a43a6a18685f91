// An owner of ODBC handles that turns failed calls into exceptions.
#pragma once

#include <windows.h>

#include <sql.h>
#include <sqlext.h>

#include <stdexcept>
#include <string>

#include "common/scope.h"

namespace vm {

struct DbError : std::runtime_error {
    using runtime_error::runtime_error;
};

class OdbcHandle : NonCopyable {
public:
    OdbcHandle(SQLSMALLINT type, const OdbcHandle* parent);
    ~OdbcHandle() { SQLFreeHandle(type_, handle_); }

    operator SQLHANDLE() const { return handle_; }

    // Throws the driver's text on failure; false for "no data".
    bool check(SQLRETURN result) const {
        if (!SQL_SUCCEEDED(result) && result != SQL_NO_DATA)
            throw DbError{diagnostics()};
        return result != SQL_NO_DATA;
    }

private:
    std::string diagnostics() const;

    SQLSMALLINT type_;
    SQLHANDLE handle_ = SQL_NULL_HANDLE;
};

// ODBC takes its input texts without const.
inline SQLCHAR* odbcText(const std::string& text) {
    return reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.c_str()));
}

// Calls read(buffer, size, &length) with as much room as the text needs. Empty when the call fails.
template <class Read>
std::string readOdbcText(Read read) {
    constexpr size_t kUsualSize = 512;
    constexpr size_t kLargestSize = 32767;
    std::string text;
    for (const size_t size : {kUsualSize, kLargestSize}) {
        text.assign(size, '\0');
        SQLSMALLINT length = 0;
        if (!SQL_SUCCEEDED(read(odbcText(text), static_cast<SQLSMALLINT>(size), &length)))
            return {};
        if (static_cast<size_t>(length) + 1 < size)
            break;
    }
    if (const size_t end = text.find('\0'); end != std::string::npos)
        text.resize(end);  // the text ends at its first NUL
    return text;
}

}  // namespace vm
