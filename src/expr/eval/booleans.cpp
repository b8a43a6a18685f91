// The boolean evaluator. A test of a null value is false.
#include <algorithm>

#include "base/pattern.h"
#include "base/regional.h"
#include "common/numbers.h"
#include "common/text.h"
#include "expr/eval/like.h"
#include "expr/eval/operands.h"
#include "model/instance.h"

namespace {

// The third state beside 0 and 1. Comparisons give 0 for a null operand, not this value.
constexpr int kNullBoolean = -1;
// A control character, so that no printable one acts as an escape unless the expression names it.
constexpr char kDefaultEscape = '\x01';

// `relation` is the member of the number group.
template <class Value>
bool holds(RvOp relation, const Value& left, const Value& right) {
    switch (relation) {
    case RvOp::NumberLess: return left < right;
    case RvOp::NumberLessEqual: return left <= right;
    case RvOp::NumberNotEqual: return left != right;
    case RvOp::NumberEqual: return left == right;
    case RvOp::NumberGreater: return left > right;
    default: return left >= right;
    }
}

// `group` is the first operator of the node's group. Subtracting it leaves the position within the
// group, which is read as a member of the number group. This needs the number group to start at 0
// and the groups to list their relations in the same order: StringLess minus StringLess is 0, so
// NumberLess.
RvOp relationOf(const RvExprNode& node, RvOp group) {
    return rvOpAfter(node.op, -static_cast<int>(group));
}

// With a null on either side the result is false for each relation, NumberNotEqual included.
template <class Operand>
bool compare(const RvExprNode& node, RvOp group, const RvEvalContext& context) {
    const Operand left{node, node[0], context};
    const Operand right{node, node[1], context};
    return left && right && holds(relationOf(node, group), *left, *right);
}

std::string_view withoutTrailingBlanks(const RvTextOperand& text) {
    return trimRight(*text, " ");
}

bool compareTexts(const RvExprNode& node, const RvEvalContext& context) {
    const RvTextOperand left{node, node[0], context};
    const RvTextOperand right{node, node[1], context};
    if (!left || !right)
        return false;
    const int order = rvCollate(withoutTrailingBlanks(left), withoutTrailingBlanks(right));
    // The collation result is compared with 0, so StringLess holds when the order is negative.
    return holds(relationOf(node, RvOp::StringLess), order, 0);
}

// Compares the characters directly, without collation and without evaluating the literal as an
// operand.
bool columnEqualsLiteral(const RvExprNode& node, const RvEvalContext& context) {
    const RvTextOperand cell{node, node[0], context};
    return cell && withoutTrailingBlanks(cell) == trimRight(node[1].as<std::string>(), " ");
}

// Null items are passed over and the search stops at the first match. Texts are compared as they
// are, so trailing blanks count here.
template <class Operand>
bool isIn(const RvExprNode& node, const RvEvalContext& context) {
    const Operand value{node, node[0], context};
    return value && std::ranges::any_of(node[1].operands, [&](const RvExpr& item) {
               const Operand candidate{node, *item, context};
               return candidate && *candidate == *value;
           });
}

// Both bounds belong to the range, and reversed bounds match nothing: 3 is not between 5 and 1. A
// null ends the test before the later operands are evaluated.
template <class Operand>
bool isBetween(const RvExprNode& node, const RvEvalContext& context) {
    const Operand value{node, node[0], context};
    if (!value)
        return false;
    const Operand low{node, node[1], context};
    if (!low)
        return false;
    const Operand high{node, node[2], context};
    return high && *low <= *value && *value <= *high;
}

bool isLike(const RvExprNode& node, const RvEvalContext& context) {
    const RvTextOperand text{node, node[0], context};
    if (!text)
        return false;
    const RvTextOperand pattern{node, node[1], context};
    if (!pattern)
        return false;
    // A left-out escape and an empty one differ: the first uses the default, the second turns
    // escaping off. Of a longer text only the first character counts.
    if (!node.operands[2])
        return rvLikeMatch(*text, *pattern, kDefaultEscape);
    const RvTextOperand escape{node, node[2], context};
    return escape && rvLikeMatch(*text, *pattern, (*escape).empty() ? std::nullopt : std::optional{(*escape).front()});
}

// A filter matches every row against the same pattern.
struct LastPattern {
    // Nothing until the first use, so that even an empty pattern differs from it and gets
    // compiled.
    std::optional<std::string> text;
    std::optional<RvPattern> compiled;
};

bool isMatch(const RvExprNode& node, const RvEvalContext& context) {
    const RvTextOperand text{node, node[0], context};
    const RvTextOperand pattern{node, node[1], context};
    if (!text || !pattern)
        return false;
    LastPattern& last = context.view->state<LastPattern>();
    // A pattern that fails to compile is remembered too, and is not tried again for each row. The
    // instance has one slot, so two alternating patterns are compiled every time.
    if (last.text != *pattern)
        last = {std::string{*pattern}, RvPattern::compile(*pattern)};
    return last.compiled && last.compiled->matches(*text);
}

bool isNull(const RvExprNode& node, const RvEvalContext& context) {
    const RvExprNode& operand = node[0];
    switch (operand.type) {
    case RvExprType::Number: return rvIsNull(rvExprEvalNumber(operand, context));
    // A comparison with a null operand is 0, not negative, so it does not count as null here.
    case RvExprType::Boolean: return rvExprEvalBool(operand, context) < 0;
    case RvExprType::Date:
    case RvExprType::Time: return rvExprEvalDateTime(operand, context).isNull();
    default: return !RvTextOperand{node, operand, context};
    }
}

bool readsAs(const RvExprNode& node, const RvEvalContext& context) {
    const RvTextOperand text{node, node[0], context};
    if (!text)
        return false;
    if (node.op == RvOp::IsNumber)
        return rvIsNumberText(*text);
    return RvDateTime::parse(*text, node.op == RvOp::IsDate ? RvDateTimeKind::Date : RvDateTimeKind::Time).has_value();
}

bool rowHasStatus(const RvExprNode& node, const RvEvalContext& context) {
    const double number = node.operands[0] ? rvExprEvalNumber(node[0], context) : kRvNullNumber;
    // Row numbers count from 1, and a null or left-out number means the current row. 3 gives index
    // 2; 0 and -4 both give -1, which the store does not contain, so the result is false.
    const int index = rvIsNull(number) ? context.row : saturate<int>(std::max(number, 0.0)) - 1;
    const RvRowStore& rows = *context.table->rows;
    if (!rows.contains(index))
        return false;
    const RvRow& row = rows.row(index);
    if (node.op == RvOp::IsSelected)
        return row.layout(context.table->layoutSlot).selected;
    return node.op == RvOp::IsRowNew ? row.isNew() : row.isModified();
}

// The script's integer is passed on unchanged, so it may be something other than 0 or 1. A result
// that cannot be read as an integer counts as false.
int scriptTruth(const RvExprNode& node, const RvEvalContext& context) {
    const RvScriptOperand result = rvScriptResultOf(node, context);
    return rvValueAs<int>(&result.value).value_or(0);
}

// Kept out of line, so that the operators that nest deeply and run most often need little stack.
[[gnu::noinline]] int evalTest(const RvExprNode& node, const RvEvalContext& context) {
    using enum RvOp;
    // These range checks need the members of each group to be consecutive.
    if (node.op >= StringLess && node.op <= StringGreaterEqual)
        return compareTexts(node, context);
    if (node.op >= TimeLess && node.op <= TimeGreaterEqual)
        return compare<RvTimeOperand>(node, TimeLess, context);
    if (node.op >= DateLess && node.op <= DateGreaterEqual)
        return compare<RvDateOperand>(node, DateLess, context);
    switch (node.op) {
    case ColumnEqualsLiteral: return columnEqualsLiteral(node, context);
    case InNumbers: return isIn<RvNumberOperand>(node, context);
    case InStrings: return isIn<RvTextOperand>(node, context);
    case InDates: return isIn<RvDateOperand>(node, context);
    case InTimes: return isIn<RvTimeOperand>(node, context);
    case BetweenNumbers: return isBetween<RvNumberOperand>(node, context);
    case BetweenStrings: return isBetween<RvTextOperand>(node, context);
    case BetweenDates: return isBetween<RvDateOperand>(node, context);
    case BetweenTimes: return isBetween<RvTimeOperand>(node, context);
    case Like: return isLike(node, context);
    case Match: return isMatch(node, context);
    case IsNullNumber:
    case IsNullString:
    case IsNullDateTime: return isNull(node, context);
    case IsNumber:
    case IsDate:
    case IsTime: return readsAs(node, context);
    case IsSelected:
    case IsRowModified:
    case IsRowNew: return rowHasStatus(node, context);
    case CallBoolean: return scriptTruth(node, context);
    default: return 0;
    }
}

}  // namespace

int rvExprEvalBool(const RvExprNode& node, const RvEvalContext& context) {
    // Relies on the number comparisons being the first operators of the enumeration.
    if (node.op <= RvOp::NumberGreaterEqual)
        return compare<RvNumberOperand>(node, RvOp::NumberLess, context);
    switch (node.op) {
    case RvOp::And: {
        const int left = rvExprEvalBool(node[0], context);
        // A false or null left side decides the result, and the right side is not evaluated.
        return left == 0 || left == kNullBoolean ? left : rvExprEvalBool(node[1], context);
    }
    // Only 1 on the left decides; after a null the result is that of the right side.
    case RvOp::Or: return rvExprEvalBool(node[0], context) == 1 ? 1 : rvExprEvalBool(node[1], context);
    case RvOp::Not: {
        const int value = rvExprEvalBool(node[0], context);
        // Null stays null; 1 - (-1) would give 2.
        return value == 0 || value == 1 ? 1 - value : value;
    }
    default: return evalTest(node, context);
    }
}
