// A sequence that takes values anywhere cheaply: it is kept in runs of about the square root of its length, so an
// insertion or removal moves one run's values and passes over the others. Walking it in order costs what a vector does.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <stdexcept>
#include <utility>
#include <vector>

template <class T>
class BgrSequence {
public:
    BgrSequence() = default;
    BgrSequence(const BgrSequence&) = default;
    BgrSequence(BgrSequence&& other) noexcept
        : runs_{std::exchange(other.runs_, {})}, size_{std::exchange(other.size_, 0)} {
        other.forget();
    }
    BgrSequence& operator=(const BgrSequence&) = default;
    BgrSequence& operator=(BgrSequence&& other) noexcept {
        runs_ = std::exchange(other.runs_, {});
        size_ = std::exchange(other.size_, 0);
        forget();
        other.forget();
        return *this;
    }
    ~BgrSequence() = default;

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    T& operator[](size_t index) {
        locate(index);
        return runs_[cachedRun_][index - cachedStart_];
    }
    const T& operator[](size_t index) const {
        locate(index);
        return runs_[cachedRun_][index - cachedStart_];
    }
    T& back() { return runs_.back().back(); }

    void insert(size_t index, T value) {
        if (runs_.empty())
            runs_.emplace_back();
        if (index == size_) {
            push_back(std::move(value));
            return;
        }
        locate(index);
        std::vector<T>& run = runs_[cachedRun_];
        run.insert(run.begin() + static_cast<std::ptrdiff_t>(index - cachedStart_), std::move(value));
        ++size_;
        splitIfLong(cachedRun_);
    }
    void push_back(T value) {
        if (runs_.empty())
            runs_.emplace_back();
        runs_.back().push_back(std::move(value));
        ++size_;
        splitIfLong(runs_.size() - 1);
    }
    void erase(size_t index) {
        locate(index);
        std::vector<T>& run = runs_[cachedRun_];
        run.erase(run.begin() + static_cast<std::ptrdiff_t>(index - cachedStart_));
        --size_;
        if (run.empty() && runs_.size() > 1) {
            runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(cachedRun_));
            forget();
        }
    }
    void pop_back() { erase(size_ - 1); }
    // New values are default-made; the last ones go when it shrinks.
    void resize(size_t count) {
        if (count > std::vector<T>{}.max_size())
            throw std::length_error{"sequence too long"};
        while (size_ > count)
            pop_back();
        while (size_ < count)
            push_back(T{});
    }
    void clear() { *this = {}; }

    // Calls `visit` with each value in order until it answers true; answers the index there, or size().
    template <class Visit>
    size_t findIf(Visit visit) const {
        size_t index = 0;
        for (const std::vector<T>& run : runs_) {
            for (const T& value : run) {
                if (visit(value))
                    return index;
                ++index;
            }
        }
        return index;
    }

private:
    // Finds the run that holds the index, starting from the one found last, so that walks in order are cheap.
    void locate(size_t index) const {
        while (index < cachedStart_) {
            --cachedRun_;
            cachedStart_ -= runs_[cachedRun_].size();
        }
        while (index >= cachedStart_ + runs_[cachedRun_].size()) {
            cachedStart_ += runs_[cachedRun_].size();
            ++cachedRun_;
        }
    }
    void forget() const {
        cachedRun_ = 0;
        cachedStart_ = 0;
    }
    void splitIfLong(size_t at) {
        constexpr size_t kShortest = 64;
        const size_t longest = 2 * std::max(kShortest, static_cast<size_t>(std::sqrt(static_cast<double>(size_))));
        std::vector<T>& run = runs_[at];
        if (run.size() <= longest)
            return;
        const auto middle = run.begin() + static_cast<std::ptrdiff_t>(run.size() / 2);
        std::vector<T> second{std::make_move_iterator(middle), std::make_move_iterator(run.end())};
        run.erase(middle, run.end());
        runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(at) + 1, std::move(second));
        forget();
    }

    std::vector<std::vector<T>> runs_;
    size_t size_ = 0;
    // Where the last search ended.
    mutable size_t cachedRun_ = 0;
    mutable size_t cachedStart_ = 0;
};
