// The writer and the loader of images, as the field lists see them.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "model/definition.h"
#include "model/expr_node.h"
#include "persist/image/block_io.h"
#include "persist/image/image_blocks.h"

// Gives every structure a block and hands out the block's id as the reference to it. The public
// methods for texts, attributes and fonts return such an id for a field list to store.
class RvImageWriter {
public:
    explicit RvImageWriter(bool otherByteOrder) : blocks{otherByteOrder} {}

    void instance(const RvDefinition& view);

    uint32_t text(std::string_view text);
    uint32_t attr(const RvAttr& value);
    uint32_t font(const RvFont& font);

    // Public because RvBlockOut::word stores numbers through it directly.
    RvImageBlocks blocks;

private:
    using Pairs = std::vector<std::pair<uint32_t, uint32_t>>;

    uint32_t prefixedText(std::string_view text);
    uint32_t expr(const RvExpr& node);
    uint32_t refList(const std::vector<uint32_t>& ids);
    uint32_t pairList(const Pairs& pairs);
    uint32_t sortList(const RvSortKeyList& keys);
    uint32_t exprs(uint32_t id, size_t at, std::span<const RvExpr> nodes);

    void band(uint32_t id, const RvBand& band);
    uint32_t band(const RvBand* band);
    std::pair<uint32_t, uint32_t> objects(const RvObjectList& chain, uint32_t band);
    void object(uint32_t id, const RvObject& object, uint32_t band);
    uint32_t headers(const RvDefinition& view);
    uint32_t groups(const RvDefinition& view);
    uint32_t table(const RvTableDesc& table);
    uint32_t rows(const RvTableDesc& table);
    uint32_t cell(const RvColumnDesc& column, const RvValue& value);
    uint32_t richText(const RvRichTextDef& richText);

    // Keyed by content, so equal texts from different places can share one block.
    std::unordered_map<std::string, uint32_t> texts_;
    // Keyed by twelve addresses, as many as fontFields has attributes. Addresses compare by
    // identity, so fonts match when they hold the same pointers, not merely equal contents.
    std::map<std::array<const void*, 12>, uint32_t> fonts_;
};

class RvImageLoader {
public:
    explicit RvImageLoader(const RvImageReader& reader) : blocks{reader} {}

    void instance(RvInstance& view);

    std::optional<std::string> text(uint32_t id);
    RvAttr attr(uint32_t id);
    RvFont font(uint32_t id);

    // The block, which must have that size.
    std::string_view block(uint32_t id, size_t size) const {
        // Id 0 is refused here, so a reference that may be null has to be tested before this call.
        // A block that is too long is refused just like one that is too short.
        const std::string_view bytes = blocks.block(id);
        rvRequireSound(bytes.size() == size);
        return bytes;
    }

    // A reference, not a copy: the reader, and the image bytes its views point into, must stay
    // alive as long as the loader is used.
    const RvImageReader& blocks;

private:
    using Pairs = std::vector<std::pair<uint32_t, uint32_t>>;

    std::string prefixedText(uint32_t id);
    RvExpr expr(uint32_t id);
    std::vector<RvExpr> exprs(std::string_view block, size_t at, size_t count);
    std::vector<uint32_t> refList(uint32_t id);
    Pairs pairList(uint32_t id);
    RvSortKeyList sortList(uint32_t id);

    // A structure that is owned by one place may be reached only once.
    void claim(uint32_t id) { rvRequireSound(claimed_.insert(id).second); }
    // Counts the nesting of expressions, lists and chains, which a damaged image could make endless.
    class Descent;

    void band(uint32_t id, RvBand& band);
    std::unique_ptr<RvBand> band(uint32_t id, RvBandKind kind, bool required);
    RvObjectList objects(uint32_t first, uint32_t last);
    std::shared_ptr<RvObject> object(uint32_t id);
    void headers(RvDefinition& view, uint32_t first);
    void groups(RvDefinition& view, uint32_t first);
    std::shared_ptr<RvTableDesc> table(uint32_t id);
    void rows(RvTableDesc& table, uint32_t id, uint32_t count);
    RvValue cell(const RvColumnDesc& column, uint32_t id);
    void richText(RvRichTextDef& richText, uint32_t id);

    // The optional value lets an absent text be remembered as such, apart from an empty one.
    std::unordered_map<uint32_t, std::optional<std::string>> texts_;
    std::unordered_map<uint32_t, RvExpr> exprs_;
    std::unordered_map<uint32_t, RvAttr> attrs_;
    std::unordered_map<uint32_t, RvFont> fonts_;
    std::unordered_map<uint32_t, std::shared_ptr<RvObject>> objects_;
    std::unordered_set<uint32_t> open_;  // expressions and attributes being read
    std::unordered_set<uint32_t> claimed_;
    int depth_ = 0;
};

// Defined here because the body needs the complete writer, which block_io.h merely declares. Code
// that instantiates the field lists therefore has to include this header.
template <class Word, class Value>
void RvBlockOut::word(size_t at, const Value& value) {
    // The conversion has no range check, so a value must fit the width its field list names: 300
    // in a uint8_t field would be stored as 44.
    image.blocks.put<Word>(id, base + at, static_cast<Word>(value));
}

template <class Word, class Value>
void RvBlockIn::word(size_t at, Value& value) {
    // Word sets how many bytes are read and whether they are signed; the cast then gives the field
    // its own type, such as an enum. The id and the range are checked on each call, base included.
    value = static_cast<Value>(image.blocks.get<Word>(image.blocks.block(id), base + at));
}
