// Aggregate calls: "sum(x for group 1 distinct a, b)".
#include "expr/parse/parser.h"
#include "expr/tree.h"

// Parses what stands between the parentheses of an aggregate call: operands first, then an
// optional range, then an optional DISTINCT list. builtIn() picks the entry point, and call()
// takes the parentheses on either side. Each part eats its tokens as it is read, so range() has to
// run before aggregateNode() looks for "distinct". Errors leave by exception, so a half-read
// clause needs no undoing.
RvExpr RvExprParser::withoutAggregate(RvExpr tree) {
    if (rvExprHasAggregate(tree))
        fail(RvString::NestedAggregate);
    return tree;
}

RvExpr RvExprParser::aggregate(const RvExprFunction& function) {
    const bool anyType = function.syntax == RvCallSyntax::AnyAggregate;
    const RvExpr value = withoutAggregate(anyType ? argument() : ofType(expression(), RvExprType::Number));
    return aggregateNode(rvTypedOp(function.op, value->type), {value}, range());
}

// The keys of a DISTINCT clause are appended behind these three operands, so they start at index
// 3.
RvExpr RvExprParser::rankAggregate(RvOp op) {
    const RvExpr value = argument();
    comma();
    const RvExpr order = withoutAggregate(argument());
    comma();
    const RvExpr rank = argument();
    return aggregateNode(rvTypedOp(op, value->type), {value, order, rank}, range());
}

// A percentage has no node of its own: it becomes value / sum(value), so 5 in a range that sums to
// 20 gives 0.25.
RvExpr RvExprParser::percent(RvOp op) {
    const RvExpr value = withoutAggregate(ofType(expression(), RvExprType::Number));
    if (op == RvOp::Percent)
        return make(RvOp::Divide, {value, aggregateNode(RvOp::Sum, {value}, range(false))});
    // The range can be read from the text only once, and both nodes need the same one.
    const RvAggregateSpec spec{range()};
    return make(RvOp::Divide, {make(RvOp::CumulativeSum, {value}, spec), make(RvOp::Sum, {value}, spec)});
}

// Reads the DISTINCT clause, if there is one.
RvExpr RvExprParser::aggregateNode(RvOp op, std::vector<RvExpr> operands, RvAggregateRange range) {
    const bool distinct = tokens_.acceptWord("distinct");
    if (!distinct && tokens_.peekKind() == RvTokenKind::Word)
        fail(RvString::InvalidArgument);
    for (RvExpr key = distinct ? expression() : nullptr; key; key = tokens_.acceptSymbol(",") ? argument() : nullptr) {
        if (!rvIsValueType(key->type))
            fail(RvString::InvalidArgument);
        operands.push_back(key);
    }
    return make(op, std::move(operands), RvAggregateSpec{range, distinct});
}

RvAggregateRange RvExprParser::range(bool allowCrosstab) {
    if (tokens_.peekKind() != RvTokenKind::Word)
        return RvAggregateRange::All;
    // DISTINCT needs a range before it: "sum(x distinct a)" fails here, "sum(x for all distinct
    // a)" does not.
    if (!tokens_.acceptWord("for"))
        fail(RvString::InvalidExpression);
    if (tokens_.acceptWord("all"))
        return RvAggregateRange::All;
    if (tokens_.acceptWord("page"))
        return RvAggregateRange::Page;
    if (tokens_.acceptWord("graph") || tokens_.acceptWord("object"))
        return RvAggregateRange::Object;
    if (tokens_.acceptWord("crosstab")) {
        if (!allowCrosstab)
            fail(RvString::CrosstabPercent);
        return RvAggregateRange::Object;
    }
    if (!tokens_.acceptWord("group"))
        fail(RvString::InvalidExpression);
    // A missing number becomes 0 and fails the check below. Levels count from 1 in the text and
    // from 0 in RvAggregateRange, so "group 2" returns the value 1.
    const int level = takeSmallInteger().value_or(0);
    if (level < 1 || level > scope_.groupCount())
        fail(RvString::BadGroupLevel);
    return static_cast<RvAggregateRange>(level - 1);
}
