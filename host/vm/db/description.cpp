/*
 * Builds the column list of a result by asking the ODBC driver about one column after another and
 * turning its SQL types into the host's. The Description constructor drives this: DriverColumn
 * reads what the driver says, hostType picks a type from it, and guessType and servesAsRowVersion
 * then correct that type where the driver's word is not enough. The names are kept in the
 * Description, and its columns point to them.
 */
#include "vm/db/description.h"

#include <algorithm>

#include "common/text.h"
#include "vm/sql/select_parts.h"

namespace vm {
namespace {

// What is reported for a text without a limit, or with a larger one. Longer values are still fetched whole.
constexpr SQLULEN kLongestText = 32766;

// What the driver says of one column.
class DriverColumn {
public:
    // Names are texts of the driver's like any other, and take the road of its texts.
    DriverColumn(const OdbcHandle& statement, SQLUSMALLINT number, const DriverText& road)
        : statement_{statement}, number_{number}, road_{road} {
        SQLSMALLINT nullable = 0;
        if (road.isWide()) {
            name = readOdbcText([&](SQLWCHAR* buffer, SQLSMALLINT room, SQLSMALLINT* length) {
                // check deals with the driver's result, so the reader is told SQL_SUCCESS and has
                // the length to see by whether the name fitted.
                statement.check(
                    SQLDescribeColW(statement, number, buffer, room, length, &type, &size, &scale, &nullable));
                return SQL_SUCCESS;
            });
        } else {
            name = road.readFromDriver([&](SQLCHAR* buffer, SQLSMALLINT room, SQLSMALLINT* length) {
                statement.check(
                    SQLDescribeCol(statement, number, buffer, room, length, &type, &size, &scale, &nullable));
                return SQL_SUCCESS;
            });
        }
    }

    std::string text(SQLUSMALLINT attribute) const {
        if (!road_.isWide()) {
            return road_.readFromDriver([&](SQLCHAR* buffer, SQLSMALLINT room, SQLSMALLINT* length) {
                return SQLColAttribute(statement_, number_, attribute, buffer, room, length, nullptr);
            });
        }
        // This call counts in bytes.
        return readOdbcText([&](SQLWCHAR* buffer, SQLSMALLINT room, SQLSMALLINT* length) {
            // With SQLWCHARs of two bytes, a room of 128 is passed as 256, and a returned length
            // of 20 bytes becomes 10 characters.
            const SQLRETURN result =
                SQLColAttributeW(statement_, number_, attribute, buffer, room * sizeof(SQLWCHAR), length, nullptr);
            *length /= sizeof(SQLWCHAR);
            return result;
        });
    }
    // The call's result is not looked at: if the driver does not know the attribute, value stays
    // SQL_FALSE and the answer is no.
    bool is(SQLUSMALLINT attribute) const {
        SQLLEN value = SQL_FALSE;
        SQLColAttributeW(statement_, number_, attribute, nullptr, 0, nullptr, &value);
        return value == SQL_TRUE;
    }
    std::string typeName() const { return toLower(text(SQL_DESC_TYPE_NAME)); }

    std::string name;
    SQLSMALLINT type = 0;
    SQLULEN size = 0;
    SQLSMALLINT scale = 0;

private:
    SQLHSTMT statement_;
    SQLUSMALLINT number_;
    // A reference, so the DriverText must outlive the column, which lasts for one turn of the
    // constructor's loop.
    const DriverText& road_;
};

VmDbType hostType(const DriverColumn& column, Dbms dbms) {
    switch (column.type) {
    case SQL_CHAR:
    case SQL_WCHAR:
    case SQL_GUID: return VM_DB_CHAR;
    case SQL_LONGVARCHAR:
    case SQL_WLONGVARCHAR: {
        // TEXT is the everyday character type of these two, and compares like any other.
        const bool compares = dbms == Dbms::PostgreSql || (dbms == Dbms::Sqlite && column.typeName() == "text");
        return compares ? VM_DB_VARCHAR : VM_DB_LONG_TEXT;
    }
    case SQL_BIT:
    case SQL_TINYINT:
    case SQL_SMALLINT: return VM_DB_SMALLINT;
    // An unsigned INTEGER reaches 4294967295, which a signed 32-bit number cannot hold.
    case SQL_INTEGER: return dbms == Dbms::MySql && column.is(SQL_DESC_UNSIGNED) ? VM_DB_ULONG : VM_DB_LONG;
    case SQL_BIGINT:
    case SQL_DECIMAL:
    case SQL_NUMERIC: return VM_DB_DECIMAL;
    case SQL_REAL: return VM_DB_REAL;
    // SQL_FLOAT is double precision in ODBC; the single-precision type is SQL_REAL.
    case SQL_FLOAT:
    case SQL_DOUBLE: return VM_DB_DOUBLE;
    case SQL_DATE:
    case SQL_TYPE_DATE: return VM_DB_DATE;
    case SQL_TIME:
    case SQL_TYPE_TIME: return VM_DB_TIME;
    case SQL_TIMESTAMP:
    case SQL_TYPE_TIMESTAMP: return VM_DB_DATETIME;
    // SQL Server's row version arrives as plain binary, and just its type name tells it from other
    // binary columns.
    case SQL_BINARY: return dbms == Dbms::SqlServer && column.typeName() == "timestamp" ? VM_DB_TIMESTAMP : VM_DB_BLOB;
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY: return VM_DB_BLOB;
    default: return dbms == Dbms::Sqlite && column.typeName() == "decimal" ? VM_DB_DOUBLE : VM_DB_VARCHAR;
    }
}

// SQLite knows the type of an expression only from its values, so one is guessed from its text.
VmDbType guessType(std::string_view expression, VmDbType reported) {
    const SqlTokens tokens{expression, SqlReading::sqlite()};
    // The call has to be the whole expression: count(*) is a LONG, but count(*) + 1 goes on and
    // becomes a DOUBLE through its plus sign.
    if (tokens.isAnyKeyword(0, {"count", "length"}) && tokens.skipGroup(1) == tokens.size())
        return VM_DB_LONG;
    // Symbols inside parentheses do not count, so the plus in upper(a + b) says nothing about the
    // result.
    const auto outermost = [&](std::string_view symbols) {
        return std::ranges::any_of(tokens, [&](const SqlToken& token) {
            return token.depth == 0 && std::ranges::any_of(symbols, [&](char symbol) { return token.is(symbol); });
        });
    };
    const bool isNumeric = outermost("+-*/%") || tokens.isAnyKeyword(0, {"sum", "avg", "total", "abs", "round"}) ||
                           (tokens.size() == 1 && tokens[0].kind == SqlToken::Kind::Number);
    // A | or > outside parentheses overrules the numeric signs: sum(x) || '%' starts with sum but
    // yields a text, so the reported type stays.
    return isNumeric && !outermost("|>") ? VM_DB_DOUBLE : reported;
}

// Where the database has no row-version type, a counter or text column named "timestamp" plays its part.
bool servesAsRowVersion(const VmDbColumn& column) {
    // Date and time types are missing on purpose of the check: a real datetime column named
    // "timestamp" keeps its type.
    constexpr VmDbType kTypes[] = {VM_DB_CHAR, VM_DB_VARCHAR, VM_DB_SMALLINT, VM_DB_LONG, VM_DB_ULONG, VM_DB_DECIMAL};
    return equalsNoCase(column.name, "timestamp") && std::ranges::count(kTypes, column.type) > 0;
}

}  // namespace

Description::Description(const OdbcHandle& statement, const Dialect& dialect, const DriverText& road,
                         std::string_view sql, bool withOrigins) {
    SQLSMALLINT count = 0;
    statement.check(SQLNumResultCols(statement, &count));
    const bool isSqlite = dialect.dbms == Dbms::Sqlite;
    // Matched to the columns by index below, and needed for SQLite alone, where types are guessed.
    const std::vector<VmSqlSpan> expressions =
        isSqlite && count > 0 ? columnExpressions(SqlTokens{sql, dialect.reading()}) : std::vector<VmSqlSpan>{};

    for (size_t index = 0; index < static_cast<size_t>(count); ++index) {
        // ODBC numbers columns from 1.
        const DriverColumn source{statement, static_cast<SQLUSMALLINT>(index + 1), road};
        // keep stores the name in a deque, because adding to its end does not move the texts that
        // earlier columns point to.
        VmDbColumn column{keep(source.name), "", hostType(source, dialect.dbms), 0, 0, 0};
        // A size of 20 gives 21; a size of 0 or 100000 gives 32767.
        column.length = (source.size == 0 ? kLongestText : std::min(source.size, kLongestText)) + 1;
        if (column.type == VM_DB_DECIMAL)
            column.scale = std::clamp<int>(source.scale, 0, VM_DECIMAL_MAX_SCALE);
        // SQLite needs the table name even without withOrigins, since an empty one marks an
        // expression whose type must be guessed.
        if (withOrigins || isSqlite)
            column.table = keep(source.text(SQL_DESC_BASE_TABLE_NAME));
        if (withOrigins && *column.table == '\0')
            column.flags |= VM_DB_COLUMN_COMPUTED;
        if (withOrigins && source.is(SQL_DESC_AUTO_UNIQUE_VALUE))
            column.flags |= VM_DB_COLUMN_IDENTITY;
        if (isSqlite && *column.table == '\0') {
            column.flags |= VM_DB_COLUMN_UNTYPED;
            // There may be fewer expressions than columns; the rest keep the type the driver
            // reported.
            if (index < expressions.size())
                column.type = guessType(sql.substr(expressions[index].start, expressions[index].length), column.type);
        }
        // Comes after the guess, so that it judges the corrected type.
        if (servesAsRowVersion(column)) {
            column.type = VM_DB_TIMESTAMP;
            column.flags |= VM_DB_COLUMN_UNTYPED;
        }
        columns_.push_back(column);
    }
}

}  // namespace vm
