// The rows of a statement that has been run.
#pragma once

#include <kfvm/database.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vm/db/driver_text.h"
#include "vm/db/odbc.h"

namespace vm {

class Connection;

// Texts come wide and are converted to the code page here. Every other value but a blob, a double and a whole number
// is fetched as text and converted here too: drivers hold text anyway, and their own conversions are slower, drop
// fractions of a second and turn what they cannot read into null or zero without a word. A double would lose digits as
// text. A number, date or time that the database keeps as one is written in plain ASCII, so it comes narrow: the same
// characters, without the wide text's conversions. A driver without wide data types gives texts as plain text in its
// encoding, which is converted as a wide text would be. Where the driver can, rows are fetched a block at a time and
// handed out one by one.
class Result : NonCopyable {
public:
    // The columns outlive the result.
    Result(Connection& connection, const OdbcHandle& statement, std::span<const VmDbColumn> columns);
    ~Result() { closeCursor(); }

    bool hasCursor() const { return hasCursor_; }
    // Before the first fetch.
    void convert(size_t column, VmDbType type, int scale);
    void checkWhole(size_t column);
    // Empty after the last row.
    std::span<const VmDbValue> fetch();
    // Of a text of the row fetched last that came with stand-ins: the driver's text in UTF-8; empty where that cannot
    // be told.
    std::string_view exactText(size_t column) const;
    // Reads the remaining rows into memory and gives the cursor up. A failure is kept until its row is fetched.
    void spool();

private:
    enum class Transfer { Text, Ascii, Bytes, Number, Integer };
    // The road of a bound value that is whole, and of a text that is plain ASCII, past the general one: most values of
    // a large result take it, and the general road costs more than the driver's own work for each.
    enum class Quick { None, Integer, Number, WideText, PlainText, Ascii };

    // One value as it was read, or null.
    struct Fetched {
        std::optional<std::string> text;
        bool hasReplacements = false;
        bool isCut = false;  // given up to a NUL within it
        std::string exact;   // of a text with replacements
    };
    using StoredRow = std::vector<Fetched>;

    struct Column {
        const char* name;
        bool holdsNumbers;   // the database keeps them as binary doubles
        bool holdsIntegers;  // the database keeps whole numbers of 32 bits at most
        bool holdsAscii;     // the database keeps numbers, dates or times, whose texts are plain ASCII
        Transfer transfer = Transfer::Text;
        Quick quick = Quick::None;
        int scale = 0;
        bool isBound = false;
        size_t wideUnits = 0;   // the room of a bound wide text
        size_t plainBytes = 0;  // the room of a bound text from a driver without wide data types
        // The bound buffer: a slot for each row of a block, and the length of each value.
        std::vector<char> slots;
        size_t slotSize = 0;
        std::vector<SQLLEN> lengths;
        double number = 0;    // a number as read
        int32_t integer = 0;  // a whole number as read
        std::string text;     // the value in the code page, or the bytes of a blob
        // The value as read: `text`, or the bound buffer of a value written in ASCII, which is read in place.
        std::string_view read;
        bool hasReplacements = false;
        bool isCut = false;
        bool readsUtf8 = false;  // read as plain UTF-8 on the wide road, to be told whole
        std::string exact;       // the driver's text in UTF-8, of a text with replacements
    };

    void bind(size_t index);
    void chooseQuick(size_t index);
    // False where the value takes the general road, readColumn and store.
    bool readQuickly(size_t index);
    void fetchInBlocks();
    // False after the last row.
    bool nextRow();
    void checkRow() const;
    const char* slot(const Column& column) const { return column.slots.data() + at_ * column.slotSize; }
    SQLLEN lengthOf(const Column& column) const { return column.isBound ? column.lengths[at_] : 0; }
    // SQLGetData reads the row that the cursor is placed on, which in a block is the first until it is moved.
    void placeCursor();
    // False for null.
    bool readColumn(size_t index);
    Fetched readWhole(size_t index);
    Fetched readKept(size_t index);
    template <class Unit>
    std::optional<std::basic_string<Unit>> readPieces(size_t index, SQLSMALLINT type) const;
    Fetched readText(size_t index) const;
    const DriverText& roadOf(const Column& column) const { return column.readsUtf8 ? utf8_ : road_; }
    bool takeSpooledRow();
    void store(size_t index, bool isNull);
    void closeCursor() noexcept;
    void endBlocks() noexcept;

    Connection& connection_;
    const OdbcHandle& statement_;
    const DriverText road_;
    // SQLite's driver gives a text wide without the bytes of it that are not UTF-8, and says nothing of them; read as
    // plain text, it gives them all, in UTF-8 otherwise.
    const bool readsUtf8_;
    // PostgreSQL's wide driver converts a narrow text through the code page of its process, which costs it more than a
    // wide one, so on that road even plain ASCII comes wide.
    const bool asciiComesWide_;
    const DriverText utf8_ = DriverText::plainNamed("UTF8");
    bool hasCursor_ = true;
    std::vector<Column> columns_;
    std::vector<VmDbValue> values_;
    // The block of rows that the last fetch brought, the one handed out of it, and the one the cursor is placed on.
    size_t blockRows_ = 1;
    SQLULEN fetched_ = 0;
    size_t at_ = 0;
    size_t placed_ = 0;
    std::vector<SQLUSMALLINT> rowStates_;
    std::optional<DbError> blockError_;  // of a row of the block that the driver could not give
    std::deque<StoredRow> spooled_;
    std::optional<DbError> spoolError_;
};

}  // namespace vm
