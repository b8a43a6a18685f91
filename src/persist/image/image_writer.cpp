/*
 * Turns a definition into an image: instance adds the view's block, writes the parts below it and
 * stores their ids in it. Blocks are named by id and not by pointer, so a parent can be added
 * first and filled while its children add more. Expressions, attributes and objects are found
 * again by address, texts by content and fonts by the addresses of their parts, which keeps shared
 * parts shared. The definition must therefore stay unchanged while it is written. Offsets and
 * sizes have to agree with the loader, which tests most sizes for an exact match.
 */
#include "persist/image/definition_fields.h"
#include "persist/image/image_codec.h"
#include "persist/image/image_io.h"
#include "persist/image/node_layout.h"

using namespace rv_image;

void RvBlockOut::real(size_t at, double value) {
    image.blocks.put(id, base + at, value);
}
void RvBlockOut::dateTime(size_t at, const RvDateTime& value) {
    image.blocks.put(id, base + at, value.microsecond);
    image.blocks.put(id, base + at + 4, value.year);
    // Month to second go out as one copy of memory, so RvDateTime must keep these single byte
    // fields side by side in the order that the loader reads. Microsecond and year have more than
    // one byte, where byte order matters, and go through put.
    image.blocks.putBytes(id, base + at + 6, {reinterpret_cast<const char*>(&value.month), sizeof(RvDateTime) - 6});
}
void RvBlockOut::ref(size_t at, uint32_t target) {
    image.blocks.put(id, base + at, target);
}
// An empty string is stored as 0, which the loader reads back as empty.
void RvBlockOut::text(size_t at, const std::string& value) {
    ref(at, value.empty() ? 0 : image.text(value));
}
// Here an empty string gets a block of its own, so that it stays apart from nullopt, which is 0.
void RvBlockOut::text(size_t at, const std::optional<std::string>& value) {
    ref(at, value ? image.text(*value) : 0);
}
void RvBlockOut::attr(size_t at, const RvAttr& value) {
    ref(at, image.attr(value));
}
void RvBlockOut::font(size_t at, const RvFont& value) {
    ref(at, image.font(value));
}

// Equal texts share one block. It is one byte longer than the text, so abc takes 4 bytes. The last
// byte isn't written here, and the loader needs a zero there, so this counts on blocks.add for it.
uint32_t RvImageWriter::text(std::string_view text) {
    // The 0 only holds the place until the block exists; a text that was found keeps the id it
    // has.
    auto [place, added] = texts_.try_emplace(std::string{text}, 0);
    if (added) {
        place->second = blocks.add(text.size() + 1);
        blocks.putBytes(place->second, 0, text);
    }
    return place->second;
}

// A literal gets a new block on each call, without a search for an equal one. For abc that is 3 +
// 5 = 8 bytes: the length 3, the characters from byte 4, and a last byte for the closing zero that
// the loader tests.
uint32_t RvImageWriter::prefixedText(std::string_view text) {
    const uint32_t id = blocks.add(text.size() + 5);
    blocks.put(id, 0, static_cast<uint32_t>(text.size()));
    blocks.putBytes(id, 4, text);
    return id;
}

// An empty list still gives a block, of 4 bytes. The loader reads some of these lists without
// first testing for id 0, so the block is needed.
uint32_t RvImageWriter::refList(const std::vector<uint32_t>& ids) {
    const uint32_t id = blocks.add(4 + 4 * ids.size());
    blocks.put(id, 0, static_cast<uint16_t>(ids.size()));
    for (size_t i = 0; i < ids.size(); ++i)
        blocks.put(id, 4 + 4 * i, ids[i]);
    return id;
}

uint32_t RvImageWriter::pairList(const Pairs& pairs) {
    const uint32_t id = blocks.add(4 + 8 * pairs.size());
    blocks.put(id, 0, static_cast<uint16_t>(pairs.size()));
    for (size_t i = 0; i < pairs.size(); ++i) {
        blocks.put(id, 4 + 8 * i, pairs[i].first);
        blocks.put(id, 8 + 8 * i, pairs[i].second);
    }
    return id;
}

// The second word of a pair is 1 for descending and 0 for ascending. Having no keys still gives a
// pair list, with a count of 0.
uint32_t RvImageWriter::sortList(const RvSortKeyList& keys) {
    Pairs pairs;
    for (const RvSortKey& key : keys)
        pairs.emplace_back(attr(key.expression), key.descending ? 1 : 0);
    return pairList(pairs);
}

// A null operand is stored as 0 and keeps its place, so that the others are read back in the right
// positions.
uint32_t RvImageWriter::exprs(uint32_t id, size_t at, std::span<const RvExpr> nodes) {
    for (size_t i = 0; i < nodes.size(); ++i)
        blocks.put(id, at + 4 * i, expr(nodes[i]));
    return id;
}

// Writes a node the first time it is met and returns the same id from then on. The address is the
// key, so equal trees held in different nodes are written separately.
uint32_t RvImageWriter::expr(const RvExpr& node) {
    if (!node)
        return 0;
    if (const uint32_t known = blocks.known(node.get()))
        return known;
    // The loader works out the same shape from the op and the stored count and compares the sizes,
    // so a change to the shape affects both sides.
    const RvNodeShape shape = rvNodeShape(node->op, node->operands.size());
    rvRequireSound(shape.size > 0);
    const uint32_t id = blocks.add(node.get(), shape.size);
    blocks.put(id, 0, static_cast<int16_t>(node->op));
    const std::span<const RvExpr> operands{node->operands};
    switch (shape.layout) {
    case RvOpLayout::Operands: exprs(id, kNodeBody, operands); break;
    case RvOpLayout::Column: {
        const auto& column = node->as<RvColumnRef>();
        blocks.put(id, kNodeBody, static_cast<int16_t>(column.column));
        blocks.put(id, kNodeColumnOriginal, static_cast<uint16_t>(column.original));
        blocks.put(id, kNodeColumnRowOffset, static_cast<int16_t>(column.rowOffset));
        break;
    }
    case RvOpLayout::NumberLiteral: blocks.put(id, kNodeBody, node->as<double>()); break;
    case RvOpLayout::StringLiteral: blocks.put(id, kNodeBody, prefixedText(node->as<std::string>())); break;
    case RvOpLayout::DateLiteral: RvBlockOut{*this, id}.dateTime(kNodeBody, node->as<RvDateTime>()); break;
    // Operands are cut up by position: the value, two rank operands if shape.fixed is 3, and the
    // rest as distinct items. With 5 operands and fixed at 3, those at 3 and 4 go into the pair
    // list. The list is written even when empty, as the loader reads it without testing for 0.
    case RvOpLayout::Aggregate: {
        const auto& spec = node->as<RvAggregateSpec>();
        exprs(id, kNodeBody, operands.first(1));
        if (shape.fixed == 3)
            exprs(id, kNodeAggregateRank, operands.subspan(1, 2));
        Pairs distinct;
        for (const RvExpr& item : operands.subspan(shape.fixed))
            distinct.emplace_back(expr(item), 0);
        blocks.put(id, kNodeAggregateDistinct, pairList(distinct));
        blocks.put(id, kNodeAggregateRange, static_cast<int16_t>(spec.range));
        blocks.put(id, kNodeAggregateIsDistinct, static_cast<uint8_t>(spec.distinct));
        break;
    }
    case RvOpLayout::CrosstabValue:
    case RvOpLayout::CrosstabRange: {
        const auto& crosstab = node->as<RvCrosstabRef>();
        blocks.put(id, kNodeBody, static_cast<int16_t>(crosstab.value));
        blocks.put(id, kNodeCrosstabLevel, static_cast<int16_t>(crosstab.level));
        blocks.put(id, kNodeCrosstabText, crosstab.text.empty() ? 0 : text(crosstab.text));
        blocks.put(id, kNodeCrosstabRowOffset, static_cast<int16_t>(crosstab.rowOffset));
        break;
    }
    // The name goes through text even when it is empty, because the loader refuses a computed
    // reference or a call whose name has id 0.
    case RvOpLayout::Computed: blocks.put(id, kNodeBody, text(node->as<RvComputedRef>().name)); break;
    case RvOpLayout::Argument: blocks.put(id, kNodeBody, static_cast<int16_t>(node->as<RvArgumentRef>().index)); break;
    case RvOpLayout::Row: blocks.put(id, kNodeBody, static_cast<int16_t>(node->as<RvRowRef>().rowOffset)); break;
    case RvOpLayout::Call:
        blocks.put(id, kNodeBody, text(node->as<std::string>()));
        blocks.put(id, kNodeCallCount, static_cast<int16_t>(operands.size()));
        exprs(id, kNodeCallArguments, operands);
        break;
    case RvOpLayout::ValueList:
        blocks.put(id, kNodeListCount, static_cast<uint16_t>(operands.size()));
        exprs(id, kNodeListItems, operands);
        break;
    case RvOpLayout::Case:
        exprs(id, kNodeBody, operands.first(2));
        // The first two operands aren't counted and the others go in pairs, so 8 operands store (8
        // - 2) / 2 = 3. At least two operands must be there for first(2).
        blocks.put(id, kNodeCaseCount, static_cast<uint16_t>((operands.size() - 2) / 2));
        exprs(id, kNodeCaseBranches, operands.subspan(2));
        break;
    case RvOpLayout::Unused: break;
    }
    return id;
}

// Null becomes 0. Otherwise the attribute is registered by address before its items or tree are
// written, and later references get the same id.
uint32_t RvImageWriter::attr(const RvAttr& value) {
    if (!value)
        return 0;
    if (const uint32_t known = blocks.known(value.get()))
        return known;
    const uint32_t id = blocks.add(value.get(), rvAttrBlockSize(value->kind, value->items.size()));
    RvBlockOut out{*this, id};
    out.word<int16_t>(0, value->kind);
    out.word<uint16_t>(2, value->deferred);
    out.text(4, value->source);
    // A list has its count at 8, where the other kinds have their tree, and its items start at 12.
    // It returns early so that the code for the other kinds doesn't write over them.
    if (value->kind == RvAttrKind::List) {
        out.word<int16_t>(8, value->items.size());
        for (size_t i = 0; i < value->items.size(); ++i)
            out.attr(12 + 4 * i, value->items[i]);
        return id;
    }
    out.ref(8, expr(value->tree));
    // Records whether there is a tree, for kinds other than Bitmap.
    if (value->kind != RvAttrKind::Bitmap)
        out.word<uint16_t>(12, value->tree != nullptr);
    attrDefaultFields(out, *value);
    return id;
}

uint32_t RvImageWriter::font(const RvFont& font) {
    // Two fonts share a block if these twelve pointers are the same; equal values in separate
    // attributes don't count. A part that fontFields writes has to be in this key too, or fonts
    // that differ just there would end up sharing a block.
    const std::array<const void*, 12> key{font.charset.get(),       font.face.get(),        font.family.get(),
                                          font.height.get(),        font.italic.get(),      font.pitch.get(),
                                          font.strikethrough.get(), font.weight.get(),      font.width.get(),
                                          font.underline.get(),     font.orientation.get(), font.escapement.get()};
    if (std::ranges::all_of(key, [](const void* part) { return part == nullptr; }))
        return 0;
    auto [place, added] = fonts_.try_emplace(key, 0);
    if (added) {
        place->second = blocks.add(kFontSize);
        RvBlockOut out{*this, place->second};
        fontFields(out, font);
    }
    return place->second;
}

// Fills a block that objects has already added and linked. The last parameter is the id of the
// owning band, or 0 for objects that belong to rich text.
void RvImageWriter::object(uint32_t id, const RvObject& object, uint32_t band) {
    RvBlockOut out{*this, id};
    out.ref(kObjectBand, band);
    out.word<uint16_t>(kObjectKind, object.kind);
    headFields(out, object);
    RvBlockOut part = out.at(kObjectHeadSize);
    partFields(part, object);
    if (const RvColumn* column = object.as<RvColumn>()) {
        const RvEditKind kind = column->style.kind;
        // The style record is a separate block whose size depends on the kind. Kinds of size 0 get
        // none, and the loader doesn't look for one there.
        if (const size_t size = editStyleSize(kind)) {
            const uint32_t record = blocks.add(size);
            RvBlockOut style{*this, record};
            editStyleFields(style, column->style, kind);
            part.ref(64, record);
        }
    } else if (const RvReport* report = object.as<RvReport>()) {
        // The list is written even when empty, and a null argument goes in as 0 to keep its
        // position.
        std::vector<uint32_t> arguments;
        arguments.reserve(report->nestArguments.size());
        for (const RvAttr& argument : report->nestArguments)
            arguments.push_back(attr(argument));
        part.ref(32, refList(arguments));
    }
}

// Works in two passes, because a next link needs the id of an object that comes later. With ids 5
// and 9, the first gets next 9 and previous 0, the second next 0 and previous 5. Returns the first
// and last id, or two zeros for an empty chain.
std::pair<uint32_t, uint32_t> RvImageWriter::objects(const RvObjectList& chain, uint32_t band) {
    std::vector<uint32_t> ids;
    for (const auto& object : chain) {
        const auto kind = static_cast<size_t>(object->kind);
        // An object may stand in one chain only, and once, as its block has room for one pair of
        // links. The kind is tested before it is used as an index.
        rvRequireSound(kind < std::size(kObjectSizes) && !blocks.known(object.get()));
        ids.push_back(blocks.add(object.get(), kObjectSizes[kind]));
    }
    for (size_t i = 0; i < ids.size(); ++i) {
        blocks.put(ids[i], kObjectNext, i + 1 < ids.size() ? ids[i + 1] : 0);
        blocks.put(ids[i], kObjectPrevious, i > 0 ? ids[i - 1] : 0);
        object(ids[i], *chain[i], band);
    }
    return ids.empty() ? std::pair{0u, 0u} : std::pair{ids.front(), ids.back()};
}

// Expects the block to be added already. Its id is passed on so that the objects can name their
// band.
void RvImageWriter::band(uint32_t id, const RvBand& band) {
    RvBlockOut out{*this, id};
    bandFields(out, band);
    const auto [first, last] = objects(band.objects, id);
    out.ref(kBandFirstObject, first);
    out.ref(kBandLastObject, last);
}

uint32_t RvImageWriter::band(const RvBand* band) {
    if (!band)
        return 0;
    const uint32_t id = blocks.add(band, kBandSize);
    // The parameter hides the method of the same name, hence this->.
    this->band(id, *band);
    return id;
}

// The view must have at least one header, since the first id is returned without a test for an
// empty list. Blocks are added before they are filled, so that the next links are known.
uint32_t RvImageWriter::headers(const RvDefinition& view) {
    std::vector<uint32_t> ids;
    ids.reserve(view.headers.size());
    for (const auto& header : view.headers)
        ids.push_back(blocks.add(header.get(), kBandSize));
    for (size_t i = 0; i < ids.size(); ++i) {
        blocks.put(ids[i], kBandNext, i + 1 < ids.size() ? ids[i + 1] : 0);
        blocks.put(ids[i], kBandPrevious, i > 0 ? ids[i - 1] : 0);
        band(ids[i], *view.headers[i]);
    }
    return ids.front();
}

uint32_t RvImageWriter::groups(const RvDefinition& view) {
    std::vector<uint32_t> ids;
    ids.reserve(view.groups.size());
    for (const auto& group : view.groups)
        ids.push_back(blocks.add(group.get(), (group->by.size() + 10) * 4));
    for (size_t i = 0; i < ids.size(); ++i) {
        const RvGroup& group = *view.groups[i];
        RvBlockOut out{*this, ids[i]};
        out.ref(kGroupNext, i + 1 < ids.size() ? ids[i + 1] : 0);
        out.ref(kGroupPrevious, i > 0 ? ids[i - 1] : 0);
        groupFields(out, group);
        // Header and trailer are members of the group, so both get a block, and the loader reads
        // both without testing for 0.
        out.ref(kGroupHeader, band(&group.header));
        out.ref(kGroupTrailer, band(&group.trailer));
        out.ref(kGroupSort, sortList(group.sort));
        out.ref(kGroupAggregates, refList({}));
        out.word<int16_t>(kGroupByCount, group.by.size());
        for (size_t by = 0; by < group.by.size(); ++by)
            out.attr(kGroupBy + 4 * by, group.by[by]);
    }
    return ids.empty() ? 0 : ids.front();
}

// Returns 0 for null, for a computed column and for a value whose type doesn't fit the column's
// form. The loader reads a 0 back as null.
uint32_t RvImageWriter::cell(const RvColumnDesc& column, const RvValue& value) {
    if (column.compute || rvIsNull(value))
        return 0;
    // The type of the argument sets the block size, for example 8 bytes for a double and 4 for an
    // int32_t, which are the sizes that the loader expects.
    const auto block = [&](const auto& content) {
        const uint32_t id = blocks.add(sizeof content);
        blocks.put(id, 0, content);
        return id;
    };
    switch (rvCellForm(column.type)) {
    case RvCellForm::Text: return std::holds_alternative<std::string>(value) ? text(std::get<std::string>(value)) : 0;
    case RvCellForm::Number: return std::holds_alternative<double>(value) ? block(std::get<double>(value)) : 0;
    case RvCellForm::DateTime:
        if (const auto* dateTime = std::get_if<RvDateTime>(&value)) {
            const uint32_t id = blocks.add(sizeof(RvDateTime));
            RvBlockOut{*this, id}.dateTime(0, *dateTime);
            return id;
        }
        return 0;
    case RvCellForm::Decimal:
        if (const auto* decimal = std::get_if<RvDecimal>(&value)) {
            const uint32_t id = blocks.add(sizeof(RvDecimal));
            // The magnitude goes out one 16 bit word at a time, to the same offsets that the
            // loader reads, and isn't copied as one piece of memory.
            for (size_t word = 0; word < std::size(decimal->magnitude); ++word)
                blocks.put(id, 2 * word, decimal->magnitude[word]);
            blocks.put(id, 14, decimal->scale);
            blocks.put(id, 15, decimal->negative);
            return id;
        }
        return 0;
    // The type that the value holds decides what is written, while the loader goes by the column:
    // float for Real, int32_t for Long, uint32_t for the rest. The two must agree for the value to
    // come back unchanged.
    case RvCellForm::Word:
        if (const auto* real = std::get_if<float>(&value))
            return block(*real);
        if (const auto* whole = std::get_if<int32_t>(&value))
            return block(*whole);
        if (const auto* unsignedWhole = std::get_if<uint32_t>(&value))
            return block(*unsignedWhole);
        return 0;
    case RvCellForm::None: return 0;
    }
    return 0;
}

// Having no rows gives id 0 and no array. Otherwise the array holds row ids, and a row block holds
// the ids of its cells.
uint32_t RvImageWriter::rows(const RvTableDesc& table) {
    if (table.inlineRows.empty())
        return 0;
    const uint32_t array = blocks.add(4 * table.inlineRows.size());
    const size_t width = table.columns.size();
    for (size_t r = 0; r < table.inlineRows.size(); ++r) {
        const auto& values = table.inlineRows[r];
        // Sized for the full width even if the row has fewer values, because the loader expects 4
        // * width bytes. The loop starts at 1, so the value of column 0 isn't stored.
        const uint32_t row = blocks.add(4 * width);
        blocks.put(array, 4 * r, row);
        for (size_t k = 1; k < width && k < values.size(); ++k)
            blocks.put(row, 4 * k, cell(table.columns[k], values[k]));
    }
    return array;
}

uint32_t RvImageWriter::table(const RvTableDesc& table) {
    const size_t width = table.columns.size();
    const uint32_t id = blocks.add(&table, (width + 4) * 64);
    RvBlockOut out{*this, id};
    tableFields(out, table);
    out.word<int16_t>(kTableColumnCount, width);
    out.word<uint8_t>(kTableSource, table.source);
    if (table.hasDatabaseSource())
        out.text(kTableUpdateTable, table.updateTable);
    out.ref(kTableSort, sortList(table.sort));
    // Names go through text directly, so an empty name gets a block too. The second word is the
    // argument number for a host variable and the packed type for an argument.
    Pairs hostVariables, arguments;
    for (const RvHostVariable& variable : table.hostVariables)
        hostVariables.emplace_back(text(variable.name), variable.argument);
    for (const RvArgument& argument : table.arguments)
        arguments.emplace_back(text(argument.name), rvArgumentWord(argument));
    out.ref(kTableHostVariables, pairList(hostVariables));
    out.ref(kTableArguments, pairList(arguments));
    out.ref(kTableAggregates, refList({}));
    out.ref(kTableAggregateResults, refList({}));
    std::vector<uint32_t> crosstabData;
    crosstabData.reserve(table.crosstabData.size());
    for (const std::string& item : table.crosstabData)
        crosstabData.push_back(text(item));
    out.ref(kTableCrosstabData, refList(crosstabData));
    out.word<uint32_t>(kTableRowCount, table.inlineRows.size());
    out.ref(kTableRows, rows(table));
    // Column 0 has a record as well, so record k starts kColumnRecordSize * k bytes after the
    // table head.
    for (size_t k = 0; k < width; ++k) {
        const RvColumnDesc& column = table.columns[k];
        RvBlockOut record = out.at(kTableHeadSize + kColumnRecordSize * k);
        columnRecordFields(record, column);
        // The object is looked up by address, so column.object has to be the very object that was
        // written earlier, not an equal copy.
        record.ref(8, blocks.known(column.object.get()));
    }
    return id;
}

uint32_t RvImageWriter::richText(const RvRichTextDef& richText) {
    const uint32_t id = blocks.add(kRichTextSize);
    RvBlockOut out{*this, id};
    richTextFields(out, richText);
    out.ref(kRichTextComputes, objects(richText.computes, 0).first);
    out.ref(kRichTextInputFields, objects(richText.inputFields, 0).first);
    return id;
}

void RvImageWriter::instance(const RvDefinition& view) {
    // This has to be the first block added, as the loader takes block 1 for the root.
    const uint32_t id = blocks.add(&view, kInstanceSize);
    RvBlockOut out{*this, id};
    constexpr const InstanceLayout& at = kInstanceLayout;
    instanceFields(out, view);
    out.ref(at.headers, headers(view));
    out.ref(at.footer, band(view.footer.get()));
    out.ref(at.detail, band(view.detail.get()));
    out.ref(at.summary, band(view.summary.get()));
    out.ref(at.background, band(view.background.get()));
    out.ref(at.foreground, band(view.foreground.get()));
    out.ref(at.groups, groups(view));
    out.ref(at.richText, richText(view.richText));
    // The table goes after the bands, so that its columns can name the objects that show them.
    out.ref(at.table, table(view.table()));
    // These four references get empty lists, each in a block of its own, and not 0.
    for (const size_t list : {at.pageAggregates, at.pageResults, at.objectAggregates, at.objectResults})
        out.ref(list, refList({}));
    // Written in every case, although the loader also accepts an image without this block.
    const uint32_t html = blocks.add(kHtmlTableSize);
    RvBlockOut htmlOut{*this, html};
    htmlTableFields(htmlOut, view.html);
    out.ref(at.htmlTable, html);
}

std::string rvWriteImage(const RvDefinition& definition, RvImageForm form, bool otherByteOrder) {
    // A new writer for each call starts with empty maps, so that ids from one image can't turn up
    // in another. The image is put together after instance has added and filled the blocks.
    RvImageWriter writer{otherByteOrder};
    writer.instance(definition);
    return writer.blocks.image(form);
}
