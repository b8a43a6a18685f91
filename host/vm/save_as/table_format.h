// What the table writer asks of each file format.
#pragma once

#include <kfvm/datetime.h>
#include <kfvm/decimal.h>
#include <kfvm/save_as.h>

#include <climits>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vm {

struct TableColumn {
    std::string heading;
    int width;
    VmSaveAsKind kind;
    std::string sqlType;  // Empty: the one of its kind.
};

struct SqlLiteral {
    std::string_view text;
    std::string_view value;  // the text that it stands for, which its column must be as wide as; empty for a date
};

// A date holds only the parts that its column's kind has.
using TableCell = std::variant<std::monostate, std::string_view, double, VmDecimal, VmDateTime, SqlLiteral>;

// What the format cannot hold, in words for its user: its limit ("at most 255 characters in a cell") and what it was
// given ("300"). The writer says where.
struct DoesNotFit : std::length_error {
    DoesNotFit(std::string limit, std::string given)
        : std::length_error{limit}, limit{std::move(limit)}, given{std::move(given)} {}
    std::string limit, given;
};

// Each operation appends to `bytes`, and throws DoesNotFit rather than cut anything off.
class TableFormat {
public:
    struct Traits {
        std::string_view name;  // As its users know it: "dBase III".
        int maxRows = INT_MAX;
        int maxColumns = INT_MAX;
        bool namesColumns = false;  // It has a place for the headings, which are then never a row.
        bool streams = false;       // It never goes back to what it has appended, which may be written out early.
    };

    virtual ~TableFormat() = default;
    virtual Traits traits() const = 0;
    virtual void begin() {}
    virtual void put(int row, int column, const TableCell& cell) = 0;
    virtual void finish(int /*rowCount*/) {}

    int columnCount() const { return static_cast<int>(columns.size()); }

    std::vector<TableColumn> columns;
    std::string tableName;  // Empty: the format's own choice.
    std::string bytes;
    std::string head;  // What `finish` has the file begin with, before all the bytes, for a start that the rows decide.
};

std::unique_ptr<TableFormat> makeTabbedText();
std::unique_ptr<TableFormat> makeCsv();
std::unique_ptr<TableFormat> makeSql(std::string_view tableName);
std::unique_ptr<TableFormat> makeSylk();
std::unique_ptr<TableFormat> makeDif();
std::unique_ptr<TableFormat> makeWks();
std::unique_ptr<TableFormat> makeWk1();
std::unique_ptr<TableFormat> makeDbase2();
std::unique_ptr<TableFormat> makeDbase3();
std::unique_ptr<TableFormat> makeExcel();
std::unique_ptr<TableFormat> makeExcel5();

// The same under every locale: numbers in the shortest form that reads back exactly, dates as 2001-03-05 10:20:30.
std::string plainText(const TableCell& cell);

// The cell as a spreadsheet keeps it: a number, or the days since 1900 for a date from March 1900 on. Anything else
// is a text there.
std::optional<double> sheetNumber(const TableCell& cell);

}  // namespace vm
