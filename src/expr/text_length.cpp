// The longest text that an expression can yield, which sizes computed columns and callers' buffers.
#include <algorithm>

#include "common/numbers.h"
#include "expr/compile.h"
#include "model/expr_node.h"
#include "model/value.h"

namespace {

constexpr int kLongest = 32000;
constexpr int kUnknown = 255;
constexpr int kBoolean = 6;
constexpr int kNumber = 8;
constexpr int kDateTime = 12;
constexpr int kDayName = 10;
constexpr int kUncompiledText = 10;

int lengthOf(const RvExprScope& scope, const RvExprNode& node);

// The count is known only if it is written as a number; a column or a calculation gives nothing.
// Values are forced into range: -5 becomes 0 and 40000 becomes 32000.
std::optional<int> literalCount(const RvExpr& operand) {
    if (!operand || operand->op != RvOp::NumberLiteral)
        return std::nullopt;
    return std::clamp(saturate<int>(operand->as<double>()), 0, kLongest);
}

// Called for nodes of type String. The result may exceed kLongest, as lengthOf() does the
// clamping.
int stringLength(const RvExprScope& scope, const RvExprNode& node) {
    using enum RvOp;
    const auto operand = [&](size_t index) { return lengthOf(scope, node[index]); };
    switch (node.op) {
    case StringColumn: {
        const std::optional<RvExprScope::Column> column = scope.column(node.as<RvColumnRef>().column);
        return column ? column->length : kUnknown;
    }
    case StringLiteral: return saturate<int>(node.as<std::string>().size());
    // These yield no more text than their first operand can hold, so its length serves for the
    // result.
    case FirstString:
    case LastString:
    case MaxString:
    case MinString:
    case LargeString:
    case SmallString:
    case Char:
    case Lower:
    case LeftTrim:
    case RightTrim:
    case Trim:
    case Upper:
    case Describe:
    case WordCap: return operand(0);
    case Concatenate: return operand(0) + operand(1);
    case Fill: {
        const std::optional<int> count = literalCount(node.operands[1]);
        // Can't overflow: both factors are at most 32000, and their product of 1,024,000,000 fits
        // an int.
        return count ? operand(0) * *count : kUnknown;
    }
    case Left:
    // The literal count is taken even if the text is shorter, as an upper limit is all that is
    // wanted.
    case Right: return literalCount(node.operands[1]).value_or(kUnknown);
    case Mid: return literalCount(node.operands[2]).value_or(kUnknown);
    case Space: return literalCount(node.operands[0]).value_or(kUnknown);
    // Nothing is taken off for the part replaced, so the sum is an upper limit: a text of 20 with
    // a replacement of 5 gives 25.
    case Replace: return operand(0) + operand(3);
    // Operand 0 is the condition; the longer of the two branches counts.
    case IfString: return std::max(operand(1), operand(2));
    case DayName: return kDayName;
    default: return kUnknown;
    }
}

// Calls, arguments, cases and the listed conversions are not measured. For an argument the scope
// knows just an index and a type, no length.
bool hasUnknownLength(const RvExprNode& node) {
    using enum RvOp;
    constexpr RvOp kConversions[] = {DateOfString, DateTimeOfString, TimeOfString,   DateOfDateTime,
                                     DateOfParts,  TimeOfDateTime,   DateTimeOfParts};
    const RvOpLayout layout = rvOpInfo(node.op).layout;
    return layout == RvOpLayout::Call || layout == RvOpLayout::Argument || layout == RvOpLayout::Case ||
           std::ranges::find(kConversions, node.op) != std::end(kConversions);
}

int lengthOf(const RvExprScope& scope, const RvExprNode& node) {
    // Tested before the type, so a script function that returns a number gets 255 and not the 8 of
    // other numbers.
    if (hasUnknownLength(node))
        return kUnknown;
    switch (node.type) {
    case RvExprType::Boolean: return kBoolean;
    case RvExprType::Number: return kNumber;
    case RvExprType::Date:
    case RvExprType::Time: return kDateTime;
    // Clamped at each level, so nested sums stay small: two texts of 20000 joined give 32000, not
    // 40000.
    case RvExprType::String: return std::clamp(stringLength(scope, node), 0, kLongest);
    default: return kUnknown;
    }
}

}  // namespace

// A deferred or placeholder attribute is sized by its result kind alone, 10 for text and 8 for the
// rest, without a look at its tree. No attribute, or one without a tree, gives 0.
int rvExprMaxTextLength(const RvExprScope& scope, const RvAttr& attribute) {
    if (!attribute)
        return 0;
    if (attribute->deferred || attribute->kind == RvAttrKind::Placeholder)
        return rvExprResultKind(attribute) == RvColumnType::Char ? kUncompiledText : kNumber;
    return attribute->tree ? lengthOf(scope, *attribute->tree) : 0;
}
