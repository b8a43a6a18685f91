// The temporary file that holds the values of the rows in disk storage mode.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/handles.h"
#include "model/value.h"

// After the header "RVTM" the file holds one record per value, appended in the order the values were stored, without
// alignment or index: a text is its length as a u32 and its bytes, any other value its bytes as they are in memory.
// Records are never rewritten; their space comes back only when the store is truncated. The file is deleted when it
// is closed.
class RvDiskStore {
public:
    // Null when no temporary file can be made.
    static std::unique_ptr<RvDiskStore> open();

    explicit RvDiskStore(UniqueFile file);

    // Answers the offset of the value's record, or nothing when the file takes no more: the caller then keeps the
    // value itself. A null value has no record, and 0 for its offset.
    std::optional<uint32_t> append(const RvValueView& value);

    // The values of a row go to the file in one write: each is staged, with the offset that its record will have, and
    // then all are written, or none when the file takes no more.
    uint32_t stage(const RvValueView& value);
    bool commit();

    // The value of the record at `offset`, of the kind (an RvValueView index) that it was appended with. A text is read
    // into `scratch`. Throws RvDiskError.
    RvValueView read(uint32_t offset, size_t kind, std::string& scratch);

    void truncate();

private:
    void readAt(uint32_t offset, void* into, uint32_t size);
    template <class T>
    T load(uint32_t offset) {
        T value;
        readAt(offset, &value, sizeof value);
        return value;
    }

    UniqueFile file_;
    uint32_t end_ = 0;     // where the next record goes
    bool usable_ = false;  // The header is written.
    std::string staged_;   // records that are not yet written; kept, so that appending allocates nothing
};
