#include "vm/db/result.h"

#include <fmt/format.h>

#include <algorithm>

#include "vm/db/connection.h"
#include "vm/db/value_text.h"

namespace vm {
namespace {

constexpr size_t kSmallestBuffer = 64;
// Some drivers pad the whole buffer for every value, so a longer text is cheaper to read apart.
constexpr size_t kLargestBuffer = 1024;

}  // namespace

Result::Result(Connection& connection, const OdbcHandle& statement, std::span<const VmDbColumn> columns)
    : connection_{connection}, statement_{statement}, columns_(columns.size()), values_(columns.size()) {
    ScopeExit close{[&] { closeCursor(); }};
    for (size_t index = 0; index < columns.size(); ++index) {
        const bool isBlob = columns[index].type == VM_DB_BLOB;
        Column& column = columns_[index];
        column.name = columns[index].name;
        column.transferType = isBlob ? SQL_C_BINARY : SQL_C_CHAR;
        values_[index].type = isBlob ? VM_DB_BLOB : VM_DB_VARCHAR;
        if (isBlob || !connection.rereadsBoundColumns())
            continue;
        column.buffer.resize(std::clamp<size_t>(columns[index].length * 2, kSmallestBuffer, kLargestBuffer));
        statement.check(SQLBindCol(statement, static_cast<SQLUSMALLINT>(index + 1), SQL_C_CHAR, column.buffer.data(),
                                   static_cast<SQLLEN>(column.buffer.size()), &column.length));
    }
    connection.opened(*this);
    close.dismiss();
}

void Result::convert(size_t column, VmDbType type, int scale) {
    if (column >= columns_.size())
        throw DbError{"The result has no such column."};
    values_[column].type = type;
    columns_[column].scale = scale;
}

std::span<const VmDbValue> Result::fetch() {
    if (hasCursor_ ? !statement_.check(SQLFetch(statement_)) : !takeSpooledRow())
        return {};
    for (size_t index = 0; index < columns_.size(); ++index)
        store(index, hasCursor_ ? textOfColumn(index) : Text{current_[index]});
    return values_;
}

void Result::spool() {
    const ScopeExit close{[&] { closeCursor(); }};
    // The caller may still be looking at the last row, whose texts lie in the bound buffers.
    SQLFreeStmt(statement_, SQL_UNBIND);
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
    current_ = std::move(spooled_.front());
    spooled_.pop_front();
    return true;
}

Result::Text Result::textOfColumn(size_t index) {
    Column& column = columns_[index];
    if (!column.buffer.empty() && column.length == SQL_NULL_DATA)
        return std::nullopt;
    if (static_cast<size_t>(column.length) < column.buffer.size())
        return std::string_view{column.buffer.data(), static_cast<size_t>(column.length)};
    column.whole = readWhole(index);
    return column.whole;
}

std::optional<std::string> Result::readWhole(size_t index) const {
    const SQLSMALLINT type = columns_[index].transferType;
    const size_t terminator = type == SQL_C_CHAR;
    std::string text;
    for (size_t room = kSmallestBuffer;;) {
        const size_t done = text.size();
        text.resize(done + room);
        SQLLEN left = 0;
        if (!statement_.check(SQLGetData(statement_, static_cast<SQLUSMALLINT>(index + 1), type, text.data() + done,
                                         static_cast<SQLLEN>(room + terminator), &left)))
            left = 0;
        if (left == SQL_NULL_DATA)
            return std::nullopt;
        if (left != SQL_NO_TOTAL && static_cast<size_t>(left) <= room) {
            text.resize(done + static_cast<size_t>(left));
            return text;
        }
        room = left == SQL_NO_TOTAL ? text.size() : static_cast<size_t>(left) - room;
    }
}

void Result::store(size_t index, Text text) {
    constexpr size_t kShownLength = 40;
    VmDbValue& value = values_[index];
    if (!text)
        value.isNull = true;
    else if (!readValue(*text, columns_[index].scale, value))
        throw DbError{fmt::format("The value '{}' of column {} does not fit the type that it is read as.",
                                  text->substr(0, kShownLength), columns_[index].name)};
}

void Result::closeCursor() noexcept {
    if (!std::exchange(hasCursor_, false))
        return;
    SQLFreeStmt(statement_, SQL_CLOSE);
    SQLFreeStmt(statement_, SQL_UNBIND);
    connection_.closed(*this);
}

}  // namespace vm
