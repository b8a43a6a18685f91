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
        if (!present_.contains(value))
            return std::nullopt;
        for (; indexed_ < count(); ++indexed_)
            positions_.try_emplace(values_[indexed_], indexed_ + 1);
        const auto found = positions_.find(value);
        return found != positions_.end() ? std::optional{found->second} : std::nullopt;
    }
    const size_t found = values_.findIf([&](const BgrValue& other) { return other.compare(value) == 0; });
    return found != values_.size() ? std::optional{static_cast<int>(found) + 1} : std::nullopt;
}

BgrCategoryList::Place BgrCategoryList::placeOf(const BgrValue& value, int order) const {
    if (canBisect(value, order)) {
        size_t low = 0;
        size_t high = values_.size();
        while (low < high) {
            const size_t middle = low + (high - low) / 2;
            if (bgrSortsBefore(values_[middle], value, order))
                low = middle + 1;
            else
                high = middle;
        }
        return {static_cast<int>(low) + 1, low != values_.size() && values_[low] == value};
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
    count(value, 1);
    values_.insert(position - 1, std::move(value));
    noteOrderAround(position);
}

void BgrCategoryList::replace(int position, BgrValue value) {
    BgrValue& slot = values_[position - 1];
    count(slot, -1);
    count(value, 1);
    slot = std::move(value);
    noteOrderAround(position);
}

void BgrCategoryList::remove(int position) {
    count(values_[position - 1], -1);
    values_.erase(position - 1);
    noteOrderAround(position);
}

std::vector<int> BgrCategoryList::sort(int order) {
    std::vector<int> sources(values_.size());
    std::iota(sources.begin(), sources.end(), 0);
    std::vector<const BgrValue*> values;
    values.reserve(values_.size());
    values_.findIf([&](const BgrValue& value) {
        values.push_back(&value);
        return false;
    });
    std::ranges::stable_sort(sources, [&](int a, int b) { return bgrSortsBefore(*values[a], *values[b], order); });
    BgrCategoryList sorted;
    for (const int source : sources)
        sorted.insert(sorted.count() + 1, std::move(values_[source]));
    *this = std::move(sorted);
    return sources;
}

void BgrCategoryList::count(const BgrValue& value, int change) {
    countOfType(value) += change;
    if (const int left = present_[value] += change; left == 0)
        present_.erase(value);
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
