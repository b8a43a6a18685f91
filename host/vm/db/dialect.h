// The places where databases differ in their SQL.
#pragma once

#include <kfvm/database.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "vm/sql/scanner.h"

namespace vm {

enum class Dbms { Other, Sqlite, PostgreSql, SqlServer, MySql };
enum class NameCase { Kept, Upper, Lower };

struct Dialect {
    Dbms dbms = Dbms::Other;
    char nameQuote = '"';
    NameCase nameCase = NameCase::Kept;  // what becomes of a name without quotes

    static Dbms dbmsNamed(std::string_view name);
    // Whether a /* comment */ ends only at the */ of each /* within it.
    bool nestsComments() const { return dbms == Dbms::PostgreSql; }
    // How the database reads a select; PostgreSQL's with standard_conforming_strings on, as it is by default.
    SqlReading reading() const;

    std::string stringLiteral(std::string_view text) const;
    // A literal in plain ASCII of a text that our code page may not hold; none where the dialect has no way.
    std::optional<std::string> exactStringLiteral(std::wstring_view text) const;
    std::string dateTimeLiteral(const VmDateTime& value) const;
    std::string qualifiedName(std::string_view name) const;
    // A name of an SQL text as the catalog holds it.
    std::string catalogName(std::string_view name) const;

    // The select that gives the identity value of the last INSERT.
    std::optional<std::string> identityQuery(std::string_view table, std::string_view column) const;
    // The query as it is sent with those values for its markers.
    std::string withTypedMarkers(std::string_view query, std::span<const VmDbValue> values) const;
    std::string procedureCall(std::string_view text) const;
};

}  // namespace vm
