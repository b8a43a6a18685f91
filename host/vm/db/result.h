// The rows of a statement that has been run.
#pragma once

#include <kfvm/database.h>

#include <deque>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "vm/db/odbc.h"

namespace vm {

class Connection;

// Every value but a blob is fetched as text and converted here. Drivers hold text anyway, and their own conversions
// are slower, drop fractions of a second and turn what they cannot read into null or zero without a word.
class Result : NonCopyable {
public:
    // The columns outlive the result.
    Result(Connection& connection, const OdbcHandle& statement, std::span<const VmDbColumn> columns);
    ~Result() { closeCursor(); }

    bool hasCursor() const { return hasCursor_; }
    void convert(size_t column, VmDbType type, int scale);
    // Empty after the last row.
    std::span<const VmDbValue> fetch();
    // Reads the remaining rows into memory and gives the cursor up. A failure is kept until its row is fetched.
    void spool();

private:
    using Text = std::optional<std::string_view>;
    using StoredRow = std::vector<std::optional<std::string>>;

    struct Column {
        const char* name;
        SQLSMALLINT transferType;
        int scale = 0;
        std::string buffer;  // empty when the column is not bound
        SQLLEN length = 0;
        std::optional<std::string> whole;  // a value that the buffer does not hold
    };

    Text textOfColumn(size_t index);
    std::optional<std::string> readWhole(size_t index) const;
    bool takeSpooledRow();
    void store(size_t index, Text text);
    void closeCursor() noexcept;

    Connection& connection_;
    const OdbcHandle& statement_;
    bool hasCursor_ = true;
    std::vector<Column> columns_;
    std::vector<VmDbValue> values_;
    std::deque<StoredRow> spooled_;
    StoredRow current_;
    std::optional<DbError> spoolError_;
};

}  // namespace vm
