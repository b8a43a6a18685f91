/*
 * Hands out the rows of an open cursor one at a time, as values of the types asked for. The
 * constructor binds the columns, and convert and checkWhole may bind them again before the first
 * fetch; fetch then walks the block of rows in the bound buffers and calls the driver when the
 * block is used up. A value takes a quick path first and, where that declines, a general one that
 * can read it apart in pieces. After spool has moved the remaining rows into memory and closed the
 * cursor, fetch serves those. The next fetch overwrites the values returned by the last.
 */
#include "vm/db/result.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>

#include "vm/db/connection.h"
#include "vm/db/value_text.h"

namespace vm {
namespace {

// In characters. Some drivers pad the whole buffer for every value, so a longer text is cheaper to read apart.
constexpr size_t kSmallestBuffer = 32;
constexpr size_t kLargestBuffer = 512;
// Longer than any number, date or time that a database writes.
constexpr size_t kAsciiBuffer = 64;
// Rows of a block: enough that the driver's work for each call is spread thin, few enough that the buffers stay small.
constexpr size_t kBlockRows = 256;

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

// A text of plain ASCII, read wide, of `size` bytes into `text`. False where it does not fit its buffer or is not
// ASCII.
bool narrowed(const char* wide, size_t size, std::string& text) {
    const size_t units = size / sizeof(SQLWCHAR);
    // ODBC reports the full length even of a value that it cut, and the buffer's last unit is for
    // the terminator: 63 characters fit, 64 do not.
    if (units >= kAsciiBuffer)
        return false;
    text.resize(units);
    for (size_t at = 0; at < units; ++at) {
        SQLWCHAR unit = 0;
        std::memcpy(&unit, wide + at * sizeof unit, sizeof unit);
        if (unit > 0x7F)
            return false;
        text[at] = static_cast<char>(unit);
    }
    return true;
}

// VM_DB_ULONG is left out, since a signed 32-bit slot cannot hold 3000000000; such a column is
// read as ASCII text instead.
bool isSigned32(VmDbType type) {
    return type == VM_DB_LONG || type == VM_DB_SMALLINT;
}

}  // namespace

Result::Result(Connection& connection, const OdbcHandle& statement, std::span<const VmDbColumn> columns)
    : connection_{connection},
      statement_{statement},
      road_{connection.text()},
      readsUtf8_{road_.isWide() && connection.dialect().dbms == Dbms::Sqlite},
      asciiComesWide_{road_.isWide() && connection.dialect().dbms == Dbms::PostgreSql},
      columns_(columns.size()),
      values_(columns.size()) {
    // The destructor does not run when a constructor throws, so a failure below must release the
    // bindings to this object's buffers here.
    ScopeExit close{[&] { closeCursor(); }};
    const bool isSqlite = connection.dialect().dbms == Dbms::Sqlite;
    bool hasBlobs = false;
    for (size_t index = 0; index < columns.size(); ++index) {
        const VmDbColumn& described = columns[index];
        const bool isBlob = described.type == VM_DB_BLOB;
        const bool isTyped = (described.flags & VM_DB_COLUMN_UNTYPED) == 0;
        hasBlobs = hasBlobs || isBlob;
        Column& column = columns_[index];
        column.name = described.name;
        // SQLite's driver holds every value as SQLite's text, which shows 15 digits of a double, and reads a text that
        // is no number as 0.
        column.holdsNumbers = (described.type == VM_DB_DOUBLE || described.type == VM_DB_REAL) && isTyped && !isSqlite;
        column.holdsIntegers = isSigned32(described.type) && isTyped && !isSqlite;
        column.holdsAscii = isWrittenInAscii(described.type) && isTyped;
        // The three flags above only tell what the column could be read as. It starts as text or
        // bytes, and convert picks a better transfer once the wanted type is known.
        column.transfer = isBlob ? Transfer::Bytes : Transfer::Text;
        values_[index].type = isBlob ? VM_DB_BLOB : VM_DB_VARCHAR;
        // A described length of 10 gets 32 characters, one of 4000 gets 512. Longer values are
        // read apart.
        const size_t characters = std::clamp<size_t>(described.length, kSmallestBuffer, kLargestBuffer);
        if (!isBlob && road_.isWide())
            column.wideUnits = characters;
        else if (!isBlob)
            column.plainBytes = road_.bytesFor(characters);
    }
    // A blob is read apart, which in a block would cost placing the cursor on each row.
    if (!hasBlobs && connection.fetchesBlocks())
        blockRows_ = kBlockRows;
    // The slots are laid out for the block that we ask for, before the driver has agreed to it.
    // Should it grant fewer rows, the slots at the end go unused.
    for (size_t index = 0; index < columns.size(); ++index)
        bind(index);
    if (blockRows_ > 1)
        fetchInBlocks();
    connection.opened(*this);
    close.dismiss();
}

// A driver may put a smaller block in place of the one asked for, so the size is read back: asked
// for 256 and given 100, blockRows_ becomes 100. If any step fails, reading goes on row by row.
void Result::fetchInBlocks() {
    rowStates_.resize(blockRows_);
    const SQLRETURN sized = SQLSetStmtAttr(statement_, SQL_ATTR_ROW_ARRAY_SIZE,
                                           reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(blockRows_)), 0);
    // Stays 1 when either call fails, which leads to endBlocks below.
    SQLULEN size = 1;
    if (SQL_SUCCEEDED(sized))
        SQLGetStmtAttr(statement_, SQL_ATTR_ROW_ARRAY_SIZE, &size, 0, nullptr);
    // More rows than the slots were made for would be written past their end.
    if (size <= 1 || size > blockRows_ ||
        !SQL_SUCCEEDED(SQLSetStmtAttr(statement_, SQL_ATTR_ROWS_FETCHED_PTR, &fetched_, 0)) ||
        !SQL_SUCCEEDED(SQLSetStmtAttr(statement_, SQL_ATTR_ROW_STATUS_PTR, rowStates_.data(), 0))) {
        endBlocks();
        return;
    }
    blockRows_ = static_cast<size_t>(size);
}

// Takes back the addresses of fetched_ and rowStates_, which belong to this object while the
// statement can outlive it. With blockRows_ at 1, nextRow counts its row by itself and placeCursor
// has nothing to do.
void Result::endBlocks() noexcept {
    SQLSetStmtAttr(statement_, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(SQLULEN{1}), 0);
    SQLSetStmtAttr(statement_, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
    SQLSetStmtAttr(statement_, SQL_ATTR_ROW_STATUS_PTR, nullptr, 0);
    blockRows_ = 1;
}

void Result::bind(size_t index) {
    Column& column = columns_[index];
    // A value that outgrows its slot is read again with SQLGetData, so a column is bound only
    // where the connection allows that for bound columns. Blobs are read only that way.
    column.isBound = column.transfer != Transfer::Bytes && connection_.rereadsBoundColumns();
    if (!column.isBound)
        return;
    SQLSMALLINT type = SQL_C_CHAR;
    switch (column.transfer) {
    case Transfer::Number:
        type = SQL_C_DOUBLE;
        column.slotSize = sizeof(double);
        break;
    case Transfer::Integer:
        type = SQL_C_SLONG;
        column.slotSize = sizeof(int32_t);
        break;
    case Transfer::Ascii:
        type = asciiComesWide_ ? SQL_C_WCHAR : SQL_C_CHAR;
        column.slotSize = asciiComesWide_ ? static_cast<size_t>(wideBytes(kAsciiBuffer)) : kAsciiBuffer;
        break;
    default:
        if (roadOf(column).isWide()) {
            type = SQL_C_WCHAR;
            column.slotSize = static_cast<size_t>(wideBytes(column.wideUnits));
        } else {
            column.slotSize = column.plainBytes;
        }
    }
    // Rows of the last block keep their values: a column is bound again only before the first fetch.
    column.slots.assign(column.slotSize * blockRows_, '\0');
    // ODBC binds column by column: row r has its value r * slotSize bytes into the slots and its
    // length at lengths[r]. 32 wide units in 256 rows take 64 * 256 = 16384 bytes.
    column.lengths.assign(blockRows_, 0);
    statement_.check(SQLBindCol(statement_, static_cast<SQLUSMALLINT>(index + 1), type, column.slots.data(),
                                static_cast<SQLLEN>(column.slotSize), column.lengths.data()));
    chooseQuick(index);
}

// The choice rests on the transfer, on whether the column is bound and, for a text, on the type
// asked for, so it is made again when one of them changes. An unbound column has no slot to read
// from and keeps None.
void Result::chooseQuick(size_t index) {
    Column& column = columns_[index];
    column.quick = Quick::None;
    if (!column.isBound)
        return;
    switch (column.transfer) {
    case Transfer::Integer: column.quick = Quick::Integer; break;
    case Transfer::Number: column.quick = Quick::Number; break;
    case Transfer::Ascii: column.quick = Quick::Ascii; break;
    case Transfer::Text:
        // A text read as some other type is parsed on the general road.
        if (!isWrittenInAscii(values_[index].type))
            column.quick = roadOf(column).isWide() ? Quick::WideText : Quick::PlainText;
        break;
    case Transfer::Bytes: break;
    }
}

void Result::convert(size_t index, VmDbType type, int scale) {
    if (index >= columns_.size())
        throw DbError{"The result has no such column."};
    Column& column = columns_[index];
    values_[index].type = type;
    column.scale = scale;
    chooseQuick(index);
    // Spooled rows are held as text or bytes, so after the cursor is closed the new type and scale
    // are enough, and the transfer must stay.
    if (column.transfer == Transfer::Bytes || !hasCursor_)
        return;
    Transfer transfer = Transfer::Text;
    // A typed column of doubles, outside SQLite, goes as Number when asked for as a double, as
    // Ascii when asked for as a decimal, and as Text when asked for as a text.
    if (type == VM_DB_DOUBLE && column.holdsNumbers)
        transfer = Transfer::Number;
    else if (isSigned32(type) && column.holdsIntegers)
        transfer = Transfer::Integer;
    else if (column.holdsAscii && isWrittenInAscii(type))
        transfer = Transfer::Ascii;
    // Binding again replaces the column's earlier binding and its slots, and is spared when the
    // transfer stays the same.
    if (std::exchange(column.transfer, transfer) != transfer)
        bind(index);
}

void Result::checkWhole(size_t index) {
    if (index >= columns_.size())
        throw DbError{"The result has no such column."};
    Column& column = columns_[index];
    if (!readsUtf8_ || column.transfer != Transfer::Text || column.wideUnits == 0 || !hasCursor_)
        return;
    // Read as plain text, the driver gives every byte, and bytes that are not UTF-8 become stand-ins.
    column.plainBytes = utf8_.bytesFor(column.wideUnits);
    // Cleared only after bytesFor has used it. The 0 also lets a second call return early.
    column.wideUnits = 0;
    column.readsUtf8 = true;
    bind(index);
}

std::span<const VmDbValue> Result::fetch() {
    // An empty span tells the caller that there are no more rows.
    if (!hasCursor_)
        return takeSpooledRow() ? values_ : std::span<const VmDbValue>{};
    if (!nextRow())
        return {};
    for (size_t index = 0; index < columns_.size(); ++index) {
        // False means that the quick path declined, not that the value is null. The general path
        // then reads the value again from the start.
        if (!readQuickly(index)) {
            const bool hasValue = readColumn(index);
            store(index, !hasValue);
        }
    }
    return values_;
}

// What readColumn and store make of the value, in fewer steps. Inside fetch, which would otherwise pay for a call of
// its own for every value.
[[gnu::always_inline]] inline bool Result::readQuickly(size_t index) {
    Column& column = columns_[index];
    VmDbValue& value = values_[index];
    if (column.quick == Quick::None)
        return false;
    const SQLLEN length = column.lengths[at_];
    value.hasReplacements = value.isCut = false;
    if (length == SQL_NULL_DATA) {
        value.isNull = true;
        return true;
    }
    // Other negative lengths, such as SQL_NO_TOTAL, leave open how much of the value is in the
    // slot.
    if (length < 0)
        return false;
    const char* const bytes = slot(column);
    const auto size = static_cast<size_t>(length);
    switch (column.quick) {
    case Quick::Integer: std::memcpy(&value.as.integer, bytes, sizeof value.as.integer); break;
    case Quick::Number: std::memcpy(&value.as.number, bytes, sizeof value.as.number); break;
    case Quick::WideText: {
        const size_t units = size / sizeof(SQLWCHAR);
        // One unit of the slot is the terminator's: with 32 units, a text of 31 is whole and one
        // of 32 was cut.
        if (units >= column.wideUnits)
            return false;
        column.text.resize(units);
        for (size_t at = 0; at < units; ++at) {
            SQLWCHAR unit = 0;
            std::memcpy(&unit, bytes + at * sizeof unit, sizeof unit);
            // Below 0x80 a character is the same single byte in the ANSI code page. A NUL or any
            // other character is left to the general path, which converts properly.
            if (unit == 0 || unit >= 0x80)
                return false;
            column.text[at] = static_cast<char>(unit);
        }
        value.as.bytes = {column.text.data(), units};
        break;
    }
    // With a signed char, byte > 0 turns away a NUL and the bytes from 0x80 up alike.
    case Quick::PlainText:
        // Read in place, as the row's values are kept until the next fetch.
        if (size >= column.plainBytes || !std::all_of(bytes, bytes + size, [](char byte) { return byte > 0; }))
            return false;
        value.as.bytes = {bytes, size};
        break;
    case Quick::Ascii: {
        std::string_view text{bytes, size};
        if (asciiComesWide_ ? !narrowed(bytes, size, column.text) : size >= kAsciiBuffer)
            return false;
        if (asciiComesWide_)
            text = column.text;
        // One that is no value of its type is told on the general road.
        return readValue(text, column.scale, value);
    }
    case Quick::None: return false;
    }
    value.isNull = false;
    return true;
}

bool Result::nextRow() {
    // With 256 rows fetched, at_ runs from 0 to 255 without a call of the driver, and 256 leads to
    // the next SQLFetch. Before the first fetch both are 0, so the test fails at once.
    if (++at_ < fetched_) {
        checkRow();
        return true;
    }
    // After a fetch the cursor stands on the first row of the block, so placed_ starts at 0 too.
    at_ = placed_ = 0;
    // Cleared before the call, so that after a failure or the end no row of the old block is taken
    // for a new one.
    fetched_ = 0;
    blockError_.reset();
    const SQLRETURN result = SQLFetch(statement_);
    if (!statement_.check(result))
        return false;
    // Without a block the driver has no address to write the row count to, so it is set by hand.
    if (blockRows_ == 1) {
        fetched_ = 1;
        return true;
    }
    // The driver's words for a row that it could not give are those of this call.
    if (result == SQL_SUCCESS_WITH_INFO &&
        std::any_of(rowStates_.begin(), rowStates_.begin() + static_cast<ptrdiff_t>(fetched_),
                    [](SQLUSMALLINT state) { return state == SQL_ROW_ERROR; }))
        blockError_.emplace(statement_.error());
    checkRow();
    return fetched_ > 0;
}

// The error waits until its own row is reached, so the rows before it are still handed out. As
// nextRow has already stepped onto the bad row, another fetch goes on behind it.
void Result::checkRow() const {
    if (blockRows_ > 1 && rowStates_[at_] == SQL_ROW_ERROR)
        throw blockError_ ? *blockError_ : DbError{"The database could not give a row."};
}

// In a block SQLGetData reads from the row on which the cursor was placed. SQLSetPos counts rows
// from 1, so at_ = 3 asks for row 4, and placed_ spares the call for further columns of that row.
void Result::placeCursor() {
    if (blockRows_ == 1 || placed_ == at_)
        return;
    statement_.check(SQLSetPos(statement_, static_cast<SQLSETPOSIROW>(at_ + 1), SQL_POSITION, SQL_LOCK_NO_CHANGE));
    placed_ = at_;
}

// Starts behind the row handed out last. A failure is not thrown here but kept in spoolError_,
// along with the rows read before it, and the cursor is closed either way.
void Result::spool() {
    const ScopeExit close{[&] { closeCursor(); }};
    try {
        // The rest of the block is in the bound buffers.
        while (++at_ < fetched_) {
            checkRow();
            StoredRow row;
            for (size_t index = 0; index < columns_.size(); ++index)
                row.push_back(readKept(index));
            spooled_.push_back(std::move(row));
        }
        fetched_ = at_ = 0;
        // Must come before the next SQLFetch, which would otherwise write over the slots, where
        // values already handed out may still point.
        SQLFreeStmt(statement_, SQL_UNBIND);
        for (Column& column : columns_) {
            column.isBound = false;
            column.quick = Quick::None;
        }
        // Only with blocks ended does each SQLFetch below bring a single row, on which readWhole
        // can call SQLGetData without placing the cursor.
        if (blockRows_ > 1)
            endBlocks();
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

// Rows come out in the order in which they were read. The kept failure is thrown once they are
// used up, and again at each later call.
bool Result::takeSpooledRow() {
    if (spooled_.empty() && spoolError_)
        throw *spoolError_;
    if (spooled_.empty())
        return false;
    StoredRow row = std::move(spooled_.front());
    spooled_.pop_front();
    for (size_t index = 0; index < columns_.size(); ++index) {
        Column& column = columns_[index];
        // A spooled number is kept as text, which reads back as the same number.
        column.transfer = column.transfer == Transfer::Bytes ? Transfer::Bytes : Transfer::Text;
        column.hasReplacements = row[index].hasReplacements;
        column.isCut = row[index].isCut;
        column.exact = std::move(row[index].exact);
        if (row[index].text)
            column.text = std::move(*row[index].text);
        // Taken after the move, as the view must point at the new text. A null leaves the old text
        // there, which store does not look at.
        column.read = column.text;
        store(index, !row[index].text);
    }
    return true;
}

// Leaves the value in column.number, column.integer or column.read for store to convert; false
// means null. A bound value is used from its slot if it is whole, otherwise it is read again.
bool Result::readColumn(size_t index) {
    Column& column = columns_[index];
    const auto number = static_cast<SQLUSMALLINT>(index + 1);
    const SQLLEN length = lengthOf(column);
    if (column.transfer == Transfer::Number || column.transfer == Transfer::Integer) {
        const bool isNumber = column.transfer == Transfer::Number;
        void* value = isNumber ? static_cast<void*>(&column.number) : static_cast<void*>(&column.integer);
        const size_t size = isNumber ? sizeof column.number : sizeof column.integer;
        if (column.isBound) {
            // Copied for a null as well, whose number store ignores.
            std::memcpy(value, slot(column), size);
            return length != SQL_NULL_DATA;
        }
        SQLLEN read = 0;
        statement_.check(SQLGetData(statement_, number, isNumber ? SQL_C_DOUBLE : SQL_C_SLONG, value,
                                    static_cast<SQLLEN>(size), &read));
        return read != SQL_NULL_DATA;
    }
    if (column.isBound && length == SQL_NULL_DATA)
        return false;
    // Says only that the length is known; each branch checks for itself that the value fits. A
    // negative length turns into a huge size, so this must be tested before the size is used.
    const bool isWhole = column.isBound && length >= 0;
    const auto size = static_cast<size_t>(length);
    if (column.transfer == Transfer::Ascii && isWhole && asciiComesWide_ && narrowed(slot(column), size, column.text)) {
        column.read = column.text;
        column.hasReplacements = column.isCut = false;
        return true;
    }
    if (column.transfer == Transfer::Ascii && isWhole && !asciiComesWide_ && size < kAsciiBuffer) {
        // A view into the slot, without a copy, which holds until the next SQLFetch.
        column.read = {slot(column), size};
        column.hasReplacements = column.isCut = false;
        return true;
    }
    const auto readInText = [&column](DriverText::FetchedText fetched) {
        column.hasReplacements = fetched.hasReplacements;
        column.isCut = fetched.isCut;
        // The view is set only once the text is filled, since filling it may move its storage.
        column.read = column.text;
        return true;
    };
    const size_t units = size / sizeof(SQLWCHAR);
    const DriverText& road = roadOf(column);
    if (column.transfer == Transfer::Text && isWhole && road.isWide() && units < column.wideUnits) {
        const std::wstring_view wide{reinterpret_cast<const SQLWCHAR*>(slot(column)), units};
        return readInText(DriverText::fetchedInto(wide, column.text, column.exact));
    }
    if (column.transfer == Transfer::Text && isWhole && !road.isWide() && size < column.plainBytes)
        return readInText(road.fetchedInto(std::string_view{slot(column), size}, column.text, column.exact));
    // Reached by blobs, unbound columns and values that were cut or did not pass the checks above.
    placeCursor();
    Fetched whole = readWhole(index);
    if (!whole.text)
        return false;
    column.text = std::move(*whole.text);
    column.exact = std::move(whole.exact);
    return readInText({whole.hasReplacements, whole.isCut});
}

// A value of the block, read apart from the row handed out last, whose values stay as they are.
Result::Fetched Result::readKept(size_t index) {
    // The column is only read, and the result goes into a Fetched of its own, because values
    // handed out may point into column.text or a slot. The checks are those of readColumn.
    const Column& column = columns_[index];
    const SQLLEN length = lengthOf(column);
    if (length == SQL_NULL_DATA)
        return {};
    const auto size = static_cast<size_t>(length);
    Fetched kept{std::string{}};
    DriverText::FetchedText fetched;
    switch (column.transfer) {
    case Transfer::Number: {
        double number = 0;
        std::memcpy(&number, slot(column), sizeof number);
        // The text reads back as the same double, so a spooled 0.1 is stored as "0.1" and parsed
        // to the same number.
        return {fmt::format("{}", number)};
    }
    case Transfer::Integer: {
        int32_t integer = 0;
        std::memcpy(&integer, slot(column), sizeof integer);
        return {fmt::format("{}", integer)};
    }
    case Transfer::Ascii:
        if (length >= 0 && asciiComesWide_ && narrowed(slot(column), size, *kept.text))
            return kept;
        if (length < 0 || asciiComesWide_ || size >= kAsciiBuffer)
            break;
        return {std::string{slot(column), size}};
    case Transfer::Text:
        if (length >= 0 && roadOf(column).isWide() && size / sizeof(SQLWCHAR) < column.wideUnits)
            fetched = DriverText::fetchedInto(
                {reinterpret_cast<const SQLWCHAR*>(slot(column)), size / sizeof(SQLWCHAR)}, *kept.text, kept.exact);
        else if (length >= 0 && !roadOf(column).isWide() && size < column.plainBytes)
            fetched = roadOf(column).fetchedInto({slot(column), size}, *kept.text, kept.exact);
        else
            break;
        kept.hasReplacements = fetched.hasReplacements;
        kept.isCut = fetched.isCut;
        return kept;
    case Transfer::Bytes: break;
    }
    // What did not fit its slot is read from its own row of the block, which is still the driver's
    // current one.
    placeCursor();
    return readWhole(index);
}

Result::Fetched Result::readWhole(size_t index) {
    const Column& column = columns_[index];
    const auto number = static_cast<SQLUSMALLINT>(index + 1);
    switch (column.transfer) {
    case Transfer::Bytes: return {readPieces<char>(index, SQL_C_BINARY)};
    case Transfer::Number: {
        double value = 0;
        SQLLEN length = 0;
        statement_.check(SQLGetData(statement_, number, SQL_C_DOUBLE, &value, sizeof value, &length));
        // The shortest text that reads back as the same double.
        return length == SQL_NULL_DATA ? Fetched{} : Fetched{fmt::format("{}", value)};
    }
    case Transfer::Integer: {
        int32_t value = 0;
        SQLLEN length = 0;
        statement_.check(SQLGetData(statement_, number, SQL_C_SLONG, &value, sizeof value, &length));
        return length == SQL_NULL_DATA ? Fetched{} : Fetched{fmt::format("{}", value)};
    }
    // Plain characters are enough here, even where the bound slots are wide.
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
        // The pieces are joined before they are converted, so a character split between two of
        // them is whole again.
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
    // The room leaves out the terminator, which lands on the string's own. A binary value has
    // none.
    const size_t terminator = type == SQL_C_BINARY ? 0 : 1;
    std::basic_string<Unit> text;
    for (size_t room = kSmallestBuffer;;) {
        const size_t done = text.size();
        text.resize(done + room);
        SQLLEN left = 0;
        // False is "no data": the earlier pieces already held everything, so nothing is added.
        if (!statement_.check(SQLGetData(statement_, static_cast<SQLUSMALLINT>(index + 1), type, text.data() + done,
                                         static_cast<SQLLEN>((room + terminator) * sizeof(Unit)), &left)))
            left = 0;
        if (left == SQL_NULL_DATA)
            return std::nullopt;
        const size_t units = static_cast<size_t>(left) / sizeof(Unit);
        // A wide text of 100 characters: the first call has room for 32 and reports 200 bytes, or
        // 100 units, so the next room is 100 - 32 = 68. The second call reports 68 units, which
        // fit, and the text ends at 32 + 68 = 100.
        if (left != SQL_NO_TOTAL && units <= room) {
            text.resize(done + units);
            return text;
        }
        // With the total unknown, the room becomes what has been read so far, so the text doubles:
        // 32, 64, 128.
        room = left == SQL_NO_TOTAL ? text.size() : units - room;
    }
}

std::string_view Result::exactText(size_t index) const {
    // The flag decides, since column.exact may still hold the text of an earlier row.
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
    } else if (column.transfer == Transfer::Integer) {
        value.isNull = false;
        value.as.integer = column.integer;
    } else if (!readValue(column.read, column.scale, value)) {
        throw DbError{fmt::format("The value '{}' of column {} does not fit the type that it is read as.",
                                  column.read.substr(0, kShownLength), column.name)};
    } else {
        // The flags count only for a text; for other transfers they may be left from an earlier
        // reading.
        value.hasReplacements = column.hasReplacements && column.transfer == Transfer::Text;
        value.isCut = column.isCut && column.transfer == Transfer::Text;
    }
}

void Result::closeCursor() noexcept {
    // The flag is cleared first, so a second call does nothing and the connection is told once.
    if (!std::exchange(hasCursor_, false))
        return;
    SQLFreeStmt(statement_, SQL_CLOSE);
    // Without this, the next run of the statement would write into slots that belong to this
    // object.
    SQLFreeStmt(statement_, SQL_UNBIND);
    // The statement runs other texts after this one.
    if (blockRows_ > 1)
        endBlocks();
    connection_.closed(*this);
}

}  // namespace vm
