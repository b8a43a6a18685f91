// The values of a graph's categories, and how a value finds its place among them.
#pragma once

#include <array>
#include <optional>
#include <unordered_map>
#include <vector>

#include "bgraph/model/sequence.h"
#include "bgraph/model/value.h"

constexpr bool bgrIsSorted(int order) {
    return order == BGR_SORT_ASCENDING || order == BGR_SORT_DESCENDING;
}

// Positions count from 1. Values of one type are found by hashing or bisection; a mixture is searched in turn.
class BgrCategoryList {
public:
    struct Place {
        int position;
        bool taken;  // An equal value is there already.
    };

    int count() const { return static_cast<int>(values_.size()); }
    const BgrValue* at(int position) const {
        return position >= 1 && position <= count() ? &values_[position - 1] : nullptr;
    }

    // The first position of an equal value.
    std::optional<int> find(const BgrValue& value) const;
    // Where the value belongs in a list sorted that way.
    Place placeOf(const BgrValue& value, int order) const;

    void insert(int position, BgrValue value);
    void replace(int position, BgrValue value);
    void remove(int position);
    void clear() { *this = {}; }
    // Answers, for each new index, the index that its value had. Equal values keep their order.
    std::vector<int> sort(int order);

private:
    struct Hash {
        size_t operator()(const BgrValue& value) const { return value.hash(); }
    };

    bool isUniformWith(const BgrValue& value) const;
    bool canBisect(const BgrValue& value, int order) const;
    int& countOfType(const BgrValue& value) { return typeCounts_[static_cast<size_t>(value.type())]; }
    void count(const BgrValue& value, int change);
    void noteOrderAround(int position);

    // Categories arrive in any order, so a new value costs little wherever it goes.
    BgrSequence<BgrValue> values_;
    std::array<int, BGR_DATA_TIME + 1> typeCounts_{};
    bool ascends_ = true;
    bool descends_ = true;
    // Covers the first `indexed_` values, and is extended when a search needs it.
    mutable std::unordered_map<BgrValue, int, Hash> positions_;
    mutable int indexed_ = 0;
    // How often each value is there, so that a search for a new one ends at once.
    std::unordered_map<BgrValue, int, Hash> present_;
};

// Whether `a` stands before `b` in a sorted list. Unrelated types are kept apart, so this is a strict weak order.
bool bgrSortsBefore(const BgrValue& a, const BgrValue& b, int order);
