// What the binary spreadsheet formats share: typed records, and cells that are either a number or a label.
#pragma once

#include <fmt/format.h>

#include "common/bytes.h"
#include "vm/save_as/table_format.h"

namespace vm {

template <class Type, class... Fields>
std::string sheetRecord(Type type, const Fields&... fields) {
    const std::string body = packBytes(fields...);
    return packBytes(static_cast<uint16_t>(type), static_cast<uint16_t>(body.size()), body);
}

// How a number is shown. The values index each format's list of pictures.
enum class Picture : uint8_t { General, DateTime, Date, Time };

class BinarySheet : public TableFormat {
public:
    static constexpr int kMaxColumns = 256;

    void put(int row, int column, const TableCell& cell) final {
        const Place place{static_cast<uint16_t>(row), static_cast<uint16_t>(column)};
        if (const std::optional<double> number = sheetNumber(cell)) {
            const bool dated = std::holds_alternative<VmDateTime>(cell);
            bytes += numberRecord(place, *number, Picture(dated ? columns[column].kind - VM_SAVE_DATETIME + 1 : 0));
        } else if (!std::holds_alternative<std::monostate>(cell)) {
            const std::string text = plainText(cell);
            if (text.size() > longestLabel())
                throw DoesNotFit{fmt::format("at most {} characters in a cell", longestLabel()),
                                 fmt::format("{}", text.size())};
            bytes += labelRecord(place, text);
        }
    }

protected:
    struct Place {
        uint16_t row, column;
    };

    virtual size_t longestLabel() const = 0;
    virtual std::string numberRecord(Place place, double number, Picture picture) const = 0;
    virtual std::string labelRecord(Place place, std::string_view text) const = 0;
};

}  // namespace vm
