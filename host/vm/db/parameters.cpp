/*
 * Describes each value to ODBC by a C type, an SQL type, a size and a buffer, and binds it to the
 * marker of the same position. Numbers travel in binary, decimals, dates and times as plain text,
 * and other texts in wide characters or the driver's own bytes, as the road says. The driver reads
 * the buffers when the statement runs, not when they are bound, so the object must outlive the run
 * and its vector must not grow.
 */
#include "vm/db/parameters.h"

#include "common/numbers.h"
#include "common/wide.h"
#include "vm/db/value_text.h"

namespace vm {
namespace {

// In UTF-16 units for a wide text, in bytes for a plain one: 8000 still go as a VARCHAR type, 8001
// as a LONGVARCHAR type.
constexpr size_t kLongestShortValue = 8000;
constexpr SQLULEN kNumberDigits = 15;

// "12.50" gives 5 - 2 - 1 = 2, and a text without a point gives 0.
SQLSMALLINT digitsAfterPoint(std::string_view text) {
    const size_t point = text.find('.');
    return static_cast<SQLSMALLINT>(point == std::string_view::npos ? 0 : text.size() - point - 1);
}

std::string decimalText(const VmDecimal& value) {
    std::string text(VM_DECIMAL_TEXT_SIZE, '\0');
    text.resize(static_cast<size_t>(vmDecimalToText(text.data(), VM_DECIMAL_TEXT_SIZE, &value)));
    return text;
}

std::string temporalText(VmDateTime value, VmDbType type) {
    if (type == VM_DB_DATE)
        value.hour = VM_NO_TIME;
    else if (type == VM_DB_TIME)
        value.year = VM_NO_DATE;
    else if (value.hour == VM_NO_TIME)
        value = {0, value.year, value.month, value.day, 0, 0, 0, 0};
    return isoText(value);
}

}  // namespace

BoundParameters::BoundParameters(const OdbcHandle& statement, Dbms dbms, const DriverText& road,
                                 std::span<const VmDbValue> values)
    : statement_{statement}, parameters_(values.size()) {
    // A constructor that throws runs no destructor, so a failed bind must itself release the
    // addresses inside parameters_ that the driver already holds.
    ScopeExit unbind{[&] { SQLFreeStmt(statement, SQL_RESET_PARAMS); }};
    for (size_t index = 0; index < values.size(); ++index) {
        VmDbValue value = values[index];
        // A null still goes through set, which picks its types, so whatever the caller left in the
        // union is replaced first.
        if (value.isNull)
            value.as = {.decimal = {}};
        Parameter& parameter = parameters_[index];
        parameter.set(value, dbms, road);
        // Taken before the indicator may overwrite the length with SQL_NULL_DATA.
        const SQLLEN room = parameter.length;
        if (value.isNull)
            parameter.length = SQL_NULL_DATA;
        statement.check(SQLBindParameter(statement, static_cast<SQLUSMALLINT>(index + 1), SQL_PARAM_INPUT,
                                         parameter.transferType, parameter.sqlType, parameter.size, parameter.scale,
                                         const_cast<void*>(parameter.data), room, &parameter.length));
    }
    unbind.dismiss();
}

void BoundParameters::Parameter::set(const VmDbValue& value, Dbms dbms, const DriverText& road) {
    switch (value.type) {
    case VM_DB_DOUBLE: return setNumber(SQL_DOUBLE, value.as.number);
    case VM_DB_REAL: return setNumber(SQL_REAL, widenedReal(value.as.real));
    case VM_DB_SMALLINT:
    case VM_DB_LONG: return setInteger(SQL_INTEGER, value.as.integer);
    // An SQL INTEGER ends at 2147483647, so an unsigned value such as 4000000000 needs a BIGINT.
    case VM_DB_ULONG: return setInteger(SQL_BIGINT, value.as.unsignedInteger);
    case VM_DB_DECIMAL: sqlType = SQL_DECIMAL; return setText(decimalText(value.as.decimal));
    case VM_DB_DATE:
    case VM_DB_TIME:
    case VM_DB_DATETIME:
        // ODBC's time type has no fraction of a second, so a time travels as plain text.
        if (value.type != VM_DB_TIME && dbms != Dbms::Sqlite)
            sqlType = value.type == VM_DB_DATE ? SQL_TYPE_DATE : SQL_TYPE_TIMESTAMP;
        return setText(temporalText(value.as.dateTime, value.type));
    case VM_DB_BLOB:
        transferType = SQL_C_BINARY;
        sqlType = SQL_LONGVARBINARY;
        return setBytes({value.as.bytes.data, value.as.bytes.size});
    case VM_DB_EXACT_TEXT: {
        std::optional<std::wstring> wide = toWideStrictly({value.as.bytes.data, value.as.bytes.size}, CP_UTF8);
        if (!wide)
            throw DbError{"A bound text is not in UTF-8."};
        return road.isWide() ? setWide(std::move(*wide)) : setPlain(road.toDriver(*wide));
    }
    default: break;
    }
    const std::string_view text{value.as.bytes.data, value.as.bytes.size};
    return road.isWide() ? setWide(text) : setPlain(road.toDriver(text));
}

void BoundParameters::Parameter::setBytes(std::string_view bytes) {
    data = bytes.empty() ? "" : bytes.data();
    length = static_cast<SQLLEN>(bytes.size());
    // The declared size stays at least 1, because a driver may refuse a size of 0; the length
    // still tells that the value is empty.
    size = std::max<SQLULEN>(bytes.size(), 1);
}

void BoundParameters::Parameter::setText(std::string converted) {
    text = std::move(converted);
    scale = digitsAfterPoint(text);
    setBytes(text);
}

void BoundParameters::Parameter::setWide(std::string_view ansi) {
    setWide(wideText(ansi));
}

void BoundParameters::Parameter::setWide(std::wstring converted) {
    wide = std::move(converted);
    transferType = SQL_C_WCHAR;
    sqlType = wide.size() > kLongestShortValue ? SQL_WLONGVARCHAR : SQL_WVARCHAR;
    data = wide.c_str();
    // The length is in bytes and the size in characters: "abc" has length 6 and size 3.
    length = wideBytes(wide.size());
    size = std::max<SQLULEN>(wide.size(), 1);
}

void BoundParameters::Parameter::setPlain(std::string converted) {
    text = std::move(converted);
    sqlType = text.size() > kLongestShortValue ? SQL_LONGVARCHAR : SQL_VARCHAR;
    setBytes(text);
}

void BoundParameters::Parameter::setNumber(SQLSMALLINT type, double value) {
    transferType = SQL_C_DOUBLE;
    sqlType = type;
    size = kNumberDigits;
    number = value;
    // Points into the parameter itself. The length stays 0, which ODBC ignores for a C type of
    // fixed size.
    data = &number;
}

void BoundParameters::Parameter::setInteger(SQLSMALLINT type, int64_t value) {
    transferType = SQL_C_SBIGINT;
    sqlType = type;
    integer = value;
    data = &integer;
}

}  // namespace vm
