/*
 * Reads dBASE tables of two header layouts from a byte string held in memory and hands out their
 * rows as text items. Opening picks the layout by the first byte, collects the field positions and
 * moves to the requested row; the caller then alternates between taking items and asking for the
 * next row. The header readers establish the record length, the field list and the start of the
 * data, and row reading relies on all three having been checked. A result of 0 means success, and
 * other values say why there is no row or no reader.
 */
#include <windows.h>

#include <cstdint>
#include <vector>

#include "common/files.h"
#include "persist/import/readers.h"

namespace {

constexpr char kDeleted = '*';
constexpr char kEndOfFile = '\x1A';
constexpr char kEndOfFields = '\x0D';
constexpr size_t kHeader3 = 32, kField3 = 32;
constexpr size_t kHeader2 = 8, kField2 = 16, kFields2 = 32;

struct Field {
    char type = 0;
    size_t offset = 0, length = 0;
};

// Low byte first: 0x41 0x01 gives 0x0141, or 321. From 0x8000 up the result is negative, which the
// callers refuse as a length.
int16_t signed16(std::string_view bytes, size_t at) {
    return static_cast<int16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
}

// Text of nothing but spaces becomes empty. Leading spaces stay.
std::string trimmedRight(std::string_view text) {
    const size_t last = text.find_last_not_of(' ');
    return std::string{last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1)};
}

class DbaseReader final : public RvImportSource {
public:
    DbaseReader(std::string bytes, RvDateOrder order) : bytes_{std::move(bytes)}, order_{order} {}

    // Leaves the reader on row firstRow, counted from 1 without deleted records. For 3, nextRow
    // runs three times; 1 or less gives the first row. A table with too few rows returns kNoRow.
    int begin(int firstRow) {
        if (bytes_.empty())
            return kRvImportDamaged;
        const auto version = static_cast<uint8_t>(bytes_[0]);
        const int result = version == 2                      ? readHeader2()
                           : version == 3 || version == 0x83 ? readHeader3()
                                                             : kRvImportBadVersion;
        if (result != 0)
            return result;
        int read = nextRow();
        for (int row = 1; read == 0 && row < firstRow; ++row)
            read = nextRow();
        return read;
    }

    int nextRow() override {
        for (;;) {
            // at_ never passes the end of bytes_: the header readers check its first value, and it
            // advances only over a complete record. So substr cannot throw here.
            const std::string_view rest = std::string_view{bytes_}.substr(at_);
            if (rest.empty() || (rest.size() == 1 && rest.front() == kEndOfFile))
                return kNoRow;
            if (rest.size() < recordLength_)
                return kRvImportDamaged;
            record_ = rest.substr(0, recordLength_);
            at_ += recordLength_;
            // The first byte of a record is its deletion flag. The record length is at least 1, so
            // the byte exists and each pass moves forward, even through a run of deleted records.
            if (record_.front() != kDeleted) {
                cursor_ = 0;
                return 0;
            }
        }
    }

    int nextItem(std::string& item) override {
        item.clear();
        // Asking past the last field is no error: the item is empty and the result 0.
        if (cursor_ >= fields_.size())
            return 0;
        const Field& field = fields_[cursor_++];
        const std::string_view text = record_.substr(field.offset, field.length);
        switch (field.type) {
        case 'C':
        case 'L':
        case 'N': item = trimmedRight(text); break;
        case 'D': item = date(text); break;
        // A field of another type gives an empty item but still uses up its column, so later items
        // stay in step.
        default: break;
        }
        return 0;
    }

private:
    // Turns 20240305 into 03/05/2024 when the month comes first. A blank month or day becomes 01,
    // and a blank year makes the whole date empty. The digits themselves are not checked.
    std::string date(std::string_view text) const {
        if (text.size() != 8 || text.substr(0, 4) == "    ")
            return {};
        const std::string year{text.substr(0, 4)};
        const std::string month{text.substr(4, 2) == "  " ? "01" : text.substr(4, 2)};
        const std::string day{text.substr(6, 2) == "  " ? "01" : text.substr(6, 2)};
        switch (order_) {
        case RvDateOrder::kDayMonthYear: return day + "/" + month + "/" + year;
        case RvDateOrder::kYearMonthDay: return year + "/" + month + "/" + day;
        default: return month + "/" + day + "/" + year;
        }
    }

    // A field must lie inside the record, after the deletion flag.
    int addField(char type, size_t length) {
        // Fields lie back to back from offset 1. After a first field of length 10 the next starts
        // at 11; in a record of 20 bytes it may be 9 long, but not 10.
        const size_t offset = fields_.empty() ? 1 : fields_.back().offset + fields_.back().length;
        if (offset + length > recordLength_)
            return kRvImportDamaged;
        fields_.push_back({type, offset, length});
        return 0;
    }

    int setRecordLength(int16_t length) {
        if (length < 1)
            return kRvImportDamaged;
        recordLength_ = static_cast<size_t>(length);
        return 0;
    }

    int readHeader3() {
        if (bytes_.size() < kHeader3)
            return kRvImportDamaged;
        const int16_t headerLength = signed16(bytes_, 8);
        // The record length must be set before the first addField, which measures each field
        // against it.
        if (const int result = setRecordLength(signed16(bytes_, 10)); result != 0)
            return result;
        size_t at = kHeader3;
        for (;;) {
            if (at >= bytes_.size())
                return kRvImportDamaged;
            if (bytes_[at] == kEndOfFields)
                break;
            if (bytes_.size() - at < kField3)
                return kRvImportDamaged;
            const auto length = static_cast<uint8_t>(bytes_[at + 16]);
            if (const int result = addField(bytes_[at + 11], length); result != 0)
                return result;
            at += kField3;
        }
        ++at;
        // The data may start later than the end of the field list, but not inside it. With two
        // fields the list ends at 32 + 64 + 1 = 97, so a smaller header length is damage.
        if (headerLength < 0 || static_cast<size_t>(headerLength) < at ||
            static_cast<size_t>(headerLength) > bytes_.size())
            return kRvImportDamaged;
        at_ = static_cast<size_t>(headerLength);
        return 0;
    }

    int readHeader2() {
        // The field table has a fixed size, so the data starts at 8 + 16 * 32 + 1 = 521 even when
        // the end mark cuts the list short.
        constexpr size_t headerEnd = kHeader2 + kField2 * kFields2 + 1;
        if (bytes_.size() < headerEnd)
            return kRvImportDamaged;
        if (const int result = setRecordLength(signed16(bytes_, 6)); result != 0)
            return result;
        for (size_t n = 0; n < kFields2; ++n) {
            const size_t at = kHeader2 + n * kField2;
            if (bytes_[at] == kEndOfFields)
                break;
            if (const int result = addField(bytes_[at + 11], static_cast<uint8_t>(bytes_[at + 12])); result != 0)
                return result;
        }
        at_ = headerEnd;
        return 0;
    }

    std::string bytes_;
    RvDateOrder order_;
    std::vector<Field> fields_;
    size_t recordLength_ = 0;
    size_t at_ = 0;  // The next record.
    std::string_view record_;
    size_t cursor_ = 0;
};

}  // namespace

// A missing setting falls back to 0 and so, like any value other than 1 and 2, means month first.
RvDateOrder rvUserDateOrder() {
    switch (GetProfileIntA("intl", "iDate", 0)) {
    case 1: return RvDateOrder::kDayMonthYear;
    case 2: return RvDateOrder::kYearMonthDay;
    default: return RvDateOrder::kMonthDayYear;
    }
}

RvOpenedImport rvOpenDbaseBytes(std::string bytes, int firstRow, RvDateOrder order) {
    auto reader = std::make_unique<DbaseReader>(std::move(bytes), order);
    const int result = reader->begin(firstRow);
    // The reader is handed out only when it already stands on a row, so the caller takes items
    // before calling nextRow.
    return {result == 0 ? std::move(reader) : nullptr, result};
}

RvOpenedImport rvOpenDbaseFile(const std::string& path, int firstRow) {
    std::optional<std::string> bytes = readWholeFile(path);
    if (!bytes)
        return {nullptr, kRvImportNoFile};
    return rvOpenDbaseBytes(std::move(*bytes), firstRow, rvUserDateOrder());
}
