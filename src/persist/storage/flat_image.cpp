/*
 * Writes the tree as one run of bytes and reads it back. Numbers have 32 bits, and names and
 * contents carry their length in front. Encoding goes depth first, a storage's streams before its
 * child storages, and decoding follows the same order, so the two sides must change together. What
 * does not fit the layout ends decoding with RvDamagedData.
 */
#include "persist/storage/flat_image.h"

#include "base/byte_reader.h"
#include "common/bytes.h"

namespace {

constexpr std::string_view kIdentification = "RecordView structured storage, flat form: streams, then storages.";
static_assert(kIdentification.size() == 65);
constexpr uint32_t kEndMarker = 0xE100F17E;
constexpr int kMaxDepth = 64;

void appendCounted(std::string& image, std::string_view bytes) {
    appendBytes(image, uint32_t{bytes.size()});
    image += bytes;
}

void appendStorage(std::string& image, const RvFlatStorage& storage) {
    appendBytes(image, storage.type);
    appendCounted(image, storage.name + '\0');
    appendBytes(image, uint32_t{storage.storages.size()});
    // The streams are not counted: their tag marks them, and the run ends at the next storage's
    // type or at the end marker.
    for (const auto& stream : storage.streams.elements()) {
        appendBytes(image, uint32_t{STGTY_STREAM});
        appendCounted(image, stream->name + '\0');
        appendCounted(image, stream->bytes);
    }
    for (const auto& child : storage.storages.elements())
        appendStorage(image, *child);
}

std::string_view readCounted(RvByteReader& reader) {
    return reader.bytes(reader.read<uint32_t>());
}

std::string readName(RvByteReader& reader) {
    const std::string_view name = readCounted(reader);
    // The stored length includes the null, so "Data" has length 5; a null in another place is
    // refused.
    rvRequireSound(!name.empty() && name.find('\0') == name.size() - 1);
    return std::string{name.substr(0, name.size() - 1)};
}

std::string readStorageName(RvByteReader& reader) {
    const auto type = reader.read<uint32_t>();
    rvRequireSound(type == STGTY_STORAGE || type == STGTY_LOCKBYTES);
    return readName(reader);
}

void readElements(RvByteReader& reader, RvFlatStorage& storage, int depth) {
    // The root is at depth 0; the limit bounds the recursion that an image can cause.
    rvRequireSound(depth < kMaxDepth);
    const auto children = reader.read<uint32_t>();
    while (reader.peek<uint32_t>() == STGTY_STREAM) {
        reader.read<uint32_t>();
        const auto stream = storage.streams.create(readName(reader));
        stream->bytes = readCounted(reader);
    }
    for (uint32_t child = 0; child < children; ++child) {
        readElements(reader, *storage.storages.create(readStorageName(reader)), depth + 1);
    }
}

}  // namespace

std::string rvEncodeFlatImage(const RvFlatStorage& root) {
    std::string image;
    appendCounted(image, kIdentification);
    appendStorage(image, root);
    appendBytes(image, kEndMarker);
    return image;
}

void rvDecodeFlatImage(std::string_view image, RvFlatStorage& root) {
    RvByteReader reader{image};
    rvRequireSound(readCounted(reader) == kIdentification);
    // The name in the image is read past, since the root keeps its own.
    readStorageName(reader);
    readElements(reader, root, 0);
    rvRequireSound(reader.read<uint32_t>() == kEndMarker);
}
