/*
 * Reads and changes the rows of the three buffers and shifts their values between memory and a
 * disk store. A row keeps its values either in `cells_` or, through `diskSlots_`, as records in
 * the file. The readers and writers choose by whether `cells_` is set, not by the storage mode,
 * because in disk mode a row that the file refused stays in memory. Structural changes go through
 * `rowsToChange`, apart from clearing and a running filter; it raises the version, closes the gap
 * of a running filter and cuts back the id index. Edits run from `change` through `replace` to
 * `put`, and each step relies on what the one before has left in place.
 */
#include "model/row_store.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <type_traits>
#include <utility>
#include <variant>

#include "common/scope.h"
#include "model/disk_store.h"

namespace {

// Each store counts its changes within a range of its own.
uint64_t freshVersion() {
    constexpr int kChangeBits = 40;
    static std::atomic<uint32_t> stores;
    // The first store gets 1 << 40 and the third 3 << 40, so a store has 2^40 changes to count
    // before it reaches the range of the next.
    return uint64_t{++stores} << kChangeBits;
}

// Makes room ahead, so that the move that follows cannot fail, and still grows geometrically.
void reserveMore(RvRowStore::Rows& rows, size_t more) {
    // With 8 rows, a capacity of 10 and 5 more to come, this reserves max(13, 16) = 16; with 20
    // more it reserves 28.
    if (rows.capacity() - rows.size() < more)
        rows.reserve(std::max(rows.size() + more, rows.size() * 2));
}

// Rekeys a map by column to the new numbering. With sources {3, 1} the entry of old column 3 moves
// to 1 and that of old column 1 to 2; entries of columns that no source names are dropped, and a
// column named twice is copied to both places.
template <class Map>
Map remapped(const Map& byColumn, std::span<const int> sources) {
    Map result;
    for (int column = 1; const int source : sources) {
        if (const auto found = byColumn.find(source); found != byColumn.end())
            result.emplace(column, found->second);
        ++column;
    }
    return result;
}

}  // namespace

RvRowStore::RvRowStore() : version_{freshVersion()} {}
// Defined here and not in the header, where RvDiskStore is only declared: destroying the
// unique_ptr to it needs the complete type.
RvRowStore::RvRowStore(RvRowStore&&) noexcept = default;
RvRowStore& RvRowStore::operator=(RvRowStore&&) noexcept = default;
RvRowStore::~RvRowStore() = default;

RvValueView RvRowStore::view(const RvRow& row, int column, std::string& scratch) const {
    if (row.cells_)
        return cells(row).view(column);
    const RvDiskSlot slot = onDisk(row, column);
    // Offset 0 marks a null, so the file is not asked for it.
    return slot.offset == 0 ? RvValueView{} : disk_->read(slot.offset, slot.kind, scratch);
}

RvValue RvRowStore::original(const RvRow& row, int column) const {
    const auto found = row.originals().find(column);
    return found == row.originals().end() ? value(row, column) : valueOf(found->second);
}

RvValue RvRowStore::valueOf(const RvRow::Original& original) const {
    if (const auto* held = std::get_if<RvValue>(&original))
        return *held;
    const auto [offset, kind] = std::get<RvDiskSlot>(original);
    std::string scratch;
    // The text just read may lie in `scratch`, which ends with this call, so a copy is returned.
    return offset == 0 ? RvValue{} : rvCopyOf(disk_->read(offset, kind, scratch));
}

std::vector<RvValue> RvRowStore::values(const RvRow& row) const {
    std::vector<std::string> scratch;
    const std::vector<RvValueView> all = views(row, scratch);
    std::vector<RvValue> result(all.size());
    std::ranges::transform(all, result.begin(), rvCopyOf);
    return result;
}

void RvRowStore::put(RvRow& row, int column, const RvValueView& value) {
    if (row.cells_) {
        // In disk mode this also tries again to page out a row that the file had refused before.
        setCells(row, cells(row).with(column, value));
    } else if (!putOnDisk(row, column, value)) {
        // The file takes no more, so the whole row comes back to memory. The block is then set
        // directly and not through `setCells`, which would turn to the file again at once.
        bringIn(row);
        row.cells_ = RvCellsBlock{cells(row).with(column, value).release()};
    }
    row.markStandIn(column, RvStandIn::Current, false);
    touch(row);
}

void RvRowStore::change(RvRow& row, int column, const RvValueView& value, bool isKey) {
    // Must come before `replace`, which overwrites the value and its marks. Only the first change
    // keeps an original: 5 edited to 7 and then to 9 still has 5. A new row has none to keep.
    if (!row.isNew() && !row.isChanged(column))
        keepOriginal(row, column);
    replace(row, column, value);
    row.flags.set(RvRowFlag::Modified);
    if (isKey && !row.isNew())
        row.flags.set(RvRowFlag::KeyChanged);
}

void RvRowStore::replace(RvRow& row, int column, const RvValueView& value) {
    // Both questions are asked before `put`, which overwrites the text and the mark that they
    // read. At most one of them applies, as `editedStandIn` gives nothing for a text that was cut.
    const bool keepsCut = keepsCutText(row, column, value);
    std::optional<RvEditedText> edited = editedStandIn(row, column, value);
    put(row, column, value);
    if (keepsCut)
        row.markCut(column, RvStandIn::Current);
    else if (edited && edited->kind != RvEditedText::Kind::Plain)
        row.markStandIn(column, RvStandIn::Current, true, std::move(edited->exact));
}

// A text that came cut short, set again as it was shown, is no new text; any other is whole, as it was typed.
bool RvRowStore::keepsCutText(const RvRow& row, int column, const RvValueView& value) const {
    const auto* edited = std::get_if<std::string_view>(&value);
    // After `change` has kept the original, the marks of the original decide; an item without such
    // an original is judged by its current marks.
    const RvStandIn version = row.isStandIn(column, RvStandIn::Original) ? RvStandIn::Original : RvStandIn::Current;
    if (!edited || !row.isCut(column, version))
        return false;
    const RvValue shown = version == RvStandIn::Original ? original(row, column) : this->value(row, column);
    const auto* text = std::get_if<std::string>(&shown);
    return text && *text == *edited;
}

// The edit is read against the text that the database holds, the item's original, whatever edits came between; an
// item without one, of a new row, against its current text.
std::optional<RvEditedText> RvRowStore::editedStandIn(const RvRow& row, int column, const RvValueView& value) const {
    const auto* edited = std::get_if<std::string_view>(&value);
    const RvStandIn version = row.isStandIn(column, RvStandIn::Original) ? RvStandIn::Original : RvStandIn::Current;
    if (!edited || !row.isStandIn(column, version) || row.isCut(column, version))
        return std::nullopt;
    const RvValue shown = version == RvStandIn::Original ? original(row, column) : this->value(row, column);
    const auto* text = std::get_if<std::string>(&shown);
    if (!text)
        return RvEditedText{RvEditedText::Kind::Unclear, {}};
    return rvEditStandInText(*text, row.exactText(column, version), *edited);
}

bool RvRowStore::holdsOriginalText(const RvRow& row, int column) const {
    return row.isStandIn(column, RvStandIn::Current) && row.isStandIn(column, RvStandIn::Original) &&
           row.exactText(column, RvStandIn::Current) == row.exactText(column, RvStandIn::Original) &&
           value(row, column) == original(row, column);
}

void RvRowStore::keepOriginal(RvRow& row, int column) {
    const bool isStandIn = row.isStandIn(column, RvStandIn::Current);
    std::string exact{row.exactText(column, RvStandIn::Current)};
    const bool isCut = row.isCut(column, RvStandIn::Current);
    // A row on disk only hands over its slot and nothing is read. That holds because `put` appends
    // a new record for the new value and leaves the old one where it is.
    if (row.cells_)
        row.setOriginal(column, value(row, column), isStandIn, std::move(exact));
    else
        row.setOriginal(column, onDisk(row, column), isStandIn, std::move(exact));
    if (isCut)
        row.markCut(column, RvStandIn::Original);
}

void RvRowStore::setOriginal(RvRow& row, int column, const RvValueView& value, bool isStandIn) {
    // The original is held in memory when the row itself is, and also when the file refuses the
    // value, so one row on disk can have originals of both kinds.
    const std::optional<uint32_t> offset = row.cells_ ? std::nullopt : disk_->append(value);
    if (offset)
        row.setOriginal(column, RvDiskSlot{*offset, static_cast<uint8_t>(value.index())}, isStandIn);
    else
        row.setOriginal(column, rvCopyOf(value), isStandIn);
}

void RvRowStore::touch(RvRow& row) {
    ++row.changeCount;
    // A row whose origin has no entry, as when the state map is empty, raises only its own count
    // and the version.
    if (row.originIndex < stateMap.size())
        ++stateMap[row.originIndex].generation;
    ++version_;
}

// With sources {2, 0} a row (a, b) becomes (b, null). The row's change count and its origin's
// generation stay as they are; only the version of the store rises.
void RvRowStore::remapColumns(std::span<const int> sources) {
    std::vector<RvValueView> values(sources.size());
    ++version_;
    for (const RvBuffer buffer : kAllBuffers) {
        for (RvRow& row : rows(buffer)) {
            if (row.cells_) {
                const RvCells old = cells(row);
                std::ranges::transform(sources, values.begin(), [&old](int source) { return old.view(source); });
                // The views in `values` point into the old block, so the new one is packed in full
                // before `setCells` lets the old one go.
                setCells(row, RvCells::pack(values));
            } else {
                // The records stay where they are.
                auto slots = std::make_unique<RvDiskSlot[]>(sources.size() + 1);
                slots[0].offset = sources.size();
                std::ranges::transform(sources, &slots[1], [&row](int source) { return onDisk(row, source); });
                row.diskSlots_ = std::move(slots);
            }
            if (row.extras_) {
                row.extras_->originals = remapped(row.originals(), sources);
                row.extras_->oleCells = remapped(row.oleCells(), sources);
                row.extras_->standIns = remapped(row.extras_->standIns, sources);
            }
        }
    }
}

std::unique_ptr<RvRow> RvRowStore::makeRow(std::span<const RvValueView> values) {
    // A constructor that threw would leave the room without an owner, as the unique_ptr takes the
    // row only once it is built.
    static_assert(std::is_nothrow_default_constructible_v<RvRow>);
    std::unique_ptr<RvRow> row;
    if (disk_) {
        // Its values go to the file, and take no room in memory.
        std::unique_ptr<char[]> cells = RvCells::pack(values);
        // Only the row itself lies in the chunk. Its packed cells are a heap block of their own,
        // which goes once the file has taken the values and otherwise stays with the row.
        const RvRowChunks::Room room = chunks_.allocate(sizeof(RvRow));
        row.reset(new (RvRow::At{room}) RvRow);
        row->chunk_ = room.chunk;
        setCells(*row, std::move(cells));
    } else {
        const size_t size = RvCells::packedSize(values);
        const RvRowChunks::Room room = chunks_.allocate(sizeof(RvRow) + size);
        row.reset(new (RvRow::At{room}) RvRow);
        row->chunk_ = room.chunk;
        RvCells::packInto(values, row->room());
        // The cells lie directly behind the row in the same room, so their block must not free
        // them; they go with the row's own memory. A later `put` gives the row a block that it
        // does own.
        row->cells_ = RvCellsBlock{row->room(), RvCellsRelease{.owns = false}};
    }
    row->id = ++lastRowId_;
    touch(*row);
    return row;
}

std::unique_ptr<RvRow> RvRowStore::makeRow(std::span<const RvValue> values) {
    std::vector<RvValueView> views(values.size());
    std::ranges::transform(values, views.begin(), rvViewOf);
    return makeRow(views);
}

// Passing the count as the first changed index keeps the id index of the rows already there.
RvRow& RvRowStore::append(std::unique_ptr<RvRow> row, RvBuffer buffer) {
    return *rowsToChange(buffer, count(buffer)).emplace_back(std::move(row));
}

void RvRowStore::insert(RvBuffer buffer, int index, Rows rows) {
    Rows& target = rowsToChange(buffer, index);
    target.insert(target.begin() + index, std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
}

RvRowStore::Rows RvRowStore::take(RvBuffer buffer, int first, int count) {
    Rows& source = rowsToChange(buffer, first);
    const auto begin = source.begin() + first;
    // The vector takes its memory before it moves the first row, so a failure here leaves the
    // source whole.
    Rows taken{std::make_move_iterator(begin), std::make_move_iterator(begin + count)};
    source.erase(begin, begin + count);
    return taken;
}

void RvRowStore::move(RvBuffer from, int first, int count, RvBuffer to, int before) {
    // Done before `take`, because rows already taken out would be lost if the insertion had to
    // grow the target and failed.
    reserveMore(at(to).rows, static_cast<size_t>(count));
    // `before` counts the rows that are about to leave. Moving 3 rows from 2 to before 7 inserts
    // at 7 - 3 = 4; a target inside the moved block, such as 3, comes out as 2 and puts the rows
    // back where they were.
    if (from == to && before > first)
        before = std::max(first, before - count);
    insert(to, before, take(from, first, count));
}

// `order` must name each row exactly once: a second mention would take a pointer already emptied,
// and a row left out is destroyed with the old vector on return. With {2, 0, 1} the rows A, B, C
// become C, A, B.
void RvRowStore::reorder(std::span<const int> order) {
    Rows& rows = rowsToChange(RvBuffer::Primary, 0);
    Rows sorted;
    sorted.reserve(rows.size());
    for (const int index : order)
        sorted.push_back(std::move(rows[static_cast<size_t>(index)]));
    rows.swap(sorted);
}

void RvRowStore::clear(RvBuffer buffer) {
    // Releasing an OLE cell or a nested report runs foreign code, which must find the buffer already empty.
    ++version_;
    const Buffer discarded = std::exchange(at(buffer), {});
}

void RvRowStore::clear() {
    ++version_;
    // The old rows are destroyed only on return, when the ids, the state map and the file have
    // been reset, so code that runs on their release finds an empty store.
    const auto discarded = std::exchange(buffers_, {});
    lastRowId_ = 0;
    stateMap.clear();
    if (disk_)
        disk_->truncate();
}

// Works in place with a gap of emptied slots that moves towards the front. With A, B, C and only B
// kept, C leaves slot 2, B moves from slot 1 to 2, and A leaves slot 0; closing the gap erases
// slots 0 and 1. The filter buffer receives C before A.
void RvRowStore::filter(const std::function<bool(int)>& keep) {
    Buffer& primary = at(RvBuffer::Primary);
    primary.closeGap();
    const ScopeExit onExit{[&primary] { primary.closeGap(); }};

    for (int index = count() - 1; index >= 0; --index) {
        primary.gapStart = index + 1;
        // The gap starts right behind the row in question, so indexes up to this one need no shift
        // and later ones skip the emptied slots.
        const bool kept = keep(index);
        // The condition may have run a script that changed the rows.
        if (primary.gapStart != index + 1) {
            // Closing the gap or clearing the buffer sets `gapStart` to 0, which can never equal
            // index + 1, so any such change shows. The answer just given is dropped, and the loop
            // goes on with the row below, or with the last one if fewer remain: from 5 with 3 rows
            // left it goes to 2.
            index = std::min(index, count());
            continue;
        }
        const auto place = primary.rows.begin() + index;
        if (kept) {
            std::iter_swap(place, place + primary.gapSize);
        } else {
            Rows& hidden = rowsToChange(RvBuffer::Filter, count(RvBuffer::Filter));
            ++hidden.emplace_back(std::move(*place))->changeCount;
            ++primary.gapSize;
            // Every kept row behind this one now has an index one lower.
            primary.indexed = 0;
        }
        primary.gapStart = index;
    }
}

void RvRowStore::Buffer::closeGap() {
    if (gapSize > 0)
        rows.erase(rows.begin() + gapStart, rows.begin() + gapStart + gapSize);
    gapStart = gapSize = 0;
}

void RvRowStore::setRowId(RvRow& row, uint32_t id) {
    row.id = id;
    // The buffer that holds the row is not known here, so all of them index again.
    for (Buffer& buffer : buffers_)
        buffer.indexed = 0;
}

std::optional<int> RvRowStore::findId(uint32_t id, RvBuffer buffer) const {
    const Buffer& rows = at(buffer);
    const auto lookUp = [&rows](uint32_t wanted) -> std::optional<int> {
        const auto found = rows.indexOfId.find(wanted);
        // An entry counts only if the row at that place still has the wanted id; this is what lets
        // stale entries stay in the map.
        if (found == rows.indexOfId.end() || found->second >= rows.count() || rows[found->second].id != wanted)
            return std::nullopt;
        return found->second;
    };
    if (const std::optional<int> index = lookUp(id))
        return index;

    // Entries of rows that have left pile up, so start afresh when they outnumber the rest.
    if (rows.indexOfId.size() > 2 * rows.rows.size()) {
        rows.indexOfId.clear();
        rows.indexed = 0;
    }
    for (; rows.indexed < rows.count(); ++rows.indexed) {
        if (const uint32_t next = rows[rows.indexed].id; !lookUp(next))
            rows.indexOfId[next] = rows.indexed;
    }
    return lookUp(id);
}

std::optional<RvRowStore::Place> RvRowStore::locate(const RvRow& wanted) const {
    for (const RvBuffer buffer : kAllBuffers) {
        // Ids may repeat, so the address decides whether the row found is the wanted one.
        if (const std::optional<int> index = findId(wanted.id, buffer); index && &row(*index, buffer) == &wanted)
            return Place{buffer, *index};
    }
    // Rows loaded from a stream need not have distinct ids.
    for (const RvBuffer buffer : kAllBuffers) {
        for (int index = 0; index < count(buffer); ++index) {
            if (&row(index, buffer) == &wanted)
                return Place{buffer, index};
        }
    }
    return std::nullopt;
}

void RvRowStore::setStorageMode(RvStorageMode mode) {
    if (mode == storageMode())
        return;
    if (mode == RvStorageMode::Disk)
        moveToDisk(RvDiskStore::open());
    else
        moveToMemory();
}

void RvRowStore::moveToDisk(std::unique_ptr<RvDiskStore> disk) {
    // Slots refer to the file that wrote them, so all values are read back before another store
    // takes its place. With a null `disk` the rows then simply stay in memory.
    moveToMemory();
    disk_ = std::move(disk);
    for (const RvBuffer buffer : {RvBuffer::Delete, RvBuffer::Primary, RvBuffer::Filter}) {
        for (RvRow& row : rows(buffer))
            pageOut(row);
    }
}

void RvRowStore::moveToMemory() {
    for (const RvBuffer buffer : kAllBuffers) {
        for (RvRow& row : rows(buffer)) {
            originalsToMemory(row);
            bringIn(row);
        }
    }
    // Last, because both steps above read from the file. If a read throws, the store is kept and
    // the rows not yet brought in can still use it.
    disk_.reset();
}

RvRowStore::Rows& RvRowStore::rowsToChange(RvBuffer buffer, int firstChanged) {
    ++version_;
    Buffer& changed = at(buffer);
    changed.closeGap();
    // Index entries before the first changed row stay valid; those from it on are checked anew by
    // `findId`.
    changed.indexed = std::min(changed.indexed, firstChanged);
    return changed.rows;
}

uint32_t RvRowStore::diskColumns(const RvRow& row) {
    // Slot 0 holds no value: its offset is the number of columns, so that column k lies at slot k.
    return row.diskSlots_[0].offset;
}

RvDiskSlot RvRowStore::onDisk(const RvRow& row, int column) {
    return column >= 1 && static_cast<uint32_t>(column) <= diskColumns(row) ? row.diskSlots_[column] : RvDiskSlot{};
}

std::optional<double> RvRowStore::numberOnDisk(const RvRow& row, int column) const {
    std::string scratch;
    return rvNumberOf(view(row, column, scratch));
}

std::optional<RvDateTime> RvRowStore::dateTimeOnDisk(const RvRow& row, int column) const {
    std::string scratch;
    const RvValueView value = view(row, column, scratch);
    const auto* dateTime = std::get_if<RvDateTime>(&value);
    return dateTime ? std::optional{*dateTime} : std::nullopt;
}

std::vector<RvValueView> RvRowStore::views(const RvRow& row, std::vector<std::string>& scratch) const {
    const int count = row.cells_ ? cells(row).columnCount() : static_cast<int>(diskColumns(row));
    std::vector<RvValueView> all(static_cast<size_t>(count));
    // Every text read keeps its own string, which must not move once it is read.
    scratch.resize(row.cells_ ? 0 : all.size());
    for (int column = 1; column <= count; ++column)
        all[column - 1] = row.cells_ ? cells(row).view(column) : view(row, column, scratch[column - 1]);
    return all;
}

// Appends the value and points the cell at it; false when the file takes no more.
bool RvRowStore::putOnDisk(RvRow& row, int column, const RvValueView& value) {
    if (column < 1)
        return true;
    const std::optional<uint32_t> offset = disk_->append(value);
    if (!offset)
        return false;
    if (const uint32_t count = diskColumns(row); static_cast<uint32_t>(column) > count) {
        auto slots = std::make_unique<RvDiskSlot[]>(column + 1);
        // Growing from 2 columns to 5 makes 6 slots and copies 3, the count slot included; columns
        // 3 and 4 stay null.
        std::copy_n(row.diskSlots_.get(), count + 1, slots.get());
        slots[0].offset = column;
        row.diskSlots_ = std::move(slots);
    }
    row.diskSlots_[column] = {*offset, static_cast<uint8_t>(value.index())};
    return true;
}

void RvRowStore::setCells(RvRow& row, std::unique_ptr<char[]> block) {
    row.cells_ = RvCellsBlock{block.release()};
    pageOut(row);
}

void RvRowStore::bringIn(RvRow& row) {
    if (row.cells_)
        return;
    std::vector<std::string> scratch;
    // The slots are dropped only once every value has been read and packed, so a failed read
    // leaves the row on disk as it was.
    row.cells_ = RvCellsBlock{RvCells::pack(views(row, scratch)).release()};
    row.diskSlots_.reset();
}

void RvRowStore::originalsToMemory(RvRow& row) {
    if (!row.extras_)
        return;
    for (auto& [column, original] : row.extras_->originals)
        original = valueOf(original);
}

// Each value goes to the file as a record of its own, the originals of the row before its current values. A row that
// the file does not take whole simply stays in memory.
void RvRowStore::pageOut(RvRow& row) {
    if (!disk_)
        return;
    // Gives the slot that the value will have, but the row is not pointed at it until the commit
    // has succeeded.
    const auto stage = [this](const RvValueView& value) {
        return RvDiskSlot{disk_->stage(value), static_cast<uint8_t>(value.index())};
    };
    std::vector<std::pair<RvRow::Original*, RvDiskSlot>> originals;
    if (row.extras_) {
        for (auto& [column, original] : row.extras_->originals) {
            if (const auto* held = std::get_if<RvValue>(&original))
                originals.emplace_back(&original, stage(rvViewOf(*held)));
        }
    }
    const RvCells values = cells(row);
    const int count = values.columnCount();
    auto slots = std::make_unique<RvDiskSlot[]>(count + 1);
    slots[0].offset = count;
    for (int column = 1; column <= count; ++column)
        slots[column] = stage(values.view(column));
    // Nothing in the row has changed up to here, so a refusal needs no undoing.
    if (!disk_->commit())
        return;
    for (const auto& [original, slot] : originals)
        *original = slot;
    row.diskSlots_ = std::move(slots);
    // Comes last, as the staged values were views into this block; from here on the row counts as
    // one on disk.
    row.cells_.reset();
}

size_t RvRowStore::bytesInUse() const {
    size_t total = 0;
    for (const RvBuffer buffer : kAllBuffers) {
        for (const RvRow& each : rows(buffer))
            total +=
                sizeof each + (each.cells_ ? cells(each).bytes().size() : (diskColumns(each) + 1) * sizeof(RvDiskSlot));
    }
    return total;
}
