/*
 * Rebuilds a view from an image made of numbered blocks that refer to each other by id, with 0 for
 * no block. rvReadImage starts at block 1, and instance goes on to the bands, groups, rich text
 * and table, while text, font, attr and expr follow the references they are given. Those four and
 * object keep their results by id, so a block that is referred to twice is decoded once. The field
 * functions take an RvBlockIn here and an RvBlockOut in the writer. Bands must be loaded before
 * the table, whose columns look up their objects by id.
 */
#include <algorithm>

#include "common/scope.h"
#include "compiler/recompile.h"
#include "model/instance.h"
#include "persist/image/definition_fields.h"
#include "persist/image/image_codec.h"
#include "persist/image/image_io.h"
#include "persist/image/node_layout.h"
#include "services/window.h"

using namespace rv_image;

namespace {

// Deeper than any tree that the compiler lets through, and shallow enough for the stack.
constexpr int kMaxDescent = kRvMaxExprHeight + 64;

template <class Word>
Word wordAt(const RvImageLoader& image, std::string_view block, size_t at) {
    return image.blocks.get<Word>(block, at);
}

// Reads field by field instead of copying the struct: microsecond at 0 to 3, year at 4 and 5, then
// month, day, hour, minute and second in bytes 6 to 10. RvBlockOut::dateTime has to keep to the
// same offsets.
RvDateTime dateTimeAt(const RvImageLoader& image, std::string_view block, size_t at) {
    RvDateTime value;
    value.microsecond = wordAt<uint32_t>(image, block, at);
    value.year = wordAt<int16_t>(image, block, at + 4);
    value.month = wordAt<uint8_t>(image, block, at + 6);
    value.day = wordAt<uint8_t>(image, block, at + 7);
    value.hour = wordAt<uint8_t>(image, block, at + 8);
    value.minute = wordAt<uint8_t>(image, block, at + 9);
    value.second = wordAt<uint8_t>(image, block, at + 10);
    return value;
}

// Gives an object of the class for the kind; the caller fills in its fields. A kind without a case
// here ends in RvDamagedData, even if kObjectSizes has an entry for it.
std::shared_ptr<RvObject> makeObject(RvObjectKind kind) {
    switch (kind) {
    case RvObjectKind::Bitmap: return std::make_shared<RvBitmap>();
    case RvObjectKind::Column: return std::make_shared<RvColumn>();
    case RvObjectKind::Compute: return std::make_shared<RvCompute>();
    case RvObjectKind::Ellipse: return std::make_shared<RvEllipse>();
    case RvObjectKind::Line: return std::make_shared<RvLine>();
    case RvObjectKind::Rectangle: return std::make_shared<RvRectangle>();
    case RvObjectKind::RoundRectangle: return std::make_shared<RvRoundRectangle>();
    case RvObjectKind::Text: return std::make_shared<RvText>();
    case RvObjectKind::TableBlob: return std::make_shared<RvTableBlob>();
    case RvObjectKind::Graph: return std::make_shared<RvGraph>();
    case RvObjectKind::Crosstab: return std::make_shared<RvCrosstabDef>();
    case RvObjectKind::Report: return std::make_shared<RvReport>();
    case RvObjectKind::Ole: return std::make_shared<RvOle>();
    case RvObjectKind::Button: return std::make_shared<RvButton>();
    case RvObjectKind::GroupBox: return std::make_shared<RvGroupBox>();
    }
    throw RvDamagedData{};
}

}  // namespace

// Counts nested calls of expr and attr in the loader's one depth_, so a list attribute and the
// expressions inside it use up the same allowance. The destructor gives the level back, which
// makes this a limit on nesting and not on the number of blocks.
class RvImageLoader::Descent : NonCopyable {
public:
    explicit Descent(RvImageLoader& loader) : depth_{loader.depth_} { rvRequireSound(++depth_ <= kMaxDescent); }
    ~Descent() { --depth_; }

private:
    int& depth_;
};

// Offsets in these methods count from base, so a field function can read a record at the start of
// a block or one further in, such as a column record in the table block.
void RvBlockIn::real(size_t at, double& value) {
    value = wordAt<double>(image, image.blocks.block(id), base + at);
}
void RvBlockIn::dateTime(size_t at, RvDateTime& value) {
    value = dateTimeAt(image, image.blocks.block(id), base + at);
}
uint32_t RvBlockIn::ref(size_t at) const {
    return wordAt<uint32_t>(image, image.blocks.block(id), base + at);
}
// A plain string can't tell a missing text from an empty one, so id 0 becomes the empty string.
// The overload for optional keeps the two apart.
void RvBlockIn::text(size_t at, std::string& value) {
    value = image.text(ref(at)).value_or(std::string{});
}
void RvBlockIn::text(size_t at, std::optional<std::string>& value) {
    value = image.text(ref(at));
}
void RvBlockIn::attr(size_t at, RvAttr& value) {
    value = image.attr(ref(at));
}
void RvBlockIn::font(size_t at, RvFont& value) {
    value = image.font(ref(at));
}
void RvBlockIn::styleWord(size_t at, RvColumnStyle& style) {
    uint32_t word = 0;
    // The local variable hides the method of the same name, hence this->.
    this->word<uint32_t>(at, word);
    // The kind is in the bits of kKindMask. The options are the other bits, left in place without
    // a shift.
    style.kind = static_cast<RvEditKind>(word & RvColumnStyle::kKindMask);
    style.options = word & ~RvColumnStyle::kKindMask;
}

std::optional<std::string> RvImageLoader::text(uint32_t id) {
    if (id == 0)
        return std::nullopt;
    if (const auto found = texts_.find(id); found != texts_.end())
        return found->second;
    const std::string_view bytes = blocks.block(id);
    // The block must end in its only zero byte. The test for an empty block has to come first:
    // find gives npos there, which equals size() - 1 when size() is 0, so the second test alone
    // would pass.
    rvRequireSound(!bytes.empty() && bytes.find('\0') == bytes.size() - 1);
    return texts_[id] = std::string{bytes.substr(0, bytes.size() - 1)};
}

// Decodes a string literal: a four byte length, the characters and a closing zero. For abc the
// block has 8 bytes, and the stored length must be 8 - 5 = 3. Unlike text, it keeps no result by
// id.
std::string RvImageLoader::prefixedText(uint32_t id) {
    const std::string_view bytes = blocks.block(id);
    // Even an empty literal takes 5 bytes. Testing this first keeps size() - 5 from wrapping
    // round.
    rvRequireSound(bytes.size() >= 5 && wordAt<uint32_t>(*this, bytes, 0) == bytes.size() - 5);
    const std::string_view text = bytes.substr(4, bytes.size() - 5);
    rvRequireSound(bytes.back() == '\0' && text.find('\0') == std::string_view::npos);
    return std::string{text};
}

// Reads a 16 bit count, then ids from byte 4 on. Three ids need exactly 4 + 4 * 3 = 16 bytes, with
// the last id at 12; an empty list is a block of 4 bytes.
std::vector<uint32_t> RvImageLoader::refList(uint32_t id) {
    const std::string_view bytes = blocks.block(id);
    const auto count = wordAt<uint16_t>(*this, bytes, 0);
    rvRequireSound(bytes.size() == 4 + 4 * size_t{count});
    std::vector<uint32_t> ids;
    ids.reserve(count);
    for (size_t i = 0; i < count; ++i)
        ids.push_back(wordAt<uint32_t>(*this, bytes, 4 + 4 * i));
    return ids;
}

// Pair i lies at 4 + 8 * i and 8 + 8 * i, so two pairs fill 20 bytes and the second is at 12 and
// 16. What the two words mean is up to the caller.
RvImageLoader::Pairs RvImageLoader::pairList(uint32_t id) {
    const std::string_view bytes = blocks.block(id);
    const auto count = wordAt<uint16_t>(*this, bytes, 0);
    rvRequireSound(bytes.size() == 4 + 8 * size_t{count});
    Pairs pairs;
    for (size_t i = 0; i < count; ++i)
        pairs.emplace_back(wordAt<uint32_t>(*this, bytes, 4 + 8 * i), wordAt<uint32_t>(*this, bytes, 8 + 8 * i));
    return pairs;
}

// Id 0 gives no keys. Otherwise the first word of a pair names an attribute, which must exist, and
// a nonzero second word means descending.
RvSortKeyList RvImageLoader::sortList(uint32_t id) {
    RvSortKeyList keys;
    if (id == 0)
        return keys;
    for (const auto& [expression, descending] : pairList(id)) {
        keys.push_back({attr(expression), descending != 0});
        rvRequireSound(keys.back().expression != nullptr);
    }
    return keys;
}

// An id of 0 goes into the result as a null node, so the operands after it keep their positions.
std::vector<RvExpr> RvImageLoader::exprs(std::string_view block, size_t at, size_t count) {
    std::vector<RvExpr> nodes;
    nodes.reserve(count);
    for (size_t i = 0; i < count; ++i)
        nodes.push_back(expr(wordAt<uint32_t>(*this, block, at + 4 * i)));
    return nodes;
}

// Builds the tree from the leaves up: operands are complete before their parent is made.
// References to the same id get the same node, so sharing in the image becomes sharing in memory.
RvExpr RvImageLoader::expr(uint32_t id) {
    if (id == 0)
        return nullptr;
    if (const auto found = exprs_.find(id); found != exprs_.end())
        return found->second;
    // open_ holds the ids that are being loaded at this moment. Meeting one of them again means
    // that the tree contains itself, and exprs_ can't catch that because the node isn't finished.
    // The id leaves open_ at the end, since a finished node may be referred to again.
    rvRequireSound(open_.insert(id).second);
    const Descent descent{*this};
    const std::string_view bytes = blocks.block(id);
    const auto op = static_cast<RvOp>(wordAt<int16_t>(*this, bytes, 0));
    const RvOpLayout layout = rvOpInfo(op).layout;
    // Where the operand count is stored depends on the layout, so it is read before the shape can
    // be worked out. A Case with a stored count of 3 has 2 + 2 * 3 = 8 operands.
    size_t count = 0;
    if (layout == RvOpLayout::Call)
        count = wordAt<uint16_t>(*this, bytes, kNodeCallCount);
    else if (layout == RvOpLayout::ValueList)
        count = wordAt<uint16_t>(*this, bytes, kNodeListCount);
    else if (layout == RvOpLayout::Case)
        count = 2 + 2 * size_t{wordAt<uint16_t>(*this, bytes, kNodeCaseCount)};
    const RvNodeShape shape = rvNodeShape(op, count);
    // An exact match ties the stored count to the real size of the block, before operands are read
    // with that count.
    rvRequireSound(shape.size > 0 && bytes.size() == shape.size);

    std::vector<RvExpr> operands;
    RvExprNode::Value value;
    switch (layout) {
    case RvOpLayout::Operands: operands = exprs(bytes, kNodeBody, shape.fixed); break;
    case RvOpLayout::Column:
        value = RvColumnRef{wordAt<int16_t>(*this, bytes, kNodeBody),
                            wordAt<uint16_t>(*this, bytes, kNodeColumnOriginal) != 0,
                            wordAt<int16_t>(*this, bytes, kNodeColumnRowOffset)};
        break;
    case RvOpLayout::NumberLiteral: value = wordAt<double>(*this, bytes, kNodeBody); break;
    case RvOpLayout::StringLiteral: value = prefixedText(wordAt<uint32_t>(*this, bytes, kNodeBody)); break;
    case RvOpLayout::DateLiteral: value = dateTimeAt(*this, bytes, kNodeBody); break;
    // The writer cuts this operand list up by position, so the order is fixed: the value, the two
    // rank operands if shape.fixed is 3, then the distinct items. With fixed at 3 and two distinct
    // items there are 5 operands, the distinct ones at 3 and 4.
    case RvOpLayout::Aggregate: {
        operands = exprs(bytes, kNodeBody, 1);
        if (shape.fixed == 3) {
            for (RvExpr& operand : exprs(bytes, kNodeAggregateRank, 2))
                operands.push_back(std::move(operand));
        }
        // Just the first word of a pair is used; the writer puts 0 in the second.
        for (const auto& pair : pairList(wordAt<uint32_t>(*this, bytes, kNodeAggregateDistinct)))
            operands.push_back(expr(pair.first));
        value = RvAggregateSpec{static_cast<RvAggregateRange>(wordAt<int16_t>(*this, bytes, kNodeAggregateRange)),
                                wordAt<uint8_t>(*this, bytes, kNodeAggregateIsDistinct) != 0};
        break;
    }
    case RvOpLayout::CrosstabValue:
    case RvOpLayout::CrosstabRange:
        value =
            RvCrosstabRef{wordAt<int16_t>(*this, bytes, kNodeBody), wordAt<int16_t>(*this, bytes, kNodeCrosstabLevel),
                          text(wordAt<uint32_t>(*this, bytes, kNodeCrosstabText)).value_or(std::string{}),
                          wordAt<int16_t>(*this, bytes, kNodeCrosstabRowOffset)};
        break;
    case RvOpLayout::Computed: {
        const std::optional<std::string> name = text(wordAt<uint32_t>(*this, bytes, kNodeBody));
        // Text id 0 gives nullopt, so a reference without a name is refused. An empty name that
        // has its own block passes this test.
        rvRequireSound(name.has_value());
        value = RvComputedRef{*name};
        break;
    }
    case RvOpLayout::Argument: value = RvArgumentRef{wordAt<int16_t>(*this, bytes, kNodeBody)}; break;
    case RvOpLayout::Row: value = RvRowRef{wordAt<int16_t>(*this, bytes, kNodeBody)}; break;
    case RvOpLayout::Call: {
        const std::optional<std::string> name = text(wordAt<uint32_t>(*this, bytes, kNodeBody));
        rvRequireSound(name.has_value());
        value = *name;
        operands = exprs(bytes, kNodeCallArguments, count);
        break;
    }
    case RvOpLayout::ValueList: operands = exprs(bytes, kNodeListItems, count); break;
    case RvOpLayout::Case:
        // Two operands sit in the fixed part of the node. The branches follow from
        // kNodeCaseBranches on, which leaves count - 2 of them.
        operands = exprs(bytes, kNodeBody, 2);
        for (RvExpr& operand : exprs(bytes, kNodeCaseBranches, count - 2))
            operands.push_back(std::move(operand));
        break;
    case RvOpLayout::Unused: break;
    }
    RvExpr node = rvExprNode(op, std::move(operands), std::move(value));
    rvRequireSound(rvExprNodeIsSound(*node));
    open_.erase(id);
    return exprs_[id] = std::move(node);
}

// An attribute is either a list of other attributes or has an expression tree and default fields.
// As attr calls itself and expr, it shares open_ and the depth limit with expr.
RvAttr RvImageLoader::attr(uint32_t id) {
    if (id == 0)
        return nullptr;
    if (const auto found = attrs_.find(id); found != attrs_.end())
        return found->second;
    rvRequireSound(open_.insert(id).second);
    const Descent descent{*this};
    const std::string_view bytes = blocks.block(id);
    const auto code = wordAt<int16_t>(*this, bytes, 0);
    // The code is tested before the cast, since the kind then decides the block size and how the
    // rest is read.
    rvRequireSound(rvIsAttrKind(code));
    auto value = std::make_shared<RvAttrExpr>();
    value->kind = static_cast<RvAttrKind>(code);
    RvBlockIn in{*this, id};
    in.word<uint16_t>(2, value->deferred);
    in.text(4, value->source);
    if (value->kind == RvAttrKind::List) {
        // A list has its count at 8 and its item ids from 12 on, so item 2 is at 20. An item id of
        // 0 is refused, while the tree of the other kinds may be null.
        const auto count = wordAt<uint16_t>(*this, bytes, 8);
        rvRequireSound(bytes.size() == rvAttrBlockSize(value->kind, count));
        for (size_t i = 0; i < count; ++i) {
            value->items.push_back(attr(in.ref(12 + 4 * i)));
            rvRequireSound(value->items.back() != nullptr);
        }
    } else {
        rvRequireSound(bytes.size() == rvAttrBlockSize(value->kind, 0));
        value->tree = expr(in.ref(8));
        attrDefaultFields(in, *value);
    }
    open_.erase(id);
    return attrs_[id] = std::move(value);
}

// Id 0 stands for a font with nothing set. The writer gives 0 to a font whose parts are all null.
RvFont RvImageLoader::font(uint32_t id) {
    if (id == 0)
        return {};
    if (const auto found = fonts_.find(id); found != fonts_.end())
        return found->second;
    block(id, kFontSize);
    RvFont font;
    RvBlockIn in{*this, id};
    fontFields(in, font);
    return fonts_[id] = font;
}

std::shared_ptr<RvObject> RvImageLoader::object(uint32_t id) {
    if (const auto found = objects_.find(id); found != objects_.end())
        return found->second;
    const std::string_view bytes = blocks.block(id);
    const auto kind = wordAt<uint16_t>(*this, bytes, kObjectKind);
    // The kind is tested as an index before kObjectSizes is read with it.
    rvRequireSound(kind < std::size(kObjectSizes) && bytes.size() == kObjectSizes[kind]);
    std::shared_ptr<RvObject> object = makeObject(static_cast<RvObjectKind>(kind));
    // Kept by id so that table can later connect its columns to the objects that were loaded here.
    objects_[id] = object;
    RvBlockIn in{*this, id};
    headFields(in, *object);
    RvBlockIn part = in.at(kObjectHeadSize);
    partFields(part, *object);
    if (RvColumn* column = object->as<RvColumn>()) {
        // The style record has to wait until the field functions have run, as its size and fields
        // depend on the kind. A kind of size 0 has no record, and a reference of 0 leaves the
        // style as it is.
        const RvEditKind style = column->style.kind;
        if (const size_t size = editStyleSize(style); size && part.ref(64)) {
            block(part.ref(64), size);
            RvBlockIn record{*this, part.ref(64)};
            editStyleFields(record, column->style, style);
        }
    } else if (RvReport* report = object->as<RvReport>()) {
        // Without a list nestArguments stays as it is. A 0 inside the list gives a null argument,
        // which keeps the later ones in position.
        if (const uint32_t arguments = part.ref(32)) {
            for (const uint32_t argument : refList(arguments))
                report->nestArguments.push_back(attr(argument));
        }
    }
    return object;
}

// Follows the next links and compares the back link of each object with the id just visited. For
// ids 5 and 9 the back links must be 0 and 5, and last must be 9. A link from 9 back to 5 can't
// pass, because the back link of 5 is 0.
RvObjectList RvImageLoader::objects(uint32_t first, uint32_t last) {
    RvObjectList chain;
    uint32_t previous = 0;
    for (uint32_t id = first; id != 0;) {
        claim(id);
        chain.push_back(object(id));
        const std::string_view bytes = blocks.block(id);
        rvRequireSound(wordAt<uint32_t>(*this, bytes, kObjectPrevious) == previous);
        // exchange moves id on and returns the one just handled, so both advance in one step.
        previous = std::exchange(id, wordAt<uint32_t>(*this, bytes, kObjectNext));
    }
    rvRequireSound(previous == last);
    return chain;
}

// Fills a band that exists already, such as the header inside a group; the overload that takes a
// kind makes a new one.
void RvImageLoader::band(uint32_t id, RvBand& band) {
    claim(id);
    block(id, kBandSize);
    RvBlockIn in{*this, id};
    bandFields(in, band);
    for (auto& object : objects(in.ref(kBandFirstObject), in.ref(kBandLastObject)))
        band.add(std::move(object));
}

std::unique_ptr<RvBand> RvImageLoader::band(uint32_t id, RvBandKind kind, bool required) {
    rvRequireSound(id != 0 || !required);
    if (id == 0)
        return nullptr;
    auto made = std::make_unique<RvBand>(kind);
    band(id, *made);
    return made;
}

void RvImageLoader::headers(RvDefinition& view, uint32_t first) {
    rvRequireSound(first != 0);
    // Headers that the view has already are dropped, so that the chain in the image becomes the
    // whole list.
    view.headers.clear();
    uint32_t previous = 0;
    for (uint32_t id = first; id != 0;) {
        view.headers.push_back(band(id, RvBandKind::Header, true));
        const std::string_view bytes = blocks.block(id);
        rvRequireSound(wordAt<uint32_t>(*this, bytes, kBandPrevious) == previous);
        previous = std::exchange(id, wordAt<uint32_t>(*this, bytes, kBandNext));
    }
}

// Groups are optional, so first may be 0. A group block has ten words and one more for each by
// expression: two of them make (2 + 10) * 4 = 48 bytes.
void RvImageLoader::groups(RvDefinition& view, uint32_t first) {
    uint32_t previous = 0;
    for (uint32_t id = first; id != 0;) {
        claim(id);
        const std::string_view bytes = blocks.block(id);
        const auto byCount = wordAt<uint16_t>(*this, bytes, kGroupByCount);
        rvRequireSound(bytes.size() == (size_t{byCount} + 10) * 4);
        rvRequireSound(wordAt<uint32_t>(*this, bytes, kGroupPrevious) == previous);
        auto group = std::make_unique<RvGroup>();
        RvBlockIn in{*this, id};
        groupFields(in, *group);
        band(in.ref(kGroupHeader), group->header);
        band(in.ref(kGroupTrailer), group->trailer);
        group->setLevel(group->level);
        group->sort = sortList(in.ref(kGroupSort));
        for (size_t by = 0; by < byCount; ++by) {
            group->by.push_back(attr(in.ref(kGroupBy + 4 * by)));
            rvRequireSound(group->by.back() != nullptr);
        }
        view.groups.push_back(std::move(group));
        previous = std::exchange(id, wordAt<uint32_t>(*this, bytes, kGroupNext));
    }
}

// The column type decides how the block is read, as the block itself doesn't say. Id 0 is null,
// and a computed column is null whatever its id.
RvValue RvImageLoader::cell(const RvColumnDesc& column, uint32_t id) {
    if (id == 0 || column.compute)
        return RvNull{};
    const std::string_view bytes = blocks.block(id);
    switch (rvCellForm(column.type)) {
    // The id isn't 0 here, so text has a value. An empty string has its own block and stays apart
    // from null.
    case RvCellForm::Text: return *text(id);
    case RvCellForm::Number: return wordAt<double>(*this, block(id, sizeof(double)), 0);
    case RvCellForm::DateTime: return dateTimeAt(*this, block(id, sizeof(RvDateTime)), 0);
    case RvCellForm::Decimal: {
        block(id, sizeof(RvDecimal));
        RvDecimal decimal;
        // The magnitude is in 16 bit words from byte 0, word i at 2 * i, with the scale in byte 14
        // and the sign in byte 15.
        for (size_t word = 0; word < std::size(decimal.magnitude); ++word)
            decimal.magnitude[word] = wordAt<uint16_t>(*this, bytes, 2 * word);
        decimal.scale = wordAt<uint8_t>(*this, bytes, 14);
        decimal.negative = wordAt<uint8_t>(*this, bytes, 15);
        return decimal;
    }
    case RvCellForm::Word:
        block(id, 4);
        if (column.type == RvColumnType::Real)
            return wordAt<float>(*this, bytes, 0);
        if (column.type == RvColumnType::Long)
            return wordAt<int32_t>(*this, bytes, 0);
        return wordAt<uint32_t>(*this, bytes, 0);
    case RvCellForm::None: break;
    }
    return RvNull{};
}

// Uses two levels of blocks: an array of row ids, and for a row an array of cell ids with one slot
// per column. Column 0 is skipped and its value stays as emplace_back made it, but its slot counts
// towards 4 * width.
void RvImageLoader::rows(RvTableDesc& table, uint32_t id, uint32_t count) {
    if (id == 0 || count == 0)
        return;
    const std::string_view array = block(id, 4 * size_t{count});
    const size_t width = table.columns.size();
    for (size_t r = 0; r < count; ++r) {
        const uint32_t row = wordAt<uint32_t>(*this, array, 4 * r);
        const std::string_view cells = block(row, 4 * width);
        auto& values = table.inlineRows.emplace_back(width);
        for (size_t k = 1; k < width; ++k)
            values[k] = cell(table.columns[k], wordAt<uint32_t>(*this, cells, 4 * k));
    }
}

std::shared_ptr<RvTableDesc> RvImageLoader::table(uint32_t id) {
    rvRequireSound(id != 0);
    claim(id);
    const std::string_view bytes = blocks.block(id);
    const auto width = wordAt<int16_t>(*this, bytes, kTableColumnCount);
    // Column 0 has a record too, hence kMaxColumns + 1. The range is tested before the size, so
    // that a negative width is never turned into a huge size_t. A width of 3 needs (3 + 4) * 64 =
    // 448 bytes.
    rvRequireSound(width >= 1 && width <= kMaxColumns + 1 && bytes.size() == (size_t(width) + 4) * 64);
    auto table = std::make_shared<RvTableDesc>();
    RvBlockIn in{*this, id};
    tableFields(in, *table);
    const auto source = wordAt<uint8_t>(*this, bytes, kTableSource);
    rvRequireSound(source >= static_cast<uint8_t>(RvSourceKind::None) &&
                   source <= static_cast<uint8_t>(RvSourceKind::Unbound));
    // Must be set before hasDatabaseSource is asked, which decides whether the update table is
    // read.
    table->source = static_cast<RvSourceKind>(source);
    if (table->hasDatabaseSource())
        in.text(kTableUpdateTable, table->updateTable);
    table->sort = sortList(in.ref(kTableSort));
    for (const auto& [name, argument] : pairList(in.ref(kTableHostVariables)))
        table->hostVariables.push_back({text(name).value_or(std::string{}), static_cast<int>(argument)});
    // The low byte of the word is the column type, and kArgumentIsList marks a list. The writer
    // gets this word from rvArgumentWord.
    for (const auto& [name, word] : pairList(in.ref(kTableArguments))) {
        table->arguments.push_back({text(name).value_or(std::string{}), static_cast<RvColumnType>(word & 0xFF),
                                    (word & kArgumentIsList) != 0});
    }
    for (const uint32_t item : refList(in.ref(kTableCrosstabData)))
        table->crosstabData.push_back(text(item).value_or(std::string{}));
    table->columns.resize(width);
    for (int k = 0; k < width; ++k) {
        RvColumnDesc& column = table->columns[k];
        RvBlockIn record = in.at(kTableHeadSize + kColumnRecordSize * k);
        columnRecordFields(record, column);
        column.number = k;
        // An id that isn't in objects_ leaves the column without an object instead of failing.
        // Testing with contains also keeps operator[] from adding an empty entry.
        if (const uint32_t object = record.ref(8); object != 0 && objects_.contains(object))
            column.object = objects_[object].get();
    }
    rows(*table, in.ref(kTableRows), wordAt<uint32_t>(*this, bytes, kTableRowCount));
    return table;
}

void RvImageLoader::richText(RvRichTextDef& richText, uint32_t id) {
    if (id == 0)
        return;
    claim(id);
    block(id, kRichTextSize);
    RvBlockIn in{*this, id};
    richTextFields(in, richText);
    richText.computes = objects(in.ref(kRichTextComputes), 0);
    richText.inputFields = objects(in.ref(kRichTextInputFields), 0);
}

void RvImageLoader::instance(RvInstance& view) {
    block(1, kInstanceSize);
    claim(1);
    RvBlockIn in{*this, 1};
    constexpr const InstanceLayout& at = kInstanceLayout;
    instanceFields(in, view);
    headers(view, in.ref(at.headers));
    // Bands passed with true must be in the image; background and foreground may be missing and
    // are then null.
    view.footer = band(in.ref(at.footer), RvBandKind::Footer, true);
    view.detail = band(in.ref(at.detail), RvBandKind::Detail, true);
    view.summary = band(in.ref(at.summary), RvBandKind::Summary, true);
    view.background = band(in.ref(at.background), RvBandKind::Background, false);
    view.foreground = band(in.ref(at.foreground), RvBandKind::Foreground, false);
    groups(view, in.ref(at.groups));
    richText(view.richText, in.ref(at.richText));
    view.exchangeTable(table(in.ref(at.table)));
    // The html block may be missing, but present is set in both cases.
    if (const uint32_t html = in.ref(at.htmlTable)) {
        block(html, kHtmlTableSize);
        RvBlockIn htmlIn{*this, html};
        htmlTableFields(htmlIn, view.html);
    }
    view.html.present = true;
}

std::shared_ptr<RvInstance> rvReadImage(std::string_view image, RvImageForm form, void* ownerContext) {
    const RvImageReader reader{image, form};
    std::shared_ptr<RvInstance> view = RvInstance::create(ownerContext);
    // The loader is a temporary, so its maps are gone after this statement. The steps that follow
    // work on the complete tree, and grid columns are built last and just for a grid-like view.
    RvImageLoader{reader}.instance(*view);
    view->rebuildNames();
    rvBindExpressions(*view);
    if (view->isGridLike())
        rvGridBuildColumns(*view);
    return view;
}
