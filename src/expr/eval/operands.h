// What the four evaluators share: reading cells, following references, and operands that can be compared.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "common/scope.h"
#include "expr/evaluate.h"
#include "expr/host_script.h"
#include "model/expr_node.h"
#include "model/table.h"

// Longer results are null.
inline constexpr size_t kRvMaxExprText = 64000;

// Null outside the primary buffer.
inline const RvRow* rvRowAt(const RvEvalContext& context, int offset) {
    const RvRowStore& rows = *context.table->rows;
    const int index = context.row + offset;
    return rows.contains(index) ? &rows.row(index) : nullptr;
}

// The value that a reference to an original reads; nothing when it reads the current cell.
inline std::optional<RvValue> rvOriginalOf(const RvEvalContext& context, const RvRow& row,
                                           const RvColumnRef& reference) {
    if (!reference.original || !row.isChanged(reference.column))
        return std::nullopt;
    return context.table->rows->original(row, reference.column);
}

// A string operand. A literal is borrowed, and so is a cell while nothing that the parent evaluates can change it.
class RvTextOperand : NonCopyable {
public:
    RvTextOperand(const RvExprNode& parent, const RvExprNode& node, const RvEvalContext& context);

    explicit operator bool() const { return text_.has_value(); }
    std::string_view operator*() const { return *text_; }

private:
    std::optional<std::string_view> text_;
    std::string own_;
};

class RvNumberOperand {
public:
    RvNumberOperand(const RvExprNode&, const RvExprNode& node, const RvEvalContext& context)
        : value_{node.op == RvOp::NumberLiteral ? node.as<double>() : rvExprEvalNumber(node, context)} {}

    explicit operator bool() const { return !rvIsNull(value_); }
    double operator*() const { return value_; }

private:
    double value_;
};

// A date, a datetime or a time, ordered by a key. A date without a time counts as midnight.
template <RvExprType Type>
class RvMomentOperand {
public:
    RvMomentOperand(const RvExprNode&, const RvExprNode& node, const RvEvalContext& context)
        : value_{rvExprEvalDateTime(node, context)} {}

    explicit operator bool() const { return Type == RvExprType::Date ? value_.hasDate() : value_.hasTime(); }

    auto operator*() const {
        using Day = std::tuple<int, int, int>;
        using Time = std::tuple<int, int, int, uint32_t>;
        const Time time =
            value_.hasTime() ? Time{value_.hour, value_.minute, value_.second, value_.microsecond} : Time{};
        return std::pair{Type == RvExprType::Date ? Day{value_.year, value_.month, value_.day} : Day{}, time};
    }

private:
    RvDateTime value_;
};

using RvDateOperand = RvMomentOperand<RvExprType::Date>;
using RvTimeOperand = RvMomentOperand<RvExprType::Time>;

// The branch that an IF or a CASE takes; null for a CASE that takes none.
const RvExprNode* rvChosenBranch(const RvExprNode& choice, const RvEvalContext& context);

// The values that a node does not compute itself. Each gives null where there is none.
const RvAggregateValue* rvAggregateValueOf(const RvExprNode& aggregate, const RvEvalContext& context);
const RvValue* rvArgumentValueOf(const RvExprNode& reference, const RvEvalContext& context);
RvScriptOperand rvScriptResultOf(const RvExprNode& call, const RvEvalContext& context);

template <class T, class Variant>
std::optional<T> rvValueAs(const Variant* value) {
    const T* held = value ? std::get_if<T>(value) : nullptr;
    return held ? std::optional{*held} : std::nullopt;
}

// Held while one expression leads into another. It refuses a step that is already under way for the same row, which is
// a cycle, and one that would nest too deeply.
class [[nodiscard]] RvEvalStep : NonCopyable {
public:
    // Into the computed field that the node names.
    RvEvalStep(const RvExprNode& reference, const RvEvalContext& context);
    // Into Describe.
    RvEvalStep(std::string_view request, const RvEvalContext& context);
    ~RvEvalStep();

    explicit operator bool() const { return view_ != nullptr; }
    // The computed field's; null when the step was refused.
    const RvAttr& expression() const { return expression_; }

private:
    void enter(const RvEvalContext& context, int cost);

    RvInstance* view_ = nullptr;
    const RvEvalStep* outer_ = nullptr;
    RvAttr expression_;
    std::string_view request_;
    int row_ = 0;
    int depth_ = 0;
};
