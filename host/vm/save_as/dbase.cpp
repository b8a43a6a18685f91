// dBase II and III files. Fields have one width for all rows, so the rows are kept until their widest is known.
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <set>

#include "common/bytes.h"
#include "common/text.h"
#include "vm/save_as/table_format.h"

namespace vm {
namespace {

constexpr size_t kNameLength = 10;
constexpr size_t kMaxFieldWidth = 254;
constexpr size_t kMaxNumberWidth = 40;  // Beyond it a number is written with an exponent.
constexpr char kEndOfFields = '\x0D';
constexpr char kEndOfFile = '\x1A';

struct Field {
    std::string name;
    char type = 'C';
    size_t width = 1;
    size_t places = 0;
    std::vector<std::string> values;
};

std::string padded(std::string text, size_t size) {
    text.resize(size);
    return text;
}

// Ten capitals, digits or underscores, a letter first, and unlike every earlier name.
std::string fieldName(std::string_view heading, std::set<std::string>& taken) {
    std::string stem = toUpper(heading);
    std::ranges::replace_if(
        stem, [](char c) { return !isLetter(c) && !isDigit(c); }, '_');
    if (stem.empty() || !isLetter(stem.front()))
        stem.insert(0, "F");
    std::string name = stem.substr(0, kNameLength);
    for (int copy = 2; !taken.insert(name).second; ++copy) {
        const std::string suffix = fmt::format("_{}", copy);
        name = stem.substr(0, kNameLength - suffix.size()) + suffix;
    }
    return name;
}

std::string numberText(double number) {
    std::array<char, kMaxNumberWidth> digits{};
    const auto [end, error] = std::to_chars(digits.begin(), digits.end(), number, std::chars_format::fixed);
    return error == std::errc{} ? std::string(digits.begin(), end) : fmt::format("{}", number);
}

size_t placesOf(std::string_view number) {
    const size_t point = number.find('.');
    return point == std::string_view::npos || number.find('e') != std::string_view::npos ? 0
                                                                                         : number.size() - point - 1;
}

void alignPoints(Field& field) {
    for (const std::string& value : field.values)
        field.places = std::max(field.places, placesOf(value));
    for (std::string& value : field.values) {
        if (field.places == 0 || value.empty() || value.find('e') != std::string::npos)
            continue;
        const size_t missing = field.places - placesOf(value);
        value.append(missing == field.places ? "." : "").append(missing, '0');
    }
    field.width = field.places + 2;
}

class Dbase : public TableFormat {
public:
    void begin() override {
        std::set<std::string> names;
        for (const TableColumn& column : columns) {
            Field& field = fields_.emplace_back(Field{.name = fieldName(column.heading, names)});
            if (column.kind == VM_SAVE_NUMBER || column.kind == VM_SAVE_DECIMAL)
                field.type = 'N';
            if (column.kind == VM_SAVE_DECIMAL)
                field.places = std::max(column.width, 0);
            if (column.kind == VM_SAVE_DATE && hasDateFields())
                field = {field.name, 'D', std::size("YYYYMMDD") - 1};
        }
    }

    void put(int, int column, const TableCell& cell) override {
        Field& field = fields_[column];
        const auto* number = std::get_if<double>(&cell);
        std::string text = number ? numberText(*number) : plainText(cell);
        if (field.type == 'D')
            std::erase(text, '-');
        const size_t longest = field.type == 'D' ? field.width : kMaxFieldWidth;
        if (text.size() > longest) {
            throw DoesNotFit{
                fmt::format("at most {} characters in a {}field", longest, field.type == 'D' ? "date " : ""),
                fmt::format("{}", text.size())};
        }
        field.values.push_back(std::move(text));
    }

    void finish(int rowCount) override {
        size_t recordLength = 1;
        for (size_t column = 0; column < fields_.size(); ++column) {
            Field& field = fields_[column];
            if (field.type == 'N')
                alignPoints(field);
            for (const std::string& value : field.values)
                field.width = std::max(field.width, value.size());
            recordLength += field.width;
            if (recordLength > longestRecord()) {
                throw DoesNotFit{fmt::format("at most {} characters in a record", longestRecord()),
                                 fmt::format("the fields up to column {} ({}) take {} at their widest", column + 1,
                                             columns[column].heading, recordLength)};
            }
        }
        SYSTEMTIME today{};
        GetLocalTime(&today);
        bytes = header(rowCount, recordLength, today);
        for (int row = 0; row < rowCount; ++row)
            appendRecord(row);
        bytes += kEndOfFile;
    }

protected:
    virtual bool hasDateFields() const = 0;
    virtual size_t longestRecord() const = 0;  // With its mark of deletion.
    virtual std::string header(int rowCount, size_t recordLength, const SYSTEMTIME& today) const = 0;

    std::vector<Field> fields_;

private:
    void appendRecord(int row) {
        bytes += ' ';  // Not deleted.
        for (const Field& field : fields_) {
            const std::string& value = field.values[row];
            const std::string blanks(field.width - value.size(), ' ');
            bytes += field.type == 'N' ? blanks + value : value + blanks;
        }
    }
};

class Dbase2 : public Dbase {
    static constexpr uint8_t kVersion = 2;
    static constexpr size_t kHeaderLength = 521;
    static constexpr size_t kMaxRecordLength = 1000;

    Traits traits() const override {
        return {.name = "dBase II", .maxRows = UINT16_MAX, .maxColumns = 32, .namesColumns = true};
    }
    bool hasDateFields() const override { return false; }
    size_t longestRecord() const override { return kMaxRecordLength; }

    std::string header(int rowCount, size_t recordLength, const SYSTEMTIME& today) const override {
        std::string head = packBytes(kVersion, uint16_t(rowCount), uint8_t(today.wMonth), uint8_t(today.wDay),
                                     uint8_t(today.wYear % 100), uint16_t(recordLength));
        for (const Field& field : fields_) {
            head += packBytes(padded(field.name, kNameLength + 1), field.type, uint8_t(field.width), uint16_t{0},
                              uint8_t(field.places));
        }
        return padded(head + kEndOfFields, kHeaderLength);
    }
};

class Dbase3 : public Dbase {
    static constexpr uint8_t kVersion = 3;
    static constexpr size_t kEntryLength = 32;
    static constexpr size_t kMaxRecordLength = 4000;
    static constexpr size_t kCodePageOffset = 29;
    static constexpr char kAnsiCodePage = '\x57';

    Traits traits() const override { return {.name = "dBase III", .maxColumns = 128, .namesColumns = true}; }
    bool hasDateFields() const override { return true; }
    size_t longestRecord() const override { return kMaxRecordLength; }

    std::string header(int rowCount, size_t recordLength, const SYSTEMTIME& today) const override {
        const size_t headerLength = kEntryLength * (fields_.size() + 1) + 1;
        std::string head =
            padded(packBytes(kVersion, uint8_t(today.wYear - VM_BASE_YEAR), uint8_t(today.wMonth), uint8_t(today.wDay),
                             uint32_t(rowCount), uint16_t(headerLength), uint16_t(recordLength)),
                   kEntryLength);
        head[kCodePageOffset] = kAnsiCodePage;
        for (const Field& field : fields_) {
            head += padded(packBytes(padded(field.name, kNameLength + 1), field.type, uint32_t{0}, uint8_t(field.width),
                                     uint8_t(field.places)),
                           kEntryLength);
        }
        return head + kEndOfFields;
    }
};

}  // namespace

std::unique_ptr<TableFormat> makeDbase2() {
    return std::make_unique<Dbase2>();
}
std::unique_ptr<TableFormat> makeDbase3() {
    return std::make_unique<Dbase3>();
}

}  // namespace vm
