// One named sequence of items, with the look that they share.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bgraph/model/graph_type.h"
#include "bgraph/model/sequence.h"
#include "bgraph/model/style.h"
#include "bgraph/model/value.h"

struct BgrItem {
    BgrValue x;  // Of a scatter graph; elsewhere the item belongs to the category at its position.
    BgrValue value;
    int explodePercent = 0;
    int symbol = BGR_INHERITED;
    int lineType = BGR_INHERITED;
    std::optional<BgrStyle> style;  // Without one, the series'.
    std::optional<BgrStyle> lineStyle;

    bool isNull() const { return value.isNull(); }
};

// Positions count from 1, and a position may hold no item at all.
class BgrItemList {
public:
    BgrItemList() = default;
    BgrItemList(const BgrItemList& other);
    BgrItemList(BgrItemList&&) = default;
    BgrItemList& operator=(BgrItemList other);

    int count() const { return static_cast<int>(slots_.size()); }
    BgrItem* find(int position) { return holds(position) ? slots_[position - 1].get() : nullptr; }
    const BgrItem* find(int position) const { return holds(position) ? slots_[position - 1].get() : nullptr; }
    // The item, unless it is missing or null.
    const BgrItem* findValue(int position) const;

    // Both lengthen the list as far as the position needs.
    BgrItem& obtain(int position);
    BgrItem& insert(int position);

    bool remove(int position);
    void clear() { slots_.clear(); }
    // The item at index sources[i] moves to index i. Later items stay where they are.
    void reorder(std::span<const int> sources, int leastCount);

private:
    bool holds(int position) const { return position >= 1 && position <= count(); }

    // Like the categories, which they follow, they take new items anywhere cheaply.
    BgrSequence<std::unique_ptr<BgrItem>> slots_;
};

// Names a series for as long as it lives, wherever it moves; 0 is none.
using BgrSeriesId = uint32_t;

struct BgrSeries {
    BgrSeriesId id = 0;
    std::string name;
    std::string label;  // What the graph shows.
    BgrStyle style;
    std::optional<BgrStyle> lineStyle;
    int symbol = BGR_SYMBOL_NONE;
    int lineType = BGR_LINE_NONE;
    int overlay = FALSE;
    BgrItemList items;

    // Both take the series' number, which chooses its symbol.
    void applyTypeDefaults(BgrBaseType base, int number);
    int setOverlay(int flag, BgrBaseType base, int number);

    const BgrStyle& lineLook() const { return lineStyle ? *lineStyle : style; }
    const BgrStyle& styleOf(const BgrItem& item) const { return item.style ? *item.style : style; }
    const BgrStyle& lineStyleOf(const BgrItem& item) const;
    int symbolOf(const BgrItem& item) const { return item.symbol == BGR_INHERITED ? symbol : item.symbol; }
    int lineTypeOf(const BgrItem& item) const { return item.lineType == BGR_INHERITED ? lineType : item.lineType; }
    // A slice without a colour of its own takes the palette's colour for its position.
    BgrStyle sliceStyle(int position) const;

    // An object changes its look on a copy of the style that it shared so far.
    BgrStyle& ownLineStyle() { return lineStyle ? *lineStyle : lineStyle.emplace(style); }
    BgrStyle& ownStyle(BgrItem& item) const { return item.style ? *item.style : item.style.emplace(style); }
    BgrStyle& ownLineStyle(BgrItem& item) const;

    double amountAt(int position) const;
    double sum() const;
    double positiveSum() const;
};

std::string_view bgrWithoutOverlayMarker(std::string_view name);
