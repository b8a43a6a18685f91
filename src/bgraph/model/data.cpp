/*
 * Keeps the categories and the items of the series in step while either is added, removed, sorted
 * or cleared. Single changes go through insertCategory and removeCategory, which shift the items
 * of every series at the position where the category list changed. BgrDataLoad takes another path:
 * it appends categories as they come, remembers which one sorts last, and leaves a single sort to
 * finish(). Until then the list may be out of order, so insertCategory, which looks for a place in
 * a sorted list, has to wait for finish().
 */
#include "bgraph/model/data.h"

#include <algorithm>

#include "common/text.h"

namespace {

template <class Predicate>
std::optional<int> numberOfFirst(std::span<const BgrSeries> all, Predicate matches) {
    const auto found = std::ranges::find_if(all, matches);
    return found != all.end() ? std::optional{found - all.begin() + 1} : std::nullopt;
}

}  // namespace

std::optional<int> BgrData::findSeries(std::string_view name) const {
    name = bgrWithoutOverlayMarker(name);
    return numberOfFirst(series_, [&](const BgrSeries& each) { return bgrWithoutOverlayMarker(each.name) == name; });
}

std::optional<int> BgrData::numberOfSeries(BgrSeriesId id) const {
    return numberOfFirst(series_, [&](const BgrSeries& each) { return each.id == id; });
}

int BgrData::overlayCount() const {
    return std::ranges::count_if(series_, [](const BgrSeries& each) { return each.overlay != FALSE; });
}

// In ascending order the series goes before the first greater label, in descending order right
// behind the last greater one: B lands at 2 in A, C and in C, A. Unsorted, a position outside 1 to
// the count appends.
int BgrData::insertSeries(std::string_view name, int position) {
    BgrSeries added;
    // reset() leaves lastId_ alone, so the id of a dropped series is not given to a later one.
    added.id = ++lastId_;
    added.name = added.label = bgrWithoutOverlayMarker(name);
    added.overlay = added.name.size() != name.size();

    const auto isGreater = [&](const BgrSeries& each) { return each.label > added.name; };
    auto place = series_.end();
    if (seriesSort_ == BGR_SORT_ASCENDING)
        place = std::ranges::find_if(series_, isGreater);
    else if (seriesSort_ == BGR_SORT_DESCENDING)
        place = std::find_if(series_.rbegin(), series_.rend(), isGreater).base();
    else if (holdsSeries(position))
        place = series_.begin() + position - 1;
    place = series_.insert(place, std::move(added));
    return place - series_.begin() + 1;
}

void BgrData::setSeriesSort(int order) {
    seriesSort_ = order;
    if (!bgrIsSorted(order))
        return;
    std::ranges::stable_sort(series_, [&](const BgrSeries& a, const BgrSeries& b) {
        const int comparison = compareNoCase(bgrWithoutOverlayMarker(a.name), bgrWithoutOverlayMarker(b.name));
        return order == BGR_SORT_ASCENDING ? comparison < 0 : comparison > 0;
    });
}

int BgrData::slotCount() const {
    int count = categories_.count();
    for (const BgrSeries& each : series_)
        count = std::max(count, each.items.count());
    return count;
}

const BgrValue* BgrData::categoryOf(const BgrItem& item, int position) const {
    return item.x.isNull() ? categories_.at(position) : &item.x;
}

int BgrData::insertCategory(BgrValue value, int position) {
    if (bgrIsSorted(categorySort_)) {
        const BgrCategoryList::Place place = categories_.placeOf(value, categorySort_);
        if (place.taken)
            return place.position;
        position = place.position;
    } else if (const std::optional<int> found = categories_.find(value)) {
        return *found;
    }
    // A value that belongs at the end of a sorted list has position count + 1, where at() finds
    // nothing, so it is appended just as for 0. No item shifts then, and an item already lying in
    // that slot gets the new category.
    if (!categories_.at(position))
        return setCategory(categories_.count() + 1, std::move(value));
    categories_.insert(position, std::move(value));
    for (BgrSeries& each : series_)
        each.items.insert(position);
    return position;
}

int BgrData::setCategory(int position, BgrValue value) {
    if (categories_.at(position)) {
        categories_.replace(position, std::move(value));
        return position;
    }
    // The position itself is dropped here: 9 in a list of 3 answers 4.
    categories_.insert(categories_.count() + 1, std::move(value));
    return categories_.count();
}

bool BgrData::removeCategory(const BgrValue& value) {
    const std::optional<int> position = categories_.find(value);
    if (!position)
        return false;
    categories_.remove(*position);
    for (BgrSeries& each : series_)
        each.items.remove(*position);
    return true;
}

void BgrData::setCategorySort(int order) {
    categorySort_ = order;
    if (bgrIsSorted(order))
        sortCategories(true);
}

void BgrData::sortCategories(bool keepItemCounts) {
    const std::vector<int> sources = categories_.sort(categorySort_);
    for (BgrSeries& each : series_)
        each.items.reorder(sources, keepItemCounts ? each.items.count() : 0);
}

bool BgrData::reset(int kind) {
    if (kind < BGR_RESET_ALL || kind > BGR_RESET_ITEMS)
        return false;
    if (kind == BGR_RESET_ALL || kind == BGR_RESET_SERIES)
        series_.clear();
    if (kind == BGR_RESET_ALL || kind == BGR_RESET_CATEGORIES)
        categories_.clear();
    // Whichever kind was reset, the series that remain lose their items, since an item means
    // nothing without its category.
    for (BgrSeries& each : series_)
        each.items.clear();
    return true;
}

int BgrDataLoad::category(BgrValue value) {
    const std::optional<int> found = data_.categories_.find(value);
    return found ? *found : newCategory(std::move(value));
}

int BgrDataLoad::newCategory(BgrValue value) {
    BgrCategoryList& categories = data_.categories_;
    const int position = categories.count() + 1;
    // A change of the axis' type may have emptied the list since the last call.
    if (last_ >= position)
        last_ = 0;
    // With A and C in ascending order, a new B is put at 3; C at 2 still sorts last, so last_
    // becomes 2. A following D is put at 4, does not sort before C, and last_ moves to 4.
    const int last = last_ ? last_ : position - 1;
    const int order = data_.categorySort_;
    const bool comesLast = !bgrIsSorted(order) || last == 0 || !bgrSortsBefore(value, *categories.at(last), order);
    categories.insert(position, std::move(value));
    if (!comesLast) {
        last_ = last;
        // Inserting at the sorted place would push back items that lie beyond the last category,
        // so they are pushed back here too.
        for (BgrSeries& each : data_.series_)
            each.items.insert(position);
    } else if (last_) {
        last_ = position;
    }
    return position;
}

void BgrDataLoad::finish() {
    // last_ is 0 if nothing came out of order, and the sort is skipped. Clearing it lets a second
    // call do nothing.
    if (std::exchange(last_, 0))
        data_.sortCategories(false);
}
