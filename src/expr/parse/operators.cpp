// Prefix and infix operators, by precedence climbing.
#include <algorithm>

#include "common/scope.h"
#include "common/text.h"
#include "expr/parse/parser.h"

namespace {

// AND and OR share a level, and all levels group to the left.
enum Precedence { kLogical = 1, kComparison, kMembership, kAdditive, kMultiplicative, kPower };

struct OperatorName {
    std::string_view name;
    RvOp op;
    Precedence precedence;
};

// The whole token is compared with each name, so "<" cannot match the start of "<=" and the order
// of the rows does not matter. Comparisons and membership tests are listed by their number member;
// the typed one is chosen once the operands are known.
constexpr OperatorName kOperators[] = {
    {"and", RvOp::And, kLogical},
    {"or", RvOp::Or, kLogical},
    {"<", RvOp::NumberLess, kComparison},
    {"<=", RvOp::NumberLessEqual, kComparison},
    {"<>", RvOp::NumberNotEqual, kComparison},
    {"=", RvOp::NumberEqual, kComparison},
    {">", RvOp::NumberGreater, kComparison},
    {">=", RvOp::NumberGreaterEqual, kComparison},
    {"between", RvOp::BetweenNumbers, kMembership},
    {"in", RvOp::InNumbers, kMembership},
    {"like", RvOp::Like, kMembership},
    {"+", RvOp::Add, kAdditive},
    {"-", RvOp::Subtract, kAdditive},
    {"*", RvOp::Multiply, kMultiplicative},
    {"/", RvOp::Divide, kMultiplicative},
    {"^", RvOp::Power, kPower},
};

// Bounds the recursion through expression(), and so the use of the stack, for deeply nested text.
constexpr int kMaxNesting = 200;
// The height up to which chain() simply appends to the left side.
constexpr int kLongChain = 32;

// Only comparisons may be passed: the default stands for NumberGreaterEqual and would also swallow
// any other opcode.
RvOp oppositeOf(RvOp comparison) {
    switch (comparison) {
    case RvOp::NumberLess: return RvOp::NumberGreaterEqual;
    case RvOp::NumberLessEqual: return RvOp::NumberGreater;
    case RvOp::NumberNotEqual: return RvOp::NumberEqual;
    case RvOp::NumberEqual: return RvOp::NumberNotEqual;
    case RvOp::NumberGreater: return RvOp::NumberLessEqual;
    default: return RvOp::NumberLess;
    }
}

}  // namespace

RvString rvExpectingMessage(RvExprType wanted) {
    switch (wanted) {
    case RvExprType::String: return RvString::StringExpected;
    case RvExprType::Number: return RvString::NumberExpected;
    case RvExprType::Boolean: return RvString::BooleanExpected;
    case RvExprType::Time: return RvString::TimeExpected;
    case RvExprType::Date: return RvString::DateTimeExpected;
    default: return RvString::BitmapExpected;
    }
}

RvExpr RvExprParser::present(RvExpr tree, RvString message) {
    if (!tree)
        fail(message);
    return tree;
}

// The type is asked through rvExprNodeType() and not read from the node, as the tree may be null.
RvExpr RvExprParser::ofType(RvExpr tree, RvExprType wanted) {
    if (rvExprNodeType(tree) != wanted)
        fail(rvExpectingMessage(wanted));
    return tree;
}

// The height needs a limit besides the one on nesting: "a - b - c" gains a level with each term
// although expression() is entered only once.
RvExpr RvExprParser::make(RvOp op, std::vector<RvExpr> operands, RvExprNode::Value value) {
    RvExpr node = rvExprNode(op, std::move(operands), std::move(value));
    if (node->height > kRvMaxExprHeight)
        fail(RvString::InvalidExpression);
    return node;
}

RvExpr RvExprParser::expression() {
    // The old depth comes back on every way out, including an exception. The 200th nested
    // expression still passes and the 201st fails.
    const ScopedValue deeper{nesting_, nesting_ + 1};
    if (nesting_ > kMaxNesting)
        fail(RvString::InvalidExpression);
    return operation(kLogical);
}

// Reads operators as long as they bind at least as tightly as asked. In "2 + 3 * 4" the right side
// of + is read with the multiplicative level, so it takes 3 * 4 and the result is 14. In "8 - 3 -
// 2" the right side stops at the second minus, which the outer loop then applies to 8 - 3, giving
// 3.
RvExpr RvExprParser::operation(int lowestPrecedence) {
    RvExpr left = unary();
    while (left) {
        // An operator can be two tokens, as in "not like", so the position is kept and not a
        // single token to put back.
        const size_t before = tokens_.offset();
        const std::optional<Operator> infix = takeOperator();
        if (!infix || infix->precedence < lowestPrecedence) {
            tokens_.rewind(before);
            break;
        }
        left = complete(*infix, std::move(left));
    }
    return left;
}

// A leading NOT covers everything to its right; a minus only the next primary.
RvExpr RvExprParser::unary() {
    if (tokens_.acceptWord("not"))
        return make(RvOp::Not, {ofType(expression(), RvExprType::Boolean)});
    // The minus binds before any infix operator is seen, so "-2 ^ 2" is (-2) ^ 2, which is 4.
    if (tokens_.acceptSymbol("-"))
        return make(RvOp::Negate, {ofType(primary(), RvExprType::Number)});
    return primary();
}

std::optional<RvExprParser::Operator> RvExprParser::takeSingleOperator() {
    const RvToken token = tokens_.peek();
    // A quoted string that reads "and" must not pass for the operator.
    if (token.kind != RvTokenKind::Symbol && token.kind != RvTokenKind::Word)
        return std::nullopt;
    for (const OperatorName& known : kOperators) {
        if (equalsNoCase(known.name, token.text)) {
            tokens_.accept(token.kind);
            return Operator{known.op, known.precedence};
        }
    }
    return std::nullopt;
}

std::optional<RvExprParser::Operator> RvExprParser::takeOperator() {
    // From here on there is no way back: a NOT after an operand must belong to a comparison or a
    // membership test. "a not < b" becomes a >= b at once, while "a not in (1, 2)" is marked as
    // negated and gets wrapped in a Not node by complete().
    if (!tokens_.acceptWord("not"))
        return takeSingleOperator();
    const std::optional<Operator> infix = takeSingleOperator();
    if (infix && infix->precedence == kComparison)
        return Operator{oppositeOf(infix->op), kComparison};
    if (infix && infix->precedence == kMembership)
        return Operator{infix->op, kMembership, true};
    fail(RvString::InvalidExpression);
}

RvExpr RvExprParser::complete(const Operator& infix, RvExpr left) {
    // One level higher for the right side is what groups equal levels to the left, even for
    // powers: "2 ^ 3 ^ 2" is (2 ^ 3) ^ 2, or 64.
    if (infix.precedence != kMembership)
        return binary(infix.op, std::move(left), present(operation(infix.precedence + 1)));
    RvExpr test = infix.op == RvOp::Like        ? like(std::move(left))
                  : infix.op == RvOp::InNumbers ? in(std::move(left))
                                                : between(std::move(left));
    return infix.negated ? make(RvOp::Not, {std::move(test)}) : test;
}

RvExpr RvExprParser::between(RvExpr value) {
    // The lower bound is a single term, so one with an infix operator needs parentheses.
    const RvExpr low = present(unary());
    if (!tokens_.acceptWord("and"))
        fail(RvString::InvalidExpression);
    // Stopping at the additive level leaves a following AND to the caller: in "x between 1 and 5 +
    // 1 and y" the upper bound is 6.
    const RvExpr high = present(operation(kAdditive));
    if (!rvIsValueType(low->type) || value->type != low->type)
        fail(RvString::InvalidExpression);
    return make(rvTypedOp(RvOp::BetweenNumbers, low->type), {std::move(value), low, high});
}

RvExpr RvExprParser::like(RvExpr value) {
    // The pattern is a whole expression and extends over any operators after it, so a LIKE that is
    // followed by AND or OR needs parentheses around it.
    const RvExpr pattern = present(expression());
    const RvExpr escape = tokens_.acceptWord("escape") ? present(expression()) : nullptr;
    return make(RvOp::Like,
                {ofType(std::move(value), RvExprType::String), ofType(pattern, RvExprType::String), escape});
}

RvExpr RvExprParser::in(RvExpr value) {
    if (!tokens_.accept(RvTokenKind::Open))
        fail(RvString::InvalidExpression);
    std::vector<RvExpr> items;
    do {
        items.push_back(present(expression()));
    } while (tokens_.acceptSymbol(","));
    const RvExpr list = valueList(std::move(items));
    if (!tokens_.accept(RvTokenKind::Close) || !rvIsValueType(list->type) || value->type != list->type)
        fail(RvString::InvalidExpression);
    // The value list's own opcode stands between the number member and the others.
    const RvOp op = list->type == RvExprType::Number ? RvOp::InNumbers : rvTypedOp(RvOp::ValueList, list->type);
    return make(op, {std::move(value), list});
}

// The callers pass at least one item. Equal types here let them check the type of the list as a
// whole.
RvExpr RvExprParser::valueList(std::vector<RvExpr> items) {
    if (std::ranges::any_of(items, [&](const RvExpr& item) { return item->type != items[0]->type; }))
        fail(RvString::InvalidExpression);
    return make(RvOp::ValueList, std::move(items));
}

RvExpr RvExprParser::binary(RvOp op, RvExpr left, RvExpr right) {
    // Relies on the number comparisons being the first members of RvOp; an opcode placed before
    // them would be taken for a comparison.
    if (op <= RvOp::NumberGreaterEqual)
        return comparison(op, std::move(left), std::move(right));
    if (op == RvOp::And || op == RvOp::Or)
        return chain(op, ofType(left, RvExprType::Boolean), ofType(right, RvExprType::Boolean), kLongChain);
    // One string operand is enough to turn + into a concatenation.
    if (op == RvOp::Add && (left->type == RvExprType::String || right->type == RvExprType::String))
        return chain(RvOp::Concatenate, std::move(left), std::move(right), kLongChain);
    return make(op, {ofType(std::move(left), RvExprType::Number), ofType(std::move(right), RvExprType::Number)});
}

RvExpr RvExprParser::comparison(RvOp op, RvExpr left, RvExpr right) {
    // Must come first, because the opcode below is chosen from the left type alone.
    if (left->type != right->type)
        fail(RvString::TypesDiffer);
    // Equality is symmetric, so 'x' = column can be turned round to share the special node below.
    // An ordering comparison could not be swapped without changing its opcode.
    if (op == RvOp::NumberEqual && left->op == RvOp::StringLiteral && right->op == RvOp::StringColumn)
        left.swap(right);
    if (op == RvOp::NumberEqual && left->op == RvOp::StringColumn && right->op == RvOp::StringLiteral)
        return make(RvOp::ColumnEqualsLiteral, {std::move(left), std::move(right)});

    RvOp group = RvOp::NumberLess;
    switch (left->type) {
    case RvExprType::Number: break;
    case RvExprType::String: group = RvOp::StringLess; break;
    case RvExprType::Time: group = RvOp::TimeLess; break;
    case RvExprType::Date: group = RvOp::DateLess; break;
    default: fail(RvString::NumberExpected);
    }
    // The number comparison doubles as the offset within its group, which needs NumberLess to be 0
    // and all groups to have the same order. A > between strings thus lands as far behind
    // StringLess as NumberGreater is behind NumberLess.
    return make(rvOpAfter(group, static_cast<int>(op)), {std::move(left), std::move(right)});
}

// Programs write filters of thousands of terms. The operator is associative, so a long run is built as a balanced tree,
// which has the same value and order of evaluation and stays below the height limit.
RvExpr RvExprParser::chain(RvOp op, RvExpr left, RvExpr right, int rebalanceAbove) {
    // Appending is enough while the run is low or its left half is no higher than its right half.
    if (left->op != op || left->height <= rebalanceAbove || (*left)[0].height <= (*left)[1].height)
        return make(op, {std::move(left), std::move(right)});
    // Moves the new term into the right half. With ((a, b), c) on the left and d on the right this
    // gives ((a, b), (c, d)): the order is kept and the height does not grow. The limit of 0 lets
    // the same step go on down the right edge. The old nodes are reused as operands and not
    // changed.
    return make(op, {left->operands[0], chain(op, left->operands[1], std::move(right), 0)});
}
