// WKS and WK1 worksheets, which differ in their version word and their number of rows.
#include <algorithm>
#include <array>

#include "common/wide.h"
#include "vm/save_as/binary_sheet.h"

namespace vm {
namespace {

enum class Record : uint16_t { Begin = 0x00, End = 0x01, Range = 0x06, Number = 0x0E, Label = 0x0F };

// By Picture. No picture shows both date and time.
constexpr std::array<uint8_t, 4> kCellFormats{0xFF, 0xF2, 0xF2, 0xF7};
constexpr char kLeftAligned = '\'';

// A label is in the Lotus multi-byte set: a byte above 127 stands for the character of code page 850, and a byte
// below the blank other than a tab or a line break opens a sequence. A character that code page 850 has no place for,
// or a control character, is written as the sequence that carries its UTF-16 code, so that every character is kept.
std::string labelText(std::string_view text) {
    constexpr UINT kLabelCodePage = 850;
    constexpr char kUnicodeGroup = '\x14';
    std::string label;
    label.reserve(text.size());
    for (const wchar_t character : toWide(text)) {
        char byte = 0;
        BOOL replaced = FALSE;
        const bool converted =
            WideCharToMultiByte(kLabelCodePage, WC_NO_BEST_FIT_CHARS, &character, 1, &byte, 1, nullptr, &replaced) == 1;
        const bool control = static_cast<unsigned char>(byte) < ' ' && byte != '\t' && byte != '\r' && byte != '\n';
        if (converted && !replaced && !control) {
            label += byte;
        } else {
            label += {kUnicodeGroup, static_cast<char>(character >> 8), static_cast<char>(character & 0xFF)};
        }
    }
    return label;
}

class Worksheet : public BinarySheet {
public:
    Worksheet(std::string_view name, uint16_t version, int maxRows)
        : name_{name}, version_{version}, maxRows_{maxRows} {}

private:
    Traits traits() const override { return {.name = name_, .maxRows = maxRows_, .maxColumns = kMaxColumns}; }
    // A label cell holds 240 characters, its mark of alignment among them.
    size_t longestLabel() const override { return 239; }

    std::string numberRecord(Place place, double number, Picture picture) const override {
        return sheetRecord(Record::Number, kCellFormats[static_cast<size_t>(picture)], place.column, place.row, number);
    }

    std::string labelRecord(Place place, std::string_view text) const override {
        return sheetRecord(Record::Label, kCellFormats.front(), place.column, place.row, kLeftAligned, labelText(text),
                           '\0');
    }

    void finish(int rowCount) override {
        const auto last = [](int count) { return static_cast<uint16_t>(std::max(count - 1, 0)); };
        bytes.insert(0, sheetRecord(Record::Begin, version_) +
                            sheetRecord(Record::Range, Place{}, last(columnCount()), last(rowCount)));
        bytes += sheetRecord(Record::End);
    }

    std::string_view name_;
    uint16_t version_;
    int maxRows_;
};

}  // namespace

std::unique_ptr<TableFormat> makeWks() {
    return std::make_unique<Worksheet>("WKS", 0x0404, 2048);
}
std::unique_ptr<TableFormat> makeWk1() {
    return std::make_unique<Worksheet>("WK1", 0x0406, 8192);
}

}  // namespace vm
