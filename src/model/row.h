// One row: its status and identity, the originals of its changed items, and what each window keeps about it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "common/flags.h"
#include "model/row_chunks.h"
#include "model/value.h"

struct RvOleCell;        // composite/
struct RvNestRowRecord;  // composite/
struct RvGroupTotals;    // data/

// The bits are stored in data streams and change blobs.
enum class RvRowFlag : uint16_t {
    Written = 0x0800,     // by the last update; in a change blob: sent without values
    KeyChanged = 0x1000,  // never set in a new row
    Removed = 0x2000,     // on its way out of the primary buffer, or in the delete buffer
    Modified = 0x4000,
    New = 0x8000,
};

// The groups that begin and end at a row. Levels count from 0, the outermost; all inner levels break too.
struct RvGroupBreak {
    std::optional<int> headerLevel;
    std::optional<int> trailerLevel;
    int headerY = 0;  // written by the layout pass
    int trailerY = 0;
};

// What one window keeps about a row. It travels with the row through sorting and filtering.
struct RvRowLayout {
    int y = 0;          // pixels from the top of the first row
    int height = 0;     // pixels
    int ownHeight = 0;  // units; applies with hasOwnHeight
    int pageInGroup = 0;
    int page = 0;
    bool selected = false;
    bool hasOwnHeight = false;
    std::unique_ptr<RvGroupBreak> groupBreak;          // null where no group begins or ends
    std::shared_ptr<const RvGroupTotals> groupTotals;  // of the innermost group around the row at the last scan
    std::shared_ptr<RvNestRowRecord> nested;
};

// Where one value of a row lies in the disk store.
struct RvDiskSlot {
    uint32_t offset = 0;  // of its record; 0 for null, since the file's header lies there
    uint8_t kind = 0;     // an RvValueView index
};

// Marks a text that the database gave with characters the code page cannot hold, each shown as the code page's default
// character, or one that came cut short at a NUL. Such a value stands in for the database's text and must never be
// written in its place.
enum class RvStandIn : uint8_t { Current = 0x1, Original = 0x2 };

// Rows are made by an RvRowStore, through which their values are read and changed. A row keeps its address for life,
// whichever buffer it is in.
// A block of values that a row owns, or that lies in the room the row was made with and goes with it.
struct RvCellsRelease {
    bool owns = true;
    void operator()(char* block) const noexcept {
        if (owns)
            delete[] block;
    }
};
using RvCellsBlock = std::unique_ptr<char[], RvCellsRelease>;

class RvRow : NonCopyable {
public:
    // A row is made in a room of its store's RvRowChunks, which may hold its values behind it.
    struct At {
        RvRowChunks::Room room;
    };
    static void* operator new(size_t size) = delete;
    static void* operator new(size_t, At at) noexcept { return at.room.memory; }
    // Making a row cannot fail once its room is there.
    static void operator delete(void*, At) noexcept {}
    static void operator delete(RvRow* row, std::destroying_delete_t) noexcept {
        const RvRowChunks::Room room{row, row->chunk_};
        row->~RvRow();
        RvRowChunks::release(room.memory, room.chunk);
    }

    // In disk mode an original lies in the file, like the current values: read it through RvRowStore::original.
    using Original = std::variant<RvValue, RvDiskSlot>;
    using Originals = std::map<int, Original>;
    using OleCells = std::map<int, std::shared_ptr<RvOleCell>>;

    uint32_t id = 0;           // change it only through RvRowStore::setRowId
    uint32_t originRowId = 0;  // the id under which the other side of an exchange of changes knows the row
    uint32_t changeCount = 0;
    uint16_t originIndex = 0;  // into RvRowStore::stateMap
    Flags<RvRowFlag> flags;

    bool isNew() const { return flags.has(RvRowFlag::New); }
    bool isModified() const { return flags.has(RvRowFlag::Modified); }

    // Inserted with a key column left null in the view, which the database may have filled in: then no statement
    // finds the row by its key until it is retrieved again. A row retrieved with a null key holds the database's own.
    bool isKeyUnread() const { return extras_ && extras_->keyUnread; }
    void markKeyUnread(bool unread);

    // The slot is the window's RvTableDesc::layoutSlot: 0 unless it is a secondary.
    RvRowLayout& layout(int slot) { return slot == 0 ? layout_ : extras().layouts[slot]; }
    const RvRowLayout& layout(int slot) const { return slot == 0 ? layout_ : sharedLayout(slot); }
    void dropLayout(int slot);

    // What the changed items held before their first change, by column number. A new row keeps none.
    const Originals& originals() const;
    bool isChanged(int column) const { return originals().contains(column); }
    // A stand-in may come with the database's own text in UTF-8 (`exact`), by which its row can still be found.
    void setOriginal(int column, Original value, bool isStandIn = false, std::string exact = {});
    void dropOriginal(int column);
    void dropOriginals();

    // The original of an unchanged item is its current value. A stored value is no stand-in: see RvRowStore.
    bool isStandIn(int column, RvStandIn version) const;
    void markStandIn(int column, RvStandIn version, bool isStandIn = true, std::string exact = {});
    // The database's own text of a stand-in, in UTF-8; empty where it is not known.
    std::string_view exactText(int column, RvStandIn version) const;
    // A text that came cut short is a stand-in whose own text is not known, and is told as one that was cut.
    bool isCut(int column, RvStandIn version) const;
    void markCut(int column, RvStandIn version);

    // The content of the blob and OLE columns, by column number. It is released with the row.
    const OleCells& oleCells() const;
    RvOleCell* oleCell(int column) const;
    void setOleCell(int column, std::shared_ptr<RvOleCell> cell);  // null empties the cell
    void dropOleCells();

private:
    friend class RvRowStore;

    struct StandIn {
        Flags<RvStandIn> versions;
        Flags<RvStandIn> cut;           // of the versions, those that came cut short
        std::string current, original;  // the exact texts
    };

    // What most rows never need.
    struct Extras {
        Originals originals;
        OleCells oleCells;
        std::map<int, RvRowLayout> layouts;
        std::map<int, StandIn> standIns;
        bool keyUnread = false;
    };

    Extras& extras();
    const RvRowLayout& sharedLayout(int slot) const;

    char* room() { return reinterpret_cast<char*>(this + 1); }

    RvRowChunk* chunk_ = nullptr;  // that its room lies in
    RvCellsBlock cells_;           // an RvCells block, or null while the values are in the disk store
    // Where they are there: slot k for column k, and slot 0 with the number of columns as its offset.
    std::unique_ptr<RvDiskSlot[]> diskSlots_;
    std::unique_ptr<Extras> extras_;
    RvRowLayout layout_;
};
