#include "vm/db/dialect.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>
#include <vector>

#include "common/text.h"
#include "common/wide.h"
#include "vm/db/value_text.h"
#include "vm/sql/scanner.h"

namespace vm {
namespace {

// Words that hardly any database takes as a name. Quotes make case matter, so they are not put where they may not be
// needed.
constexpr std::string_view kReservedWords[] = {
    "all",    "and",     "as",    "asc",      "between", "by",      "case",       "check",   "column", "constraint",
    "create", "default", "desc",  "distinct", "else",    "end",     "for",        "foreign", "from",   "group",
    "having", "in",      "index", "into",     "is",      "join",    "left",       "like",    "limit",  "not",
    "null",   "offset",  "on",    "or",       "order",   "primary", "references", "right",   "select", "set",
    "table",  "then",    "to",    "union",    "unique",  "update",  "user",       "values",  "when",   "where"};
static_assert(std::ranges::is_sorted(kReservedWords));

// The length of the first part of a dotted name.
size_t partLength(std::string_view name, const SqlReading& reading) {
    const SqlTokens tokens{name, reading};
    if (tokens.size() > 0 && tokens[0].start == 0 && isQuotedName(tokens[0].text))
        return std::min(name.find('.', tokens[0].end()), name.size());
    return std::min(name.find('.'), name.size());
}

std::string_view postgresCast(const VmDbValue& value, bool standsAlone) {
    constexpr double kExactIntegers = 1e15;
    switch (value.type) {
    case VM_DB_DOUBLE: {
        // An index on an integer column serves only an integer.
        const double number = value.isNull ? 0 : value.as.number;
        return std::abs(number) < kExactIntegers && number == std::trunc(number) ? "::bigint" : "::numeric";
    }
    case VM_DB_DECIMAL: return "::numeric";
    case VM_DB_DATE: return "::date";
    case VM_DB_TIME: return "::time";
    case VM_DB_DATETIME: return "::timestamp";
    default: return standsAlone ? "::text" : "";
    }
}

}  // namespace

Dbms Dialect::dbmsNamed(std::string_view name) {
    static constexpr std::pair<std::string_view, Dbms> kNames[] = {{"SQLite", Dbms::Sqlite},
                                                                   {"PostgreSQL", Dbms::PostgreSql},
                                                                   {"Microsoft SQL Server", Dbms::SqlServer},
                                                                   {"MySQL", Dbms::MySql},
                                                                   {"MariaDB", Dbms::MySql}};
    for (const auto& [start, dbms] : kNames) {
        if (startsWithNoCase(name, start))
            return dbms;
    }
    return Dbms::Other;
}

namespace {

// The text with every backslash doubled. In a double-byte code page the byte after a lead byte belongs to its
// character, whatever its value, and stays as it is.
std::string doubledBackslashes(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (size_t at = 0; at < text.size(); ++at) {
        result += text[at];
        if (text[at] == '\\')
            result += '\\';
        else if (IsDBCSLeadByteEx(CP_ACP, static_cast<BYTE>(text[at])) && at + 1 < text.size())
            result += text[++at];
    }
    return result;
}

}  // namespace

SqlReading Dialect::reading() const {
    switch (dbms) {
    case Dbms::PostgreSql: return SqlReading::postgreSql();
    case Dbms::Sqlite: return SqlReading::sqlite();
    case Dbms::SqlServer: return SqlReading::standard('[');
    default: return SqlReading::standard(nameQuote);
    }
}

std::string Dialect::stringLiteral(std::string_view text) const {
    if (dbms != Dbms::PostgreSql && dbms != Dbms::MySql)
        return quoteDoubling(text, '\'');
    const std::string escaped = doubledBackslashes(text);
    // PostgreSQL reads a backslash in a plain literal as an escape while standard_conforming_strings is off, which a
    // database, a role or a session may set, and as itself while it is on; in an E'' literal always as an escape. A
    // text without one means the same in a plain literal either way.
    if (dbms == Dbms::PostgreSql && escaped.size() != text.size())
        return "E" + quoteDoubling(escaped, '\'');
    return quoteDoubling(dbms == Dbms::MySql ? escaped : std::string{text}, '\'');
}

namespace {

// Pieces of an SQL text joined by ||, as a balanced tree, so that a long text does not nest deeper than the database
// parses.
std::string joinedBalanced(std::span<const std::string> pieces) {
    if (pieces.size() == 1)
        return pieces.front();
    const size_t half = pieces.size() / 2;
    return "(" + joinedBalanced(pieces.first(half)) + " || " + joinedBalanced(pieces.subspan(half)) + ")";
}

}  // namespace

std::optional<std::string> Dialect::exactStringLiteral(std::wstring_view wide) const {
    if (dbms != Dbms::PostgreSql && dbms != Dbms::Sqlite)
        return std::nullopt;
    // At most as many arguments of SQLite's char() as any of its builds takes.
    constexpr size_t kCharArguments = 100;
    std::string ascii;                // PostgreSQL's escapes, in E'...', which mean the same on every setting
    std::vector<std::string> pieces;  // SQLite's quoted runs and char() calls
    std::string run;
    std::vector<uint32_t> characters;
    const auto endRuns = [&] {
        if (!run.empty())
            pieces.push_back(quoteDoubling(std::exchange(run, {}), '\''));
        if (!characters.empty())
            pieces.push_back(fmt::format("char({})", fmt::join(std::exchange(characters, {}), ", ")));
    };
    for (size_t at = 0; at < wide.size(); ++at) {
        uint32_t character = wide[at];
        if (IS_HIGH_SURROGATE(wide[at]) && at + 1 < wide.size() && IS_LOW_SURROGATE(wide[at + 1]))
            character = 0x10000 + ((character - 0xD800) << 10) + (wide[++at] - 0xDC00);
        if (character < 0x80) {
            const char plain = static_cast<char>(character);
            ascii.append(plain == '\\' ? "\\\\" : std::string(1, plain));
            if (!characters.empty())
                endRuns();
            run.push_back(plain);
            continue;
        }
        ascii.append(character > 0xFFFF ? fmt::format("\\U{:08X}", character) : fmt::format("\\u{:04X}", character));
        if (!run.empty() || characters.size() == kCharArguments)
            endRuns();
        characters.push_back(character);
    }
    endRuns();
    if (dbms == Dbms::PostgreSql)
        return "E" + quoteDoubling(ascii, '\'');
    return pieces.empty() ? "''" : joinedBalanced(pieces);
}

std::string Dialect::dateTimeLiteral(const VmDateTime& value) const {
    const std::string text = isoText(value);
    if (text.empty())
        return "NULL";
    if (dbms == Dbms::Sqlite || dbms == Dbms::PostgreSql || dbms == Dbms::MySql)
        return stringLiteral(text);
    const char* escape = value.year == VM_NO_DATE ? "t" : value.hour == VM_NO_TIME ? "d" : "ts";
    return fmt::format("{{{} '{}'}}", escape, text);
}

std::string Dialect::qualifiedName(std::string_view name) const {
    std::string result;
    for (;;) {
        const std::string_view part = name.substr(0, partLength(name, reading()));
        const bool isPlain = isPlainName(part) && !std::ranges::binary_search(kReservedWords, toLower(part));
        result += part.empty() || isPlain || isQuotedName(part) ? std::string{part} : quoteDoubling(part, nameQuote);
        if (part.size() == name.size())
            return result;
        result += '.';
        name.remove_prefix(part.size() + 1);
    }
}

std::string Dialect::catalogName(std::string_view name) const {
    if (isQuotedName(name) || nameCase == NameCase::Kept)
        return unquotedName(name);
    return nameCase == NameCase::Upper ? toUpper(name) : toLower(name);
}

std::optional<std::string> Dialect::identityQuery(std::string_view table, std::string_view column) const {
    switch (dbms) {
    case Dbms::Sqlite: return fmt::format("SELECT {} FROM {} WHERE rowid = last_insert_rowid()", column, table);
    case Dbms::PostgreSql:
        return fmt::format("SELECT currval(pg_get_serial_sequence({}, {}))", stringLiteral(table),
                           stringLiteral(catalogName(column)));
    case Dbms::SqlServer: return "SELECT @@IDENTITY";
    case Dbms::MySql: return "SELECT LAST_INSERT_ID()";
    case Dbms::Other: break;
    }
    return std::nullopt;
}

// PostgreSQL gives a marker the type of what it is compared with: 1.5 would be refused beside an integer column and a
// datetime cut beside a date, and "? is null" would have no type at all.
std::string Dialect::withTypedMarkers(std::string_view query, std::span<const VmDbValue> values) const {
    if (dbms != Dbms::PostgreSql)
        return std::string{query};
    const SqlTokens tokens{query, reading()};
    std::string result;
    size_t copied = 0;
    for (size_t at = 0; at < tokens.size() && !values.empty(); ++at) {
        if (!tokens[at].is('?'))
            continue;
        result.append(query.substr(copied, tokens[at].end() - copied));
        result.append(postgresCast(values.front(), tokens.isKeyword(at + 1, "is")));
        copied = tokens[at].end();
        values = values.subspan(1);
    }
    return result.append(query.substr(copied));
}

std::string Dialect::procedureCall(std::string_view text) const {
    const SqlTokens tokens{text, reading()};
    const size_t first = tokens.isAnyKeyword(0, {"execute", "exec"}) ? 1 : 0;
    if (first >= tokens.size())
        return std::string{text};
    const std::string_view call = text.substr(tokens[first].start);
    if (!tokens.isName(first) || tokens.isAnyKeyword(first, {"select", "with", "values", "call", "pragma"}))
        return std::string{call};
    if (dbms == Dbms::SqlServer)
        return fmt::format("EXECUTE {}", call);

    size_t last = first;
    while (tokens.isSymbol(last + 1, '.') && tokens.isName(last + 2))
        last += 2;
    const std::string_view name = call.substr(0, tokens[last].end() - tokens[first].start);
    const std::string_view arguments = trim(call.substr(name.size()), "; \t\r\n");
    const bool hasParentheses = arguments.starts_with('(') && arguments.ends_with(')');
    const std::string function =
        hasParentheses ? fmt::format("{}{}", name, arguments) : fmt::format("{}({})", name, arguments);
    // These two have functions that return tables where the others have procedures that return results.
    if (dbms == Dbms::Sqlite || dbms == Dbms::PostgreSql)
        return "SELECT * FROM " + function;
    return "{call " + function + '}';
}

}  // namespace vm
