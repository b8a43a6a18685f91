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
constexpr UINT kLabelCodePage = 850;
constexpr char kLeftAligned = '\'';

class Worksheet : public BinarySheet {
public:
    Worksheet(uint16_t version, int maxRows) : version_{version}, maxRows_{maxRows} {}

private:
    Traits traits() const override { return {.maxRows = maxRows_, .maxColumns = kMaxColumns}; }
    size_t longestLabel() const override { return 239; }

    std::string numberRecord(Place place, double number, Picture picture) const override {
        return sheetRecord(Record::Number, kCellFormats[static_cast<size_t>(picture)], place.column, place.row, number);
    }

    std::string labelRecord(Place place, std::string_view text) const override {
        return sheetRecord(Record::Label, kCellFormats.front(), place.column, place.row, kLeftAligned,
                           toAnsi(toWide(text), kLabelCodePage), '\0');
    }

    void finish(int rowCount) override {
        const auto last = [](int count) { return static_cast<uint16_t>(std::max(count - 1, 0)); };
        bytes.insert(0, sheetRecord(Record::Begin, version_) +
                            sheetRecord(Record::Range, Place{}, last(columnCount()), last(rowCount)));
        bytes += sheetRecord(Record::End);
    }

    uint16_t version_;
    int maxRows_;
};

}  // namespace

std::unique_ptr<TableFormat> makeWks() {
    return std::make_unique<Worksheet>(0x0404, 2048);
}
std::unique_ptr<TableFormat> makeWk1() {
    return std::make_unique<Worksheet>(0x0406, 8192);
}

}  // namespace vm
