/*
 * Loads a picture from disk and draws it at a fixed size on screens and printers. Loading searches
 * for the file, tries it as a metafile and then hands it to the raster decoders, and the image
 * keeps whichever form resulted. Drawing picks the path by that form, after realizing the palette
 * if there is one. The resolved path and the write time from loading stay with the image, so that
 * a later call can tell whether the file has changed. The caller owns a loaded image until it
 * releases it.
 */
#include <kfvm/drawing.h>

#include <cstring>
#include <span>
#include <variant>

#include "common/files.h"
#include "common/handles.h"
#include "common/numbers.h"
#include "vm/drawing/raster.h"

struct VmImage {
    std::variant<UniqueEnhMetafile, vm::Raster> content;
    // The size at which the image is drawn, in pixels. The request may override it, so it need not
    // match the content's own size.
    SIZE size{};
    std::string path;
    std::optional<uint64_t> writeTime;
    // Empty unless the image was loaded for a palette device.
    UniqueHandle<HPALETTE, handle_release::gdiObject> palette;
};

namespace vm {
namespace {

// A Windows metafile on disk usually follows a header that gives its bounds.
#pragma pack(push, 2)
struct PlaceableHeader {
    static constexpr DWORD kKey = 0x9AC6CDD7;

    DWORD key;
    WORD handle;
    SMALL_RECT bounds;
    WORD unitsPerInch;
    DWORD reserved;
    WORD checksum;
};
#pragma pack(pop)
// With default alignment the struct would be padded to 24 bytes, and the records behind it would
// be looked for two bytes too late.
static_assert(sizeof(PlaceableHeader) == 22);

constexpr int kHimetricPerInch = 2540;
constexpr int kPlainMetafileSize = 4 * kHimetricPerInch;  // Without that header it has none of its own.
constexpr int kQuarterTurn = 90;

std::optional<std::string> findFile(const char* name) {
    if (!name || !*name)
        return std::nullopt;
    // With no buffer the call returns the length including the terminator. The second call returns
    // it without one, so a result that is not below the buffer size means the path did not fit
    // after all.
    std::string path(SearchPathA(nullptr, name, nullptr, 0, nullptr, nullptr), '\0');
    const DWORD length = SearchPathA(nullptr, name, nullptr, path.size(), path.data(), nullptr);
    if (length == 0 || length >= path.size())
        return std::nullopt;
    path.resize(length);
    return path;
}

std::optional<uint64_t> writeTimeOf(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return std::nullopt;
    // Joins the two halves of the file time into one number that can be compared directly.
    return uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32 | data.ftLastWriteTime.dwLowDateTime;
}

template <class Header>
std::optional<Header> headerOf(std::span<const char> bytes) {
    if (bytes.size() < sizeof(Header))
        return std::nullopt;
    Header header;
    // Copied rather than cast, because the bytes may start at any address and a header read in
    // place could be misaligned.
    std::memcpy(&header, bytes.data(), sizeof header);
    return header;
}

// The records of a placeable metafile need not set their own frame, so the bounds are put in front of them.
std::string framedRecords(std::string_view plain, const SMALL_RECT& bounds) {
    // Returns an empty string when there is no room for a header; parseMetafile then finds no
    // header either and gives up.
    std::string records{plain};
    auto header = headerOf<METAHEADER>(records);
    if (!header)
        return {};
    constexpr int kWords = 5;
    // Two records of five words each: a size in two words, the function, then its parameters in
    // reverse order, y before x.
    const int frame[] = {kWords,
                         0,
                         META_SETWINDOWORG,
                         bounds.Top,
                         bounds.Left,
                         kWords,
                         0,
                         META_SETWINDOWEXT,
                         bounds.Bottom - bounds.Top,
                         bounds.Right - bounds.Left};
    std::string front;
    // Metafile words are stored low byte first.
    for (const int word : frame)
        front += {static_cast<char>(word), static_cast<char>(word >> 8)};
    // The header counts the file in words, so it grows by the ten inserted ones. Otherwise the
    // last ten words of the records would be cut off when this size is used for the conversion.
    header->mtSize += std::size(frame);
    std::memcpy(records.data(), &*header, sizeof *header);
    return records.insert(sizeof *header, front);
}

UniqueEnhMetafile parseMetafile(std::string_view bytes) {
    // A function and not a pointer, because bytes may be redirected to the framed copy further
    // down.
    const auto data = [&] { return reinterpret_cast<const BYTE*>(bytes.data()); };
    // A file with this signature is settled here: if it is shorter than its header says, the
    // result is null and the older format is not tried.
    if (const auto header = headerOf<ENHMETAHEADER>(bytes); header && header->dSignature == ENHMETA_SIGNATURE)
        return UniqueEnhMetafile{header->nBytes <= bytes.size() ? SetEnhMetaFileBits(bytes.size(), data()) : nullptr};

    METAFILEPICT frame{MM_ANISOTROPIC, kPlainMetafileSize, kPlainMetafileSize, nullptr};
    std::string framed;
    if (const auto front = headerOf<PlaceableHeader>(bytes); front && front->key == PlaceableHeader::kKey) {
        const SMALL_RECT& bounds = front->bounds;
        // Turns the bounds into hundredths of a millimetre: 1440 units at 1440 per inch give 2540.
        // The minimum of 1 matters because an extent of zero would count as no size given.
        frame.xExt = std::max(scaleBy(std::abs(bounds.Right - bounds.Left), kHimetricPerInch, front->unitsPerInch), 1);
        frame.yExt = std::max(scaleBy(std::abs(bounds.Bottom - bounds.Top), kHimetricPerInch, front->unitsPerInch), 1);
        // The text is kept in framed, which outlives the view that now refers to it.
        bytes = framed = framedRecords(bytes.substr(sizeof *front), bounds);
    }
    const auto header = headerOf<METAHEADER>(bytes);
    // The header's length and its total size in words are checked against the bytes at hand, so
    // the conversion below does not read past their end.
    if (!header || header->mtHeaderSize != sizeof(METAHEADER) / sizeof(WORD) ||
        header->mtSize > bytes.size() / sizeof(WORD))
        return nullptr;
    return UniqueEnhMetafile{SetWinMetaFileBits(header->mtSize * sizeof(WORD), data(), nullptr, &frame)};
}

SIZE naturalSize(HENHMETAFILE metafile) {
    ENHMETAHEADER header{};
    GetEnhMetaFileHeader(metafile, sizeof header, &header);
    // Hundredths of a millimetre to pixels at 96 per inch: the default extent of 10160 becomes
    // 384.
    const auto pixels = [](int length) { return MulDiv(length, USER_DEFAULT_SCREEN_DPI, kHimetricPerInch); };
    const RECTL& frame = header.rclFrame;
    // Subtracted in 64 bits, since the edges come from the file and their difference may not fit
    // an int.
    return {pixels(saturate<int>(int64_t{frame.right} - frame.left)),
            pixels(saturate<int>(int64_t{frame.bottom} - frame.top))};
}

bool readContent(VmImage& image, const VmImageRequest& request) {
    // An unreadable file counts as empty here and so falls through to the decoders. Page, rotation
    // and transparent colour have no effect on a metafile.
    if (UniqueEnhMetafile metafile = parseMetafile(readWholeFile(image.path).value_or(""))) {
        image.size = naturalSize(metafile.get());
        image.content = std::move(metafile);
        return true;
    }
    // Rounds to the nearest quarter turn and brings negative angles into range: -90 gives 315 / 90
    // = 3, and 350 gives 755 / 90 = 8, which is 0 after the remainder.
    const int quarterTurns = (request.rotation % 360 + 360 + kQuarterTurn / 2) / kQuarterTurn % 4;
    // Requests count pages from 1; zero and negative numbers mean the first page.
    std::optional<Raster> raster = Raster::fromFile(image.path, std::max(request.page, 1) - 1, quarterTurns);
    if (!raster)
        return false;
    if (request.flags & VM_IMAGE_TRANSPARENT)
        raster->makeTransparent(request.transparentColor);
    image.size = raster->size();
    image.content = std::move(*raster);
    return true;
}

// The member pointer decides how transparent pixels of a raster are treated. A metafile is played
// the same way for either caller.
void drawImage(const VmImage* image, HDC dc, POINT at, void (Raster::*drawRaster)(HDC, const RECT&) const) try {
    if (!image || !dc)
        return;
    const RECT target{at.x, at.y, at.x + image->size.cx, at.y + image->size.cy};
    const SavedDc saved{dc};
    // The palette must be selected and realized before anything is drawn, or the colours would be
    // matched against the previous one.
    if (image->palette) {
        SelectPalette(dc, image->palette.get(), TRUE);
        RealizePalette(dc);
    }
    if (const auto* raster = std::get_if<Raster>(&image->content))
        (raster->*drawRaster)(dc, target);
    else
        PlayEnhMetaFile(dc, std::get<UniqueEnhMetafile>(image->content).get(), &target);
} catch (const std::bad_alloc&) {
    return;
}

}  // namespace
}  // namespace vm

VmImage* VM_API vmImageLoad(const VmImageRequest* request) try {
    const std::optional<std::string> path = request ? vm::findFile(request->fileName) : std::nullopt;
    if (!path)
        return nullptr;
    // Owned here until the release at the end, so every early return frees it.
    auto image = std::make_unique<VmImage>();
    image->path = *path;
    image->writeTime = vm::writeTimeOf(*path);
    if (!vm::readContent(*image, *request))
        return nullptr;
    // Each dimension is replaced on its own, without keeping proportions: a picture of 200 by 100
    // with only a width of 50 requested is drawn 50 by 100.
    if (request->width > 0)
        image->size.cx = request->width;
    if (request->height > 0)
        image->size.cy = request->height;
    if (request->dc && GetDeviceCaps(request->dc, RASTERCAPS) & RC_PALETTE)
        image->palette.reset(CreateHalftonePalette(request->dc));
    return image.release();
} catch (const std::bad_alloc&) {
    return nullptr;
}

void VM_API vmImageDraw(const VmImage* image, HDC dc, int x, int y) {
    vm::drawImage(image, dc, {x, y}, &vm::Raster::draw);
}

void VM_API vmImageDrawPrint(const VmImage* image, HDC dc, int x, int y) {
    vm::drawImage(image, dc, {x, y}, &vm::Raster::drawOnWhite);
}

BOOL VM_API vmImageIsCurrent(const VmImage* image) {
    // A deleted file has no write time and so differs from the stored one. If the time could be
    // read neither at loading nor now, the two count as equal.
    return image && vm::writeTimeOf(image->path) == image->writeTime;
}

HPALETTE VM_API vmImagePalette(const VmImage* image) {
    return image ? image->palette.get() : nullptr;
}

void VM_API vmImageRelease(VmImage* image) {
    const std::unique_ptr<VmImage> owner{image};
}

HCURSOR VM_API vmCursorLoad(const char* fileName) try {
    const std::optional<std::string> path = vm::findFile(fileName);
    if (!path)
        return nullptr;
    // Tries the file as a cursor first and then as an icon; Windows accepts an icon handle where a
    // cursor is expected.
    for (const UINT type : {IMAGE_CURSOR, IMAGE_ICON}) {
        if (const HANDLE cursor = LoadImageA(nullptr, path->c_str(), type, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE))
            return static_cast<HCURSOR>(cursor);
    }
    return nullptr;
} catch (const std::bad_alloc&) {
    return nullptr;
}
