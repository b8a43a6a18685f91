/*
 * Carries changed rows from one window to another as a blob, and applies such a blob. The blob
 * holds a header that describes the columns, the sender's state map, and one section of records
 * for each row buffer. The state map names the sides of the exchange; reading it yields a
 * translation from the sender's origin indexes to the receiver's, by which each record finds its
 * row. Index 0 of a side's own map stands for that side. A blob is parsed whole before the first
 * row changes, and encoding clears the Written marks only once the bytes are complete.
 */
#include "persist/blobs/change_blob.h"

#include <recordview/results.h>
#include <recordview/storage.h>

#include <array>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "base/pool.h"
#include "common/text.h"
#include "data/order/groups.h"
#include "data/rows/buffer.h"
#include "data/rows/refresh.h"
#include "data/rows/share.h"
#include "data/sql/update.h"
#include "model/instance.h"
#include "persist/blobs/typed_items.h"
#include "services/enter.h"
#include "services/ole.h"
#include "services/window.h"

namespace {

constexpr std::string_view kBlobName = "Kestrelforge ChangeBlob";
constexpr std::string_view kBlobVersion = "Tamarin 6.0";
constexpr std::string_view kStateName = "RSM";
// Indexed by RvBuffer when writing and cast back to it in apply, so the order must match that enum
// and the order of kAllBuffers.
constexpr std::array<std::string_view, 3> kSections{"DATA", "DELETE", "FILTER"};
// Describe entry 0 of the column list, the row status, which is counted in the header although it
// is not a column.
constexpr int32_t kStatusColumnType = 16, kStatusColumnWidth = 4;
constexpr uint8_t kNullItem = 1, kValueItem = 0;
constexpr size_t kMaxParties = 2;
constexpr short kBadWindow = RV_BAD_ARGUMENT;
constexpr long kStorageFailed = -8;

// The map keeps one spare entry past those in use, which a reader may fill without counting it.
size_t entriesInUse(const RvRowStore& rows) {
    return rows.stateMap.empty() ? 0 : rows.stateMap.size() - 1;
}

// Entry 0 is this side itself, and there is at least one entry in use besides the spare: `inUse` 0
// or 1 makes two entries, 2 makes three.
void makeStateMap(RvRowStore& rows, uint32_t owner, size_t inUse) {
    rows.stateMap.assign(std::max<size_t>(inUse, 1) + 1, RvRowOrigin{});
    rows.stateMap[0].owner = owner;
}

// A date may meet a datetime, since both travel as an RvDateTime.
bool typesMatch(int32_t stored, RvColumnType own) {
    return rvTypesMatch(static_cast<RvColumnType>(stored), own);
}

// One marker byte goes first, and a null ends there. A timestamp sends the value marker and
// nothing after it, whether null or not, which readValue matches by reading no content for that
// type. The content's form follows the kind held while the reader goes by the column's type, so
// the two must agree or all later reads are out of step.
void writeValue(RvItemWriter& out, RvColumnType type, const RvValueView& value) {
    if (rvIsNull(value) && type != RvColumnType::Timestamp && !rvIsBlob(type)) {
        out.word(kNullItem);
        return;
    }
    out.word(kValueItem);
    if (const auto* text = std::get_if<std::string_view>(&value); text && type == RvColumnType::Char)
        out.text(*text);
    else if (const auto* number = std::get_if<double>(&value))
        out.word(*number);
    else if (const auto* dateTime = std::get_if<RvDateTime>(&value))
        out.word(*dateTime);
    else if (const auto* decimal = std::get_if<RvDecimal>(&value))
        out.word(*decimal);
    else if (const auto* real = std::get_if<float>(&value))
        out.word(*real);
    else if (const auto* whole = std::get_if<int32_t>(&value))
        out.word(*whole);
    else if (const auto* unsignedWhole = std::get_if<uint32_t>(&value))
        out.word(*unsignedWhole);
}

// A blob cell travels as its content block, or as -1 without one.
void writeContent(RvItemWriter& out, const RvRow& row, int column) {
    std::string bytes;
    const RvOleContent content = rvOleCellContent(row, column, bytes);
    // The limit keeps the length with its 4 extra bytes within an int32_t. Content that cannot be
    // read fails the whole blob instead of reaching the other side as an empty cell.
    rvRequireSound(content != RvOleContent::Unreadable && bytes.size() <= INT32_MAX - 4);
    out.word(kValueItem);
    if (content == RvOleContent::None) {
        out.word(int32_t{-1});
        return;
    }
    // The outer length also counts the size word that follows it: 3 bytes of content are written
    // as 7, 3 and the bytes.
    out.word(static_cast<int32_t>(bytes.size() + 4));
    out.word(static_cast<uint32_t>(bytes.size()));
    out.raw(bytes);
}

// Nothing when the cell is left alone; no bytes when it is emptied.
std::optional<std::string> readContent(RvItemReader& in) {
    const auto length = in.word<int32_t>();
    if (length == -1)
        return std::string{};
    // Both lengths must tell the same story: 7 outside requires 3 inside. The lower bound also
    // keeps the subtraction from wrapping.
    rvRequireSound(length >= 4);
    const auto size = in.word<uint32_t>();
    rvRequireSound(size == static_cast<uint32_t>(length) - 4);
    return std::string{in.raw(size)};
}

// Nothing for an item that does not travel, which leaves the receiver's value alone.
std::optional<RvValue> readValue(RvItemReader& in, RvColumnType type) {
    // A null for an ordinary column is a value to be set, so it comes back as RvNull, not as
    // nothing.
    if (in.word<uint8_t>() == kNullItem)
        return rvIsBlob(type) || type == RvColumnType::Timestamp ? std::nullopt : std::optional<RvValue>{RvNull{}};
    switch (type) {
    case RvColumnType::Char: return std::string{in.text()};
    case RvColumnType::Number: return in.word<double>();
    case RvColumnType::DateTime:
    case RvColumnType::Date:
    case RvColumnType::Time: return in.word<RvDateTime>();
    case RvColumnType::Decimal: return in.word<RvDecimal>();
    case RvColumnType::Real: return in.word<float>();
    case RvColumnType::Long: return in.word<int32_t>();
    case RvColumnType::UnsignedLong: return in.word<uint32_t>();
    default: return std::nullopt;
    }
}

// One row as sent. `id` is the row's id on the sender's side, `originId` its id on the side where
// it was made, and `originWord` the index of that side in the sender's map. A value without
// content means that the receiver keeps its own, and values[k] belongs to column k + 1.
struct Record {
    uint16_t flags = 0;
    uint32_t id = 0, originId = 0, originWord = 0;
    bool statusOnly = false;
    std::vector<std::optional<RvValue>> values;  // from column 1
    // Of blob cells, by column; empty bytes empty the cell.
    std::vector<std::pair<int, std::string>> contents;
};

// Rows sent by their status alone are collected in `statusSent`, whose marks are cleared once the whole blob is
// written.
void writeRecords(RvItemWriter& out, RvInstance& view, RvBuffer buffer, int& records, std::vector<RvRow*>& statusSent) {
    RvRowStore& rows = *view.table().rows;
    const auto& columns = view.table().columns;
    int count = 0;
    // The count precedes the records, so the rows are gone through twice with the same test: only
    // those with a status word other than 0 travel.
    for (const RvRow& row : rows.rows(buffer))
        count += row.flags.word() != 0;
    out.text(kSections[static_cast<size_t>(buffer)]);
    out.word(static_cast<int32_t>(count));
    std::string scratch;
    for (RvRow& row : rows.rows(buffer)) {
        if (row.flags.word() == 0)
            continue;
        ++records;
        // A row made here is its own origin. Its id comes back in originId when the other side
        // returns the row, and findOwn looks it up by that.
        if (row.originIndex == 0)
            row.originRowId = row.id;
        out.word(row.flags.word());
        out.word(row.id);
        out.word(row.originRowId);
        out.word(row.changeCount);
        out.word(static_cast<uint32_t>(row.originIndex));
        // The marker byte stands in for all the items. Rows in the delete buffer are not
        // collected, because rvEncodeChanges goes through that buffer itself.
        if (row.flags.has(RvRowFlag::Written)) {
            out.word(kNullItem);
            if (buffer != RvBuffer::Delete)
                statusSent.push_back(&row);
            continue;
        }
        for (size_t k = 1; k < columns.size(); ++k) {
            if (rvIsBlob(columns[k].type))
                writeContent(out, row, static_cast<int>(k));
            else
                writeValue(out, columns[k].type, rows.view(row, static_cast<int>(k), scratch));
        }
    }
}

// The count includes entry 0: a table of three columns writes 4, then the type and width of the
// status column, then three types.
void writeHeader(RvItemWriter& out, const RvTableDesc& table) {
    out.text(kBlobName);
    out.text(kBlobVersion);
    out.word(static_cast<int32_t>(table.columns.size()));
    out.word(kStatusColumnType);
    out.word(kStatusColumnWidth);
    for (size_t k = 1; k < table.columns.size(); ++k)
        out.word(static_cast<int32_t>(table.columns[k].type));
}

bool isName(std::string_view read, std::string_view expected) {
    return equalsNoCase(read, expected);
}

struct ParsedBlob {
    std::array<std::vector<Record>, 3> sections;
};

// Reads the whole blob before anything is applied. 0 or a code of the header; throws RvDamagedData.
int parse(RvItemReader& in, RvInstance& view, std::vector<uint32_t>& translation, ParsedBlob& parsed) {
    const RvTableDesc& table = view.table();
    // The texts are read in the order written. A foreign name or version is told apart from a
    // differing column layout by the code returned.
    if (!isName(in.text(), kBlobName) || !isName(in.text(), kBlobVersion))
        return kRvBlobRefused;
    if (in.word<int32_t>() != static_cast<int32_t>(table.columns.size()))
        return kRvOtherColumns;
    if (in.word<int32_t>() != kStatusColumnType || in.word<int32_t>() != kStatusColumnWidth)
        return kRvOtherColumns;
    for (size_t k = 1; k < table.columns.size(); ++k) {
        if (!typesMatch(in.word<int32_t>(), table.columns[k].type))
            return kRvOtherColumns;
    }
    // A blob refused from here on, its map cut short included, leaves our map as it was.
    RvRowStore& rows = *table.rows;
    // rvReadStateMap changes the map while it reads, so both ways of failing below restore this
    // copy.
    const std::vector<RvRowOrigin> before = rows.stateMap;
    try {
        if (const int result = rvReadStateMap(in, rows, rvStateOwner(view), translation); result != 0) {
            rows.stateMap = before;
            return result;
        }
        for (size_t section = 0; section < kSections.size(); ++section) {
            rvRequireSound(isName(in.text(), kSections[section]));
            const auto count = in.word<int32_t>();
            // A record takes more than one byte, so a count above the bytes left cannot be true
            // and is refused before any record is built.
            rvRequireSound(count >= 0 && static_cast<size_t>(count) <= in.remaining());
            for (int32_t i = 0; i < count; ++i) {
                Record& record = parsed.sections[section].emplace_back();
                record.flags = in.word<uint16_t>();
                record.id = in.word<uint32_t>();
                record.originId = in.word<uint32_t>();
                in.word<uint32_t>();  // the change counter, which only its side counts
                record.originWord = in.word<uint32_t>();
                // The translation has one entry more than the map that was sent, so an index just
                // past that map is valid: it is the sender's spare entry.
                rvRequireSound(record.originWord < translation.size());
                record.statusOnly = (record.flags & static_cast<uint16_t>(RvRowFlag::Written)) != 0;
                if (record.statusOnly) {
                    in.word<uint8_t>();
                    continue;
                }
                for (size_t k = 1; k < table.columns.size(); ++k) {
                    const RvColumnType type = table.columns[k].type;
                    std::optional<std::string> content;
                    // The marker of a blob cell is read here and not by readValue. The empty entry
                    // pushed below still keeps the values in step with the column numbers.
                    if (rvIsBlob(type) && in.word<uint8_t>() != kNullItem)
                        content = readContent(in);
                    if (content)
                        record.contents.emplace_back(static_cast<int>(k), std::move(*content));
                    record.values.push_back(rvIsBlob(type) ? std::nullopt : readValue(in, type));
                }
            }
        }
        // Bytes left over mean that the layout was misread, so the blob counts as damaged.
        rvRequireSound(in.remaining() == 0);
    } catch (const RvDamagedData&) {
        rows.stateMap = before;
        throw;
    }
    return 0;
}

// A cell that changed on the other side is written by the next update here.
void applyContent(RvInstance& view, RvRowStore::Place place, int column, const std::string& bytes) {
    std::string held;
    const RvRow& row = view.table().rows->row(place.index, place.buffer);
    // Equal content is skipped, or the next update would write the cell again for nothing. A cell
    // that holds no content counts as equal to empty bytes.
    if (rvOleCellContent(row, column, held) == RvOleContent::Held ? held == bytes : bytes.empty())
        return;
    rvOleCreateCell(view, place.index, column, bytes, place.buffer, true);
}

// The map index fills the upper 32 bits and the row id the lower ones, so equal ids from different
// sides stay apart: index 1 and id 7 give 4294967303.
uint64_t originKey(uint32_t index, uint32_t rowId) {
    return (uint64_t{index} << 32) | rowId;
}

using OriginIndex = std::unordered_map<uint64_t, RvRow*>;

// The rows that came from elsewhere, by their origin.
OriginIndex indexByOrigin(RvRowStore& rows) {
    OriginIndex byOrigin;
    for (const RvBuffer buffer : kAllBuffers) {
        for (RvRow& row : rows.rows(buffer)) {
            if (row.originIndex != 0)
                byOrigin.emplace(originKey(row.originIndex, row.originRowId), &row);
        }
    }
    return byOrigin;
}

// Searches all buffers, since a row may have been deleted or filtered here after it was sent. Null
// when no buffer has it any more.
RvRow* findOwn(RvRowStore& rows, uint32_t id) {
    for (const RvBuffer buffer : kAllBuffers) {
        if (const std::optional<int> index = rows.findId(id, buffer))
            return &rows.row(*index, buffer);
    }
    return nullptr;
}

// A row that the record has and this side has not; `local` is the record's origin here, 0 for this side's own.
RvRow& appendRecord(RvInstance& view, const Record& record, uint32_t local, OriginIndex& byOrigin) {
    RvRowStore& rows = *view.table().rows;
    std::vector<RvValue> values;
    values.reserve(record.values.size());
    for (const auto& value : record.values)
        values.push_back(value.value_or(RvValue{}));
    RvRow& row = rvAppendRow(view, values);
    // The next update writes them after it inserts the row.
    for (const auto& [column, bytes] : record.contents)
        rvOleCreateCell(view, rows.count() - 1, column, bytes, RvBuffer::Primary, true);
    row.originRowId = local != 0 ? record.id : record.originId;
    row.originIndex = static_cast<uint16_t>(local);
    if (local != 0)
        byOrigin.emplace(originKey(local, record.id), &row);
    return row;
}

// The place is looked up once and serves all columns, so nothing here may move the row; apply does
// that later.
void changeRow(RvInstance& view, RvRow& row, const Record& record) {
    const RvRowStore::Place place = *view.table().rows->locate(row);
    for (size_t k = 0; k < record.values.size(); ++k) {
        if (record.values[k])
            rvBufferSetItem(view, place.index, static_cast<int>(k + 1), rvViewOf(*record.values[k]), place.buffer);
    }
    for (const auto& [column, bytes] : record.contents)
        applyContent(view, place, column, bytes);
}

// Finds or adds the row of each record, brings it into the section's buffer and sets its status. A
// record whose side translates to 0 belongs to this side and is sought by `originId`; others are
// sought by the local index and the sender's `id`. Row pointers, here and in `byOrigin`, are used
// after rows have been added and moved, so the store must keep rows at their addresses.
void apply(RvInstance& view, const ParsedBlob& parsed, const std::vector<uint32_t>& translation) {
    RvRowStore& rows = *view.table().rows;
    OriginIndex byOrigin = indexByOrigin(rows);
    bool statusOnly = false;
    for (size_t section = 0; section < kSections.size(); ++section) {
        const auto target = static_cast<RvBuffer>(section);
        for (const Record& record : parsed.sections[section]) {
            // Noted even when the row turns out to be missing here, so the update status is still
            // reset at the end.
            statusOnly = statusOnly || record.statusOnly;
            const uint32_t local = translation[record.originWord];
            RvRow* row = nullptr;
            if (local != 0) {
                const auto found = byOrigin.find(originKey(local, record.id));
                row = found == byOrigin.end() ? nullptr : found->second;
            } else {
                row = findOwn(rows, record.originId);
            }
            if (!row) {
                // A row that is not here is not made up from its status alone.
                if (record.statusOnly)
                    continue;
                row = &appendRecord(view, record, local, byOrigin);
            } else if (!record.statusOnly) {
                changeRow(view, *row, record);
            }
            // The place is asked for anew because the row may just have been appended. A moved row
            // goes to the end of its new buffer.
            if (const RvRowStore::Place place = *rows.locate(*row); place.buffer != target)
                rows.move(place.buffer, place.index, 1, target, rows.count(target));
            // Set last, so that the sender's status replaces whatever setting items, appending and
            // moving left in the flags. Written concerns only how the row was sent and is not
            // kept.
            row->flags = Flags<RvRowFlag>::fromWord(record.flags & ~static_cast<uint16_t>(RvRowFlag::Written));
        }
    }
    if (statusOnly)
        rvResetUpdateStatus(view);
}

// New and moved rows stand at the ends of their buffers, so the rows are arranged first; the
// visible range and the scroll bars are worked out from the result, and painting comes last.
void refresh(RvInstance& view) {
    rvArrangeLoadedRows(view);
    rvResetRowPictures(view);
    rvShareRefreshAll(view);
    rvUpdateVisibleRows(view);
    rvAdjustScrollBars(view);
    rvRepaintNow(view);
}

}  // namespace

// The address of the instance cut to 32 bits, so it names the open window and not the data in it.
uint32_t rvStateOwner(const RvInstance& view) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&view));
}

// Writes the entries in use without the spare one, and makes a map when there is none. This
// changes the map: each entry written has its current generation recorded as exchanged, so a
// caller that may still fail must keep a copy.
void rvWriteStateMap(RvItemWriter& out, RvRowStore& rows, uint32_t owner) {
    if (rows.stateMap.empty())
        makeStateMap(rows, owner, 1);
    // Our own entry is brought up to date before it is written; the others are written with the
    // generation of the last exchange and updated after that.
    rows.stateMap[0].exchangedGeneration = rows.stateMap[0].generation;
    const size_t inUse = entriesInUse(rows);
    out.word(static_cast<int32_t>(inUse));
    for (size_t i = 0; i < inUse; ++i) {
        RvRowOrigin& entry = rows.stateMap[i];
        out.word(entry.owner);
        out.word(entry.generation);
        out.word(entry.exchangedGeneration);
        entry.exchangedGeneration = entry.generation;
    }
}

int rvReadStateMap(RvItemReader& in, RvRowStore& rows, uint32_t owner, std::vector<uint32_t>& translation) {
    const auto count = in.word<int32_t>();
    rvRequireSound(count >= 0);
    const auto written = static_cast<size_t>(count);
    if (written > kMaxParties)
        return kRvMapConflict;
    // The extra entry stays 0, this side. Suppose A sends a row to B, whose map has one entry in
    // use: A lands in B's spare entry 1. When B sends the row back, its map lists only B, yet the
    // row points at index 1, which translates to 0, and A knows the row as its own.
    translation.assign(written + 1, 0);
    if (rows.stateMap.empty()) {
        makeStateMap(rows, owner, written);
    } else if (entriesInUse(rows) < written) {
        // Makes room for as many sides as the sender lists, plus the spare entry again.
        rows.stateMap.resize(written + 1);
    }
    for (size_t i = 0; i < written; ++i) {
        // Braces evaluate their items from left to right, so the three words are read in the order
        // in which rvWriteStateMap writes them.
        const RvRowOrigin entry{in.word<uint32_t>(), in.word<uint32_t>(), in.word<uint32_t>()};
        std::optional<size_t> same, free, provisional;
        for (size_t j = 0; j < rows.stateMap.size() && !same; ++j) {
            if (rows.stateMap[j].owner == entry.owner)
                same = j;
            else if (rows.stateMap[j].owner == 0 && !free)
                free = j;
            else if (rows.stateMap[j].provisional && !provisional)
                provisional = j;
        }
        // A side already known keeps our entry with its generations; having been heard from, it is
        // no longer provisional. Otherwise a provisional entry is preferred to a free one.
        if (same) {
            rows.stateMap[*same].provisional = false;
            translation[i] = static_cast<uint32_t>(*same);
        } else if (const std::optional<size_t> taken = provisional ? provisional : free) {
            // A side not yet heard from is presumed to be the one whose state we took, whose rows point at it.
            rows.stateMap[*taken] = entry;
            translation[i] = static_cast<uint32_t>(*taken);
        } else {
            // Every entry, the spare one included, already stands for another side: this would be a third party,
            // whose entry would take the place of a side whose rows we hold.
            return kRvMapConflict;
        }
    }
    return 0;
}

// Returns nothing when no row in any buffer has a status. On success the call also changes the
// view: the map counts as exchanged, and rows marked Written lose that mark, so they travel with
// their status alone only once.
std::optional<std::string> rvEncodeChanges(RvInstance& view, int& records) {
    RvRowStore& rows = *view.table().rows;
    records = 0;
    const auto hasStatus = [](const RvRow& row) { return row.flags.word() != 0; };
    if (std::ranges::none_of(kAllBuffers,
                             [&](RvBuffer buffer) { return std::ranges::any_of(rows.rows(buffer), hasStatus); })) {
        return std::nullopt;
    }
    RvItemWriter out;
    std::vector<RvRow*> statusSent;
    // A blob that cannot be written leaves the map as if no exchange had begun.
    const std::vector<RvRowOrigin> mapBefore = rows.stateMap;
    try {
        writeHeader(out, view.table());
        rvWriteStateMap(out, rows, rvStateOwner(view));
        for (const RvBuffer buffer : kAllBuffers)
            writeRecords(out, view, buffer, records, statusSent);
    } catch (const RvDamagedData&) {
        rows.stateMap = mapBefore;
        records = 0;
        throw;
    }
    // Done only after the last section is written: a failure above leaves the marks in place, and
    // the next blob can send these rows again.
    for (RvRow* row : statusSent)
        row->flags.clear(RvRowFlag::Written);
    bool deletedWritten = false;
    for (RvRow& row : rows.rows(RvBuffer::Delete)) {
        deletedWritten = deletedWritten || row.flags.has(RvRowFlag::Written);
        row.flags.clear(RvRowFlag::Written);
    }
    // Needed for deleted rows alone; for the other buffers clearing the mark is enough.
    if (deletedWritten)
        rvResetUpdateStatus(view);
    return out.bytes();
}

// Only parse can refuse the blob, and it touches no row, so a result other than 0 means that the
// rows are as before.
int rvApplyChanges(RvInstance& view, std::string_view blob) {
    RvItemReader in{blob};
    std::vector<uint32_t> translation;
    ParsedBlob parsed;
    try {
        if (const int result = parse(in, view, translation, parsed); result != 0)
            return result;
    } catch (const RvDamagedData&) {
        return kRvBlobRefused;
    }
    apply(view, parsed, translation);
    refresh(view);
    return 0;
}

// The state map alone, after the name, the version and a tag, without columns or rows. Writing the
// map marks its generations as exchanged here too.
std::string rvEncodeStateStatus(RvInstance& view) {
    RvItemWriter out;
    out.text(kBlobName);
    out.text(kBlobVersion);
    out.text(kStateName);
    rvWriteStateMap(out, *view.table().rows, rvStateOwner(view));
    return out.bytes();
}

long RV_API rvWriteChangeBlob(HWND window, void** blob, DWORD, long* rowCount) {
    // Both results are cleared before encoding, so a window with nothing to send leaves a null
    // blob and a count of 0. Either pointer may be null; the changes are encoded all the same,
    // with the same effect on marks and map. The blob is copied into the view's own pool.
    return rvEnter(window, {.nested = RvWhenNested::Leave, .refused = kBadWindow, .failed = kStorageFailed},
                   [&](RvInstance& view) -> long {
                       if (blob)
                           *blob = nullptr;
                       if (rowCount)
                           *rowCount = 0;
                       int records = 0;
                       const std::optional<std::string> bytes = rvEncodeChanges(view, records);
                       if (!bytes)
                           return kRvBlobRefused;
                       if (blob)
                           *blob = view.state<RvPool>().copy(*bytes);
                       if (rowCount)
                           *rowCount = records;
                       return static_cast<long>(bytes->size());
                   });
}

short RV_API rvReadChangeBlob(HWND window, const void* blob, DWORD) {
    return rvEnter(window, {.nested = RvWhenNested::Leave, .refused = kBadWindow, .failed = kRvBlobRefused},
                   [&](RvInstance& view) -> short {
                       if (!blob)
                           return kRvBlobRefused;
                       uint32_t length = 0;
                       // The blob starts with its length, which does not count these four bytes:
                       // 100 means that the content is bytes 4 to 103. The word is copied out
                       // because a void pointer promises no alignment.
                       std::memcpy(&length, blob, sizeof length);
                       if (length == 0)
                           return kRvBlobRefused;
                       const std::string_view bytes{static_cast<const char*>(blob) + sizeof length, length};
                       return static_cast<short>(rvApplyChanges(view, bytes));
                   });
}

long RV_API rvGetStateStatusBlob(HWND window, void** blob) {
    // Differs from rvWriteChangeBlob in that there is always something to return: a window without
    // a map gets one while it is written.
    return rvEnter(window, {.nested = RvWhenNested::Leave, .refused = kBadWindow, .failed = kStorageFailed},
                   [&](RvInstance& view) -> long {
                       const std::string bytes = rvEncodeStateStatus(view);
                       if (blob)
                           *blob = view.state<RvPool>().copy(bytes);
                       return static_cast<long>(bytes.size());
                   });
}
