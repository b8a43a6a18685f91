// The series and categories of a graph. Item n of every series belongs to category n, so whatever moves a category
// moves those items with it. Series, items and categories count from 1.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "bgraph/model/categories.h"
#include "bgraph/model/series.h"
#include "common/scope.h"

class BgrData {
public:
    int seriesCount() const { return static_cast<int>(series_.size()); }
    std::span<BgrSeries> allSeries() { return series_; }
    std::span<const BgrSeries> allSeries() const { return series_; }
    BgrSeries* series(int number) { return holdsSeries(number) ? &series_[number - 1] : nullptr; }
    const BgrSeries* series(int number) const { return holdsSeries(number) ? &series_[number - 1] : nullptr; }
    // Overlay markers do not count; case does.
    std::optional<int> findSeries(std::string_view name) const;
    std::optional<int> numberOfSeries(BgrSeriesId id) const;
    int overlayCount() const;

    // The new series has no look yet. In sorted series the position is not heeded; 0 appends.
    int insertSeries(std::string_view name, int position);
    void removeSeries(int number) { series_.erase(series_.begin() + number - 1); }
    int seriesSort() const { return seriesSort_; }
    void setSeriesSort(int order);

    const BgrCategoryList& categories() const { return categories_; }
    // The number of categories, or of items in the longest series when that is more.
    int slotCount() const;
    // An item's own x value, or else the category at its position.
    const BgrValue* categoryOf(const BgrItem& item, int position) const;

    // Answers the position of the category, which may have been there before. In sorted categories the position is
    // not heeded; 0 appends.
    int insertCategory(BgrValue value, int position = 0);
    // Replaces the category at the position, or appends one.
    int setCategory(int position, BgrValue value);
    bool removeCategory(const BgrValue& value);
    int categorySort() const { return categorySort_; }
    void setCategorySort(int order);

    // Takes a BGR_RESET code.
    bool reset(int kind);

private:
    friend class BgrDataLoad;

    bool holdsSeries(int number) const { return number >= 1 && number <= seriesCount(); }
    void sortCategories(bool keepItemCounts);

    std::vector<BgrSeries> series_;
    BgrSeriesId lastId_ = 0;
    int seriesSort_ = BGR_SORT_ASCENDING;
    BgrCategoryList categories_;
    int categorySort_ = BGR_SORT_ASCENDING;
};

// Adds many categories, in any order, at the cost of one sort. The result is that of inserting each at its place.
class BgrDataLoad : NonCopyable {
public:
    explicit BgrDataLoad(BgrData& data) : data_{data} {}

    // The position, which holds until the load is finished, of the equal or new category.
    int category(BgrValue value);
    // A category of its own, even if an equal one exists.
    int newCategory(BgrValue value);
    void finish();

private:
    BgrData& data_;
    int last_ = 0;  // The position of the category that sorts last; 0 while all are in order.
};
