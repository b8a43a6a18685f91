// Excel worksheets: version 2, a bare list of records, and version 5, a workbook in a compound file.
#include <ole2.h>
#include <wrl/client.h>

#include <array>

#include "vm/save_as/binary_sheet.h"

namespace vm {
namespace {

enum class Record : uint16_t {
    Dimensions2 = 0x0000,
    Number2 = 0x0003,
    Label2 = 0x0004,
    Begin2 = 0x0009,
    End = 0x000A,
    Format2 = 0x001E,
    Font = 0x0031,
    WorkbookWindow = 0x003D,
    CodePage = 0x0042,
    CellStyle2 = 0x0043,
    Sheet = 0x0085,
    CellStyle = 0x00E0,
    Dimensions = 0x0200,
    Number = 0x0203,
    Label = 0x0204,
    SheetWindow = 0x023E,
    Format = 0x041E,
    Begin = 0x0809,
};

constexpr uint16_t kWorkbook = 0x05;
constexpr uint16_t kWorksheet = 0x10;
constexpr uint16_t kFontTwips = 200;
constexpr uint16_t kNone = 0;

// By Picture.
constexpr std::array<std::string_view, 4> kPictures{"General", "yyyy-mm-dd hh:mm:ss", "yyyy-mm-dd", "hh:mm:ss"};

std::string counted(std::string_view text) {
    return packBytes(static_cast<uint8_t>(text.size()), text);
}

std::string codePage() {
    return sheetRecord(Record::CodePage, static_cast<uint16_t>(GetACP()));
}

class Excel : public BinarySheet {
protected:
    explicit Excel(std::string_view name) : name_{name} {}

    Traits traits() const override { return {.name = name_, .maxRows = 16384, .maxColumns = kMaxColumns}; }
    size_t longestLabel() const override { return UINT8_MAX; }

    std::string extent(int rowCount) const {
        return packBytes(kNone, uint16_t(rowCount), kNone, uint16_t(columnCount()));
    }

private:
    std::string_view name_;
};

class Excel2 : public Excel {
    static constexpr uint16_t kVersion = 2;

public:
    Excel2() : Excel{"Excel 2"} {}

private:
    // The cell style and the number format have the same index.
    static std::string attributes(Picture picture) { return packBytes(picture, picture, uint8_t{0}); }

    std::string numberRecord(Place place, double number, Picture picture) const override {
        return sheetRecord(Record::Number2, place, attributes(picture), number);
    }

    std::string labelRecord(Place place, std::string_view text) const override {
        return sheetRecord(Record::Label2, place, attributes(Picture::General), counted(text));
    }

    void finish(int rowCount) override {
        std::string head = sheetRecord(Record::Begin2, kVersion, kWorksheet) + codePage() +
                           sheetRecord(Record::Font, kFontTwips, kNone, counted("Arial"));
        for (const std::string_view picture : kPictures)
            head += sheetRecord(Record::Format2, counted(picture));
        for (size_t index = 0; index < kPictures.size(); ++index)
            head += sheetRecord(Record::CellStyle2, kNone, static_cast<uint16_t>(index));
        bytes.insert(0, head + sheetRecord(Record::Dimensions2, extent(rowCount)));
        bytes += sheetRecord(Record::End);
    }
};

std::string compoundFileOf(const wchar_t* streamName, std::string_view contents) {
    using Microsoft::WRL::ComPtr;
    constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
    const auto require = [](HRESULT result) {
        if (FAILED(result))
            throw std::bad_alloc{};  // All of it happens in memory.
    };

    ComPtr<ILockBytes> memory;
    require(CreateILockBytesOnHGlobal(nullptr, TRUE, &memory));
    {
        ComPtr<IStorage> storage;
        ComPtr<IStream> stream;
        require(StgCreateDocfileOnILockBytes(memory.Get(), kCreate, 0, &storage));
        require(storage->CreateStream(streamName, kCreate, 0, 0, &stream));
        require(stream->Write(contents.data(), contents.size(), nullptr));
    }
    STATSTG status{};
    require(memory->Stat(&status, STATFLAG_NONAME));
    std::string file(status.cbSize.LowPart, '\0');
    require(memory->ReadAt({}, file.data(), file.size(), nullptr));
    return file;
}

class Excel5 : public Excel {
public:
    Excel5() : Excel{"Excel 5"} {}

private:
    static constexpr uint16_t kVersion = 0x0500;
    static constexpr uint16_t kFirstOwnFormat = 164;
    static constexpr uint16_t kFirstCellStyle = 15;  // Those before it belong to named styles.

    static std::string beginRecord(uint16_t part) { return sheetRecord(Record::Begin, kVersion, part, kNone, kNone); }

    static std::string styleRecord(uint16_t format, bool named) {
        constexpr uint16_t kNamedStyle = 0xFFF5, kLockedCell = 0x0001, kBottomAligned = 0x0420;
        constexpr uint32_t kSystemColors = 0x20C0, kNoBorders = 0;
        return sheetRecord(Record::CellStyle, kNone, format, named ? kNamedStyle : kLockedCell, kBottomAligned,
                           kSystemColors, kNoBorders);
    }

    static std::string globals() {
        constexpr uint16_t kAutomaticColor = 0x7FFF, kBuiltInFonts = 4;
        constexpr std::array<uint16_t, 9> kWindow{0, 0, 16000, 9000, 0x38, 0, 0, 1, 600};  // Place, bars, tabs.

        std::string records = beginRecord(kWorkbook) + codePage() + sheetRecord(Record::WorkbookWindow, kWindow);
        for (int font = 0; font < kBuiltInFonts; ++font) {
            records += sheetRecord(Record::Font, kFontTwips, kNone, kAutomaticColor, uint16_t{FW_NORMAL}, kNone,
                                   uint32_t{0}, counted("Arial"));
        }
        for (size_t index = 1; index < kPictures.size(); ++index) {
            records += sheetRecord(Record::Format, uint16_t(kFirstOwnFormat + index), counted(kPictures[index]));
        }
        for (int style = 0; style < kFirstCellStyle; ++style)
            records += styleRecord(kNone, true);
        for (size_t index = 0; index < kPictures.size(); ++index)
            records += styleRecord(index ? kFirstOwnFormat + index : 0, false);
        return records;
    }

    std::string numberRecord(Place place, double number, Picture picture) const override {
        return sheetRecord(Record::Number, place, uint16_t(kFirstCellStyle + static_cast<int>(picture)), number);
    }

    std::string labelRecord(Place place, std::string_view text) const override {
        return sheetRecord(Record::Label, place, kFirstCellStyle, uint16_t(text.size()), text);
    }

    void finish(int rowCount) override {
        constexpr uint16_t kSelectedWithGrid = 0x06B6;
        const auto directory = [](uint32_t sheetOffset) {
            return sheetRecord(Record::Sheet, sheetOffset, kNone, counted("Sheet1")) + sheetRecord(Record::End);
        };
        std::string book = globals();
        book += directory(book.size() + directory(0).size());
        book += beginRecord(kWorksheet) + sheetRecord(Record::Dimensions, extent(rowCount), kNone) + bytes;
        book += sheetRecord(Record::SheetWindow, kSelectedWithGrid, Place{}, uint32_t{0}) + sheetRecord(Record::End);
        bytes = compoundFileOf(L"Book", book);
    }
};

}  // namespace

std::unique_ptr<TableFormat> makeExcel() {
    return std::make_unique<Excel2>();
}
std::unique_ptr<TableFormat> makeExcel5() {
    return std::make_unique<Excel5>();
}

}  // namespace vm
