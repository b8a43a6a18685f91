#include "bgraph/model/series.h"

#include <algorithm>

#include "common/text.h"

namespace {

int symbolForSeries(int number) {
    return (number - 1) % BGR_SYMBOL_LAST + 1;
}

}  // namespace

BgrItemList::BgrItemList(const BgrItemList& other) {
    other.slots_.findIf([&](const std::unique_ptr<BgrItem>& item) {
        slots_.push_back(item ? std::make_unique<BgrItem>(*item) : nullptr);
        return false;
    });
}

BgrItemList& BgrItemList::operator=(BgrItemList other) {
    slots_ = std::move(other.slots_);
    return *this;
}

const BgrItem* BgrItemList::findValue(int position) const {
    const BgrItem* item = find(position);
    return item && !item->isNull() ? item : nullptr;
}

BgrItem& BgrItemList::obtain(int position) {
    if (position > count())
        slots_.resize(position);
    std::unique_ptr<BgrItem>& slot = slots_[position - 1];
    if (!slot)
        slot = std::make_unique<BgrItem>();
    return *slot;
}

BgrItem& BgrItemList::insert(int position) {
    if (position <= count())
        slots_.insert(position - 1, nullptr);
    return obtain(position);
}

bool BgrItemList::remove(int position) {
    if (!holds(position))
        return false;
    slots_.erase(position - 1);
    return true;
}

void BgrItemList::reorder(std::span<const int> sources, int leastCount) {
    BgrSequence<std::unique_ptr<BgrItem>> moved;
    for (size_t index = 0; index < std::max(slots_.size(), sources.size()); ++index) {
        const size_t source = index < sources.size() ? sources[index] : index;
        moved.push_back(source < slots_.size() ? std::move(slots_[source]) : nullptr);
    }
    slots_ = std::move(moved);
    while (count() > leastCount && !slots_.back())
        slots_.pop_back();
}

void BgrSeries::applyTypeDefaults(BgrBaseType base, int number) {
    lineType = base == BgrBaseType::Line ? BGR_LINE_SOLID : BGR_LINE_NONE;
    symbol = base == BgrBaseType::Line || base == BgrBaseType::Scatter ? symbolForSeries(number) : BGR_SYMBOL_NONE;
    setOverlay(overlay, base, number);
}

int BgrSeries::setOverlay(int flag, BgrBaseType base, int number) {
    if (!bgrAllowsOverlay(base)) {
        overlay = FALSE;
        return BGR_UNCHANGED;
    }
    overlay = flag;
    if (overlay) {
        lineType = BGR_LINE_SOLID;
        symbol = symbolForSeries(number);
    }
    return BGR_OK;
}

const BgrStyle& BgrSeries::lineStyleOf(const BgrItem& item) const {
    if (item.lineStyle)
        return *item.lineStyle;
    return item.style ? *item.style : lineLook();
}

BgrStyle BgrSeries::sliceStyle(int position) const {
    const BgrItem* item = items.find(position);
    BgrStyle slice = item ? styleOf(*item) : style;
    if (slice.color() == style.color())
        slice.usePaletteColor(position);
    return slice;
}

BgrStyle& BgrSeries::ownLineStyle(BgrItem& item) const {
    return item.lineStyle ? *item.lineStyle : item.lineStyle.emplace(styleOf(item));
}

double BgrSeries::amountAt(int position) const {
    const BgrItem* item = items.find(position);
    return item ? item->value.amountAt(position) : 0;
}

double BgrSeries::sum() const {
    double total = 0;
    for (int position = 1; position <= items.count(); ++position)
        total += amountAt(position);
    return total;
}

double BgrSeries::positiveSum() const {
    double total = 0;
    for (int position = 1; position <= items.count(); ++position)
        total += std::max(amountAt(position), 0.0);
    return total;
}

std::string_view bgrWithoutOverlayMarker(std::string_view name) {
    constexpr std::string_view kMarker = BGR_OVERLAY_MARKER;
    return startsWithNoCase(name, kMarker) ? name.substr(kMarker.size()) : name;
}
