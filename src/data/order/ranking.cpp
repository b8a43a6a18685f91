/*
 * Orders rows by reducing each sort key to one small number per row and then sorting by those
 * numbers. rvSortedOrder takes the keys from last to first; for each, rvRankRows feeds the values
 * to a KeyColumn, which splits them by type and numbers the distinct ones, and rvOrderByRanks
 * rearranges the order without disturbing ties. Ranks and orders speak of positions in the list of
 * rows handed in, which are row numbers only when that list holds all rows from 0 up.
 */
#include "data/order/ranking.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <ranges>
#include <unordered_map>

#include "data/order/key_values.h"
#include "expr/tree.h"
#include "model/instance.h"
#include "model/row_store.h"

namespace {

// The lists give out ranks from 1, so a position that was put in no list stays below all the
// others.
constexpr uint32_t kNullRank = 0;

// Collects keys of one type, and numbers the distinct ones in their order.
template <class Key>
class KeyList {
public:
    void add(Key key, size_t position) { entries_.push_back({std::move(key), position}); }

    // Gives out the ranks after `last`, and answers the last one given.
    uint32_t rank(RvRanks& ranks, uint32_t last, bool descending) {
        // Keys 5, 3, 5 after a `last` of 0 get ranks 2, 1, 2, or 1, 2, 1 when descending; both
        // answer 2. Equal keys share a rank, so it does not matter that sorting and reversing may
        // change their order among themselves.
        std::ranges::sort(entries_, {}, &Entry::key);
        if (descending)
            std::ranges::reverse(entries_);
        const Key* previous = nullptr;
        for (const Entry& entry : entries_) {
            if (!previous || *previous != entry.key)
                ++last;
            ranks[entry.position] = last;
            previous = &entry.key;
        }
        return last;
    }

private:
    struct Entry {
        Key key;
        size_t position;
    };
    std::vector<Entry> entries_;
};

// Comparing texts by locale is slow, so each distinct text is looked at once.
class TextList {
public:
    void add(std::string_view text, size_t position) {
        // The transparent hash lets a view be looked up directly, so a string is built only for a
        // text not met before.
        auto found = numberOf_.find(text);
        if (found == numberOf_.end())
            found = numberOf_.emplace(text, numberOf_.size()).first;
        uses_.push_back({found->second, position});
    }

    // The distinct texts are ranked by their numbers, and the results are then spread over the
    // uses. For b, a, b the texts are numbered 0, 1, 0, rankOfText is 2, 1, and the uses get 2, 1,
    // 2. Texts with the same collation key share a rank.
    uint32_t rank(RvRanks& ranks, uint32_t last, bool descending) {
        KeyList<std::string> distinct;
        for (const auto& [text, number] : numberOf_)
            distinct.add(rvCollationKey(text), number);
        RvRanks rankOfText(numberOf_.size());
        last = distinct.rank(rankOfText, last, descending);
        for (const Use& use : uses_)
            ranks[use.position] = rankOfText[use.text];
        return last;
    }

private:
    struct Hash : std::hash<std::string_view> {
        using is_transparent = void;
    };
    struct Use {
        size_t text, position;
    };
    std::unordered_map<std::string, size_t, Hash, std::equal_to<>> numberOf_;
    std::vector<Use> uses_;
};

// The values of one key. Nulls come first and bare times before dates, in either direction.
class KeyColumn {
public:
    void add(const RvValueView& value) {
        // Counted for nulls too, so positions stay in step with the caller's rows.
        const size_t position = count_++;
        if (const auto* text = std::get_if<std::string_view>(&value)) {
            texts_.add(*text, position);
        } else if (const auto* decimal = std::get_if<RvDecimal>(&value)) {
            decimals_.add(*decimal, position);
        } else if (const auto* moment = std::get_if<RvDateTime>(&value)) {
            if (!moment->isNull())
                (moment->hasDate() ? dates_ : times_).add(RvMomentKey{*moment}, position);
        } else if (const std::optional<double> number = rvNumberOf(value); number && !rvIsNull(*number)) {
            numbers_.add(*number, position);
        }
    }

    // Each list goes on from the last rank of the one before, so the types never mix and
    // descending reverses only the order within a type.
    RvRanks ranks(bool descending, bool nullsLast) {
        RvRanks ranks(count_, kNullRank);
        uint32_t last = texts_.rank(ranks, kNullRank, descending);
        last = numbers_.rank(ranks, last, descending);
        last = decimals_.rank(ranks, last, descending);
        last = times_.rank(ranks, last, descending);
        last = dates_.rank(ranks, last, descending);
        // Rank 0 is then unused, which costs rvOrderByRanks only an empty count.
        if (nullsLast)
            std::ranges::replace(ranks, kNullRank, last + 1);
        return ranks;
    }

private:
    size_t count_ = 0;
    TextList texts_;
    KeyList<double> numbers_;
    KeyList<RvDecimal> decimals_;
    KeyList<RvMomentKey> times_, dates_;
};

// The column that a key reads, when it does nothing else.
const RvColumnDesc* plainColumn(const RvTableDesc& table, const RvAttr& key) {
    const auto* reference = key && key->tree ? std::get_if<RvColumnRef>(&key->tree->value) : nullptr;
    if (!reference || reference->rowOffset != 0 || reference->original || !key->tree->operands.empty())
        return nullptr;
    const RvColumnDesc* column = table.findColumn(reference->column);
    return column && !column->compute ? column : nullptr;
}

// A row that is being sorted has no neighbours.
RvAttr withoutOtherRows(RvInstance& view, const RvAttr& key) {
    // Half the minimum leaves room to add a row number without overflow, and the sum stays
    // negative for rows below 2^30.
    constexpr int kBeforeEveryRow = std::numeric_limits<int>::min() / 2;
    RvAttr alone = rvExprRewrite(key, [](RvOp, RvExprNode::Value& value) {
        auto* reference = std::get_if<RvColumnRef>(&value);
        if (!reference || reference->rowOffset == 0)
            return false;
        reference->rowOffset = kBeforeEveryRow;
        return true;
    });
    rvExprBindAggregates(view, alone);
    return alone;
}

}  // namespace

RvRanks rvRankRows(RvInstance& view, const RvSortKey& key, std::span<const int> rows, RvSortOf subject) {
    KeyColumn values;
    if (const RvColumnDesc* column = plainColumn(view.table(), key.expression)) {
        const RvRowStore& store = *view.table().rows;
        // Reused for each row, which is possible because KeyColumn copies the texts it keeps.
        std::string scratch;
        for (const int row : rows)
            values.add(store.contains(row) ? store.view(store.row(row), column->number, scratch) : RvValueView{});
        const bool reversesNulls = column->type == RvColumnType::Long || column->type == RvColumnType::Real ||
                                   column->type == RvColumnType::UnsignedLong;
        return values.ranks(key.descending, key.descending && reversesNulls && subject == RvSortOf::Rows);
    }
    // Held here, so the expression outlives any script that replaces the criteria while the rows
    // are evaluated.
    const RvAttr expression = withoutOtherRows(view, key.expression);
    for (const int row : rows)
        values.add(rvViewOf(rvEvalKey(expression, {view, row})));
    return values.ranks(key.descending, false);
}

std::vector<int> rvNaturalOrder(int count) {
    std::vector<int> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    return order;
}

// A counting sort, which needs each index of `ranks` exactly once in `order`. For ranks 2, 1, 2
// and order 0, 1, 2 the counts are 0, 1, 2 and the first places 0, 0, 1, which gives the order 1,
// 0, 2.
void rvOrderByRanks(std::vector<int>& order, const RvRanks& ranks) {
    if (ranks.empty())
        return;
    std::vector<size_t> nextPlace(std::ranges::max(ranks) + 1);
    for (const uint32_t rank : ranks)
        ++nextPlace[rank];
    std::exclusive_scan(nextPlace.begin(), nextPlace.end(), nextPlace.begin(), size_t{0});
    std::vector<int> sorted(order.size());
    // Entries are placed in their present order, which is what keeps ties stable.
    for (const int entry : order)
        sorted[nextPlace[ranks[static_cast<size_t>(entry)]]++] = entry;
    order.swap(sorted);
}

std::vector<int> rvSortedOrder(RvInstance& view, const RvSortKeyList& keys, std::span<const int> rows,
                               RvSortOf subject) {
    std::vector<int> order = rvNaturalOrder(static_cast<int>(rows.size()));
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): a key may run a script that sets other criteria.
    const RvSortKeyList held = keys;
    // The last key goes first: each later pass overrules the earlier ones and leaves their order
    // only among its ties, so the first key weighs most.
    for (const RvSortKey& key : held | std::views::reverse)
        rvOrderByRanks(order, rvRankRows(view, key, rows, subject));
    return order;
}
