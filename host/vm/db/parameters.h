// The values bound to the markers of a statement.
#pragma once

#include <kfvm/database.h>

#include <span>
#include <string>
#include <vector>

#include "vm/db/dialect.h"
#include "vm/db/driver_text.h"
#include "vm/db/odbc.h"

namespace vm {

// Holds them bound for as long as it lives. The bytes of texts and blobs stay the caller's.
class BoundParameters : NonCopyable {
public:
    BoundParameters(const OdbcHandle& statement, Dbms dbms, const DriverText& road, std::span<const VmDbValue> values);
    ~BoundParameters() { SQLFreeStmt(statement_, SQL_RESET_PARAMS); }

private:
    struct Parameter {
        SQLSMALLINT transferType = SQL_C_CHAR;
        SQLSMALLINT sqlType = SQL_VARCHAR;
        SQLULEN size = 0;
        SQLSMALLINT scale = 0;
        const void* data = nullptr;
        SQLLEN length = 0;
        std::string text;
        std::wstring wide;
        double number = 0;
        int64_t integer = 0;

        void set(const VmDbValue& value, Dbms dbms, const DriverText& road);
        void setBytes(std::string_view bytes);
        void setText(std::string converted);
        void setWide(std::string_view text);
        void setWide(std::wstring converted);
        void setPlain(std::string converted);
        void setNumber(SQLSMALLINT type, double value);
        void setInteger(SQLSMALLINT type, int64_t value);
    };

    const OdbcHandle& statement_;
    std::vector<Parameter> parameters_;
};

}  // namespace vm
