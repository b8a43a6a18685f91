// The values by which rows are sorted, grouped and told apart: null, a text, a double, or a date or time.
#pragma once

#include <compare>
#include <cstdint>
#include <string>

#include "model/expression.h"
#include "model/value.h"

// A date or time in a form that orders as they sort: null, then bare times, then dates. A date without a time follows
// every time of that day.
struct RvMomentKey {
    explicit RvMomentKey(const RvDateTime& value);
    auto operator<=>(const RvMomentKey&) const = default;

    bool hasDate;
    int32_t day = 0;
    int64_t time = -1;
};

// Evaluates a tree as the given type. A date counts only with its date part, a time only with its time part.
RvValue rvEvalKey(const RvExprNode& tree, RvExprType type, const RvEvalContext& context);
// Evaluates a sort key or break expression. A kind that has no order gives null, and so is the same in every row.
RvValue rvEvalKey(const RvAttr& key, const RvEvalContext& context);

// Null comes first; texts go by the user's locale.
std::weak_ordering rvCompareKeys(const RvValue& a, const RvValue& b);

// Appends bytes that are the same exactly for equal values, whatever is appended before or after.
void rvAppendKeyBytes(std::string& bytes, const RvValueView& value);

// Bytes whose plain order is the locale's order of the texts.
std::string rvCollationKey(const std::string& text);
