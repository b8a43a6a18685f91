// The three row buffers, and the one road to the values of their rows, whether those are in memory or on disk.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/stand_in_text.h"
#include "model/cells.h"
#include "model/row.h"

class RvDiskStore;

enum class RvBuffer : uint8_t { Primary = 0, Delete = 1, Filter = 2 };

inline constexpr std::array kAllBuffers{RvBuffer::Primary, RvBuffer::Delete, RvBuffer::Filter};

// The buffer that a caller's number names.
constexpr std::optional<RvBuffer> rvBufferFromNumber(int number) {
    return number >= 0 && number < std::ssize(kAllBuffers) ? std::optional{static_cast<RvBuffer>(number)}
                                                           : std::nullopt;
}

enum class RvStorageMode : uint8_t { Memory = 0, Disk = 1 };

// A value could not be read back from the disk store. Passing it off as null would let Update write the null.
struct RvDiskError : std::runtime_error {
    RvDiskError() : std::runtime_error{"the row store cannot be read"} {}
};

// One side in an exchange of change blobs.
struct RvRowOrigin {
    uint32_t owner = 0;
    uint32_t generation = 0;  // raised by every change to a row of this origin
    uint32_t exchangedGeneration = 0;
    // The side that a whole state came from, before anything has been heard from it. The state names that side by
    // the address of its RecordView, which a sender carries only while that RecordView lives; a state kept from an
    // earlier run, or written by a release that named a definition of its own there, names no sender at all. So the
    // first side that is otherwise unknown takes this entry when no other is free.
    bool provisional = false;
};

// Windows that share their data hold the same store. Rows are indexed from 0, columns numbered from 1. The store knows
// nothing of columns, windows or events: a caller hands it values of the column's type, and data/ does the rest.
class RvRowStore {
public:
    using Rows = std::vector<std::unique_ptr<RvRow>>;

    struct Place {
        RvBuffer buffer;
        int index;
    };

    RvRowStore();
    RvRowStore(RvRowStore&&) noexcept;
    RvRowStore& operator=(RvRowStore&&) noexcept;
    ~RvRowStore();

    int count(RvBuffer buffer = RvBuffer::Primary) const { return at(buffer).count(); }
    bool contains(int index, RvBuffer buffer = RvBuffer::Primary) const { return index >= 0 && index < count(buffer); }
    RvRow& row(int index, RvBuffer buffer = RvBuffer::Primary) const { return at(buffer)[index]; }
    class RowRange;
    // A range of RvRow&. Do not hold it across an event.
    RowRange rows(RvBuffer buffer = RvBuffer::Primary) const;

    // Reading. Null, and a value of another kind than asked for, give nothing. A text points into the row (valid until
    // the row changes), or in disk mode into `scratch`. Any read may throw RvDiskError.
    bool isNull(const RvRow& row, int column) const {
        return (row.cells_ ? cells(row).isNull(column) : onDisk(row, column).offset == 0) && !row.oleCell(column);
    }
    std::optional<double> number(const RvRow& row, int column) const {
        return row.cells_ ? cells(row).number(column) : numberOnDisk(row, column);
    }
    std::optional<RvDateTime> dateTime(const RvRow& row, int column) const {
        return row.cells_ ? cells(row).dateTime(column) : dateTimeOnDisk(row, column);
    }
    std::optional<std::string_view> text(const RvRow& row, int column, std::string& scratch) const {
        if (row.cells_)
            return cells(row).text(column);
        const RvValueView value = view(row, column, scratch);
        const auto* text = std::get_if<std::string_view>(&value);
        return text ? std::optional{*text} : std::nullopt;
    }
    RvValueView view(const RvRow& row, int column, std::string& scratch) const;
    RvValue value(const RvRow& row, int column) const {
        if (row.cells_)
            return rvCopyOf(cells(row).view(column));
        std::string scratch;
        return rvCopyOf(view(row, column, scratch));
    }
    RvValue original(const RvRow& row, int column) const;  // the current value when the item is unchanged
    std::vector<RvValue> values(const RvRow& row) const;   // from column 1; trailing nulls may be missing

    // Stores a value and leaves status and originals alone, as loading does.
    void put(RvRow& row, int column, const RvValueView& value);
    // Changes an item as an edit does: keeps the original and marks the row. An edit of a text that shows stand-ins
    // keeps the database's own characters where it kept their stand-ins (see rvEditStandInText); where that cannot be
    // told, the item stays a stand-in whose own text is not known, which is never written.
    void change(RvRow& row, int column, const RvValueView& value, bool isKey);
    // Stores a new value as the writers of hidden and deleted rows do, keeping no original and leaving the status
    // alone; a text that shows stand-ins is read as an edit, as change() reads it.
    void replace(RvRow& row, int column, const RvValueView& value);
    // Whether a changed item still holds the text that the database gave it, so that there is nothing to write.
    bool holdsOriginalText(const RvRow& row, int column) const;
    // The current value of the item becomes its original. On disk its record simply becomes the original's.
    void keepOriginal(RvRow& row, int column);
    // What the item held before it was changed; in disk mode it goes to the file.
    void setOriginal(RvRow& row, int column, const RvValueView& value, bool isStandIn = false);
    // Counts a change that was made to the row in some other way.
    void touch(RvRow& row);
    // Rearranges the cells of every row: new column k takes the old column `sources[k - 1]`, or null for 0.
    void remapColumns(std::span<const int> sources);

    // A row with the next id, in no buffer yet. `values[0]` is column 1; missing columns are null.
    std::unique_ptr<RvRow> makeRow(std::span<const RvValueView> values = {});
    std::unique_ptr<RvRow> makeRow(std::span<const RvValue> values);
    RvRow& append(std::unique_ptr<RvRow> row, RvBuffer buffer = RvBuffer::Primary);
    // Rows that were made by this store only.
    void insert(RvBuffer buffer, int index, Rows rows);
    Rows take(RvBuffer buffer, int first, int count);
    // `before` is an index into the target as it is now. No row is lost when memory runs out.
    void move(RvBuffer from, int first, int count, RvBuffer to, int before);
    // Row i of the primary buffer becomes the row that was at `order[i]`.
    void reorder(std::span<const int> order);
    void clear(RvBuffer buffer);
    // Also starts the row ids anew, empties the state map and gives the disk space back.
    void clear();

    // Asks `keep(index)` from the last primary row to the first and appends those it refuses to the filter buffer.
    // While it is asked, the primary buffer shows exactly the rows not refused so far.
    void filter(const std::function<bool(int)>& keep);

    uint32_t lastRowId() const { return lastRowId_; }
    void setLastRowId(uint32_t id) { lastRowId_ = id; }
    void setRowId(RvRow& row, uint32_t id);
    std::optional<int> findId(uint32_t id, RvBuffer buffer) const;
    std::optional<Place> locate(const RvRow& row) const;

    RvStorageMode storageMode() const { return disk_ ? RvStorageMode::Disk : RvStorageMode::Memory; }
    // What the rows take up in memory, originals and layouts aside.
    size_t bytesInUse() const;
    // Stays in memory mode when no temporary file can be made.
    void setStorageMode(RvStorageMode mode);
    void moveToDisk(std::unique_ptr<RvDiskStore> disk);

    // Differs after any change of values or rows, and between stores: what is derived from the rows can be kept by it.
    uint64_t version() const { return version_; }

    // Empty until changes are exchanged; entry 0 is this side.
    std::vector<RvRowOrigin> stateMap;

private:
    struct Buffer {
        int count() const { return static_cast<int>(rows.size()) - gapSize; }
        RvRow& operator[](int index) const {
            return *rows[static_cast<size_t>(index < gapStart ? index : index + gapSize)];
        }

        void closeGap();

        Rows rows;
        // The places that a running filter has emptied, which are closed when it ends or the rows are changed.
        int gapStart = 0;
        int gapSize = 0;
        // Built on demand. Entries are hints, except that those of the first `indexed` rows are right.
        mutable std::unordered_map<uint32_t, int> indexOfId;
        mutable int indexed = 0;
    };

    const Buffer& at(RvBuffer buffer) const { return buffers_[static_cast<size_t>(buffer)]; }
    // What a new value makes of a text that shows stand-ins; nothing where the item shows none.
    std::optional<RvEditedText> editedStandIn(const RvRow& row, int column, const RvValueView& value) const;
    bool keepsCutText(const RvRow& row, int column, const RvValueView& value) const;
    Buffer& at(RvBuffer buffer) { return buffers_[static_cast<size_t>(buffer)]; }
    Rows& rowsToChange(RvBuffer buffer, int firstChanged);
    // Of a row whose values are in memory.
    static RvCells cells(const RvRow& row) { return RvCells{row.cells_.get()}; }
    // Of a row whose values are on disk: where its value lies, a null slot past its columns.
    static RvDiskSlot onDisk(const RvRow& row, int column);
    static uint32_t diskColumns(const RvRow& row);
    std::optional<double> numberOnDisk(const RvRow& row, int column) const;
    std::optional<RvDateTime> dateTimeOnDisk(const RvRow& row, int column) const;
    // All the values of the row; those read from disk hold their texts in `scratch`.
    std::vector<RvValueView> views(const RvRow& row, std::vector<std::string>& scratch) const;
    bool putOnDisk(RvRow& row, int column, const RvValueView& value);
    RvValue valueOf(const RvRow::Original& original) const;
    void originalsToMemory(RvRow& row);
    void setCells(RvRow& row, std::unique_ptr<char[]> block);
    void moveToMemory();
    void bringIn(RvRow& row);
    void pageOut(RvRow& row);

    RvRowChunks chunks_;
    std::unique_ptr<RvDiskStore> disk_;
    std::array<Buffer, kAllBuffers.size()> buffers_;
    uint32_t lastRowId_ = 0;
    uint64_t version_ = 0;
};

// Rows by index, so that a filter may close the buffer's gap between two loops over it.
class RvRowStore::RowRange {
public:
    class Iterator {
    public:
        using value_type = RvRow;
        using difference_type = std::ptrdiff_t;

        Iterator() = default;
        Iterator(const Buffer* buffer, int index) : buffer_{buffer}, index_{index} {}
        RvRow& operator*() const { return (*buffer_)[index_]; }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        Iterator operator++(int) {
            const Iterator before = *this;
            ++index_;
            return before;
        }
        Iterator operator+(int offset) const { return {buffer_, index_ + offset}; }
        bool operator==(const Iterator& other) const { return index_ == other.index_; }

    private:
        const Buffer* buffer_ = nullptr;
        int index_ = 0;
    };

    explicit RowRange(const Buffer& buffer) : buffer_{&buffer} {}
    Iterator begin() const { return {buffer_, 0}; }
    Iterator end() const { return {buffer_, buffer_->count()}; }

private:
    const Buffer* buffer_;
};

inline RvRowStore::RowRange RvRowStore::rows(RvBuffer buffer) const {
    return RowRange{at(buffer)};
}
