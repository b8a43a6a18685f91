/*
 * Stores a definition as a named entry of an object library and builds a live instance from such
 * an entry again. Saving encodes the definition, then opens the library and writes one entry.
 * Loading tries the libraries in order, reads the entry and an optional companion from the first
 * one that holds the object, and builds the instance from source text or a binary image. Both
 * directions derive the entry name in the same way, so an object is found under the name it was
 * saved with. The two exported functions at the end check raw pointers before handing on the work.
 */
#include "persist/image/library_images.h"

#include <kfvm/library.h>
#include <recordview/storage.h>

#include "base/byte_reader.h"
#include "common/text.h"
#include "compiler/compile.h"
#include "model/composite_objects.h"
#include "model/instance.h"
#include "persist/image/image_codec.h"
#include "services/enter.h"
#include "services/persist.h"

namespace {

// Closes the library on every way out of a scope, exceptions included. unique_ptr skips its
// deleter for null, so a failed open needs no extra care.
struct LibraryCloser {
    void operator()(VmLibrary* library) const { vmLibClose(library); }
};
using Library = std::unique_ptr<VmLibrary, LibraryCloser>;

std::optional<std::string> readEntry(VmLibrary& library, const std::string& name) {
    DWORD size = 0;
    if (vmLibSelectEntry(&library, name.c_str(), VM_LIB_READ) != 0)
        return std::nullopt;
    std::string bytes;
    if (vmLibEntryInfo(&library, &size) == 0) {
        bytes.resize(size);
        // Shrinks the buffer to the count really read, so that the comparison with size below
        // turns a short read into nullopt.
        bytes.resize(vmLibReadBytes(&library, bytes.data(), size));
    }
    vmLibEndEntry(&library);
    return bytes.size() == size ? std::optional{std::move(bytes)} : std::nullopt;
}

// The OLE data area: records {u32 length, bytes}; an OLE object whose index is i takes record i, from 1.
void takeOleData(RvInstance& view, std::string_view area) {
    // These views point into area and hold only as long as its bytes do, which is why each object
    // gets its own copy below.
    std::vector<std::string_view> records;
    RvByteReader reader{area};
    while (reader.remaining() > 0)
        records.push_back(reader.bytes(reader.read<uint32_t>()));
    for (RvOle* ole : view.objectsOf<RvOle>()) {
        if (ole->binaryIndex >= 1) {
            // With two records, index 2 takes records[1] and index 3 is refused. An index of 0 or
            // less never gets here and leaves the contents alone.
            rvRequireSound(static_cast<size_t>(ole->binaryIndex) <= records.size());
            ole->contents = std::make_shared<const std::string>(records[ole->binaryIndex - 1]);
        }
    }
}

}  // namespace

std::string rvLibraryEntryName(std::string_view objectName) {
    std::string name{objectName};
    return name.find('.') == std::string::npos ? name + ".rvo" : name;
}

// Cuts at the last dot, so a.b.rvo gives a.b.bin. Without a dot, rfind returns npos and substr
// keeps the whole name.
std::string rvLibraryCompanionName(std::string_view objectName) {
    const size_t dot = objectName.rfind('.');
    return std::string{objectName.substr(0, dot)} + ".bin";
}

bool rvSaveToLibrary(const RvDefinition& definition, const std::string& library, std::string_view objectName) {
    // Encoded before the library is opened for writing, so an exception here leaves the library
    // untouched.
    const std::string image = rvWriteImage(definition, RvImageForm::Library);
    const std::string entry = rvLibraryEntryName(objectName);
    const Library file{vmLibOpenFile(library.c_str(), VM_LIB_WRITE)};
    if (!file || vmLibSelectEntry(file.get(), entry.c_str(), VM_LIB_WRITE) != 0)
        return false;
    // Ending an entry writes the library, so one that was cut short is dropped with it.
    return vmLibWriteBytes(file.get(), image.data(), image.size()) == image.size() && vmLibEndEntry(file.get()) == 0;
}

std::shared_ptr<RvInstance> rvLoadFromLibraryFiles(std::span<const std::string> libraries, std::string_view objectName,
                                                   void* ownerContext) {
    const std::string entry = rvLibraryEntryName(objectName);
    for (const std::string& name : libraries) {
        const Library library{vmLibOpenFile(name.c_str(), VM_LIB_READ)};
        // Only this test moves the search on. Once a library has the entry, a later failure
        // returns null, so a damaged copy in the first library hides a sound one in the second.
        if (!library || !vmLibHasEntry(library.get(), entry.c_str()))
            continue;
        const std::optional<std::string> image = readEntry(*library, entry);
        const std::string companion = rvLibraryCompanionName(entry);
        std::optional<std::string> oleData;
        if (vmLibHasEntry(library.get(), companion.c_str())) {
            oleData = readEntry(*library, companion);
            if (!oleData)
                return nullptr;
        }
        if (!image)
            return nullptr;
        try {
            // The host's own definitions come as text.
            std::shared_ptr<RvInstance> view = startsWithNoCase(trimLeft(*image), "release ")
                                                   ? rvCompileQuietly(*image, ownerContext).view
                                                   : rvReadImage(*image, RvImageForm::Library, ownerContext);
            if (!view)
                return nullptr;
            // The records are matched to objects by index, so the view has to be built first.
            if (oleData)
                takeOleData(*view, *oleData);
            view->objectName = objectName;
            for (const std::string& each : libraries)
                view->libraries.push_back(toLower(each));
            return view;
        } catch (const RvDamagedData&) {
            return nullptr;
        }
    }
    return nullptr;
}

std::shared_ptr<RvInstance> rvLoadFromLibraries(std::span<const std::string> libraries, std::string_view name,
                                                void* ownerContext) {
    return rvLoadFromLibraryFiles(libraries, name, ownerContext);
}

RvHandle RV_API rvLoadLibrary(const char* const* libraries, DWORD count, const char* objectName, void* ownerContext) {
    return rvGuarded<RvHandle>(nullptr, [&]() -> RvHandle {
        if (!libraries || count == 0 || !objectName)
            return nullptr;
        std::vector<std::string> names;
        for (DWORD i = 0; i < count; ++i) {
            // One null name refuses the whole list before any library is opened.
            if (!libraries[i])
                return nullptr;
            names.emplace_back(libraries[i]);
        }
        const std::shared_ptr<RvInstance> view = rvLoadFromLibraryFiles(names, objectName, ownerContext);
        return view ? view->publish() : nullptr;
    });
}

short RV_API rvSaveLibrary(RvHandle definition, const char* library, const char* objectName) {
    return rvEnter(RvInstance::fromHandle(definition), {.nested = RvWhenNested::Leave, .refused = 0, .failed = 0},
                   [&](RvInstance& view) -> short {
                       // The pointers are tested first, because a std::string must not be built
                       // from null.
                       return library && objectName && rvSaveToLibrary(view, library, objectName) ? 1 : 0;
                   });
}
