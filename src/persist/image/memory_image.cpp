// A compiled image handed over as a bare pointer. Its extent is not given, so it is found from the image itself: the
// header first, then each block's length, every read checked against the memory that the process can read there.
#include <windows.h>

#include <recordview/storage.h>

#include <cstring>

#include "model/instance.h"
#include "persist/image/image_blocks.h"
#include "persist/image/image_codec.h"
#include "services/enter.h"

namespace {

// No definition comes near this; a length past it is damage, not a definition.
constexpr size_t kLargestImage = size_t{256} << 20;

bool isReadable(DWORD protection) {
    constexpr DWORD kReadable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                                PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    return (protection & kReadable) != 0 && (protection & (PAGE_GUARD | PAGE_NOACCESS)) == 0;
}

// How many bytes from `start` on can be read, up to `wanted`.
size_t readableBytes(const char* start, size_t wanted) {
    size_t readable = 0;
    while (readable < wanted) {
        MEMORY_BASIC_INFORMATION region{};
        const char* at = start + readable;
        if (VirtualQuery(at, &region, sizeof region) != sizeof region || region.State != MEM_COMMIT ||
            !isReadable(region.Protect)) {
            break;
        }
        readable += static_cast<size_t>(static_cast<const char*>(region.BaseAddress) + region.RegionSize - at);
    }
    return std::min(readable, wanted);
}

class Extent {
public:
    explicit Extent(const char* start) : start_{start} {}

    // Makes sure that `size` more bytes can be read, and hands them out.
    std::string_view take(size_t size) {
        rvRequireSound(size <= kLargestImage - used_);
        if (used_ + size > checked_) {
            checked_ = used_ + readableBytes(start_ + used_, size);
            rvRequireSound(used_ + size <= checked_);
        }
        const std::string_view bytes{start_ + used_, size};
        used_ += size;
        return bytes;
    }
    // The byte at that distance past what has been taken, read only once it is known to be readable.
    char peek(size_t at) {
        if (used_ + at >= checked_) {
            checked_ = used_ + at + readableBytes(start_ + used_ + at, 1);
            rvRequireSound(used_ + at < checked_);
        }
        return start_[used_ + at];
    }
    template <class Word>
    Word word() {
        Word value;
        const std::string_view bytes = take(sizeof value);
        std::memcpy(&value, bytes.data(), bytes.size());
        return value;
    }
    std::string_view all() const { return {start_, used_}; }

private:
    const char* start_;
    size_t used_ = 0, checked_ = 0;
};

// The image's bytes, found by walking its block lengths. Only the stream form is read from memory.
std::string_view extentOf(const void* image) {
    Extent extent{static_cast<const char*>(image)};
    // The magic is compared byte by byte, so that a pointer to something else is read no further than it differs.
    const std::string_view magic = rvImageMagic(RvImageForm::Stream);
    for (size_t at = 0; at < magic.size(); ++at)
        rvRequireSound(extent.peek(at) == magic[at]);
    extent.take(magic.size());
    const bool swapped = extent.word<char>() != 0;
    const auto word = [&] { return swapped ? rvSwapped(extent.word<uint32_t>()) : extent.word<uint32_t>(); };
    const uint32_t count = word();
    rvRequireSound(count >= 1 && count <= kLargestImage / sizeof(uint32_t));
    for (uint32_t id = 1; id <= count; ++id)
        extent.take(word());
    return extent.all();
}

}  // namespace

RvHandle RV_API rvLoadMemory(const void* image) {
    return rvGuarded<RvHandle>(nullptr, [&]() -> RvHandle {
        if (!image)
            return nullptr;
        try {
            const std::shared_ptr<RvInstance> view = rvReadImage(extentOf(image), RvImageForm::Stream, nullptr);
            return view ? view->publish() : nullptr;
        } catch (const RvDamagedData&) {
            return nullptr;
        }
    });
}
