/*
 * Joins blocks into one byte string and cuts such a string back into blocks. Both directions share
 * one layout: a magic text for the form, a byte-order flag, the block count, then a length before
 * each block. Only these framing words are swapped here, as put and get convert the numbers inside
 * the blocks.
 */
#include "persist/image/image_blocks.h"

#include "common/bytes.h"

namespace {

constexpr std::string_view kStreamMagic = "KRV0600";
constexpr std::string_view kLibraryMagic = "KRV0606";
constexpr char kOwnByteOrder = 0;

}  // namespace

std::string_view rvImageMagic(RvImageForm form) {
    return form == RvImageForm::Library ? kLibraryMagic : kStreamMagic;
}

std::string RvImageBlocks::image(RvImageForm form) const {
    const auto word = [&](uint32_t value) { return swap_ ? rvSwapped(value) : value; };
    std::string image{rvImageMagic(form)};
    image += swap_ ? '\1' : kOwnByteOrder;
    appendBytes(image, word(count()));
    for (const std::string& block : blocks_) {
        appendBytes(image, word(static_cast<uint32_t>(block.size())));
        image += block;
    }
    return image;
}

RvImageReader::RvImageReader(std::string_view image, RvImageForm form) {
    RvByteReader reader{image};
    // Both magic texts have seven characters, so one length serves either form; with the flag and
    // the count they make up the 12-byte header.
    rvRequireSound(reader.bytes(kStreamMagic.size()) == rvImageMagic(form));
    swap_ = reader.read<char>() != kOwnByteOrder;
    const auto word = [&] { return swap_ ? rvSwapped(reader.read<uint32_t>()) : reader.read<uint32_t>(); };
    const uint32_t count = word();
    // Every block takes at least its length word, so a count beyond that is a lie that must not size the table.
    rvRequireSound(count >= 1 && count <= reader.remaining() / sizeof(uint32_t));
    blocks_.reserve(count);
    // The blocks are views, so the image's bytes must outlive the reader.
    for (uint32_t id = 1; id <= count; ++id)
        blocks_.push_back(reader.bytes(word()));
    rvRequireSound(reader.remaining() == 0);
}
