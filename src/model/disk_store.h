// The temporary file that holds the values of the rows in disk storage mode.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/handles.h"

// Records are appended and never rewritten; their space comes back only when the store is truncated. The file is
// deleted when it is closed.
class RvDiskStore {
public:
    // Null when no temporary file can be made.
    static std::unique_ptr<RvDiskStore> open();

    explicit RvDiskStore(UniqueFile file);

    // Answers the record's offset, or nothing when the file takes no more: the caller then keeps the record itself.
    std::optional<uint32_t> append(std::string_view record);

    // The bytes stay valid until the next call on the store. Throws RvDiskError.
    const char* read(uint32_t offset);

    void truncate();

private:
    // A stretch of the file that begins with a whole record.
    struct Window {
        uint32_t offset = 0;
        std::string bytes;

        const char* find(uint32_t record) const;
    };

    bool flush();
    void fill(Window& window, uint32_t offset, uint32_t size);

    UniqueFile file_;
    Window tail_;  // appended and not yet written; it stays readable here when writing fails
    std::array<Window, 4> recent_;
    size_t oldest_ = 0;
    bool writeFailed_ = false;
};
