// The formats that are lines of text: tab-separated, CSV, SQL, SYLK and DIF.
#include <fmt/format.h>

#include <algorithm>
#include <climits>
#include <set>

#include "common/text.h"
#include "common/wide.h"
#include "vm/save_as/table_format.h"
#include "vm/sql/scanner.h"

namespace vm {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

bool isNull(const TableCell& cell) {
    return std::holds_alternative<std::monostate>(cell);
}

// A name as the rows' own database reads it: each part of a dotted name is the text that its quotes enclose, or else
// the part as it stands. SQLite's reading knows every quote of a name: "...", and [...] and `...` too.
std::vector<std::string> nameParts(std::string_view name) {
    const SqlTokens tokens{name, SqlReading::sqlite()};
    std::vector<std::string> parts;
    size_t next = 0;
    for (size_t at = 0; at < tokens.size(); at += 2) {
        const bool dotted = at + 1 == tokens.size() || tokens.isSymbol(at + 1, '.');
        if (!tokens.isName(at) || tokens[at].start != next || !dotted)
            return {std::string{name}};
        parts.push_back(unquotedName(tokens[at].text));
        next = tokens[at].end() + 1;
    }
    return parts.empty() || next != name.size() + 1 ? std::vector{std::string{name}} : parts;
}

// Each part quoted once, so that a name that the definition quotes, as a database needs it for a keyword, a capital or
// a quote inside, names the same table or column in the file, and a plain one too.
std::string sqlName(const std::vector<std::string>& parts) {
    std::string name;
    for (const std::string& part : parts)
        name += (name.empty() ? "" : ".") + quoteDoubling(part, '"');
    return name;
}

class SeparatedText : public TableFormat {
public:
    explicit SeparatedText(char separator) : separator_{separator} {}
    Traits traits() const override { return {.name = separator_ == ',' ? "CSV" : "Text", .streams = true}; }

    void put(int, int column, const TableCell& cell) override {
        const auto* text = std::get_if<std::string_view>(&cell);
        bytes += text && needsQuotes(*text) ? quoteDoubling(*text, '"') : plainText(cell);
        if (column + 1 < columnCount()) {
            bytes += separator_;
        } else {
            bytes += kLineEnd;
        }
    }

private:
    // CSV quotes every text, which tells an empty one from null and a text of digits from a number.
    bool needsQuotes(std::string_view text) const {
        return separator_ == ',' || text.starts_with('"') || text.find_first_of("\t\r\n") != std::string_view::npos;
    }

    char separator_;
};

// The table is declared before its rows, and a text column as wide as its longest value, since a database may hold
// more than the column's length (SQLite holds any) while the one that loads the file holds each column to the width
// declared. So the declaration is the file's head, known after the last row.
class Sql : public TableFormat {
public:
    explicit Sql(std::string_view fileStem) : fileStem_{fileStem} {}
    Traits traits() const override { return {.name = "SQL", .namesColumns = true, .streams = true}; }

    void begin() override {
        table_ = tableName.empty() ? quoteDoubling(fileStem_, '"') : sqlName(nameParts(tableName));
        widths_.clear();
        for (const TableColumn& column : columns)
            widths_.push_back(std::max(column.width, 1));
    }

    void put(int, int column, const TableCell& cell) override {
        bytes += column == 0 ? fmt::format("INSERT INTO {} VALUES (", table_) : ", ";
        const auto* text = std::get_if<std::string_view>(&cell);
        const auto* literal = std::get_if<SqlLiteral>(&cell);
        if ((text || literal) && columns[column].kind == VM_SAVE_CHAR) {
            const size_t characters = characterCount(text ? *text : literal->value);
            if (characters > static_cast<size_t>(widths_[column]))
                widths_[column] = static_cast<int>(std::min<size_t>(characters, INT_MAX));
        }
        const bool quoted = text || std::holds_alternative<VmDateTime>(cell);
        bytes += isNull(cell) ? "NULL" : quoted ? quoteDoubling(plainText(cell), '\'') : plainText(cell);
        if (column + 1 == columnCount())
            bytes += ");\r\n";
    }

    void finish(int) override {
        if (columns.empty())
            return;
        std::vector<std::string> declarations;
        declarations.reserve(columns.size());
        std::set<std::string> taken;
        for (size_t column = 0; column < columns.size(); ++column) {
            // A heading is the last part of its column's name.
            const std::vector<std::string> parts = nameParts(columns[column].heading);
            const std::string name = parts.size() == 1 ? parts.front() : columns[column].heading;
            declarations.push_back(fmt::format("\r\n    {} {}", quoteDoubling(uniqueName(name, taken), '"'),
                                               typeOf(columns[column], widths_[column])));
        }
        head = fmt::format("CREATE TABLE {} ({});\r\n", table_, join(declarations, ","));
    }

private:
    // The longest text that a VARCHAR may be declared for in the databases that allow the longest; a longer one is
    // declared as TEXT, which they hold to no length.
    static constexpr int kLongestVarchar = 10485760;

    // Columns of two joined tables often share a name, which no table may; databases compare names without case.
    static std::string uniqueName(const std::string& heading, std::set<std::string>& taken) {
        std::string name = heading;
        for (int copy = 2; !taken.insert(toLower(name)).second; ++copy)
            name = fmt::format("{}_{}", heading, copy);
        return name;
    }

    // A database counts a VARCHAR's length in characters, and the file is in the code page, which may give one
    // character several bytes.
    static size_t characterCount(std::string_view text) {
        if (isAscii(text))
            return text.size();
        const std::wstring wide = toWide(text);
        // A character beyond the first 65536 is two wide characters.
        return wide.size() - static_cast<size_t>(std::ranges::count_if(
                                 wide, [](wchar_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }));
    }

    static std::string typeOf(const TableColumn& column, int width) {
        if (!column.sqlType.empty())
            return column.sqlType;
        switch (column.kind) {
        case VM_SAVE_CHAR: return width > kLongestVarchar ? "TEXT" : fmt::format("VARCHAR({})", width);
        case VM_SAVE_DECIMAL: return fmt::format("DECIMAL({}, {})", int{VM_DECIMAL_MAX_DIGITS}, column.width);
        case VM_SAVE_DATETIME: return "TIMESTAMP";
        case VM_SAVE_DATE: return "DATE";
        case VM_SAVE_TIME: return "TIME";
        case VM_SAVE_NUMBER: break;
        }
        return "DOUBLE PRECISION";
    }

    std::string fileStem_, table_;
    std::vector<int> widths_;  // Of each text column: the longer of its own width and its longest value.
};

class Sylk : public TableFormat {
public:
    Traits traits() const override { return {.name = "SYLK", .streams = true}; }

    // The pictures are numbered from 0: general, then one for each kind of date.
    void begin() override {
        bytes += "ID;PRecordView\r\nP;PGeneral\r\nP;Pyyyy-mm-dd hh:mm:ss\r\nP;Pyyyy-mm-dd\r\nP;Phh:mm:ss\r\n";
    }

    void put(int row, int column, const TableCell& cell) override {
        if (isNull(cell))
            return;
        const std::string place = fmt::format("Y{};X{}", row + 1, column + 1);
        const std::optional<double> number = sheetNumber(cell);
        if (number && std::holds_alternative<VmDateTime>(cell)) {
            bytes += fmt::format("F;P{};{}\r\n", columns[column].kind - VM_SAVE_DATETIME + 1, place);
        }
        bytes += fmt::format("C;{};K{}\r\n", place, number ? fmt::format("{}", *number) : quoted(plainText(cell)));
    }

    void finish(int) override { bytes += "E\r\n"; }

private:
    // A control character is ESC and its two hexadecimal digits, counted from a blank and from '0'. A field ends at a
    // single ';', so every ';' is doubled, the second digit of 0x0B and 0x1B too.
    static std::string quoted(std::string_view text) {
        std::string result = "\"";
        const auto add = [&result](char c) { result.append(c == ';' ? 2 : 1, c); };
        for (const char c : text) {
            if (static_cast<unsigned char>(c) < ' ') {
                result += '\x1B';
                add(static_cast<char>(' ' + c / 16));
                add(static_cast<char>('0' + c % 16));
            } else {
                add(c);
            }
        }
        return result + '"';
    }
};

class Dif : public TableFormat {
public:
    Traits traits() const override { return {.name = "DIF"}; }

    // The format has no dates, and no way to break a line inside a text. A text is its whole line: readers take off
    // the outer quotes only, so quotes inside stand as they are.
    void put(int, int column, const TableCell& cell) override {
        if (column == 0)
            bytes += "-1,0\r\nBOT\r\n";
        std::string text = plainText(cell);
        if (std::holds_alternative<double>(cell) || std::holds_alternative<VmDecimal>(cell)) {
            bytes += fmt::format("0,{}\r\nV\r\n", text);
        } else {
            text = replaceAll(text, kLineEnd, " ");
            std::ranges::replace_if(
                text, [](char c) { return c == '\r' || c == '\n'; }, ' ');
            bytes += fmt::format("1,0\r\n\"{}\"\r\n", text);
        }
    }

    void finish(int rowCount) override {
        const auto topic = [](std::string_view name, int value) {
            return fmt::format("{}\r\n0,{}\r\n\"\"\r\n", name, value);
        };
        bytes.insert(
            0, topic("TABLE", 1) + topic("VECTORS", columnCount()) + topic("TUPLES", rowCount) + topic("DATA", 0));
        bytes += "-1,0\r\nEOD\r\n";
    }
};

}  // namespace

std::unique_ptr<TableFormat> makeTabbedText() {
    return std::make_unique<SeparatedText>('\t');
}
std::unique_ptr<TableFormat> makeCsv() {
    return std::make_unique<SeparatedText>(',');
}
std::unique_ptr<TableFormat> makeSql(std::string_view tableName) {
    return std::make_unique<Sql>(tableName);
}
std::unique_ptr<TableFormat> makeSylk() {
    return std::make_unique<Sylk>();
}
std::unique_ptr<TableFormat> makeDif() {
    return std::make_unique<Dif>();
}

}  // namespace vm
