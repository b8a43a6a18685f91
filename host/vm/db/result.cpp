#include "vm/db/result.h"

#include <fmt/format.h>

#include <algorithm>

#include "vm/db/connection.h"
#include "vm/db/value_text.h"

namespace vm {
namespace {

// In characters. Some drivers pad the whole buffer for every value, so a longer text is cheaper to read apart.
constexpr size_t kSmallestBuffer = 32;
constexpr size_t kLargestBuffer = 512;
// Longer than any number, date or time that a database writes.
constexpr size_t kAsciiBuffer = 64;

bool isWrittenInAscii(VmDbType type) {
    switch (type) {
    case VM_DB_DOUBLE:
    case VM_DB_DECIMAL:
    case VM_DB_SMALLINT:
    case VM_DB_DATE:
    case VM_DB_TIME:
    case VM_DB_DATETIME:
    case VM_DB_ULONG:
    case VM_DB_REAL:
    case VM_DB_LONG: return true;
    default: return false;
    }
}

}  // namespace

Result::Result(Connection& connection, const OdbcHandle& statement, std::span<const VmDbColumn> columns)
    : connection_{connection},
      statement_{statement},
      road_{connection.text()},
      readsUtf8_{road_.isWide() && connection.dialect().dbms == Dbms::Sqlite},
      columns_(columns.size()),
      values_(columns.size()) {
    ScopeExit close{[&] { closeCursor(); }};
    for (size_t index = 0; index < columns.size(); ++index) {
        const VmDbColumn& described = columns[index];
        const bool isBlob = described.type == VM_DB_BLOB;
        Column& column = columns_[index];
        column.name = described.name;
        // SQLite's driver holds every value as SQLite's text, which shows 15 digits of a double.
        column.holdsNumbers = (described.type == VM_DB_DOUBLE || described.type == VM_DB_REAL) &&
                              (described.flags & VM_DB_COLUMN_UNTYPED) == 0 &&
                              connection.dialect().dbms != Dbms::Sqlite;
        column.holdsAscii = isWrittenInAscii(described.type) && (described.flags & VM_DB_COLUMN_UNTYPED) == 0;
        column.transfer = isBlob ? Transfer::Bytes : Transfer::Text;
        values_[index].type = isBlob ? VM_DB_BLOB : VM_DB_VARCHAR;
        if (column.holdsAscii)
            column.ascii.resize(kAsciiBuffer);
        const size_t characters = std::clamp<size_t>(described.length, kSmallestBuffer, kLargestBuffer);
        if (!isBlob && road_.isWide())
            column.wide.resize(characters);
        else if (!isBlob)
            column.plain.resize(road_.bytesFor(characters));
        bind(index);
    }
    connection.opened(*this);
    close.dismiss();
}

void Result::bind(size_t index) {
    Column& column = columns_[index];
    column.isBound = column.transfer != Transfer::Bytes && connection_.rereadsBoundColumns();
    if (!column.isBound)
        return;
    const auto number = static_cast<SQLUSMALLINT>(index + 1);
    if (column.transfer == Transfer::Number)
        statement_.check(
            SQLBindCol(statement_, number, SQL_C_DOUBLE, &column.number, sizeof column.number, &column.length));
    else if (column.transfer == Transfer::Ascii)
        statement_.check(SQLBindCol(statement_, number, SQL_C_CHAR, column.ascii.data(),
                                    static_cast<SQLLEN>(column.ascii.size()), &column.length));
    else if (roadOf(column).isWide())
        statement_.check(SQLBindCol(statement_, number, SQL_C_WCHAR, column.wide.data(), wideBytes(column.wide.size()),
                                    &column.length));
    else
        statement_.check(SQLBindCol(statement_, number, SQL_C_CHAR, column.plain.data(),
                                    static_cast<SQLLEN>(column.plain.size()), &column.length));
}

void Result::convert(size_t index, VmDbType type, int scale) {
    if (index >= columns_.size())
        throw DbError{"The result has no such column."};
    Column& column = columns_[index];
    values_[index].type = type;
    column.scale = scale;
    if (column.transfer == Transfer::Bytes || !hasCursor_)
        return;
    Transfer transfer = Transfer::Text;
    if (type == VM_DB_DOUBLE && column.holdsNumbers)
        transfer = Transfer::Number;
    else if (column.holdsAscii && isWrittenInAscii(type))
        transfer = Transfer::Ascii;
    if (std::exchange(column.transfer, transfer) != transfer)
        bind(index);
}

void Result::checkWhole(size_t index) {
    if (index >= columns_.size())
        throw DbError{"The result has no such column."};
    Column& column = columns_[index];
    if (!readsUtf8_ || column.transfer != Transfer::Text || column.wide.empty() || !hasCursor_)
        return;
    // Read as plain text, the driver gives every byte, and bytes that are not UTF-8 become stand-ins.
    column.plain.resize(utf8_.bytesFor(column.wide.size()));
    column.wide = {};
    column.readsUtf8 = true;
    bind(index);
}

std::span<const VmDbValue> Result::fetch() {
    if (!hasCursor_)
        return takeSpooledRow() ? values_ : std::span<const VmDbValue>{};
    if (!statement_.check(SQLFetch(statement_)))
        return {};
    for (size_t index = 0; index < columns_.size(); ++index) {
        const bool hasValue = readColumn(index);
        store(index, !hasValue);
    }
    return values_;
}

void Result::spool() {
    const ScopeExit close{[&] { closeCursor(); }};
    SQLFreeStmt(statement_, SQL_UNBIND);
    for (Column& column : columns_)
        column.isBound = false;
    try {
        while (statement_.check(SQLFetch(statement_))) {
            StoredRow row;
            for (size_t index = 0; index < columns_.size(); ++index)
                row.push_back(readWhole(index));
            spooled_.push_back(std::move(row));
        }
    } catch (const std::exception& error) {
        spoolError_.emplace(error.what());
    }
}

bool Result::takeSpooledRow() {
    if (spooled_.empty() && spoolError_)
        throw *spoolError_;
    if (spooled_.empty())
        return false;
    StoredRow row = std::move(spooled_.front());
    spooled_.pop_front();
    for (size_t index = 0; index < columns_.size(); ++index) {
        Column& column = columns_[index];
        // A spooled double is kept as text, which reads back as the same double.
        column.transfer = column.transfer == Transfer::Bytes ? Transfer::Bytes : Transfer::Text;
        column.hasReplacements = row[index].hasReplacements;
        column.isCut = row[index].isCut;
        column.exact = std::move(row[index].exact);
        if (row[index].text)
            column.text = std::move(*row[index].text);
        column.read = column.text;
        store(index, !row[index].text);
    }
    return true;
}

bool Result::readColumn(size_t index) {
    Column& column = columns_[index];
    if (column.transfer == Transfer::Number) {
        if (!column.isBound)
            statement_.check(SQLGetData(statement_, static_cast<SQLUSMALLINT>(index + 1), SQL_C_DOUBLE, &column.number,
                                        sizeof column.number, &column.length));
        return column.length != SQL_NULL_DATA;
    }
    if (column.isBound && column.length == SQL_NULL_DATA)
        return false;
    const bool isWhole = column.isBound && column.length >= 0;
    const auto size = static_cast<size_t>(column.length);
    if (column.transfer == Transfer::Ascii && isWhole && size < column.ascii.size()) {
        column.read = {column.ascii.data(), size};
        column.hasReplacements = column.isCut = false;
        return true;
    }
    const auto readInText = [&column](DriverText::FetchedText fetched) {
        column.hasReplacements = fetched.hasReplacements;
        column.isCut = fetched.isCut;
        column.read = column.text;
        return true;
    };
    const size_t units = size / sizeof(SQLWCHAR);
    const DriverText& road = roadOf(column);
    if (column.transfer == Transfer::Text && isWhole && road.isWide() && units < column.wide.size())
        return readInText(
            DriverText::fetchedInto(std::wstring_view{column.wide.data(), units}, column.text, column.exact));
    if (column.transfer == Transfer::Text && isWhole && !road.isWide() && size < column.plain.size())
        return readInText(road.fetchedInto(std::string_view{column.plain.data(), size}, column.text, column.exact));
    Fetched whole = readWhole(index);
    if (!whole.text)
        return false;
    column.text = std::move(*whole.text);
    column.exact = std::move(whole.exact);
    return readInText({whole.hasReplacements, whole.isCut});
}

Result::Fetched Result::readWhole(size_t index) {
    const Column& column = columns_[index];
    switch (column.transfer) {
    case Transfer::Bytes: return {readPieces<char>(index, SQL_C_BINARY)};
    case Transfer::Number: {
        double number = 0;
        SQLLEN length = 0;
        statement_.check(SQLGetData(statement_, static_cast<SQLUSMALLINT>(index + 1), SQL_C_DOUBLE, &number,
                                    sizeof number, &length));
        // The shortest text that reads back as the same double.
        return length == SQL_NULL_DATA ? Fetched{} : Fetched{fmt::format("{}", number)};
    }
    case Transfer::Ascii: return {readPieces<char>(index, SQL_C_CHAR)};
    case Transfer::Text: break;
    }
    return readText(index);
}

Result::Fetched Result::readText(size_t index) const {
    Fetched text{std::string{}};
    DriverText::FetchedText fetched;
    const DriverText& road = roadOf(columns_[index]);
    if (road.isWide()) {
        const std::optional<std::wstring> wide = readPieces<SQLWCHAR>(index, SQL_C_WCHAR);
        if (!wide)
            return {};
        fetched = DriverText::fetchedInto(*wide, *text.text, text.exact);
    } else {
        const std::optional<std::string> plain = readPieces<char>(index, SQL_C_CHAR);
        if (!plain)
            return {};
        fetched = road.fetchedInto(*plain, *text.text, text.exact);
    }
    text.hasReplacements = fetched.hasReplacements;
    text.isCut = fetched.isCut;
    return text;
}

// Reads a value apart, as much as it has, in units of its transfer type. Null gives nothing.
template <class Unit>
std::optional<std::basic_string<Unit>> Result::readPieces(size_t index, SQLSMALLINT type) const {
    const size_t terminator = type == SQL_C_BINARY ? 0 : 1;
    std::basic_string<Unit> text;
    for (size_t room = kSmallestBuffer;;) {
        const size_t done = text.size();
        text.resize(done + room);
        SQLLEN left = 0;
        if (!statement_.check(SQLGetData(statement_, static_cast<SQLUSMALLINT>(index + 1), type, text.data() + done,
                                         static_cast<SQLLEN>((room + terminator) * sizeof(Unit)), &left)))
            left = 0;
        if (left == SQL_NULL_DATA)
            return std::nullopt;
        const size_t units = static_cast<size_t>(left) / sizeof(Unit);
        if (left != SQL_NO_TOTAL && units <= room) {
            text.resize(done + units);
            return text;
        }
        room = left == SQL_NO_TOTAL ? text.size() : units - room;
    }
}

std::string_view Result::exactText(size_t index) const {
    if (index >= columns_.size() || !values_[index].hasReplacements)
        return {};
    return columns_[index].exact;
}

void Result::store(size_t index, bool isNull) {
    constexpr size_t kShownLength = 40;
    const Column& column = columns_[index];
    VmDbValue& value = values_[index];
    value.hasReplacements = value.isCut = false;
    if (isNull) {
        value.isNull = true;
    } else if (column.transfer == Transfer::Number) {
        value.isNull = false;
        value.as.number = column.number;
    } else if (!readValue(column.read, column.scale, value)) {
        throw DbError{fmt::format("The value '{}' of column {} does not fit the type that it is read as.",
                                  column.read.substr(0, kShownLength), column.name)};
    } else {
        value.hasReplacements = column.hasReplacements && column.transfer == Transfer::Text;
        value.isCut = column.isCut && column.transfer == Transfer::Text;
    }
}

void Result::closeCursor() noexcept {
    if (!std::exchange(hasCursor_, false))
        return;
    SQLFreeStmt(statement_, SQL_CLOSE);
    SQLFreeStmt(statement_, SQL_UNBIND);
    connection_.closed(*this);
}

}  // namespace vm
