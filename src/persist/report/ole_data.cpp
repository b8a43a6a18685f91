/*
 * Moves the bytes of ole objects between a view and a storage, one stream for one object. Loading
 * and saving share the stream name and the length-prefixed layout, so a change to one side needs
 * the same change on the other. Objects with a binary index below 1 are passed over in both
 * directions.
 */
#include "persist/report/ole_data.h"

#include <memory>
#include <string>

#include "base/byte_reader.h"
#include "common/bytes.h"
#include "model/composite_objects.h"
#include "model/instance.h"
#include "persist/report/elements.h"
#include "services/ole.h"

namespace {

std::wstring streamOf(const RvOle& object, std::optional<int> child) {
    std::wstring name = L"ole_" + std::to_wstring(object.binaryIndex);
    return child ? name + L"_" + std::to_wstring(*child) : name;
}

// A length of 4 followed by six bytes yields the first four. A stream that ends early gives
// nullopt, which makes the loader leave the object's contents as they were.
std::optional<std::string> bytesOf(std::string_view stream) {
    try {
        RvByteReader reader{stream};
        return std::string{reader.bytes(reader.read<uint32_t>())};
    } catch (const RvDamagedData&) {
        return std::nullopt;
    }
}

}  // namespace

void rvLoadOleData(IStorage& oleStorage, RvInstance& view, std::optional<int> child) {
    for (RvOle* object : view.objectsOf<RvOle>()) {
        if (object->binaryIndex < 1)
            continue;
        const std::optional<std::string> stream = rvReadStream(oleStorage, streamOf(*object, child).c_str());
        std::optional<std::string> bytes = stream ? bytesOf(*stream) : std::nullopt;
        if (!bytes)
            continue;
        object->contents = std::make_shared<const std::string>(std::move(*bytes));
        // A server object that is running holds the old data.
        rvOleReleaseObjects(view, *object, true);
    }
}

bool rvSaveOleData(IStorage& oleStorage, RvInstance& view, std::optional<int> child) {
    for (RvOle* object : view.objectsOf<RvOle>()) {
        if (object->binaryIndex < 1)
            continue;
        const std::optional<std::string> bytes = rvOleObjectData(view, *object);
        if (!bytes)
            continue;
        std::string stream;
        appendBytes(stream, static_cast<uint32_t>(bytes->size()));
        stream += *bytes;
        // The first stream that cannot be written ends the save; those written before it stay in
        // the storage.
        if (!rvWriteStream(oleStorage, streamOf(*object, child).c_str(), stream))
            return false;
    }
    return true;
}
