/*
 * Turns a table's rows into one flat byte string and reads such a string back. The string holds a
 * header, a record for each column, the row count, the rows and, where the header says so, the
 * retrieval arguments. Reading and appending are separate steps: the reader checks the stream to
 * its last byte and returns plain stored rows, and a second call puts them into a view. Encoder
 * and reader must agree on every field's width and order, and both steps need the same row status
 * mode. A crosstab writes the table behind it instead of its result, so its stream also supplies
 * the column definitions when it is read.
 */
#include "persist/data/data_stream.h"

#include <kfrtc/messages.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/byte_reader.h"
#include "common/bytes.h"
#include "common/scope.h"
#include "compiler/crosstab_names.h"
#include "data/rows/buffer.h"
#include "model/instance.h"
#include "persist/image/image_blocks.h"
#include "services/crosstab.h"
#include "services/frame.h"
#include "services/ole.h"

namespace {

constexpr std::string_view kSignature = "DAT06";
constexpr char kVersion = '1';
// The header: the signature, the version, whether words are swapped, whether arguments follow, and the column count.
constexpr size_t kHeaderSize = 12;
// The signature fills bytes 0 to 4, three one-byte fields follow, and the four-byte column count
// at 8 ends the header at 12.
constexpr size_t kVersionAt = 5, kSwappedAt = 6, kArgumentsAt = 7, kColumnCountAt = 8;
// A column record: the name, then the length word, the type and the decimals.
constexpr size_t kTypeAfterName = 4, kDecimalsAfterName = 5;
// A record is the name field and six more bytes, four of length, one of type and one of decimals:
// 262 + 6 = 268, and in the older form 41 + 6 = 47.
constexpr size_t kNameSize = 262, kRecordSize = 268;
constexpr size_t kOldNameSize = 41, kOldRecordSize = 47;
// Stands where a value's length would, with no bytes after it. Null thus stays apart from an empty
// text, which is written with length 1 for its terminator.
constexpr uint32_t kNull = 0xFFFFFFFF;
constexpr uint32_t kStatusColumnLength = 26;
constexpr uint16_t kArgumentHasValue = 0xFFFF;
constexpr size_t kTimestampSize = 32;
// The origin index of rows that came with a whole state: the other side's entry of the row-state map.
constexpr uint16_t kReceivedOrigin = 1;

// The status prefix of a row: a two-byte flags word and four four-byte words, 2 + 4 * 4 = 18.
constexpr size_t kPrefixSize = 18;
// A crosstab's source is refused beyond what a stored table description could hold.
constexpr uint32_t kMostDefinedColumns = 506;
// The largest int, so a length that passes this limit can be cast to int without turning negative.
constexpr uint32_t kLongestDefinedValue = 0x7FFFFFFF;

// The types whose values a stream carries; a source that defines its columns has no others.
bool isStoredType(RvColumnType type) {
    // Asked when the stream defines its columns. A stream checked against an existing table must
    // match that table's types instead.
    switch (type) {
    case RvColumnType::Char:
    case RvColumnType::Number:
    case RvColumnType::DateTime:
    case RvColumnType::Date:
    case RvColumnType::Time:
    case RvColumnType::Timestamp:
    case RvColumnType::Decimal:
    case RvColumnType::Real:
    case RvColumnType::Long:
    case RvColumnType::UnsignedLong: return true;
    default: return false;
    }
}

void appendValue(std::string& stream, std::string_view bytes) {
    appendBytes(stream, static_cast<uint32_t>(bytes.size()));
    stream += bytes;
}

// The result points into the argument, so it must be copied while that variable lives, as the
// callers do at once.
template <class Word>
std::string_view bytesOf(const Word& word) {
    return {reinterpret_cast<const char*>(&word), sizeof word};
}

// Nothing for a value that the stream writes as null.
std::optional<std::string> encodeValue(RvColumnType type, const RvValueView& value) {
    // The value must hold the alternative that belongs to the column type. A null, or a value of
    // another kind, leaves the switch and is written as null.
    switch (type) {
    case RvColumnType::Char:
        if (const auto* text = std::get_if<std::string_view>(&value))
            return std::string{*text} + '\0';
        break;
    case RvColumnType::Timestamp:
        if (const auto* text = std::get_if<std::string_view>(&value)) {
            // At most 31 bytes are kept, so the 32-byte field ends in a zero. A text of 26 bytes
            // is followed by 6 zeros, and decoding cuts it at the first of them.
            std::string padded{text->substr(0, kTimestampSize - 1)};
            padded.resize(kTimestampSize, '\0');
            return padded;
        }
        break;
    case RvColumnType::Number:
        if (const auto* number = std::get_if<double>(&value))
            return std::string{bytesOf(*number)};
        break;
    case RvColumnType::DateTime:
    case RvColumnType::Date:
    case RvColumnType::Time:
        if (const auto* dateTime = std::get_if<RvDateTime>(&value))
            return std::string{bytesOf(*dateTime)};
        break;
    case RvColumnType::Decimal:
        if (const auto* decimal = std::get_if<RvDecimal>(&value))
            return std::string{bytesOf(*decimal)};
        break;
    case RvColumnType::Real:
        if (const auto* real = std::get_if<float>(&value))
            return std::string{bytesOf(*real)};
        break;
    case RvColumnType::Long:
        if (const auto* whole = std::get_if<int32_t>(&value))
            return std::string{bytesOf(*whole)};
        break;
    case RvColumnType::UnsignedLong:
        if (const auto* whole = std::get_if<uint32_t>(&value))
            return std::string{bytesOf(*whole)};
        break;
    default: break;
    }
    return std::nullopt;
}

template <class Word>
Word wordOf(std::string_view bytes, bool swap) {
    // The size is checked before the copy, so a value shorter or longer than its type is refused.
    // The copy also avoids reading a number from an unaligned place in the stream.
    rvRequireSound(bytes.size() == sizeof(Word));
    Word word;
    std::memcpy(&word, bytes.data(), bytes.size());
    return swap ? rvSwapped(word) : word;
}

RvDateTime dateTimeOf(std::string_view bytes, bool swap) {
    rvRequireSound(bytes.size() == sizeof(RvDateTime));
    RvDateTime value;
    std::memcpy(&value, bytes.data(), bytes.size());
    // Just these two members are swapped; the rest of the structure is taken as it was copied.
    if (swap) {
        value.microsecond = rvSwapped(value.microsecond);
        value.year = rvSwapped(value.year);
    }
    return value;
}

// A stored value, checked against its column's type.
RvValue decodeValue(RvColumnType type, std::string_view bytes, bool swap) {
    switch (type) {
    case RvColumnType::Char:
        // The one zero byte must be the last: "ab" and a zero give "ab", while a zero in the
        // middle, a missing terminator or a length of 0 is refused.
        rvRequireSound(!bytes.empty() && bytes.find('\0') == bytes.size() - 1);
        return std::string{bytes.substr(0, bytes.size() - 1)};
    case RvColumnType::Timestamp:
        rvRequireSound(bytes.size() == kTimestampSize);
        // If no zero is found, the search gives npos and all 32 bytes become the text.
        return std::string{bytes.substr(0, bytes.find('\0'))};
    case RvColumnType::Number: return wordOf<double>(bytes, swap);
    case RvColumnType::DateTime:
    case RvColumnType::Date:
    case RvColumnType::Time: return dateTimeOf(bytes, swap);
    case RvColumnType::Decimal: {
        rvRequireSound(bytes.size() == sizeof(RvDecimal));
        RvDecimal decimal;
        std::memcpy(&decimal, bytes.data(), sizeof decimal);
        if (swap)
            std::ranges::transform(decimal.magnitude, decimal.magnitude, rvSwapped<uint16_t>);
        return decimal;
    }
    case RvColumnType::Real: return wordOf<float>(bytes, swap);
    case RvColumnType::Long: return wordOf<int32_t>(bytes, swap);
    case RvColumnType::UnsignedLong: return wordOf<uint32_t>(bytes, swap);
    // Reached for a type that has no encoding here; its bytes were already read, and the value
    // becomes null.
    default: return RvNull{};
    }
}

// A cell's content is a block of its own length and bytes. A cell whose file cannot be read fails the save, which
// would otherwise lose it.
void appendContent(std::string& stream, const RvRow& row, int column) {
    std::string bytes;
    const RvOleContent content = rvOleCellContent(row, column, bytes);
    // The 4 bytes held back from the limit are for the inner length word. The outer length
    // therefore stays within 0x7FFFFFFF and cannot be mistaken for the null mark.
    rvRequireSound(content != RvOleContent::Unreadable && bytes.size() <= kLongestDefinedValue - 4);
    if (content == RvOleContent::None) {
        appendBytes(stream, kNull);
        return;
    }
    // Two lengths go out, the outer one counting the inner: 10 bytes of content are written as 14,
    // then 10, then the bytes. Content of no bytes is written as 4 and 0, which differs from a
    // cell without content.
    appendBytes(stream, static_cast<uint32_t>(bytes.size() + 4));
    appendBytes(stream, static_cast<uint32_t>(bytes.size()));
    stream += bytes;
}

// The bytes of a content block, which must fill the value.
std::string contentOf(std::string_view value) {
    RvByteReader block{value};
    const auto size = block.read<uint32_t>();
    // Together with the outer length this ties both counts down: an outer 14 must hold an inner
    // 10, or the value is refused.
    rvRequireSound(size == block.remaining());
    return std::string{block.bytes(size)};
}

void appendArguments(std::string& stream, const RvTableDesc& table) {
    appendBytes(stream, static_cast<uint16_t>(table.argumentValues.size()));
    for (size_t i = 0; i < table.argumentValues.size(); ++i) {
        // There may be more values than declared arguments. A value without a declaration gets the
        // type None and goes out as null, which keeps the positions of the others.
        const RvColumnType type = i < table.arguments.size() ? table.arguments[i].type : RvColumnType::None;
        const RvValueView value = rvViewOf(table.argumentValues[i]);
        const bool carried = type >= RvColumnType::Char && type <= RvColumnType::Time && type != RvColumnType::None;
        const std::optional<std::string> bytes = carried ? encodeValue(type, value) : std::nullopt;
        // An argument is a type byte, a two-byte state and a length word, then its bytes. The type
        // is written even when the value is null.
        appendBytes(stream, static_cast<uint8_t>(type));
        appendBytes(stream, static_cast<uint16_t>(bytes ? kArgumentHasValue : 0));
        if (bytes)
            appendValue(stream, *bytes);
        else
            appendBytes(stream, kNull);
    }
}

}  // namespace

std::string rvEncodeDataStream(RvInstance& view, RvRowStatusMode mode) {
    const std::shared_ptr<RvTableDesc> source =
        view.processing == RvProcessing::Crosstab ? rvCrosstabSourceTable(view) : nullptr;
    // A crosstab whose source table cannot be had is refused; writing its result table instead
    // would give the reader the wrong columns.
    rvRequireSound(source || view.processing != RvProcessing::Crosstab);
    const RvTableDesc& table = source ? *source : view.table();
    const RvRowStore& store = *table.rows;
    std::string stream{kSignature};
    stream += kVersion;
    stream += '\0';
    stream += table.argumentValues.empty() ? '\0' : '\1';
    // The count includes the status column at index 0, so a table with three data columns writes
    // 4.
    appendBytes(stream, static_cast<uint32_t>(table.columns.size()));
    for (size_t k = 0; k < table.columns.size(); ++k) {
        const RvColumnDesc& column = table.columns[k];
        std::string record(kRecordSize, '\0');
        // Column 0 has no name and gets a fixed length and type. The reader steps over this record
        // without checking it.
        if (k == 0) {
            std::memcpy(record.data() + kNameSize, &kStatusColumnLength, 4);
            record[kNameSize + kTypeAfterName] = static_cast<char>(RvColumnType::RowStatus);
        } else {
            // The name must be shorter than its field, so at least one zero follows it. A reader
            // that takes its columns from the stream refuses a name without that zero.
            rvRequireSound(column.name.size() < kNameSize);
            column.name.copy(record.data(), column.name.size());
            const auto length = static_cast<uint32_t>(column.length);
            std::memcpy(record.data() + kNameSize, &length, 4);
            record[kNameSize + kTypeAfterName] = static_cast<char>(column.type);
            record[kNameSize + kDecimalsAfterName] = static_cast<char>(column.decimals);
        }
        stream += record;
    }
    appendBytes(stream, static_cast<uint32_t>(store.count()));
    std::string scratch;
    for (const RvRow& row : store.rows()) {
        if (mode == RvRowStatusMode::On) {
            const uint32_t originWord = row.originIndex;
            // These five fields are the status prefix that readRow takes apart. Order and widths
            // must change in both places together.
            appendBytes(stream, row.flags.word());
            appendBytes(stream, row.id);
            // A row whose origin word is 0 is written with its own id as origin id: id 7 goes out
            // as 7 and 7. Other rows keep the origin id they hold.
            appendBytes(stream, originWord == 0 ? row.id : row.originRowId);
            appendBytes(stream, row.changeCount);
            appendBytes(stream, originWord);
        }
        // The status column has a value slot in each row too, written as null because the status
        // travels in the prefix.
        appendBytes(stream, kNull);
        for (size_t k = 1; k < table.columns.size(); ++k) {
            const RvColumnType type = table.columns[k].type;
            if (rvIsBlob(type)) {
                appendContent(stream, row, static_cast<int>(k));
                continue;
            }
            // The encoded value is a copy, so scratch can serve the next cell.
            const std::optional<std::string> bytes = encodeValue(type, store.view(row, static_cast<int>(k), scratch));
            if (bytes)
                appendValue(stream, *bytes);
            else
                appendBytes(stream, kNull);
        }
    }
    if (!table.argumentValues.empty())
        appendArguments(stream, table);
    return stream;
}

namespace {

struct StreamHeader {
    bool current = false;  // of this version, whose column records are the longer ones
    bool swap = false;
    bool hasArguments = false;
    uint32_t columns = 0;
};

StreamHeader readHeader(RvByteReader& reader) {
    const std::string_view header = reader.bytes(kHeaderSize);
    // A version byte other than the current one selects the shorter column records; the other two
    // bytes count as set when they are not zero.
    StreamHeader read{header[kVersionAt] == kVersion, header[kSwappedAt] != '\0', header[kArgumentsAt] != '\0'};
    std::memcpy(&read.columns, header.data() + kColumnCountAt, 4);
    if (read.swap)
        read.columns = rvSwapped(read.columns);
    return read;
}

// The types of the stream's columns, the status column first. A stream that defines its columns fills them in.
std::vector<RvColumnType> readColumns(RvByteReader& reader, const StreamHeader& header, const RvTableDesc& table,
                                      std::optional<std::vector<RvColumnDesc>>& defined) {
    // Starting with the status column keeps a type's index equal to its column's index, which
    // readRow relies on.
    std::vector<RvColumnType> types{RvColumnType::RowStatus};
    for (size_t k = 0; k < header.columns; ++k) {
        // The record is read before column 0 is skipped, since the reader has to move past it
        // either way.
        const std::string_view record = reader.bytes(header.current ? kRecordSize : kOldRecordSize);
        const size_t at = header.current ? kNameSize : kOldNameSize;
        if (k == 0)
            continue;
        uint32_t length;
        std::memcpy(&length, record.data() + at, 4);
        const auto type = static_cast<RvColumnType>(static_cast<uint8_t>(record[at + kTypeAfterName]));
        const auto decimals = static_cast<uint8_t>(record[at + kDecimalsAfterName]);
        if (defined) {
            const std::string_view name = record.substr(0, at);
            rvRequireSound(isStoredType(type) && name.find('\0') != std::string_view::npos &&
                           length <= kLongestDefinedValue);
            // The status column is not added here, so a stream of 4 columns defines 3.
            RvColumnDesc& column = defined->emplace_back();
            column.name = std::string{name.substr(0, name.find('\0'))};
            column.type = type;
            column.length = static_cast<int>(length);
            column.decimals = decimals;
        } else {
            // The caller has already matched the column counts, so the index is in range. Names
            // are not compared: a renamed column still fits, but a changed length, type or
            // decimals refuses the stream.
            const RvColumnDesc& column = table.columns[k];
            rvRequireSound(length == static_cast<uint32_t>(column.length) &&
                           static_cast<uint8_t>(type) == static_cast<uint8_t>(column.type) &&
                           decimals == column.decimals);
        }
        types.push_back(type);
    }
    return types;
}

void readRow(RvByteReader& reader, const std::vector<RvColumnType>& types, bool swap, RvRowStatusMode mode,
             RvStoredRow& row) {
    if (mode == RvRowStatusMode::On) {
        // Without status mode there is no prefix in the stream. Reading in another mode than the
        // one written would take prefix bytes for lengths.
        RvByteReader prefix{reader.bytes(kPrefixSize)};
        row.flags = prefix.read<uint16_t>();
        row.id = prefix.read<uint32_t>();
        row.originId = prefix.read<uint32_t>();
        row.changeCount = prefix.read<uint32_t>();
        row.originWord = prefix.read<uint32_t>();
    }
    for (size_t k = 0; k < types.size(); ++k) {
        // The status column's slot is read and dropped, which brings the reader to the first data
        // column.
        const auto length = reader.read<uint32_t>();
        const std::string_view bytes = length == kNull ? std::string_view{} : reader.bytes(length);
        if (k == 0)
            continue;
        if (rvIsBlob(types[k]) && length != kNull) {
            row.contents.emplace_back(static_cast<int>(k), contentOf(bytes));
            // An empty value holds the place of a cell with content, so the value of column k
            // stays at index k - 1. The content itself is kept beside it with its column number.
            row.values.emplace_back();
        } else {
            row.values.push_back(length == kNull ? RvValue{} : decodeValue(types[k], bytes, swap));
        }
    }
}

std::vector<RvValue> readArguments(RvByteReader& reader, bool swap) {
    std::vector<RvValue> arguments;
    const auto word16 = [&] { return swap ? rvSwapped(reader.read<uint16_t>()) : reader.read<uint16_t>(); };
    const auto word32 = [&] { return swap ? rvSwapped(reader.read<uint32_t>()) : reader.read<uint32_t>(); };
    for (uint16_t count = word16(); count > 0; --count) {
        const auto type = static_cast<RvColumnType>(reader.read<uint8_t>());
        const uint16_t state = word16();
        const uint32_t length = word32();
        // The bytes are consumed even if the value is then dropped, or the next argument would
        // start in the wrong place.
        const std::string_view bytes = length == kNull ? std::string_view{} : reader.bytes(length);
        const bool carried =
            state == kArgumentHasValue && length != kNull && type >= RvColumnType::Char && type <= RvColumnType::Time;
        // An argument that is not carried still adds a null, so later arguments keep their
        // positions.
        arguments.push_back(carried ? decodeValue(type, bytes, swap) : RvValue{});
    }
    return arguments;
}

}  // namespace

RvStoredRows rvReadDataStream(const RvTableDesc& table, std::string_view stream, RvRowStatusMode mode,
                              RvStreamColumns definedBy) {
    RvByteReader reader{stream};
    const StreamHeader header = readHeader(reader);
    const bool defined = definedBy == RvStreamColumns::Defined;
    // For a stream that defines its columns, the lower bound also keeps the division below from
    // dividing by zero.
    rvRequireSound(defined ? header.columns >= 1 && header.columns <= kMostDefinedColumns
                           : header.columns == table.columns.size());

    RvStoredRows stored;
    if (defined)
        stored.columns.emplace();
    const std::vector<RvColumnType> types = readColumns(reader, header, table, stored.columns);

    const auto rowCount = reader.read<uint32_t>();
    // Each row takes at least a length word a column, so the count cannot outrun the stream.
    rvRequireSound(rowCount <= reader.remaining() / (4 * header.columns));
    // Rows are allocated after the bound above, so a damaged count cannot ask for a huge vector.
    // With 400 bytes left and 4 columns, a row takes at least 16 bytes and at most 25 rows are
    // accepted.
    stored.rows.resize(rowCount);
    for (RvStoredRow& row : stored.rows)
        readRow(reader, types, header.swap, mode, row);

    if (header.hasArguments)
        stored.arguments = readArguments(reader, header.swap);
    // Bytes left over mean that stream and reader disagree about the layout, so the whole stream
    // is refused before any row reaches a view.
    rvRequireSound(reader.remaining() == 0);
    return stored;
}

namespace {

void appendRows(RvInstance& view, RvStoredRows stored, RvRowStatusMode mode) {
    RvRowStore& store = *view.table().rows;
    for (RvStoredRow& loaded : stored.rows) {
        RvRow& row = rvAppendRow(view, loaded.values);
        // The new row is taken to be the last one in the store, and its content cells are created
        // by that index.
        const int index = store.count() - 1;
        for (const auto& [column, bytes] : loaded.contents)
            rvOleCreateCell(view, index, column, bytes);
        if (mode == RvRowStatusMode::On) {
            // The stored status is set after the values and contents, so it replaces what
            // appending them left in the row.
            row.flags = Flags<RvRowFlag>::fromWord(loaded.flags);
            store.setRowId(row, loaded.id);
            row.originRowId = loaded.originId;
            row.changeCount = loaded.changeCount;
            // The stored origin word is not kept: each row that comes with its status points to
            // the sender's entry. A row sent with id 7 and origin word 0 ends with origin id 7
            // under index 1.
            row.originIndex = kReceivedOrigin;
            // Rows made here later must not take the ids of those that came.
            store.setLastRowId(std::max(store.lastRowId(), loaded.id));
        }
    }
    // A stream without arguments leaves the view's present ones alone.
    if (stored.arguments)
        view.table().argumentValues = std::move(*stored.arguments);
}

// The source takes the retrieval of the table that it stands behind. Its rows are in while the crosstab is
// calculated, which then shows the result again.
void rebuildCrosstab(RvInstance& view, RvStoredRows stored, RvRowStatusMode mode) {
    const RvTableDesc& current = view.table();
    auto source = std::make_shared<RvTableDesc>();
    source->source = current.source;
    source->selectText = current.selectText;
    source->hostVariables = current.hostVariables;
    source->arguments = current.arguments;
    source->argumentValues = current.argumentValues;
    source->transaction = current.transaction;
    for (RvColumnDesc& column : *stored.columns)
        source->addColumn(std::move(column));
    stored.columns.reset();
    view.retire(source);
    // From here the view's table is the source, so appendRows fills the source and not the
    // crosstab's result.
    const std::shared_ptr<RvTableDesc> result = view.exchangeTable(source);
    // If rebuilding the names or appending a row throws, the view gets its result table back.
    ScopeExit putBack{[&] { view.exchangeTable(result); }};
    rvRebuildCrosstabNames(view);
    appendRows(view, std::move(stored), mode);
    // Dismissed before the calculation, which is handed the result table itself. A failure from
    // here on no longer triggers this exchange.
    putBack.dismiss();
    rvCrosstabCalcData(view, result);
    // The result asks for the arguments that its source was retrieved with.
    view.table().argumentValues = source->argumentValues;
}

}  // namespace

RvStoredRows rvReadDataStream(const RvInstance& view, std::string_view stream, RvRowStatusMode mode) {
    // A crosstab's own table is its result, whose columns are not those of the stream, so there is
    // nothing to check the records against.
    const bool crosstab = view.processing == RvProcessing::Crosstab;
    return rvReadDataStream(view.table(), stream, mode, crosstab ? RvStreamColumns::Defined : RvStreamColumns::Checked);
}

// Expects rows read in the same mode. Column definitions are present just when the stream was read
// as defining them, and that alone selects the crosstab path. The rows are added to those already
// in an ordinary view, while a crosstab gets a new source table.
void rvAppendStoredRows(RvInstance& view, RvStoredRows stored, RvRowStatusMode mode) {
    if (stored.columns)
        rebuildCrosstab(view, std::move(stored), mode);
    else
        appendRows(view, std::move(stored), mode);
    // A rich-text view shows its rows in a control of its own, which reads them again.
    if (view.isRichText() && view.window)
        rvSend(view, RTC_ROWSCHANGED);
}
