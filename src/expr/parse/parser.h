// The recursive-descent parser of the expression language. It checks types as it builds.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "base/strings.h"
#include "base/tokens.h"
#include "expr/parse/function_table.h"
#include "expr/scope.h"
#include "model/expr_node.h"

// Thrown at the first error, which is the only one reported.
struct RvExprError {
    RvString message;
};

// The message for an expression that should have had this type.
RvString rvExpectingMessage(RvExprType wanted);

// The node that reads a column of this type; none for the types that expressions cannot read.
std::optional<RvOp> rvColumnOp(RvColumnType type);

// Every rule answers null where the text does not begin with what it parses.
class RvExprParser {
public:
    RvExprParser(const RvExprScope& scope, std::string_view text) : scope_{scope}, tokens_{text} {}

    RvExpr expression();
    RvTokens& tokens() { return tokens_; }

private:
    struct Operator {
        RvOp op;
        int precedence;
        bool negated = false;
    };

    [[noreturn]] static void fail(RvString message) { throw RvExprError{message}; }
    static RvExpr present(RvExpr tree, RvString message = RvString::InvalidExpression);
    static RvExpr ofType(RvExpr tree, RvExprType wanted);
    static RvExpr make(RvOp op, std::vector<RvExpr> operands = {}, RvExprNode::Value value = {});

    // operators.cpp
    RvExpr operation(int lowestPrecedence);
    RvExpr unary();
    std::optional<Operator> takeOperator();
    std::optional<Operator> takeSingleOperator();
    RvExpr complete(const Operator& infix, RvExpr left);
    RvExpr between(RvExpr value);
    RvExpr like(RvExpr value);
    RvExpr in(RvExpr value);
    static RvExpr valueList(std::vector<RvExpr> items);
    static RvExpr binary(RvOp op, RvExpr left, RvExpr right);
    static RvExpr comparison(RvOp op, RvExpr left, RvExpr right);
    static RvExpr chain(RvOp op, RvExpr left, RvExpr right, int rebalanceAbove);

    // primaries.cpp
    RvExpr primary();
    RvExpr literal();
    RvExpr columnReference();
    RvExpr columnNode(int number, bool original);
    RvExpr namedValue();
    std::optional<RvToken> takeName();
    std::optional<int> takeSmallInteger();

    // calls.cpp
    RvExpr call();
    RvExpr builtIn(const RvExprFunction& function);
    RvExpr scriptCall(std::string name);
    void comma();
    void closeCall();
    RvExpr argument();
    RvExpr nextArgument(RvExprType wanted);
    RvExpr optionalArgument(RvExprType wanted);
    RvExpr plainCall(const RvExprFunction& function);
    RvExpr conversion(RvOp op);
    RvExpr choice();
    RvExpr caseChoice();
    RvExpr whenItem();
    RvExpr crosstabCall(RvOp op);

    // aggregates.cpp
    RvExpr aggregate(const RvExprFunction& function);
    RvExpr rankAggregate(RvOp op);
    RvExpr percent(RvOp op);
    RvExpr aggregateNode(RvOp op, std::vector<RvExpr> operands, RvAggregateRange range);
    RvAggregateRange range(bool allowCrosstab = true);
    static RvExpr withoutAggregate(RvExpr tree);

    const RvExprScope& scope_;
    RvTokens tokens_;
    int nesting_ = 0;
};
