#include "bgraph/model/categories.h"

#include <algorithm>
#include <numeric>

namespace {

bool ascends(const BgrValue& a, const BgrValue& b) {
    if (a.type() == b.type())
        return a.compare(b) < 0;
    if (bgrHasDate(a.type()) && bgrHasDate(b.type())) {
        const int order = a.compare(b);
        return order < 0 || (order == 0 && a.type() == BgrDataType::Date);
    }
    return a.type() < b.type();
}

}  // namespace

bool bgrSortsBefore(const BgrValue& a, const BgrValue& b, int order) {
    return order == BGR_SORT_DESCENDING ? ascends(b, a) : ascends(a, b);
}

std::optional<int> BgrCategoryList::find(const BgrValue& value) const {
    for (const int order : {BGR_SORT_ASCENDING, BGR_SORT_DESCENDING}) {
        if (canBisect(value, order)) {
            const Place place = placeOf(value, order);
            return place.taken ? std::optional{place.position} : std::nullopt;
        }
    }
    if (isUniformWith(value)) {
        for (; indexed_ < count(); ++indexed_)
            positions_.try_emplace(values_[indexed_], indexed_ + 1);
        const auto found = positions_.find(value);
        return found != positions_.end() ? std::optional{found->second} : std::nullopt;
    }
    const auto found = std::ranges::find_if(values_, [&](const BgrValue& other) { return other.compare(value) == 0; });
    return found != values_.end() ? std::optional{found - values_.begin() + 1} : std::nullopt;
}

BgrCategoryList::Place BgrCategoryList::placeOf(const BgrValue& value, int order) const {
    if (canBisect(value, order)) {
        const auto next = std::ranges::partition_point(
            values_, [&](const BgrValue& other) { return bgrSortsBefore(other, value, order); });
        return {next - values_.begin() + 1, next != values_.end() && *next == value};
    }
    // The walk starts at the least value, and passes over values of other types.
    const bool backwards = order == BGR_SORT_DESCENDING;
    for (int step = 0; step < count(); ++step) {
        const int position = backwards ? count() - step : step + 1;
        if (const int comparison = at(position)->compare(value); comparison >= 0)
            return {position + (backwards && comparison > 0), comparison == 0};
    }
    return {backwards ? 1 : count() + 1, false};
}

void BgrCategoryList::insert(int position, BgrValue value) {
    const auto inserted = values_.insert(values_.begin() + position - 1, std::move(value));
    ++countOfType(*inserted);
    noteOrderAround(position);
}

void BgrCategoryList::replace(int position, BgrValue value) {
    BgrValue& slot = values_[position - 1];
    --countOfType(slot);
    slot = std::move(value);
    ++countOfType(slot);
    noteOrderAround(position);
}

void BgrCategoryList::remove(int position) {
    --countOfType(values_[position - 1]);
    values_.erase(values_.begin() + position - 1);
    noteOrderAround(position);
}

std::vector<int> BgrCategoryList::sort(int order) {
    std::vector<int> sources(values_.size());
    std::iota(sources.begin(), sources.end(), 0);
    std::ranges::stable_sort(sources, [&](int a, int b) { return bgrSortsBefore(values_[a], values_[b], order); });
    BgrCategoryList sorted;
    for (const int source : sources)
        sorted.insert(sorted.count() + 1, std::move(values_[source]));
    *this = std::move(sorted);
    return sources;
}

bool BgrCategoryList::isUniformWith(const BgrValue& value) const {
    const int nulls = typeCounts_[static_cast<size_t>(BgrDataType::None)];
    return value.isNull() || typeCounts_[static_cast<size_t>(value.type())] + nulls == count();
}

bool BgrCategoryList::canBisect(const BgrValue& value, int order) const {
    return (order == BGR_SORT_DESCENDING ? descends_ : ascends_) && isUniformWith(value);
}

void BgrCategoryList::noteOrderAround(int position) {
    if (position <= indexed_) {
        positions_.clear();
        indexed_ = 0;
    }
    for (const int second : {position, position + 1}) {
        if (at(second - 1) && at(second)) {
            ascends_ = ascends_ && !ascends(*at(second), *at(second - 1));
            descends_ = descends_ && !ascends(*at(second - 1), *at(second));
        }
    }
}
